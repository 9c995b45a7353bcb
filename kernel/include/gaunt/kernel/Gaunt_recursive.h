#pragma once
// Gaunt coefficients a(m,n,mu,nu,p) by downward recursion in the degree p,
// for one coefficient and for whole coefficient tables.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <gaunt/kernel/factorial.h>
#include <gaunt/kernel/floating_point_error.h>

namespace gaunt::kernel {

// Recurrence coefficients; both are doubles by design (AlphaCoef is rounded
// twice: the quotient in extended, then to double).
double AlphaCoef(std::int32_t n, std::int32_t nu, std::int32_t p);
double ACoef(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu, std::int32_t p);

// One coefficient. Indices in the order m, n, mu, nu, p.
long double GauntByRecursion(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu, std::int32_t p);

// Raised for indices so large that an integer product of the recursion (or
// of AlphaCoef/ACoef) leaves 64 bits, instead of a wrapped product. Products
// are formed in 64 bits; within the working range they fit 32 bits and give
// the same values.
class KernelRangeError : public std::range_error {
public:
    using std::range_error::range_error;
};

// The limit of the table generator's accuracy test: the extended value
// nearest to 1e-5. A group whose recursion deviates more from its closed form
// fails the run.
long double AccuracyThreshold();

// The two run flags shared by the calculator window and the table generator:
// 0 when lowered, -1 when raised.
constexpr std::int32_t FlagLowered = 0;
constexpr std::int32_t FlagRaised = -1;

// What the table generator needs from whoever runs it: a window hands its
// message pump and message box, a headless caller its own.
struct TableRunHost {
    std::function<void()> processMessages;                // once per group
    std::function<void(const std::string&)> showMessage;  // the message box
    std::int32_t* stopRequest;                            // read after each pump
    std::int32_t* runAborted;                             // raised on stop or failure
};

// Writes the coefficient file for Wiscombe number N and split value n.
// Returns normally in every case; see the run outcomes in the file format docs.
// A file that would not fit into the free space of its folder (counted in
// whole blocks, free_space.h) is refused before it is created: the message
// names both figures and the aborted flag is raised.
void WriteCoefficientFile(std::int8_t N, std::int8_t n, const std::string& fileName, const TableRunHost& host);

}  // namespace gaunt::kernel
