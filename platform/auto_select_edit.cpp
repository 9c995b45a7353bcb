/*
 * Selects the whole text of a line edit when focus arrives other than by mouse or popup.
 */
#include <gaunt/platform/auto_select_edit.h>

#include <QFocusEvent>

namespace gaunt::platform {

void AutoSelectEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason) selectAll();
}

}  // namespace gaunt::platform
