// A user's translation unit: every installed C++ header of the libraries,
// and in the global namespace the user's own functions and classes under the
// names the libraries use themselves. Before the libraries had a namespace
// of their own, this failed to compile (two classes Exception) or to link
// (two definitions of Factorial); now both sets live side by side, and each
// call reaches the one its name says.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/exact/exact_gaunt.h>
#include <gaunt/exact/factorial_table.h>
#include <gaunt/exact/rational_rounding.h>
#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/kernel/coefficient_file_name.h>
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/kernel/extended_record.h>
#include <gaunt/kernel/factorial.h>
#include <gaunt/kernel/file_exists_error.h>
#include <gaunt/kernel/floating_point_error.h>
#include <gaunt/kernel/record_file.h>
#include <gaunt/platform/exception.h>
#include <gaunt/platform/exclusive_file.h>
#include <gaunt_tables_reader.hpp>

#include "gaunt_tables_version.h"  // installed as <gaunt_tables/gaunt_tables_version.h>

// The user's own names, as a scattering code might have them.
long double Factorial(int k) {
    long double f = 1;
    for (int i = 2; i <= k; ++i) f *= i;
    return -f;  // a sign of its own, so that the test sees whose it called
}
long double RisingFactorial(int, int) { return -1; }
long double GauntByRecursion(int, int, int, int, int) { return -2; }
std::string CoefficientFileName(int, int) { return "mine.dat"; }
int ExactGaunt(int, int, int, int, int) { return -3; }
long double RoundToLongDouble(int value) { return value; }
class Exception {
public:
    int code = 7;
};
class FloatingPointError {};
class EInOutError {};
class ExclusiveFile {
public:
    int Open() { return 11; }
};
class RecordSink {};
class FactorialTable {};
class TableRunOptions {};
constexpr int kExtendedRecordSize = 16;

int main() {
    int failures = 0;
    int check = 0;
    auto expect = [&](bool ok) {
        ++check;
        if (!ok) {
            std::fprintf(stderr, "check %d failed\n", check);
            ++failures;
        }
    };

    // The user's names answer as the user wrote them ...
    expect(Factorial(5) == -120.0L);
    expect(RisingFactorial(2, 3) == -1);
    expect(GauntByRecursion(1, 5, -2, 7, 8) == -2);
    expect(CoefficientFileName(7, 5) == "mine.dat");
    expect(RoundToLongDouble(ExactGaunt(1, 5, -2, 7, 8)) == -3);
    expect(Exception{}.code == 7);
    expect(ExclusiveFile{}.Open() == 11);
    expect(kExtendedRecordSize == 16);

    // ... and the libraries' names as the libraries define them.
    expect(std::fabs(gaunt::kernel::Factorial(5) - 120.0L) < 1e-10L);  // a series, not a product
    expect(gaunt::kernel::CoefficientFileName(7, 5) == "Vorlane_7_5.dat");
    expect(gaunt::kernel::kExtendedRecordSize == 10);
    const long double exact = gaunt::exact::RoundToLongDouble(gaunt::exact::ExactGaunt(1, 5, -2, 7, 8));
    expect(gaunt::correctly_rounded::Coefficient(1, 5, -2, 7, 8) == exact);
    expect(gaunt::kernel::GauntByRecursion(1, 5, -2, 7, 8) != 0.0L);
    try {
        throw gaunt::platform::Exception("ours");
    } catch (const std::runtime_error& e) { expect(std::string(e.what()) == "ours"); }
    return failures;
}
