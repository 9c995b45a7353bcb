#pragma once
// The words of a translation request as the C API's codes: the wave and the
// normalisation in their one spelling (gaunt/format/translation_kinds.h),
// the method, the accuracy, and the precision a dtype asks for. Each
// refuses an unknown word with ValueError naming it and the choices.
#include <string>
#include <vector>

#include "python_errors.h"

namespace gaunt_python {

int WaveCode(const std::string& name);
int NormalizationCode(const std::string& name);
// "fast" (rotation, coaxial translation, rotation back) or "direct" (the
// q-sums of the definition).
int MethodCode(const std::string& name);
// "fast" (extended arithmetic) or "certified" (proven error bounds).
int AccuracyCode(const std::string& name);

// numpy.clongdouble (the default) or numpy.complex128: true for double.
bool DoubleDtype(const py::object& dtype);

// The exception of a failed request: as RaiseFor, but where double output
// was asked for, a value beyond double's range (GAUNT_ARITHMETIC_FAULT,
// the element named) is a ValueError: the request, not the arithmetic,
// is at fault.
[[noreturn]] void RaiseForRequest(int status, const SignalWatch& watch, bool inDouble);

// A new array of the shape and type, or MemoryError naming `what` and its
// bytes (through Allocated).
template <class T>
py::array_t<T, py::array::c_style> NewArray(const std::string& what, const std::vector<py::ssize_t>& shape);

void AddTranslationPlan(py::module_& module);

}  // namespace gaunt_python
