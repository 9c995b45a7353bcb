// The translation library's side of translation_bench.py: the whole matrix
// pair A, B of one translation at order N (plain normalisation, outgoing
// waves, the default method) as a whole process, into memory allocated once, and the
// same line as bench_gsl_translation prints:
//   N <N> coefficients <C> nonfinite <F> checksum <sum of |A|+|B| over the finite ones>
//
//   bench_translation_matrix N [KD THETA PHI]     (default 5 1.5 0.4375)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include <gaunt/translation/translation.h>

namespace tr = gaunt::translation;

int main(int argc, char** argv) {
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: bench_translation_matrix N [KD THETA PHI]\n");
        return 2;
    }
    tr::Displacement d{5.0L, 1.5L, 0.4375L};
    if (argc == 5) d = {std::strtold(argv[2], nullptr), std::strtold(argv[3], nullptr), std::strtold(argv[4], nullptr)};
    try {
        const tr::Plan plan(std::atoi(argv[1]));
        std::vector<tr::Complex> A(plan.Rows() * plan.Columns()), B(A.size());
        tr::Matrices(plan, {&d, 1}, tr::Options{}, A, B);
        long coefficients = 0, nonfinite = 0;
        long double checksum = 0;
        for (const auto* matrix : {&A, &B})
            for (const tr::Complex& z : *matrix) {
                ++coefficients;
                if (std::isfinite(z.real()) && std::isfinite(z.imag()))
                    checksum += std::abs(z);
                else
                    ++nonfinite;
            }
        std::printf("N %d coefficients %ld nonfinite %ld checksum %.17Lg\n", plan.RowOrder(), coefficients, nonfinite,
                    checksum);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_translation_matrix: %s\n", e.what());
        return 1;
    }
    return 0;
}
