// Vorlane: the Gaunt coefficient calculator.
#include <gaunt/platform/handler_guard.h>
#include "main_window.h"
#include <gaunt/platform/message_service.h>

using gaunt::platform::GuardedApplication;
using gaunt::platform::DefaultMessageService;

int main(int argc, char** argv) {
    GuardedApplication application(argc, argv);
    // Destroyed only after the message loop has ended: a table run that is
    // still stopping when the window closes keeps a live window.
    TForm1 Form1(DefaultMessageService());
    Form1.show();
    return application.exec();
}
