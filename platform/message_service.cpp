/*
 * Shows messages and errors in a modal box, or records them in a list instead. Both services pass
 * error messages through the same ErrorText, so a recorded error holds the text that the box would
 * show. The dialog service builds a new box for each call and returns once the user has closed it.
 */
#include <gaunt/platform/message_service.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app_title.h"
#include "error_text.h"

namespace gaunt::platform {

namespace {

QString ErrorText(const QString& exceptionMessage) {
    return QString::fromStdString(ErrorDisplayText(exceptionMessage.toStdString()));
}

void PrepareBox(QMessageBox& box, QMessageBox::Icon icon, const QString& text) {
    box.setWindowTitle(ApplicationTitle());
    box.setIcon(icon);
    // Keeps Qt from detecting rich text, so a message with "<b>" in it appears literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
}

void RunBox(QMessageBox::Icon icon, const QString& text) {
    // Parented to the active window, the box is centred over it; without a
    // parent Qt centres it on the screen.
    QMessageBox box(QApplication::activeWindow());
    PrepareBox(box, icon, text);
    box.exec();
}

}  // namespace

void DialogMessageService::ShowMessage(const QString& text) { RunBox(QMessageBox::NoIcon, text); }

void DialogMessageService::ShowError(const QString& exceptionMessage) {
    RunBox(QMessageBox::Critical, ErrorText(exceptionMessage));
}

MessageService& DefaultMessageService() {
    static DialogMessageService service;
    return service;
}

void RecordingMessageService::ShowMessage(const QString& text) { Record(Kind::Message, text); }

void RecordingMessageService::ShowError(const QString& exceptionMessage) {
    Record(Kind::Error, ErrorText(exceptionMessage));
}

void RecordingMessageService::Record(Kind kind, const QString& text) {
    // Stored before the callback runs, so onShow already finds the entry in the list.
    entries.append(Entry{kind, text});
    if (onShow) onShow(entries.constLast());
}

}  // namespace gaunt::platform
