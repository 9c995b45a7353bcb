#pragma once
// What GLib's default main context, the message loop of a Qt program on the
// GLib event dispatcher, will look at in its next round: the descriptors it
// polls and the time until its earliest timer (of Qt's timers or any other
// source) is due. GLib is not linked: its functions are looked up in the
// process, where the window toolkit has loaded it.
#include <poll.h>

#include <vector>

namespace gaunt::platform {

// True when GLib is present in the process.
bool GlibLoopAvailable();

// Fills `fds` and `timeoutMs` (-1: no timer; 0: something is ready now)
// from the last round of the default main context. False when GLib is
// absent or the context polls more descriptors than `capacity`.
bool GlibLoopPicture(std::vector<pollfd>& fds, int& timeoutMs, int capacity = 64);

}  // namespace gaunt::platform
