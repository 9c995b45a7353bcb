// Compiled as C++17 (see CMakeLists.txt): the reader header must not need
// anything newer, since scattering codes include it in their own builds.
#include <filesystem>

#include "gaunt_tables_reader.hpp"

static_assert(__cplusplus == 201703L, "this unit checks the reader under C++17");

namespace readertest {

long double ReadThroughCxx17(const std::filesystem::path& coefficients, const std::filesystem::path& positionFile,
                             int m, int n, int mu, int nu, int p) {
    const gaunt_tables::TableReader table(1, 1, coefficients, positionFile);
    return table(m, n, mu, nu, p);
}

}  // namespace readertest
