// coefficient_b, coefficient_b_hat, translation, translation_matrix and
// translation_matrices: the second coefficient of the vector addition
// theorem and the translation coefficients built on it.
#include <pybind11/complex.h>

#include <complex>
#include <memory>
#include <cstddef>
#include <string>
#include <vector>

#include <gaunt_tables/gaunt_tables.h>
#include "broadcast.h"
#include "python_errors.h"
#include "translation_arguments.h"

namespace gaunt_python {
namespace {

using ComplexArray = py::array_t<std::complex<long double>, py::array::c_style>;

// Takes one number by way of Reals and accepts only an array without dimensions. A list or array
// of a single element, of shape (1,), is refused too, so a caller with several displacements gets
// an error naming the argument instead of a result for the first of them.
long double Real(const char* name, const py::object& value) {
    const LongDoubleArray one = Reals(name, value);
    if (one.ndim() != 0)
        RaisePython(PyExc_ValueError,
                    std::string(name) + " must be one real number, got " + std::string(py::repr(value)));
    return *one.data();
}

// Differs from CoefficientBHat only in the C function handed to CoefficientOver, so the two treat
// their index arguments alike, and a change to that treatment reaches both.
py::object CoefficientB(const py::object& m, const py::object& n, const py::object& mu, const py::object& nu,
                        const py::object& p) {
    return CoefficientOver(m, n, mu, nu, p, gaunt_coefficient_b);
}

py::object CoefficientBHat(const py::object& m, const py::object& n, const py::object& mu, const py::object& nu,
                           const py::object& p) {
    return CoefficientOver(m, n, mu, nu, p, gaunt_coefficient_b_hat);
}

// Computes the pair (A, B) one element at a time: Broadcast lines the seven arguments up, and
// ForEachElement calls the lambda with a flat position k. The lambda returns the C status of that
// element, which is how a failure at one place is reported.
py::tuple Translation(const py::object& m, const py::object& n, const py::object& mu, const py::object& nu,
                      const py::object& kd, const py::object& theta, const py::object& phi, const std::string& wave,
                      const std::string& normalization) {
    // The order inside the two braces fixes the numbers used in the lambda below: Integer(2, k) is
    // mu and Real(0, k) is kd. An argument added or moved here has to be renumbered there.
    const Broadcast args({{"m", m}, {"n", n}, {"mu", mu}, {"nu", nu}}, {{"kd", kd}, {"theta", theta}, {"phi", phi}});
    // Both words are turned into codes before the result arrays are made, so a misspelled one
    // raises without the cost of an allocation.
    const int w = WaveCode(wave), z = NormalizationCode(normalization);
    ComplexArray A = args.Result<std::complex<long double>>(), B = args.Result<std::complex<long double>>();
    // The raw pointers are taken before the loop, so that the lambda writes plain memory and
    // creates or releases no Python object.
    std::complex<long double>* a = A.mutable_data();
    std::complex<long double>* b = B.mutable_data();
    // Each k writes only a[k] and b[k], so no element depends on another or on the order in which
    // they are computed.
    ForEachElement(args, [&](py::ssize_t k) {
        return gaunt_translation(args.Integer(0, k), args.Integer(1, k), args.Integer(2, k), args.Integer(3, k),
                                 args.Real(0, k), args.Real(1, k), args.Real(2, k), w, z, a + k, b + k);
    });
    return py::make_tuple(args.Returned(A), args.Returned(B));
}

// The side of a square matrix of order N, asked of the library so that the numpy shapes and the
// library's layout cannot drift apart. Degree n has 2n + 1 waves, so N = 2 gives 3 + 5 = 8, which
// is N(N+2). It is returned signed because numpy extents are.
py::ssize_t MatrixSize(int N) {
    std::size_t size = 0;
    Check(gaunt_translation_size(N, &size));
    return static_cast<py::ssize_t>(size);
}

// The matrices of count translations in double, through a plan of their
// own (the C API keeps plans for the extended matrices only).
py::tuple DoubleMatrices(int N, const LongDoubleArray& kds, const LongDoubleArray& thetas, const LongDoubleArray& phis,
                         std::vector<py::ssize_t> shape, int w, int z, unsigned threads) {
    // Starts as null and is filled by the create call; Check raises before anything below could
    // use a plan that was not made.
    gaunt_translation_plan* plan = nullptr;
    // The same order is given for rows and columns, which is what makes the matrices square and
    // lets MatrixSize(N) serve for both extents.
    Check(gaunt_translation_plan_create(N, N, &plan));
    // From here on the plan is freed on every way out, including the exceptions of a failed
    // allocation and of RaiseForRequest below.
    const std::unique_ptr<gaunt_translation_plan, void (*)(gaunt_translation_plan*)> owned(plan,
                                                                                           gaunt_translation_plan_free);
    const py::ssize_t size = MatrixSize(N);
    // The caller passes only the axes in front of the matrices: with N = 2, an empty shape becomes
    // (8, 8) and {3} becomes (3, 8, 8).
    shape.insert(shape.end(), {size, size});
    auto A = NewArray<std::complex<double>>("the matrix A", shape);
    auto B = NewArray<std::complex<double>>("the matrix B", shape);
    // An array without dimensions has size 1, so a single translation takes the same call as
    // several, with a count of 1.
    const auto count = static_cast<std::size_t>(kds.size());
    // The watch must outlive the call below, since StopOnSignal receives its address and records
    // there whether a signal handler raised.
    SignalWatch watch;
    int status;
    {
        // The block ends, and the lock is taken back, before the status is looked at: raising a
        // Python exception needs the lock. The arrays are held by this function and its caller, so
        // their memory stays valid while other threads run.
        py::gil_scoped_release release;
        // The capacity passed is the element count of A alone, and it holds for B as well because
        // both were made with the same shape.
        status = gaunt_translation_plan_matrices_double(
            plan, count, kds.data(), thetas.data(), phis.data(), w, z, GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST, threads,
            A.mutable_data(), B.mutable_data(), static_cast<std::size_t>(A.size()), StopOnSignal, &watch);
    }
    // The last argument says that double was asked for, so a value beyond double's range is raised
    // as a ValueError about the request and not as an ArithmeticError.
    if (status != GAUNT_SUCCESS) RaiseForRequest(status, watch, true);
    return py::make_tuple(A, B);
}

// Checks the arguments first and then takes one of two ways: complex128 goes through
// DoubleMatrices, clongdouble through the C call for a single translation further down.
py::tuple TranslationMatrix(long long N, const py::object& kd, const py::object& theta, const py::object& phi,
                            const std::string& wave, const std::string& normalization, const py::object& dtype) {
    const int cN = CInt("N", N);
    // Read before the dtype is looked at, so that arrays of displacements are refused on both
    // ways; DoubleMatrices by itself would take them.
    const long double ckd = Real("kd", kd), ctheta = Real("theta", theta), cphi = Real("phi", phi);
    const int w = WaveCode(wave), z = NormalizationCode(normalization);
    // DoubleMatrices wants arrays, hence the second conversion, which by now can only give arrays
    // without dimensions. The empty shape adds no axis in front of the matrix, and one thread is
    // asked for the one displacement.
    if (DoubleDtype(dtype))
        return DoubleMatrices(cN, Reals("kd", kd), Reals("theta", theta), Reals("phi", phi), {}, w, z, 1);
    const py::ssize_t size = MatrixSize(cN);
    auto A = NewArray<std::complex<long double>>("the matrix A", {size, size});
    auto B = NewArray<std::complex<long double>>("the matrix B", {size, size});
    std::complex<long double>* a = A.mutable_data();
    std::complex<long double>* b = B.mutable_data();
    // Counted in elements of one matrix, not in bytes and not for A and B together: 8 * 8 = 64 for
    // N = 2.
    const auto capacity = static_cast<std::size_t>(size * size);
    int status;
    {
        py::gil_scoped_release release;
        status = gaunt_translation_matrices(cN, ckd, ctheta, cphi, w, z, a, b, capacity);
    }
    // This call takes no stop callback, so there is no watch to consult and the plain Check is
    // enough. It stands after the block because raising needs the interpreter lock.
    Check(status);
    return py::make_tuple(A, B);
}

// Validates N, the thread count, the dimensions, the lengths and the words in that order, all
// before a result is allocated, and then fills two arrays whose first axis runs over the
// displacements.
py::tuple TranslationMatrices(long long N, const py::object& kd, const py::object& theta, const py::object& phi,
                              const std::string& wave, const std::string& normalization, long long threads,
                              const py::object& dtype) {
    const int cN = CInt("N", N);
    // Tested while still a long long: after the cast to unsigned below, -1 would have become a
    // huge thread count. 0 is let through and means one thread per core.
    if (threads < 0 || threads > 4096)
        RaisePython(PyExc_ValueError, "threads = " + std::to_string(threads) + " is out of range 0 .. 4096");
    const LongDoubleArray kds = Reals("kd", kd), thetas = Reals("theta", theta), phis = Reals("phi", phi);
    // The dimensions are checked before the lengths because size() alone cannot tell an array of
    // shape (2, 3) from a sequence of 6. A bare number has no dimension and is refused here as
    // well; translation_matrix is the function for it.
    for (const auto& [name, a] : {std::pair{"kd", &kds}, std::pair{"theta", &thetas}, std::pair{"phi", &phis}})
        if (a->ndim() != 1)
            RaisePython(PyExc_ValueError, std::string(name) + " must be a sequence of reals (one dimension), got " +
                                              std::to_string(a->ndim()) + " dimensions");
    // Equal lengths are required, with no broadcasting as in translation(). Empty sequences pass
    // the checks and give arrays of shape (0, size, size).
    const py::ssize_t count = kds.size();
    if (thetas.size() != count || phis.size() != count)
        RaisePython(PyExc_ValueError, "kd, theta and phi must be equally long, got " + std::to_string(count) + ", " +
                                          std::to_string(thetas.size()) + " and " + std::to_string(phis.size()));
    const int w = WaveCode(wave), z = NormalizationCode(normalization);
    // The single leading extent makes DoubleMatrices return shape (count, size, size), the same
    // layout as the extended way below.
    if (DoubleDtype(dtype)) return DoubleMatrices(cN, kds, thetas, phis, {count}, w, z, static_cast<unsigned>(threads));
    const py::ssize_t size = MatrixSize(cN);
    auto A = NewArray<std::complex<long double>>("the matrices A", {count, size, size});
    auto B = NewArray<std::complex<long double>>("the matrices B", {count, size, size});
    std::complex<long double>* a = A.mutable_data();
    std::complex<long double>* b = B.mutable_data();
    // The room in each of A and B over all displacements, in elements: 3 translations of order 2
    // need 3 * 8 * 8 = 192.
    const auto capacity = static_cast<std::size_t>(count * size * size);
    int status;
    {
        // kds, thetas and phis are locals that hold their arrays, so the buffers read by the
        // library stay alive while other Python threads run.
        py::gil_scoped_release release;
        status = gaunt_translation_matrices_many(cN, static_cast<std::size_t>(count), kds.data(), thetas.data(),
                                                 phis.data(), w, z, static_cast<unsigned>(threads), a, b, capacity);
    }
    Check(status);
    return py::make_tuple(A, B);
}

}  // namespace

// Binds the functions above to their Python names. pybind11 matches each py::arg to a C++
// parameter by position, so the two orders must agree: theta and phi swapped in one of them would
// still compile.
void AddTranslation(py::module_& module) {
    module.def("coefficient_b", &CoefficientB, py::arg("m"), py::arg("n"), py::arg("mu"), py::arg("nu"), py::arg("p"),
               R"(b(m, n, mu, nu, p), Xu's second coefficient, correctly rounded, as numpy.longdouble.

b = (-1)^(m+mu) (2p+3) sqrt[(n+m)!(nu+mu)!(p+1-m-mu)!/((n-m)!(nu-mu)!(p+1+m+mu)!)]
    (n nu p; 0 0 0) (n nu p+1; m mu -m-mu),
the coefficient that couples the M and N waves in the vector addition
theorem. In general irrational; 0 where a 3j symbol vanishes. The indices
as for coefficient() (ValueError otherwise), arrays of them too, broadcast
to a longdouble array.)");

    module.def("coefficient_b_hat", &CoefficientBHat, py::arg("m"), py::arg("n"), py::arg("mu"), py::arg("nu"),
               py::arg("p"),
               R"(bhat(m, n, mu, nu, p) = sqrt{[(p+1)^2-(n-nu)^2][(n+nu+1)^2-(p+1)^2]} b(m, n, mu, nu, p).

Rational, correctly rounded, as numpy.longdouble. The indices as for
coefficient(), arrays of them too, broadcast to a longdouble array.)");

    module.def("translation", &Translation, py::arg("m"), py::arg("n"), py::arg("mu"), py::arg("nu"), py::arg("kd"),
               py::arg("theta"), py::arg("phi"), py::arg("wave") = "outgoing", py::arg("normalization") = "plain",
               R"(The vector translation coefficients (A, B) = (A_mn^(mu nu), B_mn^(mu nu)) as numpy.clongdouble.

They re-expand the waves M_(mu nu), N_(mu nu) about the old origin in the
regular waves about the new one:
    M_(mu nu) = sum over n, m of A M_mn + B N_mn,  N_(mu nu) = sum of B M_mn + A N_mn.
(kd, theta, phi) are the spherical coordinates of k d, d pointing from the
old origin to the new one: kd > 0, 0 <= theta <= pi (numpy.longdouble
arguments keep all their digits). 1 <= n, nu <= MAX_TRANSLATION_ORDER,
|m| <= n, |mu| <= nu. Legendre functions without the Condon-Shortley phase,
time dependence exp(-i omega t).

wave: "outgoing" (the default: the spherical Hankel function h_n^(1); the series holds
inside the distance kd) or "regular" (the spherical Bessel function j_n).
normalization: "plain" (the default: the coefficients of the plain waves),
"xu" (Xu's published E-scaled form, E_(mu nu)/E_mn times the plain one,
E_mn = i^n (2n+1) (n-m)!/(n+m)!) or "orthonormal" (for the waves of unit
norm on the sphere: gamma_(mu nu)/gamma_mn times the plain one,
gamma_mn = sqrt[(2n+1)(n-m)!/(4 pi n(n+1)(n+m)!)]).
Bad arguments raise ValueError.

m, n, mu, nu (integer dtypes; TypeError otherwise) and kd, theta, phi may
be arrays (or anything numpy.asarray takes), broadcast against each other
as by numpy's ufuncs: A and B are then clongdouble arrays of the broadcast
shape, each element the pair of the call with the arguments at its place.
An invalid element raises, naming its indices and place. The interpreter
lock is released while the values are computed.)");

    // The default dtype is an object built once, when the module is set up. It goes through
    // DoubleDtype on a call like any dtype the caller passes.
    module.def("translation_matrix", &TranslationMatrix, py::arg("N"), py::arg("kd"), py::arg("theta"), py::arg("phi"),
               py::arg("wave") = "outgoing", py::arg("normalization") = "plain",
               py::arg("dtype") = py::dtype::of<std::complex<long double>>(),
               R"(The matrices (A, B) of one translation at order N, two numpy.clongdouble arrays.

Each has shape (N(N+2), N(N+2)); the wave (n, m) is row and column
n(n+1)+m-1 (see translation_index): A[translation_index(n, m),
translation_index(nu, mu)] is translation(m, n, mu, nu, ...)[0] to within a
few units of the extended last place (the matrix sums its terms in another
order). 1 <= N <= MAX_TRANSLATION_ORDER. The parts that depend on the order
alone are kept for the next calls (see TranslationPlan to hold them
yourself, and for matrices of two orders). dtype: numpy.clongdouble (the
default) or numpy.complex128, which refuses with ValueError naming the
element where a value leaves double's range (use
normalization="orthonormal" for values that stay moderate). Other
arguments as for translation().)");

    // The default of 0 threads reaches the library unchanged; only translation_matrix fixes the
    // count at one.
    module.def("translation_matrices", &TranslationMatrices, py::arg("N"), py::arg("kd"), py::arg("theta"),
               py::arg("phi"), py::arg("wave") = "outgoing", py::arg("normalization") = "plain", py::arg("threads") = 0,
               py::arg("dtype") = py::dtype::of<std::complex<long double>>(),
               R"(The matrices of several translations at once, on several threads.

kd, theta and phi are equally long sequences, one translation per element;
returns (A, B), each of shape (count, N(N+2), N(N+2)), A[i] the matrix
translation_matrix(N, kd[i], theta[i], phi[i], ...) gives. threads: 0 (the
default) for one per core. dtype as for translation_matrix.)");

    module.def(
        "translation_index",
        [](long long n, long long m) {
            // The bounds on n are tested before -n is formed, and they keep n * (n + 1) below
            // small, so no integer a caller passes can overflow here.
            if (n < 1 || n > GAUNT_MAX_TRANSLATION_ORDER || m < -n || m > n)
                RaisePython(PyExc_ValueError, "(n, m) = (" + std::to_string(n) + ", " + std::to_string(m) +
                                                  ") names no wave: 1 <= n <= " +
                                                  std::to_string(GAUNT_MAX_TRANSLATION_ORDER) + ", |m| <= n");
            // The degrees below n fill the first n * n - 1 rows, and m + n is the place within
            // degree n, which adds up to this formula: (1, -1) is row 0, (1, 1) row 2, (2, -2) row
            // 3 and (2, 2) row 7.
            return n * (n + 1) + m - 1;
        },
        py::arg("n"), py::arg("m"), R"(Row (and column) n(n+1)+m-1 of the wave (n, m) in translation_matrix.)");
}

}  // namespace gaunt_python
