#pragma once
// Letting the application handle its pending window messages from inside a
// running handler.
#include <cstdint>

// Processes the pending messages once and returns.
void ProcessMessages();

// Returns once the 32-bit millisecond tick counter has advanced by `ms`,
// processing pending messages at least once and on every pass meanwhile.
void WaitWithMessages(std::int32_t ms);
