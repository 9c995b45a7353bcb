// coefficient, family, table and table_indices: single values and whole
// tables computed in memory.
#include <cstddef>

#include <gaunt_tables/gaunt_tables.h>
#include "python_errors.h"

namespace gaunt_python {
namespace {

py::object Coefficient(long long m, long long n, long long mu, long long nu, long long p, py::handle exact) {
    const int cm = CInt("m", m), cn = CInt("n", n), cmu = CInt("mu", mu), cnu = CInt("nu", nu), cp = CInt("p", p);
    const int arithmetic = ArithmeticOf(exact);
    LongDoubleArray value(1);
    long double* out = value.mutable_data();
    int status;
    {
        // The highest degrees take milliseconds.
        py::gil_scoped_release release;
        status = gaunt_coefficient(cm, cn, cmu, cnu, cp, arithmetic, out);
    }
    Check(status);
    return Scalar(value);
}

LongDoubleArray Family(long long m, long long n, long long mu, long long nu, py::handle exact) {
    const int cm = CInt("m", m), cn = CInt("n", n), cmu = CInt("mu", mu), cnu = CInt("nu", nu);
    const int arithmetic = ArithmeticOf(exact);
    std::size_t length = 0;
    Check(gaunt_family_length(cm, cn, cmu, cnu, &length));
    LongDoubleArray values(static_cast<py::ssize_t>(length));
    long double* out = values.mutable_data();
    int status;
    {
        py::gil_scoped_release release;
        status = gaunt_family(cm, cn, cmu, cnu, arithmetic, out, length, &length);
    }
    Check(status);
    return values;
}

std::size_t TableLength(int N, int n) {
    std::size_t records = 0;
    Check(gaunt_table_length(N, n, &records));
    return records;
}

LongDoubleArray Table(long long N, long long n, py::handle exact) {
    const int cN = CInt("N", N), cn = CInt("n", n);
    const int arithmetic = ArithmeticOf(exact);
    const std::size_t records = TableLength(cN, cn);
    LongDoubleArray values(static_cast<py::ssize_t>(records));
    long double* out = values.mutable_data();
    SignalWatch watch;
    int status;
    {
        py::gil_scoped_release release;
        status = gaunt_table(cN, cn, arithmetic, out, records, StopOnSignal, &watch);
    }
    if (status != GAUNT_SUCCESS) RaiseFor(status, &watch);
    return values;
}

py::array_t<gaunt_record_index> TableIndices(long long N, long long n) {
    const int cN = CInt("N", N), cn = CInt("n", n);
    const std::size_t records = TableLength(cN, cn);
    py::array_t<gaunt_record_index> indices(static_cast<py::ssize_t>(records));
    Check(gaunt_table_indices(cN, cn, indices.mutable_data(), records));
    return indices;
}

}  // namespace

void AddCoefficients(py::module_& module) {
    PYBIND11_NUMPY_DTYPE(gaunt_record_index, m, nu, mu, p);
    module.def("coefficient", &Coefficient, py::arg("m"), py::arg("n"), py::arg("mu"), py::arg("nu"), py::arg("p"),
               py::arg("exact") = true,
               R"(a(m, n, mu, nu, p) as numpy.longdouble.

The indices must name Legendre functions: 0 <= |m| <= n, 0 <= |mu| <= nu,
with n and nu at most MAX_DEGREE (ValueError otherwise). A coefficient the
selection rules exclude (n + nu - p odd, p outside the expansion) is 0.
exact=True: correctly rounded; exact=False: the window's recursion, which
raises ArithmeticError where its factorials overflow.)");

    module.def("family", &Family, py::arg("m"), py::arg("n"), py::arg("mu"), py::arg("nu"), py::arg("exact") = true,
               R"(Every coefficient of the expansion of P_n^m P_nu^mu, as a numpy array of longdouble.

Element q is a(m, n, mu, nu, n + nu - 2q): the degrees p = n + nu,
n + nu - 2, ... down to the lowest the expansion has. exact as for
coefficient().)");

    module.def("table", &Table, py::arg("N"), py::arg("n"), py::arg("exact") = false,
               R"(The coefficient table (N, n) as a numpy array of longdouble, in file order.

The records of the coefficient file Vorlane_<N>_<n>.dat; table_indices(N, n)
gives the indices of each. exact=False (the default): the window's
recursion, bit for bit the file it writes, for 1 <= n <= N <=
MAX_RECURSION_TABLE_N. exact=True: correctly rounded, for N up to
MAX_TABLE_N. Ctrl-C stops it with KeyboardInterrupt.)");

    module.def("table_indices", &TableIndices, py::arg("N"), py::arg("n"),
               R"(The indices of every record of the table (N, n).

A structured numpy array with the int32 fields m, nu, mu, p: record k of
table(N, n) holds a(m, n, mu, nu, p) of row k.)");
}

}  // namespace gaunt_python
