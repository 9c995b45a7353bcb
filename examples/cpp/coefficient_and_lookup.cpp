// One Gaunt coefficient through the C API, then the same coefficient read by
// the header-only C++ reader from a table set of N = 5 in the folder given as
// argument (written first when it is not there).
//
//   c++ -std=c++20 coefficient_and_lookup.cpp $(pkg-config --cflags --libs gaunt-tables) -o coefficient_and_lookup
//   ./coefficient_and_lookup tables-5
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <gaunt_tables/gaunt_tables.h>
#include <gaunt_tables_reader.hpp>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    long double a = 0;
    if (gaunt_coefficient(1, 5, -2, 4, 5, GAUNT_CORRECTLY_ROUNDED, &a) != GAUNT_SUCCESS) {
        std::fprintf(stderr, "gaunt_coefficient: %s\n", gaunt_last_error());
        return 1;
    }
    std::printf("a(1,5,-2,4,5) = %.19Le\n", a);

    const std::filesystem::path folder = argv[1];
    if (!std::filesystem::exists(folder / "Vorlane_5_5.dat") &&
        gaunt_write_tables(5, argv[1], GAUNT_CORRECTLY_ROUNDED, nullptr, nullptr) != GAUNT_SUCCESS) {
        std::fprintf(stderr, "gaunt_write_tables: %s\n", gaunt_last_error());
        return 1;
    }
    try {
        // The table of n = 5: its coefficient file and the position file that indexes it.
        const gaunt_tables::TableReader table(5, 5, folder / "Vorlane_5_5.dat", folder / "Tessaly_5_5.dat");
        std::printf("from the table = %.19Le\n", table(1, 5, -2, 4, 5));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
