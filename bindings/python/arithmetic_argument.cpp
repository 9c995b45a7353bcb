// The arithmetic of a call: arithmetic= in the spelling every interface of
// the project shares, or the older exact=.
#include <optional>
#include <string>

#include <gaunt/format/arithmetic.h>
#include <gaunt_tables/gaunt_tables.h>
#include "python_errors.h"

namespace gaunt_python {
namespace {

using gaunt::format::Arithmetic;

// A filled optional or an exception, never an empty result, so ArithmeticCode can read an empty
// optional as "not given". The type is tested before the cast, so that a value that is no string
// gets a TypeError with the choices rather than a failed conversion.
std::optional<Arithmetic> Named(py::handle arithmetic) {
    const std::string choices(gaunt::format::ArithmeticChoices);
    if (!PyUnicode_Check(arithmetic.ptr()))
        RaisePython(PyExc_TypeError,
                    "arithmetic = " + std::string(py::repr(arithmetic)) + ": must be a string, " + choices);
    const auto named = gaunt::format::ArithmeticNamed(arithmetic.cast<std::string>());
    if (!named)
        RaisePython(PyExc_ValueError,
                    "arithmetic = " + std::string(py::repr(arithmetic)) + " names no arithmetic: " + choices);
    return named;
}

std::optional<Arithmetic> OfExact(py::handle exact) {
    // numpy's bool is no subclass of Python's; anything else that merely has
    // a truth value (None, 0, a string) is refused rather than guessed at.
    const py::handle type = reinterpret_cast<PyObject*>(Py_TYPE(exact.ptr()));
    // The type is known by its module and name. rfind("bool", 0) == 0 is a prefix test, so "bool"
    // and "bool_", the names numpy has given the type, both match.
    const bool numpyBool = py::str(type.attr("__module__")).cast<std::string>() == "numpy" &&
                           py::str(type.attr("__name__")).cast<std::string>().rfind("bool", 0) == 0;
    if (!PyBool_Check(exact.ptr()) && !numpyBool)
        RaisePython(PyExc_TypeError, "exact = " + std::string(py::repr(exact)) + ": must be True or False");
    return PyObject_IsTrue(exact.ptr()) == 1 ? Arithmetic::CorrectlyRounded : Arithmetic::Recursion;
}

}  // namespace

// The default of exact and arithmetic, compared by identity. A None that the caller passes is
// therefore an argument like any other, and Named or OfExact refuses it.
py::object NotGiven() {
    // One object for the module's life, never handed out but as a default.
    static PyObject* const marker = py::module_::import("builtins").attr("object")().release().ptr();
    // The marker's own reference was released into the static pointer and is never given back, so
    // the object outlives every caller; each caller borrows, which adds a reference of its own.
    return py::reinterpret_borrow<py::object>(marker);
}

// Brings the positional and the keyword spelling of exact to one object. The value itself is not
// checked here: OfExact does that once ArithmeticCode receives it.
py::object ExactOf(const char* function, const py::args& positional, const py::object& exact) {
    if (positional.empty()) return exact;
    if (positional.size() > 1 || !exact.is(NotGiven()))
        RaisePython(PyExc_TypeError, std::string(function) + "() takes exact as its one argument after the others, " +
                                         "got " + std::to_string(positional.size()) + " more positional argument" +
                                         (positional.size() == 1 ? "" : "s") +
                                         (exact.is(NotGiven()) ? "" : " and exact= as well"));
    const std::string message = std::string(function) +
                                "(): exact given by position is deprecated and becomes keyword-only in 2.0; "
                                "pass arithmetic='correctly-rounded' or arithmetic='recursion'";
    // A warning filter may turn the warning into an error; the Python exception is then already
    // set and only has to be thrown on.
    if (PyErr_WarnEx(PyExc_DeprecationWarning, message.c_str(), 1) != 0) throw py::error_already_set();
    return positional[0];
}

// Giving both spellings is allowed while they agree: exact=True with "correctly-rounded" passes,
// exact=False with it raises. With neither, the caller's fallback decides, and that differs
// between the functions of the module.
int ArithmeticCode(py::handle arithmetic, py::handle exact, int fallback) {
    const py::object absent = NotGiven();
    const std::optional<Arithmetic> named = arithmetic.is(absent) ? std::nullopt : Named(arithmetic);
    const std::optional<Arithmetic> older = exact.is(absent) ? std::nullopt : OfExact(exact);
    if (named && older && *named != *older)
        RaisePython(PyExc_ValueError, "exact = " + std::string(py::repr(exact)) + " contradicts arithmetic = " +
                                          std::string(py::repr(arithmetic)) + ": give one of them");
    const std::optional<Arithmetic> chosen = named ? named : older;
    if (!chosen) return fallback;
    return *chosen == Arithmetic::CorrectlyRounded ? GAUNT_CORRECTLY_ROUNDED : GAUNT_RECURSION;
}

}  // namespace gaunt_python
