#pragma once
// The main window of Tessaly: the maximum Wiscombe number N and the button
// that writes the position files Tessaly_<N>_1.dat .. Tessaly_<N>_<N>.dat
// into the working directory.
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>

#include <gaunt/platform/free_space.h>

namespace gaunt::platform {
class MessageService;
}  // namespace gaunt::platform
class QLabel;
class QLineEdit;
class QPushButton;

using gaunt::platform::MessageService;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Messages go through `messages` (the real boxes by default; tests hand
    // in a recorder).
    explicit TForm1(MessageService& messages, QWidget* parent = nullptr);
    TForm1();

    // Where a run learns the free space of a folder before it writes
    // (FreeSpaceOf by default; tests hand in a fake).
    using FreeSpaceSource = std::function<gaunt::platform::FreeSpace(const std::filesystem::path& folder)>;
    void SetFreeSpaceSource(FreeSpaceSource source);

    QLabel* Label2;
    QLabel* Label1;
    QLineEdit* JvEdit1;
    QPushButton* Button1;
    QPushButton* Button2;

public slots:
    // One run: writes the files for n = 1..N, or stops at the first existing
    // one; refuses before writing when their slot numbers would not fit 32
    // bits or the files would not fit the free space of the working
    // directory (figures grouped as the user's locale groups them).
    // Failures reach the error display; the button is usable again and keeps
    // the caption "Calculating".
    void Button1Click();
    // Closes the window, which ends the program.
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Run();

    MessageService& messages_;
    FreeSpaceSource freeSpace_;
    bool outerSizeApplied_ = false;
};
