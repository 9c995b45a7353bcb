// The message pump of a table run: it skips the message loop's round while
// nothing is pending, yet every event posted by another thread (as input
// from the display arrives), every due timer and every timer that a handler
// starts is still handled by a following call.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <thread>

#include <gaunt/platform/message_pump.h>

using gaunt::platform::MessagePump;

namespace {

// Calls the pump until `done` holds; false if that takes more than 10 s.
template <class Condition>
bool PumpUntil(MessagePump& pump, Condition done) {
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        pump.ProcessPending();
    }
    return true;
}

// Runs rounds until one handles nothing, so that the pump knows the loop
// is quiet.
void SettleLoop(MessagePump& pump) {
    for (int i = 0; i < 100; ++i) {
        const long before = pump.rounds();
        pump.ProcessPending();
        if (pump.rounds() == before) return;
    }
}

}  // namespace

class MessagePumpTest : public QObject {
    Q_OBJECT

private slots:
    void quietLoopIsNotEnteredAgain() {
        MessagePump pump;
        SettleLoop(pump);
        const long rounds = pump.rounds();
        for (int i = 0; i < 10000; ++i) pump.ProcessPending();
        QCOMPARE(pump.rounds(), rounds);
    }

    void eventPostedByAnotherThreadIsHandled() {
        MessagePump pump;
        SettleLoop(pump);
        int handled = 0;
        std::thread poster([&] {
            QMetaObject::invokeMethod(
                qApp, [&] { ++handled; }, Qt::QueuedConnection);
        });
        poster.join();  // posted while the pump believes the loop quiet
        QVERIFY(PumpUntil(pump, [&] { return handled == 1; }));

        // Again and again: the watch looks again after each round.
        for (int i = 2; i <= 5; ++i) {
            SettleLoop(pump);
            std::thread([&] {
                QMetaObject::invokeMethod(
                    qApp, [&] { ++handled; }, Qt::QueuedConnection);
            }).join();
            QVERIFY(PumpUntil(pump, [&] { return handled == i; }));
        }
    }

    void runningTimerIsHandledOnceDueAndNotBefore() {
        // A timer of the window (a blinking cursor, say) runs through the
        // computation: the pump knows when it is due from the loop's round.
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        bool fired = false;
        connect(&timer, &QTimer::timeout, [&] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        timer.start(30);
        MessagePump pump;
        SettleLoop(pump);
        QVERIFY(!fired);
        const long rounds = pump.rounds();
        QVERIFY(PumpUntil(pump, [&] { return fired; }));
        QVERIFY2(clock.elapsed() >= 29, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(pump.rounds() > rounds);
    }

    void timerStartedByAHandlerIsSeenAtTheNextCall() {
        // The round that runs the handler has already taken its picture of
        // the loop; the next call must not trust it.
        QTimer timer;
        timer.setSingleShot(true);
        bool fired = false;
        connect(&timer, &QTimer::timeout, [&] { fired = true; });
        MessagePump pump;
        SettleLoop(pump);
        QMetaObject::invokeMethod(
            qApp, [&] { timer.start(0); }, Qt::QueuedConnection);
        QVERIFY(PumpUntil(pump, [&] { return timer.isActive(); }));
        pump.ProcessPending();
        QVERIFY(fired);
    }

    void offTheMainThreadEveryCallRunsARound() {
        long rounds = 0;
        std::thread([&] {
            MessagePump pump;
            for (int i = 0; i < 5; ++i) pump.ProcessPending();
            rounds = pump.rounds();
        }).join();
        QCOMPARE(rounds, 5L);
    }
};

QTEST_MAIN(MessagePumpTest)
#include "message_pump_test.moc"
