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
// All functions are thread-safe.
#include <complex>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include <gaunt/format/translation_kinds.h>

namespace gaunt::translation {

using Complex = std::complex<long double>;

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

// The matrix order N holds the waves 1 <= n <= N, |m| <= n: N(N+2) of them.
int MatrixSize(int N);
// Row (and column) of the wave (n, m): n(n+1)+m-1. Rows are the new origin's
// waves (n, m), columns the translated waves (nu, mu).
int MatrixIndex(int n, int m);

// A and B for one translation, row-major, MatrixSize(N)^2 elements each.
struct Matrices {
    int N;
    std::vector<Complex> A, B;
};

// The parts of the coefficients that depend on the indices alone (built from
// the correctly rounded a and bhat), for every element of the matrix of order
// N. Built once, shared by any number of translations and threads. Where they
// fit a memory budget they are all held; for larger N they are recomputed by
// family inside each translation.
class IndexCoefficients {
public:
    // The memory the held parts may take by default: enough for N = 40
    // (about 390 MB, N = 42 the largest); N = 100 would need about 34 GB.
    static constexpr std::size_t DefaultMemoryBudget = std::size_t{512} << 20;
    // IndexOutOfRange unless 1 <= N <= MaxOrder. Builds the held parts on
    // every core when they fit `memoryBudget` bytes.
    explicit IndexCoefficients(int N, std::size_t memoryBudget = DefaultMemoryBudget);
    int N() const;
    // Whether every index-only part is held (false: recomputed per translation).
    bool Cached() const;

    struct Store;

private:
    int n_;
    std::shared_ptr<const Store> store_;
    friend const Store* StoreOf(const IndexCoefficients&);
};

Matrices TranslationMatrices(const IndexCoefficients& c, const Displacement& d, Wave w,
                             Normalization z = Normalization::Plain);
// One pair of matrices per displacement, in order, computed on `threads`
// threads (0: every core) that share `c`.
std::vector<Matrices> TranslationMatrices(const IndexCoefficients& c, std::span<const Displacement> ds, Wave w,
                                          Normalization z = Normalization::Plain, unsigned threads = 0);

// A part of a value that leaves double's range: what() names the value.
class OutsideDoubleRange : public std::range_error {
public:
    using std::range_error::range_error;
};

// The nearest double of each part; throws OutsideDoubleRange where a nonzero
// part would overflow or fall below double's normal range. Never a silent
// inf, NaN or 0: an exact zero stays 0.
std::complex<double> ToDouble(const Complex& v);

}  // namespace gaunt::translation
