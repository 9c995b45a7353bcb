#pragma once
// Test helper: a correctly rounded coefficient file built straight from the
// independent exact reference, group by group in the file's record order.
#include <filesystem>
#include <fstream>
#include <vector>

#include <gaunt/exact/exact_gaunt.h>
#include "extended_records.h"
#include <gaunt/positions/position_layout.h>

using gaunt::exact::ExactGauntGroupRounded;

namespace cli_test {

// The exact reference's records of the table (N, n), in file order.
inline std::vector<long double> ExactReferenceValues(int N, int n) {
    std::vector<long double> values;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu)
                for (const long double value :
                     ExactGauntGroupRounded(m, n, mu, nu, gaunt::positions::GroupBound(m, n, mu, nu)))
                    values.push_back(value);
    return values;
}

inline std::vector<unsigned char> ExactReferenceRecords(int N, int n) {
    return RecordBytes(ExactReferenceValues(N, n));
}

inline void WriteExactReferenceCoefficients(int N, int n, const std::filesystem::path& file) {
    const std::vector<unsigned char> bytes = ExactReferenceRecords(N, n);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace cli_test
