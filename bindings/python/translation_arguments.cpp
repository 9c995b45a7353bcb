// The words of a translation request, mapped to the C API's codes here only.
#include "translation_arguments.h"

#include <complex>
#include <string_view>
#include <vector>

#include <gaunt/format/translation_kinds.h>
#include <gaunt_tables/gaunt_tables.h>

namespace gaunt_python {

namespace fmt = gaunt::format;

int WaveCode(const std::string& name) {
    const auto wave = fmt::WaveNamed(name);
    // RaisePython does not return, so the result is dereferenced below only when the name was
    // known.
    if (!wave) RaisePython(PyExc_ValueError, "wave = '" + name + "' is not one of " + std::string(fmt::WaveChoices));
    // Whatever is not Outgoing counts as regular here, so a further kind of wave would need a case
    // of its own.
    return *wave == fmt::Wave::Outgoing ? GAUNT_OUTGOING : GAUNT_REGULAR;
}

int NormalizationCode(const std::string& name) {
    const auto z = fmt::NormalizationNamed(name);
    if (!z)
        RaisePython(PyExc_ValueError,
                    "normalization = '" + name + "' is not one of " + std::string(fmt::NormalizationChoices));
    // There is no default label, which lets a compiler warn when an enumerator has no case.
    switch (*z) {
        case fmt::Normalization::Plain: return GAUNT_PLAIN;
        case fmt::Normalization::Xu: return GAUNT_XU;
        case fmt::Normalization::Orthonormal: return GAUNT_ORTHONORMAL;
    }
    // Gives the function a value on the path after the switch; the three cases above all return
    // before it.
    return GAUNT_PLAIN;
}

int MethodCode(const std::string& name) {
    if (name == "fast") return GAUNT_METHOD_FAST;
    if (name == "direct") return GAUNT_METHOD_DIRECT;
    RaisePython(PyExc_ValueError, "method = '" + name + "' is not one of fast or direct");
}

int AccuracyCode(const std::string& name) {
    if (name == "fast") return GAUNT_ACCURACY_FAST;
    if (name == "certified") return GAUNT_ACCURACY_CERTIFIED;
    RaisePython(PyExc_ValueError, "accuracy = '" + name + "' is not one of fast or certified");
}

bool DoubleDtype(const py::object& dtype) {
    // Accepts what numpy.dtype accepts, such as the string "complex128" or the type itself;
    // numpy's own error comes through for anything else.
    const py::dtype asked = py::dtype::from_args(dtype);
    if (asked.equal(py::dtype::of<std::complex<long double>>())) return false;
    if (asked.equal(py::dtype::of<std::complex<double>>())) return true;
    RaisePython(PyExc_ValueError, "dtype = " + asked.attr("name").cast<std::string>() +
                                      " is not one of the results: numpy.clongdouble or numpy.complex128");
}

void RaiseForRequest(int status, const SignalWatch& watch, bool inDouble) {
    // The message is fetched at once and on the calling thread, since the library keeps it per
    // thread.
    if (inDouble && status == GAUNT_ARITHMETIC_FAULT) RaisePython(PyExc_ValueError, gaunt_last_error());
    RaiseFor(status, &watch);
}

template <class T>
py::array_t<T, py::array::c_style> NewArray(const std::string& what, const std::vector<py::ssize_t>& shape) {
    using Array = py::array_t<T, py::array::c_style>;
    // Multiplied as long double so that an absurd shape cannot wrap around an integer before its
    // size is reported. An empty shape counts as one element, an extent of 0 gives none.
    long double elements = 1;
    for (const py::ssize_t extent : shape) elements *= static_cast<long double>(extent);
    // The array is created inside the lambda so that the failure happens within Allocated, which
    // turns it into the MemoryError.
    return Allocated(what, elements, sizeof(T), [&] { return py::object(Array(shape)); }).template cast<Array>();
}

// The template's body is visible in this file only, so each element type used elsewhere needs an
// instantiation here, or the link fails.
template py::array_t<std::complex<long double>, py::array::c_style> NewArray(const std::string&,
                                                                             const std::vector<py::ssize_t>&);
template py::array_t<std::complex<double>, py::array::c_style> NewArray(const std::string&,
                                                                        const std::vector<py::ssize_t>&);
template py::array_t<long double, py::array::c_style> NewArray(const std::string&, const std::vector<py::ssize_t>&);

}  // namespace gaunt_python
