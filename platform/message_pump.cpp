#include "message_pump.h"

#include <QCoreApplication>

#include "tick_wait.h"

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

void WaitWithMessages(std::int32_t ms)
{
    const std::uint32_t t0 = TickCount32();
    std::uint32_t t;
    do {
        t = TickCount32();
        ProcessMessages();
    } while (!TicksElapsed(t0, t, ms));
}
