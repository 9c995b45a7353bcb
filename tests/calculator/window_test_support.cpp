/*
 * Support for tests that drive the window against real files: the working directory is swapped for
 * a scratch one, and coefficient files are read back as bytes, so a table made through the window
 * can be compared with the kernel's own.
 */
#include "window_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/platform/auto_select_edit.h>
#include <gaunt/platform/exclusive_file.h>
#include "main_window.h"
#include <gaunt/platform/two_position_slider.h>

using gaunt::kernel::FlagLowered;
using gaunt::kernel::TableRunHost;
using gaunt::kernel::WriteCoefficientFile;
using gaunt::platform::FileNameTaken;

ScratchDirectory::ScratchDirectory() : previous_(QDir::currentPath()) {
    if (dir_.isValid()) QDir::setCurrent(dir_.path());
}

// This body runs before dir_ is destroyed, so the process has left the directory by the time it is
// removed.
ScratchDirectory::~ScratchDirectory() { QDir::setCurrent(previous_); }

QByteArray FileBytes(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QByteArray KernelTableBytes(int N, int n) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("reference.dat"));
    std::int32_t stop = FlagLowered, aborted = FlagLowered;
    const TableRunHost host{[] {}, [](const std::string&) {}, &stop, &aborted};
    WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n), name.toStdString(), host);
    // A changed abort flag gives a null array instead of a partial file.
    return aborted == FlagLowered ? FileBytes(name) : QByteArray();
}

std::unique_ptr<QTimer> WhenRunWrites(const QString& fileName, std::function<void()> action) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(0);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, fileName, action = std::move(action)] {
        // A taken name without a file means the run is still writing; otherwise the next timeout
        // looks again.
        if (!FileNameTaken(fileName.toStdString()) || QFileInfo::exists(fileName)) return;
        // Stopped first, so an action that pumps events cannot start itself again.
        t->stop();
        action();
    });
    timer->start();
    return timer;
}

bool ShowAndActivate(TForm1& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    return QTest::qWaitForWindowActive(&form);
}

void EnterTableOrder(TForm1& form, const QString& N, const QString& n) {
    QTest::keyClick(form.JvxSlider1, Qt::Key_Right);
    form.WiscombeNumber->setText(N);
    form.Edit1->setText(n);
}
