// The window-side platform services: application title, message box, error
// display, handler guard, message pump, the two-position slider and the
// placement of a window on its screen.
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "app_title.h"
#include <gaunt/platform/handler_guard.h>
#include <gaunt/platform/message_pump.h>
#include <gaunt/platform/message_service.h>
#include "tick_wait.h"
#include <gaunt/platform/two_position_slider.h>
#include <gaunt/platform/window_placement.h>

using gaunt::platform::ApplicationTitleFromPath;
using gaunt::platform::ApplicationTitle;
using gaunt::platform::RunGuarded;
using gaunt::platform::GuardedApplication;
using gaunt::platform::ProcessMessages;
using gaunt::platform::WaitWithMessages;
using gaunt::platform::DialogMessageService;
using gaunt::platform::RecordingMessageService;
using gaunt::platform::TickCount32;
using gaunt::platform::TwoPositionSlider;
using gaunt::platform::FittedPosition;

namespace {

// What a modal box looked like while it was open.
struct SeenBox {
    // Check this first: the other fields start with plausible values, and the default icon is the
    // very one that the plain message test expects.
    bool found = false;
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool okIsDefault = false, okIsEscape = false;
};

// Arranges for the next modal box to be inspected and closed with Escape
// (so the escape button must be the OK button for the box to close). Looks
// for it until it opens.
void InspectNextModalBox(SeenBox& seen) {
    // The timer is on the heap because it must outlive this function: it fires inside the modal
    // box's own event loop, while the caller is blocked in the call that opened the box. Call this
    // before opening the box, and keep the SeenBox alive until the box has closed.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box open yet, the timer simply tries again 5 ms later.
        if (!box) return;
        // Stopping first keeps the same box from being inspected twice. The timer is running its
        // own slot here, so it is deleted later from the event loop and not on the spot.
        poll->stop();
        poll->deleteLater();
        seen.found = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        // Either button may be absent, so the pointer is tested before its text is read; a missing
        // button counts as not being OK.
        seen.okIsDefault = box->defaultButton() && box->defaultButton()->text() == "OK";
        seen.okIsEscape = box->escapeButton() && box->escapeButton()->text() == "OK";
        // This comes last because it closes the box and lets the blocked caller continue;
        // everything must have been copied out by then.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll->start();
}

// An object whose event handler fails, as a faulty window handler would.
class FailingReceiver : public QObject {
public:
    // Only the User event fails. Everything else goes on to QObject, which needs its own events,
    // such as deferred deletion, to work normally.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::overflow_error("Floating point overflow");
        return QObject::event(e);
    }
};

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself but fills
// the rows for the slot of the same name without that ending, which then runs once per row.
class PlatformWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void titleRule_data() {
        // The column names and types must match the QFETCH lines of the test that reads them,
        // since they are looked up by name at run time.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << "/usr/bin/Vorlane"
                               << "Vorlane";
        QTest::newRow("extension") << "C:/Programs/TESSALY.EXE"
                                   << "Tessaly";
        // The folder is dropped, the name is cut at its first dot and not its last, and all
        // letters after the first become lower case: VorLane.v2.exe gives VorLane and then
        // Vorlane.
        QTest::newRow("cut at first dot") << "/opt/VorLane.v2.exe"
                                          << "Vorlane";
        QTest::newRow("first letter as written") << "/opt/vorlane"
                                                 << "vorlane";
        QTest::newRow("first letter kept") << "gaunt-Tables"
                                           << "gaunt-tables";
        QTest::newRow("one letter") << "/bin/x.sh"
                                    << "x";
    }
    void titleRule() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFromPath(path), title);
    }

    // Only this case spells the title out; the box tests compare their captions with
    // ApplicationTitle() itself.
    void titleOfThisProgram() { QCOMPARE(ApplicationTitle(), QStringLiteral("test_platform_widgets")); }

    void messageBoxHasTitleNoIconAndOneOk() {
        SeenBox seen;
        // The watcher must be armed first, because ShowMessage returns only after the box has been
        // closed.
        InspectNextModalBox(seen);
        DialogMessageService().ShowMessage("n must be an integer value!");
        QVERIFY(seen.found);
        QCOMPARE(seen.caption, ApplicationTitle());
        QCOMPARE(seen.text, QStringLiteral("n must be an integer value!"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QVERIFY(seen.okIsDefault);
        // This also explains why the test ends at all: Escape closes the box through its escape
        // button.
        QVERIFY(seen.okIsEscape);
    }

    void errorDisplayHasStopIconAndPeriodRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("period added") << "Invalid floating point operation"
                                      << "Invalid floating point operation.";
        // The exclamation mark sorts before the period, so no period is added; a letter sorts
        // after it and gets one.
        QTest::newRow("exclamation kept") << "Order too large!"
                                          << "Order too large!";
    }
    void errorDisplayHasStopIconAndPeriodRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        SeenBox seen;
        // The same inspection as for a plain message; what differs is the stop icon and the text,
        // which passes through the period rule.
        InspectNextModalBox(seen);
        DialogMessageService().ShowError(message);
        QVERIFY(seen.found);
        QCOMPARE(seen.caption, ApplicationTitle());
        QCOMPARE(seen.text, shown);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QVERIFY(seen.okIsDefault);
        QVERIFY(seen.okIsEscape);
    }

    void messageBoxIsCentredOverTheActiveWindow() {
        QWidget window;
        window.setGeometry(200, 150, 500, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        // The box is placed over the active window, so the test waits until the window system has
        // really activated this one.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPoint boxCentre, windowCentre = window.frameGeometry().center();
        // The zero timer fires once the box runs its event loop. If no box were found, boxCentre
        // would stay at (0, 0), far from the window's centre, and the final comparison would fail.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            boxCentre = box->frameGeometry().center();
            QTest::keyClick(box, Qt::Key_Return);
        });
        DialogMessageService().ShowMessage("centred");
        // The distance is the sum of the horizontal and vertical offsets, so 2 + 2 pixels pass and
        // 3 + 2 do not. The margin leaves room for rounding when sizes are halved.
        QVERIFY((boxCentre - windowCentre).manhattanLength() <= 4);
    }

    void recorderKeepsKindAndShownText() {
        RecordingMessageService messages;
        int seenWhileOpen = 0;
        // The hook runs once per entry, which lets a test act at the moment when a real box would
        // be on the screen.
        messages.onShow = [&](const RecordingMessageService::Entry&) { ++seenWhileOpen; };
        messages.ShowMessage("File exists");
        messages.ShowError("Overflow");
        QCOMPARE(messages.entries.size(), 2);
        QCOMPARE(messages.entries[0].kind, RecordingMessageService::Kind::Message);
        QCOMPARE(messages.entries[0].text, QStringLiteral("File exists"));
        QCOMPARE(messages.entries[1].kind, RecordingMessageService::Kind::Error);
        // The recorder keeps an error as the user would see it, with the period added, while the
        // message above is kept unchanged.
        QCOMPARE(messages.entries[1].text, QStringLiteral("Overflow."));
        QCOMPARE(seenWhileOpen, 2);
    }

    void guardShowsEveryEscapingException() {
        RecordingMessageService messages;
        bool after = false;
        RunGuarded(messages, [] { throw std::range_error("Order beyond the working range"); });
        // A thrown value that is not a std::exception has no text of its own, so a fixed one is
        // shown.
        RunGuarded(messages, [] { throw 42; });
        // A handler that succeeds adds no entry, which is why two are expected after three calls.
        RunGuarded(messages, [&] { after = true; });
        QVERIFY(after);
        QCOMPARE(messages.entries.size(), 2);
        QCOMPARE(messages.entries[0].kind, RecordingMessageService::Kind::Error);
        QCOMPARE(messages.entries[0].text, QStringLiteral("Order beyond the working range."));
        QCOMPARE(messages.entries[1].text, QStringLiteral("Unknown exception."));
    }

    // The application object catches what a handler let escape, shows the
    // error display and carries on delivering events.
    void applicationShowsExceptionsEscapingEventDelivery() {
        FailingReceiver receiver;
        SeenBox seen;
        InspectNextModalBox(seen);
        // The event must come from new because the queue takes ownership of it. The receiver only
        // has to live until ProcessMessages has delivered it.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        // Delivery throws, the application object catches the exception and opens the error box
        // inside this call, and the armed timer closes it. Only then does the call return.
        ProcessMessages();
        QVERIFY(seen.found);
        QCOMPARE(seen.text, QStringLiteral("Floating point overflow."));
        QCOMPARE(seen.icon, QMessageBox::Critical);

        // A second round shows that the caught exception has not stopped event delivery.
        bool delivered = false;
        QTimer::singleShot(0, [&] { delivered = true; });
        ProcessMessages();
        QVERIFY(delivered);
    }

    void processMessagesRunsPostedWork() {
        bool ran = false;
        // A zero timer does not run at once; it waits for the event loop, so the flag can be set
        // only by the call below.
        QTimer::singleShot(0, [&] { ran = true; });
        ProcessMessages();
        QVERIFY(ran);
    }

    void waitWithMessagesWaitsAndPumps() {
        int pumped = 0;
        QTimer::singleShot(0, [&] { ++pumped; });
        const std::uint32_t t0 = TickCount32();
        WaitWithMessages(20);
        // The unsigned difference stays right when the 32-bit counter wraps during the wait: from
        // 0xFFFFFFF8 to 0x0000000C it is 20.
        QVERIFY(static_cast<std::int32_t>(TickCount32() - t0) >= 20);
        QCOMPARE(pumped, 1);

        // A zero wait still processes the pending messages once.
        QTimer::singleShot(0, [&] { ++pumped; });
        WaitWithMessages(0);
        QCOMPARE(pumped, 2);
    }

    // --- the two-position slider ---

    void sliderMouse_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("pressX");
        QTest::addColumn<int>("releaseX");
        QTest::addColumn<int>("end");
        // The positions refer to a slider 385 pixels wide, so 300 and 370 lie in the right half
        // and 10, 20 and 40 in the left. The place of release decides the end position.
        QTest::newRow("click right track") << 0 << 300 << 300 << 1;
        QTest::newRow("click left track") << 1 << 40 << 40 << 0;
        QTest::newRow("click own side") << 0 << 10 << 10 << 0;
        QTest::newRow("drag knob right") << 0 << 10 << 370 << 1;
        QTest::newRow("drag and come back") << 1 << 370 << 20 << 0;
    }
    void sliderMouse() {
        QFETCH(int, start);
        QFETCH(int, pressX);
        QFETCH(int, releaseX);
        QFETCH(int, end);
        TwoPositionSlider slider;
        // The width is fixed because the rows give their x positions in pixels of this size.
        slider.setGeometry(0, 0, 385, 25);
        slider.setPosition(start);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QSignalSpy changed(&slider, &TwoPositionSlider::changed);

        QTest::mousePress(&slider, Qt::LeftButton, {}, {pressX, 12});
        if (releaseX != pressX) QTest::mouseMove(&slider, {releaseX, 12});
        QCOMPARE(changed.count(), 0);  // only a completed movement reports
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, {releaseX, 12});
        QCOMPARE(slider.position(), end);
        // One press and release gives one report even when the position stays the same, as in the
        // row that clicks its own side.
        QCOMPARE(changed.count(), 1);
    }

    void sliderKeys_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("end");
        // Reports are counted apart from the end position because a key pressed at the end it
        // leads to changes nothing and still reports, while an ignored key does neither.
        QTest::addColumn<int>("reports");
        QTest::newRow("Right") << 0 << int(Qt::Key_Right) << 0 << 1 << 1;
        QTest::newRow("Right at 1 reports again") << 1 << int(Qt::Key_Right) << 0 << 1 << 1;
        QTest::newRow("End") << 0 << int(Qt::Key_End) << 0 << 1 << 1;
        QTest::newRow("Left") << 1 << int(Qt::Key_Left) << 0 << 0 << 1;
        QTest::newRow("Home at 0 reports again") << 0 << int(Qt::Key_Home) << 0 << 0 << 1;
        QTest::newRow("Shift+Right ignored") << 0 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 0 << 0;
        QTest::newRow("Ctrl+End ignored") << 0 << int(Qt::Key_End) << int(Qt::ControlModifier) << 0 << 0;
        QTest::newRow("Alt+Home ignored") << 1 << int(Qt::Key_Home) << int(Qt::AltModifier) << 1 << 0;
        QTest::newRow("Up ignored") << 0 << int(Qt::Key_Up) << 0 << 0 << 0;
    }
    void sliderKeys() {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, end);
        QFETCH(int, reports);
        TwoPositionSlider slider;
        slider.setPosition(start);
        QSignalSpy changed(&slider, &TwoPositionSlider::changed);
        // Key and modifiers travel through the table as plain integers and are turned back into
        // Qt's types here.
        QTest::keyClick(&slider, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(slider.position(), end);
        QCOMPARE(changed.count(), reports);
    }

    void sliderSetFromProgramReportsNothing() {
        TwoPositionSlider slider;
        QSignalSpy changed(&slider, &TwoPositionSlider::changed);
        slider.setPosition(1);
        QCOMPARE(slider.position(), 1);
        // Going back to 0 first makes the next step tell something: from 1, a call that ignored
        // the 7 would pass as well.
        slider.setPosition(0);
        slider.setPosition(7);  // clamped to the right end
        QCOMPARE(slider.position(), 1);
        QCOMPARE(changed.count(), 0);
    }

    // Vorlane's outer rectangle (645 x 482 with a 3-pixel frame and a 26-pixel
    // title bar) at its place (140, 62), on screens of several sizes; a
    // panel takes the top 24 pixels of one of them.
    void windowPlacement_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("fits: the designed place") << QRect(0, 0, 1024, 768) << QPoint(140, 62);
        // The window ends at 140 + 645 = 785 across and 62 + 482 = 544 down, so this screen just
        // holds it. One pixel less each way moves it by one pixel.
        QTest::newRow("fits exactly") << QRect(0, 0, 785, 544) << QPoint(140, 62);
        QTest::newRow("one pixel too narrow and too low") << QRect(0, 0, 784, 543) << QPoint(139, 61);
        QTest::newRow("640 x 480: moved to the corner, the bottom beyond") << QRect(0, 0, 640, 480) << QPoint(0, 0);
        QTest::newRow("800 x 600 under a panel") << QRect(0, 24, 800, 576) << QPoint(140, 62);
        // The bottom edge at 500 would need the top at 500 - 482 = 18, but the panel ends at 24.
        // The top left corner takes precedence, so the title bar stays reachable and the bottom
        // runs over.
        QTest::newRow("800 x 500 under a panel") << QRect(0, 24, 800, 476) << QPoint(140, 24);
        QTest::newRow("a second screen to the right") << QRect(1920, 0, 800, 600) << QPoint(1920, 62);
        // This screen ends at -1024 + 700 = -324, and -324 - 645 = -969 is 55 pixels right of its
        // left edge.
        QTest::newRow("a screen left of the primary") << QRect(-1024, 0, 700, 544) << QPoint(-1024 + 55, 62);
    }
    void windowPlacement() {
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        QCOMPARE(FittedPosition(QRect(140, 62, 645, 482), available), expected);
    }
};

// Run under the programs' own application object.
int main(int argc, char** argv) {
    // The application object comes first since widgets need one, and it outlives the test object.
    // A plain QApplication would not catch the exception that one of the tests throws from an
    // event handler.
    GuardedApplication application(argc, argv);
    PlatformWidgetsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "platform_widgets_test.moc"
