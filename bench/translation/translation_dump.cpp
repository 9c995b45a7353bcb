// Prints a sample of translation coefficients with all their digits, for
// bench/translation/accuracy.py to compare with 100-digit values.
//   translation_dump N kd theta phi outgoing|regular count seed matrix|single
// Each line: m n mu nu Re(A) Im(A) Re(B) Im(B). "matrix" takes the elements
// from the whole matrices of order N (the path of TranslationMatrices),
// "single" computes each pair alone (for orders whose matrices take long).
// The sample: the corners n = nu = N, m, mu = +-N, then `count` elements
// drawn with the given seed.
#include <gaunt/translation/translation.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace tr = gaunt::translation;

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: %s N kd theta phi outgoing|regular count seed matrix|single\n", argv[0]);
        return 2;
    }
    const int N = std::atoi(argv[1]);
    const tr::Displacement d{std::strtold(argv[2], nullptr), std::strtold(argv[3], nullptr),
                             std::strtold(argv[4], nullptr)};
    const tr::Wave w = std::strcmp(argv[5], "regular") == 0 ? tr::Wave::Regular : tr::Wave::Outgoing;
    const int count = std::atoi(argv[6]);
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[7])));
    const bool matrix = std::strcmp(argv[8], "matrix") == 0;

    struct Element {
        int m, n, mu, nu;
    };
    std::vector<Element> sample;
    for (int m : {-N, N})
        for (int mu : {-N, N}) sample.push_back({m, N, mu, N});
    std::uniform_int_distribution<int> degree(1, N);
    for (int i = 0; i < count; ++i) {
        const int n = degree(random), nu = degree(random);
        const int m = std::uniform_int_distribution<int>(-n, n)(random);
        const int mu = std::uniform_int_distribution<int>(-nu, nu)(random);
        sample.push_back({m, n, mu, nu});
    }
    try {
        const auto size = static_cast<std::size_t>(tr::MatrixSize(N));
        std::vector<tr::Complex> A, B;
        if (matrix) {
            A.resize(size * size);
            B.resize(size * size);
            tr::Options o;
            o.wave = w;
            tr::Matrices(tr::Plan(N), {&d, 1}, o, A, B);
        }
        for (const Element& e : sample) {
            tr::Pair pair;
            if (matrix) {
                const std::size_t at = static_cast<std::size_t>(tr::MatrixIndex(e.n, e.m)) * size +
                                       static_cast<std::size_t>(tr::MatrixIndex(e.nu, e.mu));
                pair = {A[at], B[at]};
            } else {
                pair = tr::Coefficients(e.m, e.n, e.mu, e.nu, d, w);
            }
            std::printf("%d %d %d %d %.21Le %.21Le %.21Le %.21Le\n", e.m, e.n, e.mu, e.nu, pair.A.real(), pair.A.imag(),
                        pair.B.real(), pair.B.imag());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "translation_dump: %s\n", e.what());
        return 1;
    }
    return 0;
}
