// A yardstick process for gaunt-tables: writes the coefficient table (N, n)
// with the values from GSL's 3j symbols instead of the recursion, in the
// same record order and the same 10-byte layout, so that the two programs
// can be timed side by side as whole processes.
//
//   bench_gsl_table_writer N n FILE     one table
//   bench_gsl_table_writer N all DIR    the tables n = 1 .. N, as
//                                       DIR/Vorlane_<N>_<n>.dat
// The file must not exist yet.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gaunt/kernel/extended_record.h>
#include "gsl_gaunt.h"

using gaunt::kernel::kExtendedRecordSize;
using gaunt::kernel::EncodeExtended;

namespace {

bool WriteTable(int N, int n, const std::string& file, const std::vector<double>& lnFactorial) {
    const auto entries = benchsupport::TableEntries(N, n);
    std::vector<unsigned char> bytes(entries.size() * kExtendedRecordSize);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EncodeExtended(static_cast<long double>(benchsupport::GauntFrom3j(entries[i], lnFactorial)),
                       bytes.data() + i * kExtendedRecordSize);

    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "bench_gsl_table_writer: cannot create %s: %s\n", file.c_str(), std::strerror(errno));
        return false;
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written <= 0) {
            std::fprintf(stderr, "bench_gsl_table_writer: cannot write %s: %s\n", file.c_str(), std::strerror(errno));
            ::close(fd);
            return false;
        }
        at += static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) {
        std::fprintf(stderr, "bench_gsl_table_writer: cannot close %s: %s\n", file.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_gsl_table_writer N n FILE | bench_gsl_table_writer N all DIR\n");
        return 2;
    }
    const int N = std::atoi(argv[1]);
    if (N < 1 || N > 20) {
        std::fprintf(stderr, "bench_gsl_table_writer: N must lie in 1 .. 20\n");
        return 2;
    }
    const std::vector<double> lnFactorial = benchsupport::LnFactorials();
    if (std::string(argv[2]) == "all") {
        for (int n = 1; n <= N; ++n) {
            const std::string file =
                std::string(argv[3]) + "/Vorlane_" + std::to_string(N) + "_" + std::to_string(n) + ".dat";
            if (!WriteTable(N, n, file, lnFactorial)) return 1;
        }
        return 0;
    }
    const int n = std::atoi(argv[2]);
    if (n < 1 || n > N) {
        std::fprintf(stderr, "bench_gsl_table_writer: n must lie in 1 .. N\n");
        return 2;
    }
    return WriteTable(N, n, argv[3], lnFactorial) ? 0 : 1;
}
