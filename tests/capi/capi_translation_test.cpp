// The C API's translation coefficients and b, bhat: the libraries' values
// bit for bit in caller memory (padding zero), matrices of one and of many
// translations, and each refusal with its status and message.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include <gaunt/translation/translation.h>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt_tables/gaunt_tables.h>

namespace {

namespace tr = gaunt::translation;

// A complex slot as its two long double slots would hold the value: 10
// bytes of each part, then zeros.
bool SameSlot(const gaunt_complex& slot, const tr::Complex& value) {
    // The comparison is on raw bytes, so +0 and -0 differ, and bytes 10 to 15 and 26 to 31 must be
    // zero in the caller's slot. The zeroed array supplies those expected bytes. Copying 16 bytes
    // instead of 10 would bring in the padding of the local long doubles, whose contents are not
    // defined.
    unsigned char want[32] = {};
    const long double re = value.real(), im = value.imag();
    std::memcpy(want, &re, 10);
    std::memcpy(want + 16, &im, 10);
    return std::memcmp(&slot, want, sizeof want) == 0;
}

// Fills the slots with 0xA5 because a new vector may already be zero. Padding that a call leaves
// unwritten then fails SameSlot instead of passing by luck.
std::vector<gaunt_complex> Garbage(std::size_t count) {
    std::vector<gaunt_complex> values(count);
    std::memset(static_cast<void*>(values.data()), 0xA5, count * sizeof(gaunt_complex));
    return values;
}

TEST(CApiTranslation, PairsAreTheLibrarys) {
    struct Case {
        int m, n, mu, nu;
        tr::Displacement d;
        int wave, normalization;
    };
    // Both waves and both normalizations appear, along with theta = 0, a negative phi and one pair
    // of degree 100. The wave and normalization must be one of the named constants, since the
    // conversions below turn any other value into Regular or Xu without complaint.
    const Case cases[] = {
        {0, 1, 1, 2, {1.75L, 0.875L, 0.5L}, GAUNT_OUTGOING, GAUNT_PLAIN},
        {-1, 2, 1, 1, {1.75L, 0.875L, 0.5L}, GAUNT_REGULAR, GAUNT_XU},
        {1, 3, -1, 2, {20.0L, 0.0L, -3.25L}, GAUNT_OUTGOING, GAUNT_XU},
        {-100, 100, 100, 100, {5.0L, 1.5L, 0.4375L}, GAUNT_OUTGOING, GAUNT_PLAIN},
    };
    for (const Case& c : cases) {
        const tr::Pair want = tr::Coefficients(
            c.m, c.n, c.mu, c.nu, c.d, c.wave == GAUNT_OUTGOING ? tr::Wave::Outgoing : tr::Wave::Regular,
            c.normalization == GAUNT_PLAIN ? tr::Normalization::Plain : tr::Normalization::Xu);
        // New garbage for each case, so a result left over from the previous one cannot satisfy
        // the comparison.
        std::vector<gaunt_complex> out = Garbage(2);
        // A failed call ends the test here, since comparing the slots would only report the
        // garbage on top of the real error.
        ASSERT_EQ(gaunt_translation(c.m, c.n, c.mu, c.nu, c.d.kd, c.d.theta, c.d.phi, c.wave, c.normalization, &out[0],
                                    &out[1]),
                  GAUNT_SUCCESS)
            << gaunt_last_error();
        EXPECT_TRUE(SameSlot(out[0], want.A)) << c.m << " " << c.n << " " << c.mu << " " << c.nu;
        EXPECT_TRUE(SameSlot(out[1], want.B)) << c.m << " " << c.n << " " << c.mu << " " << c.nu;
    }
}

TEST(CApiTranslation, MatricesOfOneAndOfManyTranslations) {
    const int N = 3;
    std::size_t size = 0;
    ASSERT_EQ(gaunt_translation_size(N, &size), GAUNT_SUCCESS);
    // Degrees 1 to 3 have 2n + 1 orders each, 3 + 5 + 7 = 15, which is N(N + 2). Each matrix is
    // therefore 15 by 15, or 225 elements.
    ASSERT_EQ(size, 15u);
    const tr::IndexCoefficients c(N);
    const std::vector<tr::Displacement> ds = {{0.5L, 0.0L, 0.25L}, {3.0L, 1.25L, -2.0L}, {40.0L, 3.0L, 0.0L}};
    // The call for many translations takes kd, theta and phi as three parallel arrays, so entry t
    // of each must come from the same displacement.
    std::vector<long double> kd, theta, phi;
    for (const tr::Displacement& d : ds) {
        kd.push_back(d.kd);
        theta.push_back(d.theta);
        phi.push_back(d.phi);
    }
    // Each buffer holds three matrices back to back, 675 elements, with translation t starting at
    // t * 225. The size passed to the call counts the whole buffer, not one matrix.
    std::vector<gaunt_complex> A = Garbage(3 * size * size), B = Garbage(3 * size * size);
    ASSERT_EQ(gaunt_translation_matrices_many(N, 3, kd.data(), theta.data(), phi.data(), GAUNT_REGULAR, GAUNT_XU, 2,
                                              A.data(), B.data(), A.size()),
              GAUNT_SUCCESS)
        << gaunt_last_error();
    for (std::size_t t = 0; t < ds.size(); ++t) {
        // The index coefficients depend on N alone, so one object serves all three displacements.
        // The single call and the call for many are both held to this result, which also makes
        // them equal to each other bit for bit.
        const tr::Matrices want = tr::TranslationMatrices(c, ds[t], tr::Wave::Regular, tr::Normalization::Xu);
        std::vector<gaunt_complex> a = Garbage(size * size), b = Garbage(size * size);
        ASSERT_EQ(gaunt_translation_matrices(N, ds[t].kd, ds[t].theta, ds[t].phi, GAUNT_REGULAR, GAUNT_XU, a.data(),
                                             b.data(), a.size()),
                  GAUNT_SUCCESS)
            << gaunt_last_error();
        for (std::size_t i = 0; i < size * size; ++i) {
            ASSERT_TRUE(SameSlot(a[i], want.A[i]) && SameSlot(b[i], want.B[i]))
                << "translation " << t << " element " << i;
            ASSERT_TRUE(SameSlot(A[t * size * size + i], want.A[i]) && SameSlot(B[t * size * size + i], want.B[i]))
                << "translation " << t << " of many, element " << i;
        }
    }
    // Row n(n+1)+m-1, column nu(nu+1)+mu-1: (n, m) = (2, -1), (nu, mu) = (1, 1).
    gaunt_complex pairA, pairB;
    // The displacement repeats ds[1], so the pair can be set against an element of the second
    // translation in A.
    ASSERT_EQ(gaunt_translation(-1, 2, 1, 1, 3.0L, 1.25L, -2.0L, GAUNT_REGULAR, GAUNT_XU, &pairA, &pairB),
              GAUNT_SUCCESS);
    // Matrices are stored row by row. Row 2 * 3 - 1 - 1 = 4 and column 1 * 2 + 1 - 1 = 2 give 225
    // + 4 * 15 + 2 = 287.
    const std::complex<long double> element = A[size * size + 4 * size + 2];
    // The bound is relative, about 90 times the spacing of 80-bit long doubles at 1 (1.08e-19).
    // Unlike the checks above, this one lets the pair and the matrix element differ in their last
    // bits.
    EXPECT_LE(std::abs(element - pairA), 1e-17L * std::abs(pairA));
}

TEST(CApiTranslation, SecondCoefficientIsTheEvaluators) {
    const int cases[][5] = {{-1, 1, 1, 1, 0}, {0, 1, 1, 2, 1}, {2, 5, -1, 4, 5}, {0, 2, 0, 1, 2}};
    for (const auto& i : cases) {
        // Starting at -1 keeps an output that was never written from passing as a coefficient of
        // zero.
        long double b = -1, bhat = -1;
        ASSERT_EQ(gaunt_coefficient_b(i[0], i[1], i[2], i[3], i[4], &b), GAUNT_SUCCESS) << gaunt_last_error();
        ASSERT_EQ(gaunt_coefficient_b_hat(i[0], i[1], i[2], i[3], i[4], &bhat), GAUNT_SUCCESS) << gaunt_last_error();
        const long double wantB = gaunt::correctly_rounded::CoefficientB(i[0], i[1], i[2], i[3], i[4]);
        const long double wantBHat = gaunt::correctly_rounded::CoefficientBHat(i[0], i[1], i[2], i[3], i[4]);
        // Only the 10 value bytes are compared, as the other bytes of these local variables are
        // padding without defined contents.
        EXPECT_EQ(std::memcmp(&b, &wantB, 10), 0);
        EXPECT_EQ(std::memcmp(&bhat, &wantBHat, 10), 0);
    }
}

TEST(CApiTranslation, StatusAndMessageOfEachRefusal) {
    gaunt_complex a, b;
    // Room for exactly one pair of matrices of order 3, so a request for two translations is
    // refused for its size.
    std::vector<gaunt_complex> A(15 * 15), B(15 * 15);
    const long double kd = 1, theta = 1, phi = 1;
    long double value;
    std::size_t size;
    // The calls run while the array below is being built, so by the time the loop starts the last
    // error belongs to the final case. The loop therefore compares statuses and uses the message
    // as a label.
    struct Case {
        int status;
        std::string message;
        int result;
    };
    // A degree or N of 215 gives GAUNT_DEGREE_TOO_LARGE, while N = 0 is an invalid argument. In
    // the case with kd = 1e-20 the degrees add up to 400, and an outgoing function of that degree
    // grows like kd to the power -401, around 1e8020 before its other factors, far above the long
    // double limit near 1e4932.
    const Case cases[] = {
        {GAUNT_INVALID_ARGUMENT, "kd = 0", gaunt_translation(0, 1, 1, 2, 0, 1, 1, 0, 0, &a, &b)},
        {GAUNT_INVALID_ARGUMENT, "theta = -0.5", gaunt_translation(0, 1, 1, 2, 1, -0.5L, 1, 0, 0, &a, &b)},
        {GAUNT_INVALID_ARGUMENT, "order mu = 3 exceeds the degree nu = 2",
         gaunt_translation(0, 1, 3, 2, 1, 1, 1, 0, 0, &a, &b)},
        {GAUNT_DEGREE_TOO_LARGE, "degree n = 215 is above the largest order 214",
         gaunt_translation(0, 215, 0, 2, 1, 1, 1, 0, 0, &a, &b)},
        // An outgoing wave beyond the extended range: an argument, not a failure.
        {GAUNT_INVALID_ARGUMENT, "needs kd of at least about",
         gaunt_translation(0, 200, 0, 200, 1e-20L, 1, 1, GAUNT_OUTGOING, GAUNT_PLAIN, &a, &b)},
        {GAUNT_INVALID_ARGUMENT, "wave = 2 is neither GAUNT_OUTGOING (0) nor GAUNT_REGULAR (1)",
         gaunt_translation(0, 1, 1, 2, 1, 1, 1, 2, 0, &a, &b)},
        {GAUNT_INVALID_ARGUMENT, "normalization = -1 is neither GAUNT_PLAIN (0) nor GAUNT_XU (1)",
         gaunt_translation(0, 1, 1, 2, 1, 1, 1, 0, -1, &a, &b)},
        {GAUNT_INVALID_ARGUMENT, "B is a null pointer", gaunt_translation(0, 1, 1, 2, 1, 1, 1, 0, 0, &a, nullptr)},
        {GAUNT_INVALID_ARGUMENT, "N = 0 is out of range: the matrix order needs 1 <= N <= 214",
         gaunt_translation_size(0, &size)},
        {GAUNT_DEGREE_TOO_LARGE, "N = 215 is out of range",
         gaunt_translation_matrices(215, 1, 1, 1, 0, 0, A.data(), B.data(), A.size())},
        {GAUNT_INVALID_ARGUMENT, "the buffer holds 224 elements, each matrix has 225",
         gaunt_translation_matrices(3, 1, 1, 1, 0, 0, A.data(), B.data(), 224)},
        {GAUNT_INVALID_ARGUMENT, "the buffer holds 225 elements, 2 translations of order 3 have 225 each",
         gaunt_translation_matrices_many(3, 2, &kd, &theta, &phi, 0, 0, 0, A.data(), B.data(), A.size())},
        {GAUNT_INVALID_ARGUMENT, "kd = 0",
         [&] {
             // Only the second kd is zero, so the refusal shows that entries after the first are
             // checked too. The buffers hold the full 2 * 225 elements, which rules out their size
             // as the cause. The lambda is called on the spot and keeps its arrays alive for the
             // call.
             const long double kds[] = {1, 0}, thetas[] = {1, 1}, phis[] = {1, 1};
             std::vector<gaunt_complex> AA(2 * 225), BB(2 * 225);
             return gaunt_translation_matrices_many(3, 2, kds, thetas, phis, 0, 0, 0, AA.data(), BB.data(), AA.size());
         }()},
        {GAUNT_INVALID_ARGUMENT, "mu", gaunt_coefficient_b(0, 1, 2, 1, 0, &value)},
        {GAUNT_DEGREE_TOO_LARGE, "1001", gaunt_coefficient_b_hat(0, 1001, 0, 1, 1000, &value)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A mismatch does not stop the loop, so one run reports every wrong status.
        EXPECT_EQ(c.result, c.status);
    }
    // Each message, by calling again right before reading it.
    EXPECT_EQ(gaunt_translation(0, 1, 1, 2, 0, 1, 1, 0, 0, &a, &b), GAUNT_INVALID_ARGUMENT);
    // The search is for a part of the text, so the wording around it can change without failing
    // the test.
    EXPECT_NE(std::string(gaunt_last_error()).find("kd = 0"), std::string::npos) << gaunt_last_error();
    EXPECT_EQ(gaunt_translation(0, 215, 0, 2, 1, 1, 1, 0, 0, &a, &b), GAUNT_DEGREE_TOO_LARGE);
    EXPECT_NE(std::string(gaunt_last_error()).find("degree n = 215"), std::string::npos) << gaunt_last_error();
    // The vectors do hold 225 elements, and only the stated count is one short, so the refusal
    // must come from that argument.
    EXPECT_EQ(gaunt_translation_matrices(3, 1, 1, 1, 0, 0, A.data(), B.data(), 224), GAUNT_INVALID_ARGUMENT);
    EXPECT_NE(std::string(gaunt_last_error()).find("the buffer holds 224 elements, each matrix has 225"),
              std::string::npos)
        << gaunt_last_error();
    EXPECT_EQ(gaunt_translation(0, 1, 1, 2, 1, 1, 1, 2, 0, &a, &b), GAUNT_INVALID_ARGUMENT);
    EXPECT_NE(std::string(gaunt_last_error()).find("wave = 2 is neither"), std::string::npos) << gaunt_last_error();
}

}  // namespace
