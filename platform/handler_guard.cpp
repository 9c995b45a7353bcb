/*
 * Turns an exception thrown by a handler, or by Qt's event delivery through notify(), into text
 * for a message service.
 */
#include <gaunt/platform/handler_guard.h>

#include <exception>

#include <gaunt/platform/message_service.h>

namespace gaunt::platform {

void RunGuarded(MessageService& messages, const std::function<void()>& handler) noexcept {
    QString error;
    try {
        handler();
        return;
    } catch (const std::exception& e) { error = QString::fromLocal8Bit(e.what()); } catch (...) {
        error = QStringLiteral("Unknown exception");
    }
    // Showing the error can throw too, and an exception leaving this noexcept function would call
    // std::terminate.
    try {
        messages.ShowError(error);
    } catch (...) {
        // Nothing sensible is left to show it with.
    }
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Stays false when delivery throws, so the caller is told the event was not handled.
    bool handled = false;
    RunGuarded(DefaultMessageService(), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace gaunt::platform
