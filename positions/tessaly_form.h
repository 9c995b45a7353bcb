#pragma once
// The main window of Tessaly: the maximum Wiscombe number N and the button
// that writes the position files Tessaly_<N>_1.dat .. Tessaly_<N>_<N>.dat
// into the working directory.
#include <QWidget>

class MessageService;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Messages go through `messages` (the real boxes by default; tests hand
    // in a recorder).
    explicit TForm1(MessageService& messages, QWidget* parent = nullptr);
    TForm1();

    QLabel* Label2;
    QLabel* Label1;
    QLineEdit* JvEdit1;
    QPushButton* Button1;
    QPushButton* Button2;

public slots:
    // One run: writes the files for n = 1..N, or stops at the first existing
    // one. Failures reach the error display; the button is usable again.
    void Button1Click();
    // Closes the window, which ends the program.
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Run();

    MessageService& messages_;
    bool outerSizeApplied_ = false;
};
