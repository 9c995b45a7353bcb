// A downstream program: one coefficient four ways, from an installed
// GauntTables. The recursion (the window's kernel), the exact reference
// rounded to extended, the correctly rounded evaluator and the value read
// through the tables written by the installed gaunt-tables must agree.
//
//   use_gaunt_tables <folder holding Vorlane_7_5.dat and Tessaly_7_5.dat>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/exact/exact_gaunt.h>
#include <gaunt/exact/rational_rounding.h>
#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt_tables/gaunt_tables_version.h>
#include <gaunt_tables_reader.hpp>

using gaunt::kernel::GauntByRecursion;
using gaunt::exact::ExactGaunt;
using gaunt::exact::RoundToLongDouble;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: use_gaunt_tables TABLE_FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const gaunt_tables::TableReader table(7, 5, folder / "Vorlane_7_5.dat", folder / "Tessaly_7_5.dat");

        // a(1,5,-2,7,8): a record inside its group, so the table holds the
        // recursion's value itself, bit for bit.
        const long double recursion = gaunt::kernel::GauntByRecursion(1, 5, -2, 7, 8);
        const long double exact = gaunt::exact::RoundToLongDouble(gaunt::exact::ExactGaunt(1, 5, -2, 7, 8));
        const long double rounded = gaunt::correctly_rounded::Coefficient(1, 5, -2, 7, 8);
        const long double stored = table(1, 5, -2, 7, 8);
        std::printf("GauntTables %s: recursion %.19Le, exact %.19Le, table %.19Le\n", GAUNT_TABLES_VERSION, recursion,
                    exact, stored);

        const bool same_as_table = stored == recursion;
        const bool accurate = std::fabs(recursion - exact) <= 1e-12L * std::fabs(exact) && rounded == exact;
        const bool odd_degree_is_zero = table(1, 5, -2, 7, 7) == 0.0L;
        return same_as_table && accurate && odd_degree_is_zero ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "use_gaunt_tables: %s\n", error.what());
        return 1;
    }
}
