#pragma once
// The steps of the downward recursion in the degree p, shared by the single
// coefficient and the table generator: the first and second coefficient in
// closed form, the four recurrence steps, and the closed form of a group's
// last computed coefficient. Every sum, product and quotient is grouped as
// the formulas give it; the bits of every coefficient depend on that order.
//
// The steps are templates over where their inputs come from:
// - Factorials: F(k) and RF(a, k), evaluated afresh or reused within a run;
// - Coefficients: alpha(t) = AlphaCoef(n, nu, t), A(t) = ACoef(m, n, mu,
//   nu, t) and the second coefficient's quotients OrderQuotient(k, l) of one
//   order and its degree, evaluated where named or looked up in a run's
//   tables;
// - Values: the coefficients a[0 .. i-1] computed so far, held as extended
//   values or as the 10-byte records of the coefficient file.
// Whichever source is used, the values are the same, and so are the bits.
#include <cstddef>

#include <gaunt/kernel/extended_record.h>
#include "factorial_series.h"
#include "index_arithmetic.h"

namespace gaunt::kernel {

namespace recursion {

// AlphaCoef and ACoef on 64-bit indices; both are doubles by design.
inline double AlphaOf(Wide n, Wide nu, Wide p) {
    const Wide pp = Mul(p, p);
    const Wide x = Mul(pp - Mul(n - nu, n - nu), pp - Mul(n + nu + 1, n + nu + 1));
    const Wide y = Mul(4, pp) - 1;
    // Two roundings: the quotient in extended, then to double.
    return static_cast<double>(Ext(x) / Ext(y));
}

// An integer, held exactly by the double.
inline double ACoefOf(Wide m, Wide n, Wide mu, Wide nu, Wide p) {
    const Wide value = Sub(Product(p, p - 1, m - mu), Product(m + mu, n - nu, n + nu + 1));
    constexpr Wide kExactInDouble = Wide{1} << 53;
    if (value > kExactInDouble || value < -kExactInDouble) ThrowProductOutOfRange();
    return static_cast<double>(value);
}

// The coefficients a(m, n, mu, nu, p) of one index family, p = n + nu - 2i.
struct Family {
    Wide m, n, mu, nu;

    Wide s() const { return n + nu - m - mu; }
    // Every A vanishes: only the neighbouring coefficient enters a step.
    bool TwoTerm() const { return (mu == m && n == nu) || (m == 0 && mu == 0); }
};

// Factorials as a single coefficient takes them: evaluated wherever named.
struct DirectFactorials {
    long double F(Wide k) { return FactorialSeries(k); }
    long double RF(Wide a, Wide k) { return RisingFactorialSeries(a, k); }
};

// [(k - l)(k - l + 1)] / (2l - 1) for the order k of degree l: the second
// coefficient's term of each of the two Legendre functions.
inline long double OrderQuotientOf(Wide k, Wide l) { return Ext(Product(k - l, k - l + 1)) / Ext(2 * l - 1); }

// Recurrence coefficients evaluated wherever a formula names them.
struct DirectCoefficients {
    const Family& f;
    long double alpha(Wide t) const { return AlphaOf(f.n, f.nu, t); }
    long double A(Wide t) const { return ACoefOf(f.m, f.n, f.mu, f.nu, t); }
    long double OrderQuotient(Wide k, Wide l) const { return OrderQuotientOf(k, l); }
};

// The recursion's values as plain extended reals.
struct ValueArray {
    long double* values;
    long double operator[](Wide i) const { return values[i]; }
    void Set(Wide i, long double v) const { values[i] = v; }
};

// The recursion's values as the records of the coefficient file: each value
// goes straight into its 10 bytes and is read back from them.
struct RecordArray {
    unsigned char* bytes;
    long double operator[](Wide i) const {
        return DecodeExtended(bytes + static_cast<std::size_t>(i) * kExtendedRecordSize);
    }
    void Set(Wide i, long double v) const {
        EncodeExtended(v, bytes + static_cast<std::size_t>(i) * kExtendedRecordSize);
    }
};

// First coefficient, p = n + nu. The six factorial calls in this order.
template <class Factorials>
long double FirstCoefficient(const Family& f, Factorials& fac) {
    const long double rn = fac.RF(f.n + 1, f.n);
    const long double rnu = fac.RF(f.nu + 1, f.nu);
    long double num = rn * rnu;
    const long double fs = fac.F(f.s());
    num = num * fs;
    const long double rsum = fac.RF(f.n + f.nu + 1, f.n + f.nu);
    const long double fnm = fac.F(f.n - f.m);
    long double den = rsum * fnm;
    const long double fnumu = fac.F(f.nu - f.mu);
    den = den * fnumu;
    return num / den;
}

// Second coefficient, p = n + nu - 2.
template <class Coefficients>
long double SecondCoefficient(const Family& f, const Coefficients& c, long double a0) {
    const Wide s = f.s(), l = 2 * f.n + 2 * f.nu;
    const long double u = (a0 * Ext(l - 3)) / 2.0L;
    const long double v = Ext(l - 1) / Ext(Product(s - 1, s));
    const long double w = c.OrderQuotient(f.m, f.n) + c.OrderQuotient(f.mu, f.nu);
    return u * (1.0L - v * w);
}

// Closed form of the third coefficient, p = n + nu - 4, from a0 alone.
inline long double ThirdCoefficient(const Family& f, long double a0) {
    const Wide m = f.m, n = f.n, mu = f.mu, nu = f.nu, s = f.s(), l = 2 * n + 2 * nu;
    const Wide dm = m - n, dmu = mu - nu;
    const long double x = ((a0 * Ext(l - 1)) * Ext(l - 7)) / 4.0L;
    const long double y = Ext(l - 3) / Ext(Product(s - 1, s));
    const long double z = Ext(l - 5) / Ext(Product(2, s - 2, s - 3));
    const long double w1 = Ext(Product(dm, dm + 1, dm + 2, dm + 3)) / Ext(Product(2 * n - 1, 2 * n - 3));
    const long double w2 = Ext(Product(2, dm, dm + 1, dmu, dmu + 1)) / Ext(Product(2 * n - 1, 2 * nu - 1));
    const long double w3 = Ext(Product(dmu, dmu + 1, dmu + 2, dmu + 3)) / Ext(Product(2 * nu - 1, 2 * nu - 3));
    const long double v1 = OrderQuotientOf(m, n);
    const long double v2 = OrderQuotientOf(mu, nu);
    return x * (y * ((z * ((w1 + w2) + w3) - v1) - v2) + 0.5L);
}

// a[i] for i >= 2 from a[0 .. i-1]; the first applicable of the four steps.
template <class Coefficients, class Values>
long double RecurrenceStep(const Family& f, const Coefficients& c, const Values& a, Wide i) {
    const Wide P = f.n + f.nu - 2 * i;
    const Wide D = P - f.m - f.mu;
    const Wide E = P + f.m + f.mu;

    if (f.TwoTerm()) {
        return ((c.alpha(P + 2) * Ext(Product(P + 1, E + 2))) / (c.alpha(P + 1) * Ext(Product(P + 2, D + 1)))) *
               a[i - 1];
    }

    const long double a4 = c.A(P + 4);
    if (a4 != 0.0L) {
        const long double a3 = c.A(P + 3);
        const long double a2 = c.A(P + 2);
        const long double c0 = c.alpha(P + 1) * (a4 * Ext(Product(P + 2, P + 3, D + 1, D + 2)));
        const long double t = a4 * (a3 * a2);
        const long double s = (c.alpha(P + 2) * (a4 * Ext(Product(P + 1, P + 3, D + 2, E + 2)))) + t;
        const long double c1 = (c.alpha(P + 3) * (a2 * Ext(Product(P + 2, P + 4, D + 3, E + 3)))) + s;
        const long double c2 = c.alpha(P + 4) * (a2 * Ext(Mul(-1, Product(P + 2, P + 3, E + 3, E + 4))));
        return (c1 / c0) * a[i - 1] + (c2 / c0) * a[i - 2];
    }

    if (i == 2) return ThirdCoefficient(f, a[0]);

    // A(P+4) = 0 outside the two-term case: A(P+6) cannot vanish as well.
    const long double a6 = c.A(P + 6);
    const long double a5 = c.A(P + 5);
    const long double a3 = c.A(P + 3);
    const long double a2 = c.A(P + 2);
    const long double c0 = c.alpha(P + 1) * (a6 * Ext(Product(P + 2, P + 3, P + 5, D + 1, D + 2, D + 4)));
    const long double c1 =
        ((c.alpha(P + 2) * Ext(Product(P + 1, P + 3, D + 2, E + 2))) + (a3 * a2)) * (a6 * Ext(Product(P + 5, D + 4)));
    const long double c2 =
        ((c.alpha(P + 5) * Ext(Product(P + 4, P + 6, D + 5, E + 5))) + (a6 * a5)) * (a2 * Ext(Product(P + 2, E + 3)));
    const long double c3 = c.alpha(P + 6) * (a2 * Ext(Mul(-1, Product(P + 2, P + 4, P + 5, E + 3, E + 5, E + 6))));
    return ((c1 / c0) * a[i - 1] + (c2 / c0) * a[i - 2]) + (c3 / c0) * a[i - 3];
}

// Fills a[1 .. last] from a[0] by the recursion. `check` sees every value
// before it is stored (the single coefficient tests each for faults there).
template <class Coefficients, class Values, class Check>
void ContinueRecursion(const Family& f, const Coefficients& c, Wide last, const Values& a, Check check) {
    if (last >= 1) a.Set(1, check(SecondCoefficient(f, c, a[0])));
    for (Wide i = 2; i <= last; ++i) a.Set(i, check(RecurrenceStep(f, c, a, i)));
}

// Exact closed form of the coefficient with the lowest computed degree pmin
// (index K). The sign factor multiplies as a real number, so a form that
// vanishes keeps the sign its arithmetic gives.
template <class Coefficients, class Factorials>
long double ClosedFormLast(const Family& f, const Coefficients& c, Wide K, Wide pmin, Factorials& fac) {
    const Wide m = f.m, n = f.n, mu = f.mu, nu = f.nu;
    const Wide twoPminPlus1 = 2 * pmin + 1;
    const Wide sum = n + nu;

    if (pmin == n - nu) {
        const long double num = ((Sign(mu) * fac.RF(nu + 1, nu)) * fac.F(n + m)) * fac.F(twoPminPlus1);
        const long double den = ((fac.RF(n + 1, n + 1) * fac.F(nu - mu)) * fac.F(n - nu)) * fac.F(pmin + m + mu);
        return num / den;
    }
    if (pmin == nu - n) {
        const long double num = ((Sign(m) * fac.RF(n + 1, n)) * fac.F(nu + mu)) * fac.F(twoPminPlus1);
        const long double den = ((fac.RF(nu + 1, nu + 1) * fac.F(n - m)) * fac.F(nu - n)) * fac.F(pmin + m + mu);
        return num / den;
    }
    if (pmin == m + mu) {
        const long double num =
            ((((Sign(n + m - K) * Ext(twoPminPlus1)) * fac.RF(K + 1, K)) * fac.F(sum - K)) * fac.F(n + m)) *
            fac.F(nu + mu);
        const long double den =
            (((fac.F(n - K) * fac.F(nu - K)) * fac.F(n - m)) * fac.F(nu - mu)) * fac.F(sum + pmin + 1);
        return num / den;
    }
    if (pmin == -m - mu) {
        const long double num =
            (((Sign(nu + mu - K) * Ext(twoPminPlus1)) * fac.RF(K + 1, K)) * fac.F(sum - K)) * fac.F(pmin - m - mu);
        const long double den = (fac.F(n - K) * fac.F(nu - K)) * fac.F(sum + pmin + 1);
        return num / den;
    }
    if (pmin == m + mu + 1) {
        const long double v = (((Sign(n + m - K) * c.A(pmin)) * Ext(twoPminPlus1)) * fac.RF(K + 1, K)) /
                              (fac.F(sum + pmin + 1) * Ext(pmin - 1));
        const long double num = ((v * fac.F(sum - K)) * fac.F(n + m)) * fac.F(nu + mu);
        const long double den = ((fac.F(n - K) * fac.F(nu - K)) * fac.F(n - m)) * fac.F(nu - mu);
        return num / den;
    }
    // m + mu < 0 and pmin = 1 - m - mu.
    const long double v = (((Sign(nu + mu - K) * c.A(pmin)) * Ext(twoPminPlus1)) * fac.RF(K + 1, K)) /
                          (fac.F(sum + pmin + 1) * Ext(pmin - 1));
    const long double num = (v * fac.F(sum - K)) * fac.F(pmin - m - mu);
    const long double den = fac.F(n - K) * fac.F(nu - K);
    return num / den;
}

}  // namespace recursion

}  // namespace gaunt::kernel
