#pragma once
// Values that a table run evaluates once and then reuses in every group:
// factorials, the two forms of rising factorial that the formulas name,
// AlphaCoef, which depends on n, nu and the degree alone, and the second
// coefficient's quotient of one order and its degree. A reused value is
// the very value a fresh evaluation gives, so every record keeps its bits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "factorial_series.h"
#include "index_arithmetic.h"

namespace gaunt::kernel {

namespace recursion {

// Factorials of one table run, each evaluated on first use. RF(a, k) is the
// quotient F(a + k - 1) / F(a - 1) of two of them; its forms RF(x + 1, x)
// and RF(x + 1, x + 1) are kept as well.
class RunFactorials {
public:
    explicit RunFactorials(Wide largestArgument)
        : size_(largestArgument < 0 ? 1 : static_cast<std::size_t>(largestArgument) + 1),
          factorial_(size_),
          rising_(size_),
          risingFull_(size_),
          known_(size_, 0) {}

    long double F(Wide k) {
        if (!Cached(k)) return FactorialSeries(k);
        const auto i = static_cast<std::size_t>(k);
        if (!(known_[i] & kFactorial)) {
            factorial_[i] = FactorialSeries(k);
            known_[i] |= kFactorial;
        }
        return factorial_[i];
    }

    long double RF(Wide a, Wide k) {
        if (a == k + 1 && Cached(k)) return Kept(k, kRising, rising_, a, k);
        if (a == k && Cached(k - 1)) return Kept(k - 1, kRisingFull, risingFull_, a, k);
        return Quotient(a, k);
    }

private:
    static constexpr unsigned char kFactorial = 1, kRising = 2, kRisingFull = 4;

    bool Cached(Wide k) const { return k >= 0 && static_cast<std::size_t>(k) < size_; }

    long double Quotient(Wide a, Wide k) {
        const long double x = F(a + k - 1);
        const long double y = F(a - 1);
        return x / y;
    }

    long double Kept(Wide x, unsigned char kind, std::vector<long double>& values, Wide a, Wide k) {
        const auto i = static_cast<std::size_t>(x);
        if (!(known_[i] & kind)) {
            values[i] = Quotient(a, k);
            known_[i] |= kind;
        }
        return values[i];
    }

    std::size_t size_;
    std::vector<long double> factorial_;
    std::vector<long double> rising_;      // RF(x + 1, x)
    std::vector<long double> risingFull_;  // RF(x + 1, x + 1)
    std::vector<unsigned char> known_;
};

// AlphaCoef(n, nu, t) of one table run for nu = 1 .. N and t = 0 .. n + nu + 6,
// which covers every degree the recursion names; N >= 1 and n >= 0.
class RunAlphas {
public:
    RunAlphas(Wide N, Wide n);
    // alpha(t) of order nu is Row(nu)[t].
    const double* Row(Wide nu) const { return values_.data() + rowStart_[static_cast<std::size_t>(nu)]; }

private:
    std::vector<double> values_;
    std::vector<std::size_t> rowStart_;
};

// OrderQuotientOf(k, l) of one table run for every degree l = 0 .. L and
// order k = -l .. l.
class RunOrderQuotients {
public:
    explicit RunOrderQuotients(Wide L);
    long double Of(Wide k, Wide l) const {
        return values_[static_cast<std::size_t>(l * l + (k + l))];  // rows of 1, 3, 5, ... orders
    }

private:
    std::vector<long double> values_;
};

}  // namespace recursion

}  // namespace gaunt::kernel
