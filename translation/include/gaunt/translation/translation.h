#pragma once
// Vector translation (addition) coefficients A_mn^{mu nu}, B_mn^{mu nu}: they
// re-expand a vector spherical wave M_{mu nu}, N_{mu nu} about one origin in
// the regular waves about another,
//   M_{mu nu}(r_l) = sum_{n,m} [A_mn^{mu nu} M_mn^(1)(r_j) + B_mn^{mu nu} N_mn^(1)(r_j)],
//   N_{mu nu}(r_l) = sum_{n,m} [B_mn^{mu nu} M_mn^(1)(r_j) + A_mn^{mu nu} N_mn^(1)(r_j)],
// r_l = r_j + d, d pointing from the old origin l to the new origin j.
// Legendre functions carry no Condon-Shortley phase; time dependence e^{-i omega t}.
// Every value is computed in the extended type, whose exponent range holds
// all coefficients up to MaxOrder (double's does not beyond order ~40).
//
// Whole matrices, blocks of rows and products with coefficient vectors all
// go through a Plan: what depends on the orders (N_rows, N_cols) alone, made
// once by the caller and shared by any number of requests and threads.
// Results go straight into the caller's memory. All functions are
// thread-safe.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>

#include <gaunt/format/translation_kinds.h>

namespace gaunt::translation {

using Complex = std::complex<long double>;
using DoubleComplex = std::complex<double>;

// The wave being re-expanded and the normalisation of the coefficients,
// spelt once on the ground floor (outgoing h_n^(1) or regular j_n; plain,
// Xu's published E-scaled form, or orthonormal waves).
using format::Normalization;
using format::Wave;

// k times the translation vector d (from the old origin to the new one) in
// spherical coordinates: kd > 0, theta in [0, pi], phi finite.
struct Displacement {
    long double kd, theta, phi;
};

struct Pair {
    Complex A, B;
};

// Largest order n, nu (and matrix order N) accepted.
constexpr int MaxOrder = 214;

// kd <= 0 or not finite, theta outside [0, pi], phi not finite; what() names the value.
class InvalidDisplacement : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// n or nu < 1, |m| > n, |mu| > nu, an order above MaxOrder, or a matrix order
// N outside 1..MaxOrder; what() names the indices.
class IndexOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// A value the extended type cannot hold: a part beyond its largest finite
// value (an outgoing wave at a kd too small for the order, or the xu form's
// factorial ratios). what() names the value, kd, the order and, for an
// outgoing wave, about the smallest kd that can be served.
class OutsideExtendedRange : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// One pair A_mn^{mu nu}, B_mn^{mu nu}, the real and imaginary part of each
// correctly rounded to the extended type (to nearest, ties to even; below
// the normal range to the subnormal grid): a ball evaluation whose working
// precision rises until the ball decides every rounding. Exact zeros
// (selection rules, the vanishing Legendre functions at the poles, a real
// sum times a real phase) are exact +0. Throws OutsideExtendedRange for a
// part beyond the extended range.
Pair Coefficients(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z = Normalization::Plain);

// An audit of a pair: each part's distance from the exact value in units in
// the last place of the extended type (ulps at the exact value), the exact
// value taken at twice the precision that decided the rounding.
struct PairAudit {
    long double aReal, aImag, bReal, bImag;  // (value - exact) / ulp
    long precisionBits;                      // the precision of the exact value
};
PairAudit AuditCoefficients(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z,
                            const Pair& value);

// A value that leaves double's range where double output was asked for:
// what() names the element (or the value) and the reason.
class OutsideDoubleRange : public std::range_error {
public:
    using std::range_error::range_error;
};

// A request whose memory the machine cannot give, refused before anything
// is allocated: what() names the bytes needed and the bytes available.
class NotEnoughMemory : public std::runtime_error {
public:
    NotEnoughMemory(const std::string& what, std::uint64_t needed, std::uint64_t available)
        : std::runtime_error(what), needed_(needed), available_(available) {}
    std::uint64_t Needed() const noexcept { return needed_; }
    std::uint64_t Available() const noexcept { return available_; }

private:
    std::uint64_t needed_, available_;
};

// The caller's stop request answered yes; the outputs may hold part of a result.
class Stopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request the plan cannot serve as asked (the certified accuracy where
// it is not available); what() says why.
class Unsupported : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The matrix order N holds the waves 1 <= n <= N, |m| <= n: N(N+2) of them.
int MatrixSize(int N);
// Row (or column) of the wave (n, m): n(n+1)+m-1. Rows are the new origin's
// waves (n, m), columns the translated waves (nu, mu).
int MatrixIndex(int n, int m);

// How the elements are computed: Fast by rotation of the frame and a
// coaxial translation; Direct by the q-sums of the definition (the
// reference, slower by about a factor N).
enum class Method { Fast, Direct };
// Fast: extended arithmetic, each element right to a few units in the last
// place of its row (method direct: of itself), with an error bound carried
// beside it where a report is asked for. Certified: every element of the
// matrices or rows correctly rounded in each part, as a single pair is: the
// fast values first, then a ball evaluation for each element whose bound
// leaves its rounding undecided (in practice every nonzero element: a
// fraction of a millisecond each, so for small orders or a few rows); apply
// refuses it (Unsupported), since its sums round again.
enum class Accuracy { Fast, Certified };

// What a request asks for beside the displacement(s).
struct Options {
    Wave wave = Wave::Outgoing;
    Normalization normalization = Normalization::Plain;
    Method method = Method::Fast;
    Accuracy accuracy = Accuracy::Fast;
    // Threads sharing the displacements of one request (0: one per core).
    unsigned threads = 1;
    // Asked on the calling thread every few milliseconds; true stops the
    // request, which then throws Stopped.
    std::function<bool()> stopRequested;
};

// What depends on the orders alone: rows up to degree N_rows, columns up to
// degree N_cols. Copies share the same parts.
class Plan {
public:
    // IndexOutOfRange unless 1 <= rowOrder, columnOrder <= MaxOrder.
    Plan(int rowOrder, int columnOrder);
    explicit Plan(int order) : Plan(order, order) {}

    int RowOrder() const;
    int ColumnOrder() const;
    // MatrixSize(RowOrder()) and MatrixSize(ColumnOrder()).
    std::size_t Rows() const;
    std::size_t Columns() const;

    struct Parts;  // the library's own
    const Parts& parts() const { return *parts_; }

private:
    std::shared_ptr<Parts> parts_;
};

// The memory of a request: the caller's outputs (long double elements;
// double ones take half) and what the library takes beside them.
struct Bytes {
    std::uint64_t output = 0, working = 0;
};
enum class Sink { Matrices, Rows, Apply };
// `count` displacements; `amount` rows (Sink::Rows) or vectors per
// displacement (Sink::Apply), ignored for Sink::Matrices.
Bytes BytesNeeded(const Plan& plan, Sink sink, std::size_t count, std::size_t amount, const Options& o);
// What the machine can give now: the smaller of the memory available
// (MemAvailable) and the address space left under RLIMIT_AS.
std::uint64_t BytesAvailable();

// Whole matrices of each displacement, row-major (Rows() x Columns()),
// translation i from element i Rows() Columns() on. A and B must hold
// ds.size() Rows() Columns() elements. The double variant throws
// OutsideDoubleRange naming the element where a nonzero value leaves
// double's range (never an inf, NaN or 0 in its place).
void Matrices(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<Complex> A,
              std::span<Complex> B);
void Matrices(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<DoubleComplex> A,
              std::span<DoubleComplex> B);

// The same, with what the values traded for speed: largestBound[i] (at
// least ds.size() of them) receives, for translation i, the largest error
// bound of an element relative to the 2-norm of its row (the row of A and B
// together, sqrt(sum over columns of |A|^2 + |B|^2)). The bounds are carried
// through the sums (the request then takes up to about twice as long) and
// are safe rather than tight: they overstate the errors measured against
// certified values by one to three orders of magnitude at moderate kd, and
// by far more on the fast method where kd well exceeds the orders (the
// coaxial recurrences' sizes are carried without their cancellations).
// Under Accuracy::Certified they are half an ulp of each element.
void Matrices(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<Complex> A,
              std::span<Complex> B, std::span<long double> largestBound);
void Matrices(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<DoubleComplex> A,
              std::span<DoubleComplex> B, std::span<long double> largestBound);

// Rows firstRow <= row < endRow <= Rows() of one translation, row-major
// ((endRow - firstRow) x Columns()).
void Rows(const Plan& plan, const Displacement& d, const Options& o, std::size_t firstRow, std::size_t endRow,
          std::span<Complex> A, std::span<Complex> B);
void Rows(const Plan& plan, const Displacement& d, const Options& o, std::size_t firstRow, std::size_t endRow,
          std::span<DoubleComplex> A, std::span<DoubleComplex> B);
// The same, with the largest error bound of these rows' elements relative
// to their row's norm, as Matrices reports it (the largest over blocks of
// rows is that of the whole matrices).
void Rows(const Plan& plan, const Displacement& d, const Options& o, std::size_t firstRow, std::size_t endRow,
          std::span<Complex> A, std::span<Complex> B, long double& largestBound);
void Rows(const Plan& plan, const Displacement& d, const Options& o, std::size_t firstRow, std::size_t endRow,
          std::span<DoubleComplex> A, std::span<DoubleComplex> B, long double& largestBound);

// The field's coefficients about the new origin from those about the old:
//   p' = A p + B q,  q' = B p + A q,
// without forming a matrix. For displacement i and vector v < vectors,
// x holds p (Columns() values, column order) then q from element
// (i vectors + v) 2 Columns() on, and y receives p' then q' (Rows() each)
// from element (i vectors + v) 2 Rows() on.
void Apply(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::size_t vectors,
           std::span<const Complex> x, std::span<Complex> y);
void Apply(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::size_t vectors,
           std::span<const DoubleComplex> x, std::span<DoubleComplex> y);

// The nearest double of each part; throws OutsideDoubleRange where a nonzero
// part would overflow or fall below double's normal range. Never a silent
// inf, NaN or 0: an exact zero stays 0.
DoubleComplex ToDouble(const Complex& v);

}  // namespace gaunt::translation
