// The C++ table reader itself, for the Fortran test program: the reference
// its look-ups through the Fortran module are compared with. The file names
// are spelled out here as the file format gives them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gaunt_tables_reader.hpp"

namespace {

std::vector<std::unique_ptr<gaunt_tables::TableReader>> readers;

}  // namespace

// Reads the set of N in folder; 0 on success.
extern "C" int probe_open(const char* folder, int N) {
    try {
        readers.clear();
        const std::filesystem::path dir = folder;
        for (int n = 1; n <= N; ++n) {
            const std::string suffix = std::to_string(N) + "_" + std::to_string(n) + ".dat";
            readers.push_back(std::make_unique<gaunt_tables::TableReader>(N, n, dir / ("Vorlane_" + suffix),
                                                                          dir / ("Tessaly_" + suffix)));
        }
        return 0;
    } catch (...) { return 1; }
}

// a(m,n,mu,nu,p) from the reader of n (indices inside the set only).
extern "C" long double probe_lookup(int m, int n, int mu, int nu, int p) {
    return (*readers[static_cast<std::size_t>(n - 1)])(m, n, mu, nu, p);
}
