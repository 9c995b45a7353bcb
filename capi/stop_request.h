#pragma once
// The caller's stop callback as the table-set library's stop request: the
// library asks it on the calling thread, at the start of a run and then
// several times a second, as gaunt_stop_callback promises.
#include <functional>

#include <gaunt_tables/gaunt_tables.h>

namespace gaunt::capi {

inline std::function<bool()> StopRequestOf(gaunt_stop_callback stop, void* data) {
    if (stop == nullptr) return {};
    return [stop, data] { return stop(data) != 0; };
}

}  // namespace gaunt::capi
