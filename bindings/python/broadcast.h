#pragma once
// Arguments broadcast against each other as numpy's ufuncs broadcast theirs:
// a function called with arrays gives the array of the values of the calls
// with the elements that meet at each place. Scalars alone give a scalar,
// as the same call always has.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gaunt_tables/gaunt_tables.h>
#include "python_errors.h"

namespace gaunt_python {

// Real arguments as extended values: a numpy.longdouble keeps all its
// digits (a Python float is a double, held exactly). Only integers and
// reals are taken (ValueError naming the argument otherwise): texts are not
// parsed, complex numbers not cut. An extended copy that cannot be
// allocated is a MemoryError naming the argument and its size.
LongDoubleArray Reals(const char* name, const py::object& value);

using Argument = std::pair<const char*, py::object>;

// The integer (index) and real arguments of one call, checked and spread to
// their common shape, each flattened in C order. Integer arguments are
// Python or numpy integers or arrays of an integer dtype (TypeError naming
// the argument otherwise), every element within a C int (ValueError naming
// it otherwise); shapes that do not broadcast are a ValueError naming them.
class Broadcast {
public:
    Broadcast(const std::vector<Argument>& integers, const std::vector<Argument>& reals = {});

    py::ssize_t Size() const { return size_; }
    // The integer argument i at element k (flat, C order).
    // Read without the interpreter lock: plain memory the arrays hold.
    int Integer(std::size_t i, py::ssize_t k) const { return integerData_[i][k]; }
    // The real argument i at element k.
    long double Real(std::size_t i, py::ssize_t k) const { return realData_[i][k]; }

    // The start of the message of a failure at element k: its integer
    // arguments and, for arrays, its place, e.g.
    // "(m, n, mu, nu, p) = (2, 1, 0, 1, 0) at [1, 2]: ". Empty for scalars,
    // whose messages stay those of a single call.
    std::string Where(py::ssize_t k) const;

    // A new array of the shape, to be filled element by element; a
    // MemoryError naming the result's size when it cannot be allocated.
    template <class T>
    py::array_t<T, py::array::c_style> Result() const {
        using Array = py::array_t<T, py::array::c_style>;
        return Allocated("the result", static_cast<long double>(size_), sizeof(T),
                         [&] { return py::object(Array(shape_)); })
            .template cast<Array>();
    }

    // The result as the caller receives it: the array, or for scalar
    // arguments alone its one element as a numpy scalar.
    py::object Returned(const py::array& result) const;

private:
    std::vector<const char*> integerNames_;
    std::vector<py::array_t<int, py::array::c_style>> integers_;
    std::vector<LongDoubleArray> reals_;
    std::vector<const int*> integerData_;
    std::vector<const long double*> realData_;
    std::vector<py::ssize_t> shape_;
    py::ssize_t size_ = 1;
};

// Calls compute(k) for every element k of the arguments, without the
// interpreter lock, and stops at the first status other than GAUNT_SUCCESS:
// raises its exception with args.Where(k) before the library's message.
// Ctrl-C stops a long run with KeyboardInterrupt.
template <class Compute>
void ForEachElement(const Broadcast& args, Compute compute) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kSignalInterval = std::chrono::milliseconds(100);
    SignalWatch watch;
    int status = GAUNT_SUCCESS;
    py::ssize_t failed = 0;
    {
        py::gil_scoped_release release;
        auto nextLook = Clock::now() + kSignalInterval;
        for (py::ssize_t k = 0; k < args.Size() && status == GAUNT_SUCCESS; ++k) {
            status = compute(k);
            failed = k;
            if (status == GAUNT_SUCCESS && Clock::now() >= nextLook) {
                if (StopOnSignal(&watch) != 0) status = GAUNT_INTERRUPTED;
                nextLook = Clock::now() + kSignalInterval;
            }
        }
    }
    if (status == GAUNT_INTERRUPTED) RaiseFor(status, &watch);
    if (status != GAUNT_SUCCESS) RaiseFor(status, &watch, args.Where(failed));
}

// A coefficient over arrays of its indices m, n, mu, nu, p: value(m, n, mu,
// nu, p, &out) is the C call that gives one of them. A numpy.longdouble for
// integers alone, else a longdouble array of the broadcast shape.
// `check(args)` raises for indices refused before any value is computed.
template <class Value, class Check = void (*)(const Broadcast&)>
py::object CoefficientOver(
    const py::object& m, const py::object& n, const py::object& mu, const py::object& nu, const py::object& p,
    Value value, Check check = [](const Broadcast&) {}) {
    const Broadcast args({{"m", m}, {"n", n}, {"mu", mu}, {"nu", nu}, {"p", p}});
    check(args);
    LongDoubleArray values = args.Result<long double>();
    long double* out = values.mutable_data();
    ForEachElement(args, [&](py::ssize_t k) {
        return value(args.Integer(0, k), args.Integer(1, k), args.Integer(2, k), args.Integer(3, k), args.Integer(4, k),
                     out + k);
    });
    return args.Returned(values);
}

}  // namespace gaunt_python
