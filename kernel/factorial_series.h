#pragma once
// The factorial series on 64-bit arguments, so that index sums formed by the
// recursion (such as 2n for a huge n) never wrap before they reach it. For
// arguments that fit 32 bits the values are those of Factorial and
// RisingFactorial.
#include <cstdint>

namespace gaunt::kernel {

long double FactorialSeries(std::int64_t k);
long double RisingFactorialSeries(std::int64_t a, std::int64_t k);

}  // namespace gaunt::kernel
