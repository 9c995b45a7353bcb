#pragma once
// How the C functions report: every call runs its work inside Guarded, which
// turns each kind of failure of the libraries beneath into a status code and
// keeps the failure's message for gaunt_last_error. No exception leaves a C
// function.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include <gaunt_tables/gaunt_tables.h>

namespace gaunt::capi {

// A refusal of the C layer itself (a null pointer, a small buffer), with the
// status it stands for.
class Refusal {
public:
    Refusal(int status, std::string message) : status_(status), message_(std::move(message)) {}
    int status() const noexcept { return status_; }
    const std::string& message() const noexcept { return message_; }

private:
    int status_;
    std::string message_;
};

// Records the message of a failure of the calling thread and returns status.
int Fail(int status, std::string message) noexcept;

// The status of the exception being handled, its message recorded.
int StatusOfCurrentException() noexcept;

template <class Work>
int Guarded(Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
        return GAUNT_SUCCESS;
    } catch (...) { return StatusOfCurrentException(); }
}

// Refuses a null pointer argument (a result to fill, a text, a set), naming
// the argument; returns the pointer.
template <class T>
T* RequirePointer(T* pointer, const char* name) {
    if (pointer == nullptr) throw Refusal(GAUNT_INVALID_ARGUMENT, std::string(name) + " is a null pointer");
    return pointer;
}

// Refuses a caller's buffer of `capacity` elements too small for the
// `needed` elements of `what` (e.g. "the family").
[[noreturn]] inline void RefuseCapacity(std::uint64_t capacity, std::uint64_t needed, const char* what) {
    throw Refusal(GAUNT_INVALID_ARGUMENT, "the buffer holds " + std::to_string(capacity) + " elements, " + what +
                                              " has " + std::to_string(needed));
}

// Refuses a caller's buffer of `capacity` elements that cannot take the
// `needed` elements of `what`.
inline void RequireCapacity(std::size_t capacity, std::size_t needed, const char* what) {
    if (capacity < needed) RefuseCapacity(capacity, needed, what);
}

}  // namespace gaunt::capi
