#pragma once
// Helpers of the window tests: a scratch working directory, the kernel's own
// bytes of a coefficient file for comparison, and a way to act inside a
// running table run.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

class TForm1;

// Makes a fresh temporary directory the working directory for its lifetime.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The content of a file, or a null array when it does not exist.
QByteArray FileBytes(const QString& name);

// The coefficient file for N and n as the kernel writes it when called
// directly (no window, no stop), read back from a file of its own.
QByteArray KernelTableBytes(int N, int n);

// Runs `action` once, from inside the message pump of the table run that is
// writing `fileName` (its name is taken in this process, though the file
// itself gets the name only when it is complete).
std::unique_ptr<QTimer> WhenRunWrites(const QString& fileName, std::function<void()> action);

// Shows the window and waits until it is active (its first activation).
bool ShowAndActivate(TForm1& form);

// Switches the window to table mode as a user does, with the Right key on
// the slider, and fills in N and n.
void EnterTableOrder(TForm1& form, const QString& N, const QString& n);
