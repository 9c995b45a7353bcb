#pragma once
// A single-line edit that selects its whole text whenever it receives the
// focus other than by a mouse click: by Tab, from the program (setFocus),
// or when its window becomes active again with the focus in it. Typing then
// replaces the old value.
#include <QLineEdit>

namespace gaunt::platform {

class AutoSelectEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace gaunt::platform
