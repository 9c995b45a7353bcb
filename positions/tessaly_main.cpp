// Tessaly: one window that writes the position files.
#include <gaunt/platform/handler_guard.h>
#include "tessaly_form.h"

using gaunt::platform::GuardedApplication;

int main(int argc, char** argv) {
    GuardedApplication application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
