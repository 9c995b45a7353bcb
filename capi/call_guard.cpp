// Status codes and messages of the C functions: which kind of failure of
// the libraries beneath becomes which code, and the per-thread message.
#include "call_guard.h"

#include <filesystem>
#include <new>
#include <stdexcept>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/platform/exclusive_file.h>
#include <gaunt/kernel/floating_point_error.h>
#include "gaunt_tables_reader.hpp"
#include <gaunt/tableset/table_set_errors.h>
#include <gaunt/translation/translation.h>

namespace gaunt::capi {
namespace {

// Each thread sees the message of its own last failure only.
thread_local std::string lastError;

}  // namespace

int Fail(int status, std::string message) noexcept {
    try {
        lastError = std::move(message);
    } catch (...) {
        // An empty text is better than the previous failure's message, which would be taken for
        // the reason of this status.
        lastError.clear();  // no room even for the message
    }
    return status;
}

// Rethrows the exception in flight and sorts it by type, so it may be called only while one is
// being handled, as in Guarded's catch block; a bare throw with none active ends the program.
// Handlers are tried from top to bottom, so a derived type must stand above its base or its own
// status is lost.
int StatusOfCurrentException() noexcept {
    try {
        throw;
    } catch (const Refusal& e) { return Fail(e.status(), e.message()); } catch (const std::bad_alloc&) {
        return Fail(GAUNT_OUT_OF_MEMORY, "out of memory");
    } catch (const correctly_rounded::DegreeTooLarge& e) {
        return Fail(GAUNT_DEGREE_TOO_LARGE, e.what());
    } catch (const kernel::KernelRangeError& e) {
        return Fail(GAUNT_DEGREE_TOO_LARGE, e.what());
    } catch (const kernel::FloatingPointError& e) {
        return Fail(GAUNT_ARITHMETIC_FAULT, e.what());
    } catch (const kernel::AccuracyTestFailed& e) {
        return Fail(GAUNT_ARITHMETIC_FAULT, e.what());
    } catch (const translation::NotEnoughMemory& e) {
        return Fail(GAUNT_OUT_OF_MEMORY, e.what());
    } catch (const translation::Stopped& e) {
        return Fail(GAUNT_INTERRUPTED, e.what());
    } catch (const translation::OutsideDoubleRange& e) {
        return Fail(GAUNT_ARITHMETIC_FAULT, e.what());
    } catch (const tableset::OrderOutOfRange& e) {
        // An N above what the arithmetic makes is too large an order; any
        // other order out of range is a bad argument.
        const bool tooLarge = e.order() == tableset::OrderOutOfRange::Order::N && e.value() > e.highest();
        // With a highest N of 20, N = 25 gives GAUNT_DEGREE_TOO_LARGE and N = 0 gives
        // GAUNT_INVALID_ARGUMENT; a bad n gives the latter even when it is too high.
        return Fail(tooLarge ? GAUNT_DEGREE_TOO_LARGE : GAUNT_INVALID_ARGUMENT, e.what());
    } catch (const tableset::FolderUnusable& e) {
        return Fail(GAUNT_IO_ERROR, e.what());
    } catch (const tableset::TableFilesPresent& e) {
        return Fail(GAUNT_IO_ERROR, e.what());
    } catch (const tableset::NotEnoughSpace& e) {
        // Space here is a matter of the table files, so it shares the I/O status instead of the
        // memory one; only the message tells these I/O failures apart.
        return Fail(GAUNT_IO_ERROR, e.what());
    } catch (const tableset::TableFileFailed& e) {
        return Fail(GAUNT_IO_ERROR, e.what());
    } catch (const gaunt_tables::TableFileError& e) {
        return Fail(GAUNT_IO_ERROR, e.what());
    } catch (const platform::EInOutError& e) {
        return Fail(GAUNT_IO_ERROR, e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        return Fail(GAUNT_IO_ERROR, e.what());
    } catch (const std::invalid_argument& e) {  // correctly_rounded::InvalidIndices among them
        // This handler and the next two catch sibling classes, so their mutual order is free, but
        // each must stay above std::exception, which would turn them into GAUNT_INTERNAL_ERROR.
        return Fail(GAUNT_INVALID_ARGUMENT, e.what());
    } catch (const std::out_of_range& e) {
        return Fail(GAUNT_INDEX_OUT_OF_RANGE, e.what());
    } catch (const std::length_error& e) {
        // Standard containers throw length_error when asked for more than their maximum size, so
        // it counts as a lack of memory.
        return Fail(GAUNT_OUT_OF_MEMORY, e.what());
    } catch (const std::exception& e) { return Fail(GAUNT_INTERNAL_ERROR, e.what()); } catch (...) {
        // Reached by thrown types outside std::exception that have no handler above; they offer no
        // what() to record.
        return Fail(GAUNT_INTERNAL_ERROR, "a failure of unknown kind");
    }
}

}  // namespace gaunt::capi

extern "C" {

// Points into the thread's own string, so a caller that wants to keep the text copies it. A
// successful call does not clear it: look at the status first.
const char* gaunt_last_error(void) { return gaunt::capi::lastError.c_str(); }

// Returns string literals, which stay valid for the whole run and must not be freed. A number
// outside the list, such as 9, still gets a text, never a null pointer.
const char* gaunt_status_text(int status) {
    switch (status) {
        case GAUNT_SUCCESS: return "success";
        case GAUNT_INVALID_ARGUMENT: return "invalid argument";
        case GAUNT_INDEX_OUT_OF_RANGE: return "index out of range";
        case GAUNT_DEGREE_TOO_LARGE: return "degree too large";
        case GAUNT_IO_ERROR: return "input/output error";
        case GAUNT_INTERRUPTED: return "interrupted";
        case GAUNT_ARITHMETIC_FAULT: return "arithmetic fault";
        case GAUNT_OUT_OF_MEMORY: return "out of memory";
        case GAUNT_INTERNAL_ERROR: return "internal error";
        default: return "unknown status";
    }
}

}  // extern "C"
