#include "glib_loop.h"

#include <dlfcn.h>

#include <climits>

namespace gaunt::platform {

namespace {

// GLib's GPollFD is struct pollfd on Unix, and its G_IO_* bits are poll's.
using ContextDefault = void* (*)();
using ContextQuery = int (*)(void* context, int maxPriority, int* timeout, pollfd* fds, int nFds);

struct Glib {
    ContextDefault contextDefault = nullptr;
    ContextQuery query = nullptr;

    Glib()
        : contextDefault(reinterpret_cast<ContextDefault>(::dlsym(RTLD_DEFAULT, "g_main_context_default"))),
          query(reinterpret_cast<ContextQuery>(::dlsym(RTLD_DEFAULT, "g_main_context_query"))) {}
    bool Present() const { return contextDefault != nullptr && query != nullptr; }
};

const Glib& Functions() {
    static const Glib glib;
    return glib;
}

}  // namespace

bool GlibLoopAvailable() { return Functions().Present(); }

bool GlibLoopPicture(std::vector<pollfd>& fds, int& timeoutMs, int capacity) {
    const Glib& glib = Functions();
    if (!glib.Present()) return false;
    fds.resize(static_cast<std::size_t>(capacity));
    int timeout = -1;
    // The timeout is the one the context's last preparation found; the query
    // itself changes nothing a later round depends on.
    const int count = glib.query(glib.contextDefault(), INT_MAX, &timeout, fds.data(), capacity);
    if (count < 0 || count > capacity) return false;
    fds.resize(static_cast<std::size_t>(count));
    timeoutMs = timeout;
    return true;
}

}  // namespace gaunt::platform
