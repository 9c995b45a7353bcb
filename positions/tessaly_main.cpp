// Tessaly: one window that writes the position files.
#include "handler_guard.h"
#include "tessaly_form.h"

int main(int argc, char** argv) {
    GuardedApplication application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
