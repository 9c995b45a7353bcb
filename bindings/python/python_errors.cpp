// C statuses as Python exceptions, and Ctrl-C during a computation.
#include "python_errors.h"

#include <climits>
#include <cstdio>
#include <new>

#include <gaunt_tables/gaunt_tables.h>

namespace gaunt_python {

// Nonzero asks the computation to stop. It serves both as the callback of gaunt_table and as a
// direct call from ForEachElement. Python runs signal handlers on its main thread only, so on
// another thread the check finds nothing and the work goes on.
extern "C" int StopOnSignal(void* data) {
    // Runs on the computing thread without the interpreter lock: takes it
    // briefly so that Python runs its signal handlers (KeyboardInterrupt for
    // Ctrl-C).
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() == 0) return 0;
    // The handler's exception stays set in Python; the flag tells RaiseFor to throw that one
    // instead of making its own.
    static_cast<SignalWatch*>(data)->raised = true;
    return 1;
}

// Never returns. Callers rely on this: Integers ends in such a call with no return after it.
void RaisePython(PyObject* kind, const std::string& message) {
    PyErr_SetString(kind, message.c_str());
    throw py::error_already_set();
}

void RaiseFor(int status, const SignalWatch* watch, const std::string& where) {
    const std::string message = where + gaunt_last_error();
    // The cases need no break, because each ends in a throw.
    switch (status) {
        case GAUNT_INVALID_ARGUMENT:
        case GAUNT_INDEX_OUT_OF_RANGE:
        case GAUNT_DEGREE_TOO_LARGE: RaisePython(PyExc_ValueError, message);
        case GAUNT_IO_ERROR: RaisePython(PyExc_OSError, message);
        case GAUNT_ARITHMETIC_FAULT: RaisePython(PyExc_ArithmeticError, message);
        case GAUNT_OUT_OF_MEMORY: RaisePython(PyExc_MemoryError, message);
        case GAUNT_INTERRUPTED:
            // A handler may have raised something other than KeyboardInterrupt, and its exception
            // is kept as it is. The line after serves an interruption with no such exception
            // noted.
            if (watch != nullptr && watch->raised) throw py::error_already_set();
            RaisePython(PyExc_KeyboardInterrupt, message);
        default: RaisePython(PyExc_RuntimeError, message);
    }
}

// A MemoryError from Python and a C++ bad_alloc both fall through to the one message at the end;
// other Python errors pass unchanged. elements is a long double so that the byte count of an
// enormous request cannot wrap around.
py::object Allocated(const std::string& what, long double elements, std::size_t itemsize,
                     const std::function<py::object()>& allocate) {
    try {
        return allocate();
    } catch (const py::error_already_set& e) {
        if (!e.matches(PyExc_MemoryError)) throw;
    } catch (const std::bad_alloc&) {}
    const long double bytes = elements * static_cast<long double>(itemsize);
    char size[96];
    // A million elements of 16 bytes read "1000000 elements of 16 bytes, 1.6e+07 bytes".
    std::snprintf(size, sizeof size, "%.0Lf elements of %zu bytes, %.3Lg bytes", elements, itemsize, bytes);
    RaisePython(PyExc_MemoryError, what + " could not be allocated: " + size);
}

int CInt(const char* name, long long value) {
    if (value < INT_MIN || value > INT_MAX)
        RaisePython(PyExc_ValueError, std::string(name) + " = " + std::to_string(value) + " is out of range");
    return static_cast<int>(value);
}

int CInt(const char* name, py::handle value) {
    if (!PyIndex_Check(value.ptr()))
        RaisePython(PyExc_TypeError, std::string(name) + " = " + std::string(py::repr(value)) + " is not an integer");
    // PyNumber_Index returns a new reference, so it is taken over, not borrowed.
    const py::object integer = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!integer) throw py::error_already_set();
    int overflow = 0;
    const long long wide = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
    // Beyond long long, the call returns -1 and sets overflow without a Python exception, so
    // overflow has to be tested as well as the range.
    if (overflow != 0 || wide < INT_MIN || wide > INT_MAX)
        RaisePython(PyExc_ValueError, std::string(name) + " = " + std::string(py::str(integer)) + " is out of range");
    // -1 is also a valid value; only together with a set exception does it mean failure.
    if (wide == -1 && PyErr_Occurred()) throw py::error_already_set();
    return static_cast<int>(wide);
}

}  // namespace gaunt_python
