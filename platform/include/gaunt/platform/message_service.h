#pragma once
// How a window shows its messages. Windows talk to a MessageService so that
// tests can replace the modal boxes with a recorder that answers at once.
#include <QList>
#include <QString>
#include <functional>

namespace gaunt::platform {

class MessageService {
public:
    virtual ~MessageService() = default;
    // The program's own message: returns when the user has closed it.
    virtual void ShowMessage(const QString& text) = 0;
    // The error display for an exception's message (period rule applied
    // here); returns when the user has closed it.
    virtual void ShowError(const QString& exceptionMessage) = 0;
};

// The real boxes: application title as caption, one "OK" button that is both
// default and cancel button, centred over the active window (over the screen
// when there is none). The message box has no icon, the error display the
// stop icon.
class DialogMessageService final : public MessageService {
public:
    void ShowMessage(const QString& text) override;
    void ShowError(const QString& exceptionMessage) override;
};

// The process-wide service used where no window hands one in (the handler
// guard of the application object). Defaults to DialogMessageService.
MessageService& DefaultMessageService();

// Records every message instead of showing it and returns at once.
// `onShow`, when set, runs while the "box" is open, i.e. before the caller
// continues; tests use it to act at that moment.
class RecordingMessageService final : public MessageService {
public:
    enum class Kind { Message, Error };
    struct Entry {
        Kind kind;
        QString text;  // as the user would read it
    };

    void ShowMessage(const QString& text) override;
    void ShowError(const QString& exceptionMessage) override;

    QList<Entry> entries;
    std::function<void(const Entry&)> onShow;

private:
    void Record(Kind kind, const QString& text);
};

}  // namespace gaunt::platform
