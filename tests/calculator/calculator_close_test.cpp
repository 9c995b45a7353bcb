// Closing Vorlane while a table run is in progress. Each case runs the real
// message loop, as the program does, and returns when the program would end.
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/platform/auto_select_edit.h>
#include "main_window.h"
#include <gaunt/platform/message_service.h>
#include <gaunt/platform/two_position_slider.h>
#include "window_test_support.h"

using gaunt::kernel::FlagLowered;
using gaunt::kernel::FlagRaised;
using gaunt::platform::RecordingMessageService;

class CalculatorCloseTest : public QObject {
    Q_OBJECT

private slots:
    void closeButtonWhenIdleEndsTheProgram() {
        RecordingMessageService messages;
        TForm1 form(messages);
        QVERIFY(ShowAndActivate(form));
        QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.CloseButton, Qt::LeftButton); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!form.isVisible());
        QCOMPARE(StopRequest, FlagRaised);
    }

    // Closing through the title bar (the window system's close request, as
    // from the system menu or Alt+F4) raises no stop request: the run goes
    // on and completes, the window stays visible meanwhile, and the program
    // ends once the request has returned.
    void titleBarCloseLetsTheRunComplete() {
        ScratchDirectory scratch;
        const QByteArray expected = KernelTableBytes(5, 3);
        RecordingMessageService messages;
        TForm1 form(messages);
        QVERIFY(ShowAndActivate(form));
        EnterTableOrder(form, "5", "3");
        bool visibleAfterClose = false;
        const auto trigger = WhenRunWrites("Vorlane_5_3.dat", [&] {
            form.windowHandle()->close();
            visibleAfterClose = form.isVisible();
        });
        QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.StartButton, Qt::LeftButton); });

        QCOMPARE(QApplication::exec(), 0);

        QVERIFY(!trigger->isActive());
        QVERIFY(visibleAfterClose);
        QVERIFY(!form.isVisible());
        QCOMPARE(StopRequest, FlagLowered);
        QCOMPARE(FileBytes("Vorlane_5_3.dat"), expected);
        QVERIFY(!form.Finished->isHidden());
        QVERIFY(form.Label27->isHidden());
    }

    // The Close button stops the run at its next test of the stop request,
    // and so do Reset and Close after a title-bar close, which leaves the run
    // within reach: "Aborted" is shown, no file stays, and then the program
    // ends.
    void stopButtonsEndTheRunThenTheProgram_data() {
        QTest::addColumn<bool>("titleBarFirst");
        QTest::addColumn<QString>("button");
        QTest::newRow("Close") << false << QStringLiteral("CloseButton");
        QTest::newRow("title bar, then Reset") << true << QStringLiteral("ResetButton");
        QTest::newRow("title bar, then Close") << true << QStringLiteral("CloseButton");
    }
    void stopButtonsEndTheRunThenTheProgram() {
        QFETCH(bool, titleBarFirst);
        QFETCH(QString, button);
        ScratchDirectory scratch;
        RecordingMessageService messages;
        TForm1 form(messages);
        QVERIFY(ShowAndActivate(form));
        EnterTableOrder(form, "20", "20");
        bool pressedInsideRun = false;
        bool visibleWhenPressed = false;
        const auto press = [&] {
            visibleWhenPressed = form.isVisible();
            QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
            pressedInsideRun = true;
        };
        const auto trigger = WhenRunWrites("Vorlane_20_20.dat", [&] {
            if (!titleBarFirst) {
                press();
                return;
            }
            form.windowHandle()->close();
            // The next message pump of the run: the user presses the button.
            QTimer::singleShot(0, &form, press);
        });
        QTimer::singleShot(0, &form, [&] { QTest::mouseClick(form.StartButton, Qt::LeftButton); });

        QCOMPARE(QApplication::exec(), 0);

        QVERIFY(pressedInsideRun);
        QVERIFY(visibleWhenPressed);
        QVERIFY(!form.isVisible());
        QCOMPARE(StopRequest, FlagRaised);
        QCOMPARE(RunAborted, FlagRaised);
        QVERIFY(!QFileInfo::exists("Vorlane_20_20.dat"));
        QVERIFY(!form.Label27->isHidden());
        QVERIFY(form.Finished->isHidden() && form.Calculating->isHidden());
        QVERIFY(messages.entries.isEmpty());
    }
};

QTEST_MAIN(CalculatorCloseTest)
#include "calculator_close_test.moc"
