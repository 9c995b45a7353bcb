// Vorlane on a screen smaller than its design (640 x 480, the offscreen
// platform's virtual screen from tests/support/screen_640x480.json): the
// window keeps its size, is moved so that it lies on the screen as far as it
// can, and its buttons can be reached.
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "main_window.h"
#include <gaunt/platform/message_service.h>
#include "window_test_support.h"

using gaunt::platform::RecordingMessageService;

class CalculatorScreenTest : public QObject {
    Q_OBJECT

private slots:
    void opensMovedOntoASmallScreen() {
        RecordingMessageService messages;
        TForm1 form(messages);
        QVERIFY(ShowAndActivate(form));
        const QRect available = form.screen()->availableGeometry();
        QCOMPARE(available, QRect(0, 0, 640, 480));

        QCOMPARE(form.size(), QSize(639, 453));
        const QRect frame = form.frameGeometry();
        // Too wide by the frame's few pixels: at the left edge. Its height
        // fits: as low as it can go without leaving the screen.
        QCOMPARE(frame.left(), 0);
        QCOMPARE(frame.bottom(), available.bottom());
        for (QPushButton* button : {form.StartButton, form.ResetButton, form.CloseButton}) {
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(available.contains(onScreen), qPrintable(button->objectName()));
        }
    }
};

QTEST_MAIN(CalculatorScreenTest)
#include "calculator_screen_test.moc"
