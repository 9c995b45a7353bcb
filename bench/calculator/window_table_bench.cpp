// CPU time of a table run in the real Vorlane window beside the same table
// run headless. The window run is a whole Start request in table mode
// (N = n = 20), started from the message loop as a click is, with the
// window's message pump working once per group; the headless run is
// WriteCoefficientFile with a pump that does nothing. Both are measured as
// CPU time of the whole process (every thread), alternately, several times;
// the medians and their ratio are printed. Run it on a display as users
// would see it, e.g. under a virtual X server:
//
//   xvfb-run -a bench_window_table_run [runs]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/platform/auto_select_edit.h>
#include <gaunt/platform/handler_guard.h>
#include "main_window.h"
#include <gaunt/platform/message_service.h>
#include <gaunt/platform/two_position_slider.h>

using gaunt::kernel::FlagLowered;
using gaunt::kernel::FlagRaised;
using gaunt::kernel::TableRunHost;
using gaunt::kernel::WriteCoefficientFile;
using gaunt::platform::GuardedApplication;
using gaunt::platform::RecordingMessageService;

namespace {

const QString kFile = QStringLiteral("Vorlane_20_20.dat");

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One Start request of the window in table mode; false unless it finished
// with the complete file.
bool WindowRun(TForm1& form, double& cpu) {
    QFile::remove(kFile);
    form.WiscombeNumber->setText(QStringLiteral("20"));
    form.Edit1->setText(QStringLiteral("20"));
    const double start = ProcessCpuSeconds();
    form.StartButton->click();
    cpu = ProcessCpuSeconds() - start;
    return !form.Finished->isHidden() && QFile(kFile).size() == 1973100;
}

bool HeadlessRun(double& cpu) {
    QFile::remove(kFile);
    std::int32_t stop = FlagLowered, aborted = FlagLowered;
    const TableRunHost host{[] {}, [&](const std::string&) { aborted = FlagRaised; }, &stop, &aborted};
    const double start = ProcessCpuSeconds();
    WriteCoefficientFile(20, 20, kFile.toStdString(), host);
    cpu = ProcessCpuSeconds() - start;
    return aborted == FlagLowered && QFile(kFile).size() == 1973100;
}

}  // namespace

int main(int argc, char** argv) {
    GuardedApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) {
        std::fprintf(stderr, "bench_window_table_run: no scratch folder\n");
        return 1;
    }
    RecordingMessageService messages;
    TForm1 form(messages);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "bench_window_table_run: the window was not shown\n");
        return 1;
    }
    QTest::keyClick(form.JvxSlider1, Qt::Key_Right);  // table mode, as a user switches

    std::vector<double> window, headless;
    int status = 0;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < runs + 1 && status == 0; ++i) {  // the first pair warms up
            // Each goes first in every other pair.
            double w = 0.0, h = 0.0;
            const bool complete =
                i % 2 == 0 ? WindowRun(form, w) && HeadlessRun(h) : HeadlessRun(h) && WindowRun(form, w);
            if (!complete) status = 1;
            if (i > 0) {
                window.push_back(w);
                headless.push_back(h);
            }
        }
        QFile::remove(kFile);
        QApplication::quit();
    });
    QApplication::exec();
    if (status != 0 || !messages.entries.isEmpty()) {
        std::fprintf(stderr, "bench_window_table_run: a run did not complete\n");
        return 1;
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < window.size(); ++i) ratios.push_back(window[i] / headless[i]);
    std::printf("table N = n = 20, %d runs, process CPU time (min / median / max)\n", runs);
    std::printf("window   %7.2f %7.2f %7.2f ms\n", 1e3 * *std::min_element(window.begin(), window.end()),
                1e3 * Median(window), 1e3 * *std::max_element(window.begin(), window.end()));
    std::printf("headless %7.2f %7.2f %7.2f ms\n", 1e3 * *std::min_element(headless.begin(), headless.end()),
                1e3 * Median(headless), 1e3 * *std::max_element(headless.begin(), headless.end()));
    std::printf("window / headless, pair by pair: %.2f %.2f %.2f\n", *std::min_element(ratios.begin(), ratios.end()),
                Median(ratios), *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
