// coefficient, family, table and table_indices: single values and whole
// tables computed in memory.
#include <cstddef>

#include <gaunt_tables/gaunt_tables.h>
#include "broadcast.h"
#include "python_errors.h"

namespace gaunt_python {
namespace {

// A p outside 0 .. n + nu names no degree of the expansion: refused, as the
// command line refuses it, in the same words.
void CheckDegrees(const Broadcast& args) {
    // All elements are checked before the first is computed, so a bad p at the end of a long array
    // costs no computation. The loop runs with the interpreter lock held, as raising needs it.
    for (py::ssize_t k = 0; k < args.Size(); ++k) {
        // long long keeps n + nu from overflowing when both are large C ints.
        const long long n = args.Integer(1, k), nu = args.Integer(3, k), p = args.Integer(4, k);
        // With n = 5 and nu = 7, p = 13 is refused because 13 > 12, while p = 11 passes: parity is
        // not tested here. Elements with a negative n or nu have no such range and go on to
        // gaunt_coefficient.
        if (n >= 0 && nu >= 0 && (p < 0 || p > n + nu))
            RaisePython(PyExc_ValueError,
                        args.Where(k) + "p = " + std::to_string(p) +
                            " is out of range: a(m,n,mu,nu,p) needs 0 <= p <= n+nu = " + std::to_string(n + nu));
    }
}

py::object Coefficient(const py::object& m, const py::object& n, const py::object& mu, const py::object& nu,
                       const py::object& p, const py::args& positional, const py::object& exact,
                       const py::object& arithmetic) {
    // The arithmetic is settled first, so a wrong or contradictory choice raises before any index
    // is looked at. The lambda then carries the plain int and touches no Python object while the
    // lock is released.
    const int code = ArithmeticCode(arithmetic, ExactOf("coefficient", positional, exact), GAUNT_CORRECTLY_ROUNDED);
    // The highest degrees take milliseconds each.
    return CoefficientOver(
        m, n, mu, nu, p,
        [code](int cm, int cn, int cmu, int cnu, int cp, long double* out) {
            return gaunt_coefficient(cm, cn, cmu, cnu, cp, code, out);
        },
        CheckDegrees);
}

LongDoubleArray Family(long long m, long long n, long long mu, long long nu, const py::args& positional,
                       const py::object& exact, const py::object& arithmeticName) {
    const int cm = CInt("m", m), cn = CInt("n", n), cmu = CInt("mu", mu), cnu = CInt("nu", nu);
    const int arithmetic =
        ArithmeticCode(arithmeticName, ExactOf("family", positional, exact), GAUNT_CORRECTLY_ROUNDED);
    std::size_t length = 0;
    // The length is needed before the array can be made; values is sized by it and not resized
    // afterwards.
    Check(gaunt_family_length(cm, cn, cmu, cnu, &length));
    LongDoubleArray values(static_cast<py::ssize_t>(length));
    // The pointer is fetched before the lock is released, since the block below must not use
    // Python objects.
    long double* out = values.mutable_data();
    int status;
    {
        py::gil_scoped_release release;
        // length goes in twice: by value as the room in out, and by address for the library to
        // write to. No stop callback is passed, so Ctrl-C takes effect only after the call
        // returns.
        status = gaunt_family(cm, cn, cmu, cnu, arithmetic, out, length, &length);
    }
    // The status is looked at outside the block, where the interpreter lock is held again, because
    // raising a Python exception needs it.
    Check(status);
    return values;
}

// Table and TableIndices both size their arrays by this count, so for the same (N, n) they have
// the same length and row k of one belongs to record k of the other.
std::size_t RecordsOfTable(int N, int n) {
    std::size_t records = 0;
    Check(gaunt_table_length(N, n, &records));
    return records;
}

LongDoubleArray Table(long long N, long long n, const py::args& positional, const py::object& exact,
                      const py::object& arithmeticName) {
    const int cN = CInt("N", N), cn = CInt("n", n);
    // The fallback here is the recursion, unlike in Coefficient and Family.
    const int arithmetic = ArithmeticCode(arithmeticName, ExactOf("table", positional, exact), GAUNT_RECURSION);
    const std::size_t records = RecordsOfTable(cN, cn);
    LongDoubleArray values(static_cast<py::ssize_t>(records));
    long double* out = values.mutable_data();
    // Must outlive the computation: StopOnSignal notes in it that a signal handler raised, and
    // RaiseFor reads the note to pass that exception on.
    SignalWatch watch;
    int status;
    {
        py::gil_scoped_release release;
        // The library calls StopOnSignal with &watch while it computes; the callback takes the
        // interpreter lock itself, so releasing it here does not get in its way.
        status = gaunt_table(cN, cn, arithmetic, out, records, StopOnSignal, &watch);
    }
    if (status != GAUNT_SUCCESS) RaiseFor(status, &watch);
    return values;
}

// The indices are written straight into the array's memory as C structs, with the interpreter lock
// held throughout.
py::array_t<gaunt_record_index> TableIndices(long long N, long long n) {
    const int cN = CInt("N", N), cn = CInt("n", n);
    const std::size_t records = RecordsOfTable(cN, cn);
    py::array_t<gaunt_record_index> indices(static_cast<py::ssize_t>(records));
    Check(gaunt_table_indices(cN, cn, indices.mutable_data(), records));
    return indices;
}

}  // namespace

void AddCoefficients(py::module_& module) {
    // Registers the C struct as a numpy structured type, with the member names as field names. It
    // has to come before table_indices is bound, since an array of the struct needs the registered
    // type.
    PYBIND11_NUMPY_DTYPE(gaunt_record_index, m, nu, mu, p);
    // Positional values after the fifth land in the py::args parameter, where ExactOf finds them;
    // exact and arithmetic themselves can be given only by keyword. The last text of each
    // py::arg_v is merely what the signature shows. The real default is the marker, resolved by
    // the fallback in Coefficient, so the two must be changed together.
    module.def("coefficient", &Coefficient, py::arg("m"), py::arg("n"), py::arg("mu"), py::arg("nu"), py::arg("p"),
               py::arg_v("exact", NotGiven(), "True"), py::arg_v("arithmetic", NotGiven(), "'correctly-rounded'"),
               R"(a(m, n, mu, nu, p) as numpy.longdouble, or an array of them.

The indices must name Legendre functions: 0 <= |m| <= n, 0 <= |mu| <= nu,
with n and nu at most MAX_DEGREE, and a degree of the expansion,
0 <= p <= n + nu (ValueError otherwise, in the words of gaunt-tables
coefficient, which refuses the same). A degree the selection rules exclude
(n + nu - p odd, or below the expansion's lowest) gives 0.

arithmetic: "correctly-rounded" (the default), the extended value nearest
to the exact coefficient, or "recursion", the calculator window's recursion,
which raises ArithmeticError where its factorials overflow. exact=True /
exact=False is the older spelling of the two (True the default); giving
both, contradicting each other, is a ValueError. exact given by position
(coefficient(m, n, mu, nu, p, False)) still works but gives a
DeprecationWarning: it becomes keyword-only in 2.0; pass arithmetic=.

The indices may be arrays (or anything numpy.asarray takes) of an integer
dtype, broadcast against each other as by numpy's ufuncs: the result is a
longdouble array of the broadcast shape, each element the value of the
call with the indices at its place (integers alone give one value). An
invalid element raises, naming its indices and place. The interpreter lock
is released while the values are computed.)");

    module.def("family", &Family, py::arg("m"), py::arg("n"), py::arg("mu"), py::arg("nu"),
               py::arg_v("exact", NotGiven(), "True"), py::arg_v("arithmetic", NotGiven(), "'correctly-rounded'"),
               R"(Every coefficient of the expansion of P_n^m P_nu^mu, as a numpy array of longdouble.

Element q is a(m, n, mu, nu, n + nu - 2q): the degrees p = n + nu,
n + nu - 2, ... down to the lowest the expansion has. arithmetic (and the
older exact, by keyword; by position it warns) as for coefficient():
correctly rounded by default.)");

    // The defaults shown differ from those of coefficient and family, to match the fallback
    // GAUNT_RECURSION in Table.
    module.def("table", &Table, py::arg("N"), py::arg("n"), py::arg_v("exact", NotGiven(), "False"),
               py::arg_v("arithmetic", NotGiven(), "'recursion'"),
               R"(The coefficient table (N, n) as a numpy array of longdouble, in file order.

The records of the coefficient file Vorlane_<N>_<n>.dat; table_indices(N, n)
gives the indices of each. arithmetic="recursion" (the default): the
window's recursion, bit for bit the file it writes, for 1 <= n <= N <=
MAX_RECURSION_TABLE_N. arithmetic="correctly-rounded": correctly rounded,
for N up to MAX_TABLE_N. exact=False / exact=True is the older spelling of
the two (False the default), by keyword (by position it warns: it becomes
keyword-only in 2.0). Ctrl-C stops it with KeyboardInterrupt.)");

    module.def("table_indices", &TableIndices, py::arg("N"), py::arg("n"),
               R"(The indices of every record of the table (N, n).

A structured numpy array with the int32 fields m, nu, mu, p: record k of
table(N, n) holds a(m, n, mu, nu, p) of row k.)");
}

}  // namespace gaunt_python
