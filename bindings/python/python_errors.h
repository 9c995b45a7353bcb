#pragma once
// What the Python module shares between its parts: C statuses as Python
// exceptions, Python integers as C ints, and the stop callback that lets
// Ctrl-C reach a computation running without the interpreter lock.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <functional>
#include <string>

namespace gaunt_python {

namespace py = pybind11;

using LongDoubleArray = py::array_t<long double, py::array::c_style>;

// Filled by StopOnSignal: whether a Python signal handler raised, so that
// its exception (pending in the interpreter) is the one to raise.
struct SignalWatch {
    bool raised = false;
};

// A gaunt_stop_callback for the C API; data is a SignalWatch. Call the
// computation with the interpreter lock released.
extern "C" int StopOnSignal(void* data);

[[noreturn]] void RaisePython(PyObject* kind, const std::string& message);

// The Python exception of a failed call, with the library's message:
// ValueError (invalid argument, index out of range, degree too large),
// OSError, ArithmeticError, MemoryError, KeyboardInterrupt (or what the
// signal handler raised), the message after `where` (which element of an
// array failed, say). Call it on the thread that made the call: the message
// is kept per thread.
[[noreturn]] void RaiseFor(int status, const SignalWatch* watch = nullptr, const std::string& where = "");

inline void Check(int status) {
    if (status != 0) RaiseFor(status);
}

// A Python integer as a C int, or ValueError naming the argument.
int CInt(const char* name, long long value);

// Any integer (int, numpy's integers: whatever has __index__) as a C int:
// TypeError for a value that is no integer, ValueError for one out of range,
// each naming the argument and the value.
int CInt(const char* name, py::handle value);

// The default of an argument whose absence is told from every value a
// caller can pass (None among them); shown in signatures by its meaning.
py::object NotGiven();

// The C API's arithmetic of a call: arithmetic="correctly-rounded" or
// "recursion", or the older exact=True/False (Python's or numpy's bool), or
// `fallback` when neither is given. TypeError for an arithmetic that is no
// string and an exact that is no bool (None, 0, "no"), ValueError for an
// unknown name and for the two contradicting each other, each naming the
// value.
int ArithmeticCode(py::handle arithmetic, py::handle exact, int fallback);

// The exact= of a call whose signature takes it after *positional, as
// callers long passed it by position: that one positional argument, with a
// DeprecationWarning naming arithmetic= (exact becomes keyword-only in 2.0),
// else `exact`. TypeError for more positional arguments, or for exact given
// both ways.
py::object ExactOf(const char* function, const py::args& positional, const py::object& exact);

// Runs `allocate` (a numpy array's creation); a failed allocation becomes a
// MemoryError naming `what` ("kd: its extended copy") and the bytes asked
// for: elements x itemsize.
py::object Allocated(const std::string& what, long double elements, std::size_t itemsize,
                     const std::function<py::object()>& allocate);

// The numpy.longdouble scalar of a one-element array.
inline py::object Scalar(const LongDoubleArray& one) { return one[py::int_(0)]; }

void AddCoefficients(py::module_& module);
void AddTableSets(py::module_& module);
void AddTranslation(py::module_& module);

}  // namespace gaunt_python
