#pragma once
// Every event handler runs through RunGuarded: an exception that leaves the
// handler is shown by the error display and the program goes on waiting for
// input. No exception may unwind through Qt's event loop.
#include <QApplication>
#include <functional>

namespace gaunt::platform {

class MessageService;

void RunGuarded(MessageService& messages, const std::function<void()>& handler) noexcept;

// The application object of both programs. Its notify() is a last line of
// defence: an exception escaping any event delivery goes to the error
// display of DefaultMessageService() instead of ending the program.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace gaunt::platform
