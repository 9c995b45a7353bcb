// TranslationPlan: the C API's translation plan as a Python object. Whole
// matrices are written by the library straight into the numpy arrays it
// returns; apply maps coefficient vectors without forming a matrix. Both
// run without the interpreter lock and stop on Ctrl-C.
#include <pybind11/complex.h>

#include <array>
#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include <gaunt_tables/gaunt_tables.h>
#include "broadcast.h"
#include "translation_arguments.h"

namespace gaunt_python {
namespace {

using Extended = std::complex<long double>;
using Double = std::complex<double>;

std::vector<py::ssize_t> ShapeOf(const py::array& array) {
    return std::vector<py::ssize_t>(array.shape(), array.shape() + array.ndim());
}

// Writes a shape the way Python prints a tuple: (), (3,) with its comma, (2, 48).
std::string ShapeText(const std::vector<py::ssize_t>& shape) {
    std::string text = "(";
    for (std::size_t d = 0; d < shape.size(); ++d) text += (d ? ", " : "") + std::to_string(shape[d]);
    return text + (shape.size() == 1 ? ",)" : ")");
}

py::tuple Tuple(const std::vector<py::ssize_t>& shape) {
    py::tuple tuple(shape.size());
    for (std::size_t d = 0; d < shape.size(); ++d) tuple[d] = py::int_(shape[d]);
    return tuple;
}

// The displacements of a request, as the C API takes them: count of each,
// flat. Their own shapes broadcast against `leading` (the vectors' leading
// axes, empty for matrices); `shape` is the broadcast shape, whose first
// `split` axes run over the displacements and the rest over the vectors
// each displacement applies to (vectors of them).
struct Displacements {
    // For matrices this is the shape in front of the two matrix axes; for apply it is the shape in
    // front of the axes (2, columns).
    std::vector<py::ssize_t> shape;
    std::size_t split = 0;
    // Products of the extents before and after split. They start at 1, the product of no extents,
    // so a single displacement without leading axes counts as one of each.
    std::size_t count = 1, vectors = 1;
    std::array<LongDoubleArray, 3> given;  // kd, theta, phi as the caller gave them
    LongDoubleArray kd, theta, phi;        // laid out (LayOut)
};

// Works out shapes and counts only and does not repeat the displacements over the broadcast shape.
// This lets the caller ask Refuse about the memory between Spread and LayOut.
Displacements Spread(const py::object& kd, const py::object& theta, const py::object& phi,
                     const std::vector<py::ssize_t>& leading) {
    const py::module_ np = py::module_::import("numpy");
    std::array<LongDoubleArray, 3> reals{Reals("kd", kd), Reals("theta", theta), Reals("phi", phi)};
    Displacements d;
    try {
        // Only the shapes are handed to numpy, so a large broadcast costs nothing at this point.
        const py::tuple shape = np.attr("broadcast_shapes")(Tuple(leading), Tuple(ShapeOf(reals[0])),
                                                            Tuple(ShapeOf(reals[1])), Tuple(ShapeOf(reals[2])));
        for (const py::handle extent : shape) d.shape.push_back(extent.cast<py::ssize_t>());
    } catch (const py::error_already_set&) {
        // Replaces numpy's message with one that says which shape belongs to which argument.
        RaisePython(PyExc_ValueError, "the shapes " + ShapeText(leading) + " (of the vectors), " +
                                          ShapeText(ShapeOf(reals[0])) + " (kd), " + ShapeText(ShapeOf(reals[1])) +
                                          " (theta) and " + ShapeText(ShapeOf(reals[2])) + " (phi) do not broadcast");
    }
    // The displacements vary over the axes up to the last one where any of
    // them has more than one element; the vectors of one displacement are
    // the elements of the axes after it.
    for (const LongDoubleArray& a : reals)
        for (py::ssize_t axis = 0; axis < a.ndim(); ++axis)
            if (a.shape(axis) > 1)
                d.split =
                    std::max<std::size_t>(d.split, d.shape.size() - static_cast<std::size_t>(a.ndim() - axis) + 1);
    // Vectors of leading shape (5,) with kd of shape (4, 1) broadcast to (4, 5): kd varies on axis
    // 0 alone, so split is 1, count 4 and vectors 5. With kd of shape (5,) and leading shape (4,
    // 5), split is 2: the count is 20, one vector each, and kd is repeated along the first axis.
    for (std::size_t axis = 0; axis < d.shape.size(); ++axis)
        (axis < d.split ? d.count : d.vectors) *= static_cast<std::size_t>(d.shape[axis]);
    // Copies references to the arrays, not their elements; the laid out members stay unfilled
    // until LayOut.
    d.given = reals;
    return d;
}

// The displacements laid out one after the other, as the C API takes them;
// made once the request is known to fit the machine's memory.
void LayOut(Displacements& d) {
    const py::module_ np = py::module_::import("numpy");
    // The axes that run over displacements; their product is count, the number of elements the
    // library reads from each of the three arrays.
    const std::vector<py::ssize_t> outer(d.shape.begin(), d.shape.begin() + static_cast<std::ptrdiff_t>(d.split));
    std::array<LongDoubleArray*, 3> out{&d.kd, &d.theta, &d.phi};
    for (std::size_t i = 0; i < 3; ++i) {
        const LongDoubleArray& a = d.given[i];
        // Pads the array's own shape with ones in front up to the full number of axes, as
        // broadcasting does, so that cutting at split cuts the right axes. For the shape (4, 5),
        // kd of shape (4, 1) becomes (4), and a scalar theta becomes (1, 1) and then (1).
        std::vector<py::ssize_t> own(d.shape.size() - static_cast<std::size_t>(a.ndim()), 1);
        own.insert(own.end(), a.shape(), a.shape() + a.ndim());
        own.resize(d.split);  // the vectors' axes, where every extent is 1
        *out[i] = NewArray<long double>("the displacements", outer);
        // broadcast_to gives a view that repeats elements without storing them; copyto writes them
        // out into contiguous memory, which the library needs because it reads plain pointers.
        np.attr("copyto")(*out[i], np.attr("broadcast_to")(a.attr("reshape")(Tuple(own)), Tuple(outer)));
    }
}

// What a request asks for beside the displacements.
struct Request {
    // These are already the C API's codes, not the caller's words, and can be passed on as they
    // are.
    int wave, normalization, method, accuracy;
    unsigned threads;
};

// Runs first in both Matrices and Apply, so that a bad word or thread count raises before any
// array is converted.
Request ReadRequest(const std::string& wave, const std::string& normalization, const std::string& method,
                    const std::string& accuracy, long long threads) {
    // The range is tested before the cast to unsigned, which would turn a negative count into a
    // large one.
    if (threads < 0 || threads > 4096)
        RaisePython(PyExc_ValueError, "threads = " + std::to_string(threads) + " is out of range 0 .. 4096");
    // A braced list is evaluated from left to right, so with several unknown words the wave is
    // reported first, then the normalization, the method and the accuracy.
    return {WaveCode(wave), NormalizationCode(normalization), MethodCode(method), AccuracyCode(accuracy),
            static_cast<unsigned>(threads)};
}

// Owns one plan of the C API for its whole life. Its two computing methods take the same path:
// ReadRequest, Spread, Refuse, LayOut, then a library call without the interpreter lock, in the
// precision chosen by a template argument. Both are const and keep their displacements, arrays and
// watch in locals, so calls on several threads share only the handle and the sizes.
class Plan {
public:
    Plan(long long rowOrder, const py::object& columnOrder) {
        const int rows = CInt("N_rows", rowOrder);
        // None means a square plan with the order of the rows; any other value must be an integer
        // that fits a C int.
        const int columns = columnOrder.is_none() ? rows : CInt("N_cols", columnOrder);
        Check(gaunt_translation_plan_create(rows, columns, &handle_));
        rowOrder_ = rows;
        columnOrder_ = columns;
        // Fetches the lengths, which differ from the orders: a plan of orders 10 and 6 has 10 * 12
        // = 120 rows and 6 * 8 = 48 columns.
        Check(gaunt_translation_plan_shape(handle_, &rows_, &columns_));
    }
    ~Plan() { gaunt_translation_plan_free(handle_); }
    // A copy would hold the same handle, and the plan would be freed twice.
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    int RowOrder() const { return rowOrder_; }
    int ColumnOrder() const { return columnOrder_; }
    py::tuple Shape() const { return py::make_tuple(rows_, columns_); }

    // The shape of the result is the broadcast shape of the displacements followed by rows and
    // columns: kd of shape (4, 1) and theta of shape (3,) on a plan of orders 10 and 6 give
    // matrices of shape (4, 3, 120, 48).
    py::tuple Matrices(const py::object& kd, const py::object& theta, const py::object& phi, const std::string& wave,
                       const std::string& normalization, const py::object& dtype, const std::string& method,
                       const std::string& accuracy, long long threads, bool errorBound) const {
        const Request r = ReadRequest(wave, normalization, method, accuracy, threads);
        const bool inDouble = DoubleDtype(dtype);
        // There are no vectors to broadcast against, hence the empty leading shape.
        Displacements d = Spread(kd, theta, phi, {});
        // Must come before LayOut and the result arrays, which are the allocations it guards. The
        // 0 stands where Apply passes its number of vectors.
        Refuse(GAUNT_SINK_MATRICES, d.count, 0, r);
        LayOut(d);
        std::vector<py::ssize_t> shape = d.shape;
        shape.push_back(static_cast<py::ssize_t>(rows_));
        shape.push_back(static_cast<py::ssize_t>(columns_));
        // The precision is a run-time choice of the caller but a type in the code below, so this
        // is where one becomes the other.
        return inDouble ? MatricesIn<Double>(d, shape, r, errorBound) : MatricesIn<Extended>(d, shape, r, errorBound);
    }

    // The precision follows from the type of x, not from an argument: the vectors are checked
    // here, then copied and computed by ApplyIn in double or extended.
    py::array Apply(const py::object& x, const py::object& kd, const py::object& theta, const py::object& phi,
                    const std::string& wave, const std::string& normalization, const std::string& method,
                    const std::string& accuracy, long long threads) const {
        const Request r = ReadRequest(wave, normalization, method, accuracy, threads);
        // No dtype is asked for, so the array keeps the caller's type, which decides the precision
        // further down.
        const py::array given = py::module_::import("numpy").attr("asarray")(x);
        const std::vector<py::ssize_t> shape = ShapeOf(given);
        // The number of axes is tested first because the other two tests read the last two
        // extents. The axis of length 2 separates p from q.
        if (shape.size() < 2 || shape[shape.size() - 2] != 2 || shape.back() != static_cast<py::ssize_t>(columns_))
            RaisePython(PyExc_ValueError, "x has shape " + ShapeText(shape) + ": apply takes (..., 2, " +
                                              std::to_string(columns_) + "), p then q over the plan's columns");
        // Complex, floating, signed and unsigned integers pass; booleans, strings and object
        // arrays do not.
        const char kind = given.dtype().kind();
        if (kind != 'c' && kind != 'f' && kind != 'i' && kind != 'u')
            RaisePython(PyExc_TypeError,
                        "x is an array of " + given.dtype().attr("name").cast<std::string>() + ", not of numbers");
        // Everything in front of the axes (2, columns) takes part in the broadcast: an x of shape
        // (7, 2, 48) has leading shape (7,).
        Displacements d = Spread(kd, theta, phi, {shape.begin(), shape.end() - 2});
        Refuse(GAUNT_SINK_APPLY, d.count, d.vectors, r);
        LayOut(d);
        // More than 8 bytes for a real number, or 16 for a complex one, means more than double. An
        // int64 or float64 has exactly 8 and a complex128 exactly 16, so these are computed in
        // double; a longdouble of 16 bytes goes to extended.
        const bool extended = given.dtype().itemsize() > (kind == 'c' ? 16 : 8);
        return extended ? ApplyIn<Extended>(given, d, r) : ApplyIn<Double>(given, d, r);
    }

private:
    // A request the machine cannot hold is refused before anything is allocated.
    void Refuse(int sink, std::size_t count, std::size_t amount, const Request& r) const {
        // The two byte counts are not used here; the status alone decides whether the request goes
        // on.
        std::size_t output = 0, working = 0;
        const int status = gaunt_translation_plan_bytes(handle_, sink, count, amount, r.method, r.accuracy, r.threads,
                                                        &output, &working);
        if (status == GAUNT_OUT_OF_MEMORY) RaiseFor(status);
        Check(status);
    }

    // (A, B) as a TranslationMatrices, whose error_bound holds the largest
    // bound of each displacement (a scalar for one), or None where it was
    // not asked for (the request then costs what it did without bounds).
    template <class T>
    py::tuple MatricesIn(const Displacements& d, const std::vector<py::ssize_t>& shape, const Request& r,
                         bool errorBound) const {
        auto A = NewArray<T>("the matrix A", shape);
        auto B = NewArray<T>("the matrix B", shape);
        // Without bounds this is an array of no elements, so the variable exists on both ways at
        // next to no cost; with them it has one element per displacement.
        auto bounds = NewArray<long double>("the error bounds", errorBound ? d.shape : std::vector<py::ssize_t>{0});
        // Room in each of A and B, in elements: 12 displacements on a plan of 120 by 48 need 12 *
        // 5760 = 69120. It matches the arrays' size because the axes after split have extent 1
        // when there are no vectors.
        const std::size_t capacity = d.count * rows_ * columns_;
        SignalWatch watch;
        int status;
        {
            // Within this block no Python object may be created, released or raised; the calls get
            // plain pointers, and only the status is carried out.
            py::gil_scoped_release release;
            if (!errorBound)
                status = Unbounded(d, r, A.mutable_data(), B.mutable_data(), capacity, watch);
            else if constexpr (std::is_same_v<T, Double>)
                status = gaunt_translation_plan_matrices_double_bounded(
                    handle_, d.count, d.kd.data(), d.theta.data(), d.phi.data(), r.wave, r.normalization, r.method,
                    r.accuracy, r.threads, A.mutable_data(), B.mutable_data(), capacity, bounds.mutable_data(),
                    StopOnSignal, &watch);
            else
                status = gaunt_translation_plan_matrices_bounded(
                    handle_, d.count, d.kd.data(), d.theta.data(), d.phi.data(), r.wave, r.normalization, r.method,
                    r.accuracy, r.threads, A.mutable_data(), B.mutable_data(), capacity, bounds.mutable_data(),
                    StopOnSignal, &watch);
        }
        // Reached with the lock held again. Only the double version turns a value outside the
        // range into a ValueError.
        if (status != GAUNT_SUCCESS) RaiseForRequest(status, watch, std::is_same_v<T, Double>);
        // The type derives from tuple and is built from one sequence, so the result still unpacks
        // as A, B.
        py::object result = MatricesType()(py::make_tuple(A, B));
        // Indexing an array without dimensions by the empty tuple gives its scalar, so one
        // displacement yields a number and several yield the array. A plain tuple would not accept
        // a new attribute; the subclass does, because it is made without __slots__.
        result.attr("error_bound") = !errorBound       ? py::none()
                                     : d.shape.empty() ? bounds[py::tuple()]
                                                       : py::object(bounds);
        return result;
    }

    // Two overloads told apart by the pointer type, so MatricesIn can call Unbounded without
    // choosing the C function itself.
    int Unbounded(const Displacements& d, const Request& r, Double* A, Double* B, std::size_t capacity,
                  SignalWatch& watch) const {
        return gaunt_translation_plan_matrices_double(handle_, d.count, d.kd.data(), d.theta.data(), d.phi.data(),
                                                      r.wave, r.normalization, r.method, r.accuracy, r.threads, A, B,
                                                      capacity, StopOnSignal, &watch);
    }
    int Unbounded(const Displacements& d, const Request& r, Extended* A, Extended* B, std::size_t capacity,
                  SignalWatch& watch) const {
        return gaunt_translation_plan_matrices(handle_, d.count, d.kd.data(), d.theta.data(), d.phi.data(), r.wave,
                                               r.normalization, r.method, r.accuracy, r.threads, A, B, capacity,
                                               StopOnSignal, &watch);
    }

public:
    // The tuple subclass matrices() returns, made once with the module.
    static py::object& MatricesType() {
        // Holds no type until AddTranslationPlan assigns it, which must happen before matrices()
        // is called. The object is never deleted, so no destructor touches Python after the
        // interpreter is gone.
        static py::object* type = new py::object();  // kept past the interpreter's teardown of statics
        return *type;
    }

private:
    // Brings x to the full broadcast shape in the type T, lets the library write y, and returns y
    // as the only array the caller sees.
    template <class T>
    py::array ApplyIn(const py::array& given, const Displacements& d, const Request& r) const {
        const py::module_ np = py::module_::import("numpy");
        // With d.shape (4, 5) and a plan of orders 10 and 6, x becomes (4, 5, 2, 48) and y (4, 5,
        // 2, 120): the vectors go in over the columns and come out over the rows.
        std::vector<py::ssize_t> xShape = d.shape, yShape = d.shape;
        xShape.insert(xShape.end(), {2, static_cast<py::ssize_t>(columns_)});
        yShape.insert(yShape.end(), {2, static_cast<py::ssize_t>(rows_)});
        auto x = NewArray<T>("the vectors x", xShape);
        // One step converts the numbers to T, a real x getting zero imaginary parts, and repeats
        // vectors shared by several displacements. The contiguous result has all vectors of one
        // displacement next to each other, since the displacement axes come first.
        np.attr("copyto")(x, np.attr("broadcast_to")(given, Tuple(xShape)));
        auto y = NewArray<T>("the result", yShape);
        SignalWatch watch;
        int status;
        {
            // The library reads the private copy x, so another thread that changes the caller's
            // array meanwhile does not disturb the computation.
            py::gil_scoped_release release;
            if constexpr (std::is_same_v<T, Double>)
                status = gaunt_translation_plan_apply_double(
                    handle_, d.count, d.kd.data(), d.theta.data(), d.phi.data(), r.wave, r.normalization, r.method,
                    r.accuracy, r.threads, d.vectors, x.data(), static_cast<std::size_t>(x.size()), y.mutable_data(),
                    static_cast<std::size_t>(y.size()), StopOnSignal, &watch);
            else
                status = gaunt_translation_plan_apply(
                    handle_, d.count, d.kd.data(), d.theta.data(), d.phi.data(), r.wave, r.normalization, r.method,
                    r.accuracy, r.threads, d.vectors, x.data(), static_cast<std::size_t>(x.size()), y.mutable_data(),
                    static_cast<std::size_t>(y.size()), StopOnSignal, &watch);
        }
        // As for the matrices, the exception is raised only after the lock is held again, and the
        // unfinished y is dropped with it.
        if (status != GAUNT_SUCCESS) RaiseForRequest(status, watch, std::is_same_v<T, Double>);
        return y;
    }

    // Set once by the constructor and released by the destructor; nothing else changes it.
    gaunt_translation_plan* handle_ = nullptr;
    // The orders as given, for N_rows, N_cols and the repr; the sizes of arrays are taken from
    // rows_ and columns_ below.
    int rowOrder_ = 0, columnOrder_ = 0;
    std::size_t rows_ = 0, columns_ = 0;
};

constexpr const char* kPlanDoc = R"(A translation plan for orders (N_rows, N_cols): what every translation
between waves up to degree N_cols (columns, the old origin) and waves up to
degree N_rows (rows, the new origin) shares. N_cols=None (the default) is
N_rows. Make it once and use it for any number of translations, from any
number of threads; 1 <= N_rows, N_cols <= MAX_TRANSLATION_ORDER.

    plan = gt.TranslationPlan(10, 6)
    A, B = plan.matrices(5.0, 0.7, 0.2, normalization="orthonormal",
                         dtype=numpy.complex128)        # (120, 48) each
    y = plan.apply(x, 5.0, 0.7, 0.2)                    # x: (..., 2, 48)

The wave (n, m) is row (and column) n(n+1)+m-1, as in translation_matrix.)";

constexpr const char* kMatricesDoc = R"(The matrices (A, B) of the translation (kd, theta, phi), written by the
library straight into the arrays returned.

Each has shape (N_rows(N_rows+2), N_cols(N_cols+2)); for arrays of kd,
theta, phi (broadcast against each other) the broadcast shape comes first,
one pair of matrices per displacement.
wave: "outgoing" (default) or "regular"; normalization: "plain" (default),
"xu" or "orthonormal" (the waves of unit norm on the sphere: moderate
values, for solvers in double); dtype: numpy.clongdouble (default, x87
extended) or numpy.complex128, which refuses with ValueError naming the
element where a value leaves double's range (never an inf, NaN or 0);
method: "fast" (default) or "direct" (the q-sums of the definition, the
reference); accuracy: "fast" (default) or "certified"; threads: 0 (default)
for one per core, shared by the displacements.
The result unpacks as A, B = ...; with error_bound=True its attribute
error_bound says what the values traded for speed: for each displacement (a numpy.longdouble for one,
an array of the broadcast shape for several) the largest error bound of an
element relative to the 2-norm of its row of A and B together. The bounds
are carried through the sums and are safe rather than tight: they overstate
the errors by one to three orders of magnitude at moderate kd, by far more
on the fast method where kd well exceeds the orders; with
accuracy="certified" they are half an ulp.
Carrying them costs about as much again as the matrices themselves, and
whole matrices of outgoing waves from order 16 up then come by rotation
instead of the recurrences; without error_bound=True, error_bound is None.

    result = plan.matrices(5.0, 0.7, 0.2, normalization="orthonormal", error_bound=True)
    A, B = result
    result.error_bound                                  # e.g. 3e-18
A request larger than the memory the machine can give raises MemoryError
naming the bytes before anything is allocated; Ctrl-C stops it with
KeyboardInterrupt.)";

constexpr const char* kApplyDoc = R"(The coefficients about the new origin of a field given about the old:
p' = A p + B q, q' = B p + A q, without forming A or B.

x has shape (..., 2, N_cols(N_cols+2)): x[..., 0, :] holds p, x[..., 1, :]
holds q. Returns shape (..., 2, N_rows(N_rows+2)). kd, theta, phi may be
arrays that broadcast against x's leading axes (one displacement per
element of theirs); the result has the broadcast shape. An x of
numpy.longdouble or numpy.clongdouble is applied in extended precision and
gives numpy.clongdouble; any other real or complex x gives numpy.complex128
(refused with ValueError where a value leaves double's range).
wave: "outgoing" (default) or "regular"; normalization: "plain" (default),
"xu" or "orthonormal"; method: "fast" (default) or "direct"; accuracy:
"fast" (default) or "certified"; threads: 0 (default) for one per core.
MemoryError and KeyboardInterrupt as for matrices().)";

}  // namespace

constexpr const char* kMatricesTypeDoc = R"(The pair (A, B) that TranslationPlan.matrices returns: a tuple, with
error_bound, the largest error bound of an element relative to its row's
norm for each displacement.)";

// Makes the tuple subclass first and the class Plan after it, so that the type matrices() returns
// exists before Python can call it.
void AddTranslationPlan(py::module_& module) {
    py::dict members;
    members["__doc__"] = kMatricesTypeDoc;
    // Set by hand because a type made by calling type() from C++ has no class statement from which
    // Python could learn its module.
    members["__module__"] = module.attr("__name__");
    // The same as type("TranslationMatrices", (tuple,), members) in Python. The two built-in types
    // belong to the interpreter, so they are borrowed and not taken over.
    Plan::MatricesType() = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type))(
        "TranslationMatrices",
        py::make_tuple(py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyTuple_Type))), members);
    // The module and MatricesType() refer to the same type object, so isinstance works on the
    // results of matrices().
    module.attr("TranslationMatrices") = Plan::MatricesType();
    py::class_<Plan>(module, "TranslationPlan", kPlanDoc)
        .def(py::init<long long, const py::object&>(), py::arg("N_rows"), py::arg("N_cols") = py::none())
        .def_property_readonly("N_rows", &Plan::RowOrder, "The largest degree of the rows (the new origin's waves).")
        .def_property_readonly("N_cols", &Plan::ColumnOrder, "The largest degree of the columns (the old origin's).")
        .def_property_readonly("shape", &Plan::Shape, "(rows, columns) of the plan's matrices.")
        .def("__repr__",
             [](const Plan& p) {
                 // Shows the orders, not the lengths, so the text reads like the call that makes
                 // an equal plan: TranslationPlan(10, 6).
                 return "TranslationPlan(" + std::to_string(p.RowOrder()) + ", " + std::to_string(p.ColumnOrder()) +
                        ")";
             })
        .def("matrices", &Plan::Matrices, py::arg("kd"), py::arg("theta"), py::arg("phi"), py::arg("wave") = "outgoing",
             py::arg("normalization") = "plain", py::arg("dtype") = py::dtype::of<Extended>(),
             py::arg("method") = "fast", py::arg("accuracy") = "fast", py::arg("threads") = 0,
             py::arg("error_bound") = false, kMatricesDoc)
        .def("apply", &Plan::Apply, py::arg("x"), py::arg("kd"), py::arg("theta"), py::arg("phi"),
             py::arg("wave") = "outgoing", py::arg("normalization") = "plain", py::arg("method") = "fast",
             py::arg("accuracy") = "fast", py::arg("threads") = 0, kApplyDoc);
}

}  // namespace gaunt_python
