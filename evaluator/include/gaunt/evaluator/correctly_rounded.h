#pragma once
// Correctly rounded Gaunt coefficients a(m,n,mu,nu,p), defined by
//   P_n^m(x) P_nu^mu(x) = sum_p a(m,n,mu,nu,p) P_p^(m+mu)(x),
//   P_n^(-m) = (-1)^m (n-m)!/(n+m)! P_n^m.
// Every value returned is the extended (64-bit significand) number nearest to
// the exact rational coefficient, ties to even; exact zeros are +0. No value
// rests on an estimate: a wide evaluation with a proven error bound decides
// the rounding, and exact rational arithmetic decides where that bound cannot.
// All functions are thread-safe.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gaunt/format/table_format.h>

namespace gaunt::correctly_rounded {

// Largest n and nu accepted. Every order the window's recursion can still
// evaluate (its factorials overflow from n or nu = 878 on) lies below it.
constexpr int MaxDegree = 1000;

// Indices that name no Legendre function: n < 0, nu < 0, |m| > n, |mu| > nu.
// what() names the indices and the reason.
class InvalidIndices : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// n or nu above MaxDegree (for tables: N above MaxTableN); what() names the
// degree and the limit.
class DegreeTooLarge : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Refuses indices as Coefficient and Family do: InvalidIndices or
// DegreeTooLarge, whose what() names the indices; returns when they are
// accepted. For callers that evaluate the same indices another way.
void CheckIndices(int m, int n, int mu, int nu);

// a(m,n,mu,nu,p) correctly rounded; +0 wherever the expansion has no such term
// (n+nu-p odd, p > n+nu, p < max(|n-nu|, |m+mu|), p < 0).
long double Coefficient(int m, int n, int mu, int nu, int p);

// Xu's second coefficient b(M,n,mu,nu,p), the one that carries the magnetic
// to electric coupling of the vector addition theorem:
//   b = (-1)^(M+mu) (2p+3) sqrt[(n+M)!(nu+mu)!(p+1-M-mu)!/((n-M)!(nu-mu)!(p+1+M+mu)!)]
//       (n nu p; 0 0 0) (n nu p+1; M mu -M-mu),
// and its rational companion
//   bhat = sqrt{[(p+1)^2-(n-nu)^2][(n+nu+1)^2-(p+1)^2]} b.
// Both correctly rounded to the extended type (b^2 is rational, so b's
// rounding is decided exactly too); +0 wherever they vanish: n+nu+p odd,
// p outside the triangle of (n, nu), p+1 outside that of (n, nu) or below
// |M+mu|, p < 0. Refuses indices as Coefficient does.
long double CoefficientB(int M, int n, int mu, int nu, int p);
long double CoefficientBHat(int M, int n, int mu, int nu, int p);
// The bhat of all degrees at once: element q is bhat(M,n,mu,nu,n+nu-2q) for
// q = 0 .. min(n, nu, (n+nu+1-|M+mu|)/2) (truncating division); element 0 is
// always +0 (p+1 = n+nu+1 leaves the triangle).
std::vector<long double> FamilyBHat(int M, int n, int mu, int nu);

// The family, all degrees at once: element q is a(m,n,mu,nu,n+nu-2q) for
// q = 0 .. min(n, nu, (n+nu-|m+mu|)/2) (truncating division).
std::vector<long double> Family(int m, int n, int mu, int nu);

// Families of a and bhat for many index sets of degrees up to maxDegree,
// reusing the factors shared by families of the same degrees (ask for the
// families of one n, nu together). Indices must be valid (as CheckIndices
// accepts); one instance per thread.
class FamilyWriter {
public:
    explicit FamilyWriter(int maxDegree);
    ~FamilyWriter();
    FamilyWriter(const FamilyWriter&) = delete;
    FamilyWriter& operator=(const FamilyWriter&) = delete;
    // Replace `out` by Family(m, n, mu, nu) and FamilyBHat(M, n, mu, nu).
    void A(int m, int n, int mu, int nu, std::vector<long double>& out);
    void BHat(int M, int n, int mu, int nu, std::vector<long double>& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Coefficient tables in the coefficient file's record order: groups (m,nu,mu)
// with m = -n..n, nu = 1..N, mu = -nu..nu; each group holds Q+1 records
// q = 0..Q, Q = min(n, nu, R), R = (n+nu-|m+mu|)/2 rounded to nearest with ties
// to even; the record q = Q when Q exceeds the family's last q is the exact
// zero +0. Valid for 1 <= n <= N <= MaxTableN, the largest N whose slot
// numbers fit 32 bits. Other N or n throw DegreeTooLarge (N > MaxTableN) or
// std::invalid_argument; group ranges outside the table throw std::out_of_range.
constexpr int MaxTableN = format::MaxTableN;
std::int64_t TableGroupCount(int N, int n);   // (2n+1) N (N+2)
std::int64_t TableRecordCount(int N, int n);  // sum of Q+1 over the groups
// Appends the records of groups [firstGroup, firstGroup + groupCount) to `out`.
// Different threads may compute different group ranges at once.
void TableGroups(int N, int n, std::int64_t firstGroup, std::int64_t groupCount, std::vector<long double>& out);
std::vector<long double> Table(int N, int n);  // the whole table in memory

}  // namespace gaunt::correctly_rounded
