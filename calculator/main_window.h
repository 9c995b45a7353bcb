#pragma once
// The calculator's one window, Form1: single mode asks for one Gaunt
// coefficient a(m,n,mu,nu,p), table mode writes the coefficient file of one
// Wiscombe number N and split value n. A two-position slider picks the mode.
//
// Everything runs on the user-interface thread. A table run executes inside
// StartButtonClick and lets the window handle its messages once per group,
// so Reset, Close, the slider, the edits and even Start run nested inside it.
#include <QWidget>
#include <cstdint>

namespace gaunt::platform {
class AutoSelectEdit;
class MessageService;
class TwoPositionSlider;
}  // namespace gaunt::platform
class QFrame;
class QLabel;
class QPushButton;

// The window's own names for its widgets and messages.
using gaunt::platform::AutoSelectEdit;
using gaunt::platform::MessageService;
using gaunt::platform::TwoPositionSlider;

// The run flags shared with the table generator (FlagLowered / FlagRaised).
// StopRequest: lowered by every Start, raised by Reset and Close, read by the
// generator after each message pump. RunAborted: lowered by every Start,
// raised by the generator when a run stops or fails.
extern std::int32_t StopRequest;
extern std::int32_t RunAborted;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Messages and error displays go through `messages`, which must outlive
    // the window.
    explicit TForm1(MessageService& messages, QWidget* parent = nullptr);

    // Controls, named as in the window's design.
    QLabel* Headline;
    TwoPositionSlider* JvxSlider1;
    QFrame* Panel1;
    QLabel* EnterSingle;
    AutoSelectEdit* Value_n;
    AutoSelectEdit* Value_m;
    AutoSelectEdit* Value_nu;
    AutoSelectEdit* Value_mu;
    AutoSelectEdit* Value_p;
    QFrame* Panel2;
    AutoSelectEdit* ResultValue;
    QFrame* Panel3;
    QLabel* Label21;
    AutoSelectEdit* WiscombeNumber;
    AutoSelectEdit* Edit1;
    AutoSelectEdit* Filename;
    QLabel* Calculating;
    QLabel* Finished;
    QLabel* Label27;
    QPushButton* StartButton;
    QPushButton* ResetButton;
    QPushButton* CloseButton;

    // Event handlers (each reached through the handler guard).
    void FormActivate();
    void StartButtonClick();
    void JvxSlider1Changed();
    void ResetButtonClick();
    void CloseButtonClick();

protected:
    bool event(QEvent* event) override;
    // The first show opens the window at its designed place, or on a screen
    // too small for it, moved to fit.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Closing while a Start request runs (title bar, system menu, Alt+F4,
    // Close) waits until the request has returned; see main_window.cpp.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void SetTabOrder();
    void ConnectHandlers();
    void Guarded(void (TForm1::*handler)());
    void SingleModeRequest();
    void TableModeRequest();

    MessageService& messages_;
    bool activated_ = false;
    bool placed_ = false;
    int startRequestsRunning_ = 0;  // Start requests on the stack (nested ones too)
    bool closeWhenIdle_ = false;    // a close came while one was running
};
