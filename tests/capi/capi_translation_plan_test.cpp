// The C API's translation plans: the library's values bit for bit in caller
// memory (padding zero), the double variants and their refusals, apply, the
// bytes of a request and the refusal of one too large, a stop callback,
// and each misuse of a handle or a code with its status and message.
#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include <gaunt/translation/translation.h>

#include <gaunt_tables/gaunt_tables.h>

namespace {

namespace tr = gaunt::translation;

// Compares all 32 bytes of a slot: the 10 value bytes of the real part at offset 0, those of the
// imaginary part at offset 16, and zeros in the six bytes after each. Unlike ==, this also tells
// -0 from +0 and notices padding that was never cleared.
bool SameSlot(const gaunt_complex& slot, const tr::Complex& value) {
    unsigned char want[32] = {};
    const long double re = value.real(), im = value.imag();
    std::memcpy(want, &re, 10);
    std::memcpy(want + 16, &im, 10);
    return std::memcmp(&slot, want, sizeof want) == 0;
}

// Fills every byte with 0xA5, so an element or padding byte that the library leaves unwritten
// shows up in SameSlot.
template <class T>
std::vector<T> Garbage(std::size_t count) {
    std::vector<T> values(count);
    std::memset(static_cast<void*>(values.data()), 0xA5, count * sizeof(T));
    return values;
}

// Searches the message of the latest failed call. A success does not clear that message, so the
// call under test must be the last one to fail before this is asked, or an older text could match.
bool Says(const std::string& part) { return std::string(gaunt_last_error()).find(part) != std::string::npos; }

// Gives each test a fresh plan for degrees up to 4 in the rows and up to 3 in the columns, with
// two displacements to translate by. Tests compare what the C functions write with a tr::Plan of
// the same size.
class CApiPlan : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs; plan is then still
        // null, which the free function accepts.
        ASSERT_EQ(gaunt_translation_plan_create(4, 3, &plan), GAUNT_SUCCESS) << gaunt_last_error();
    }
    void TearDown() override { gaunt_translation_plan_free(plan); }
    gaunt_translation_plan* plan = nullptr;
    // Entry i of the three arrays together forms displacement i. The second has theta = 0 and so
    // lies on the polar axis.
    const long double kd[2] = {2.5L, 0.75L}, theta[2] = {1.1L, 0.0L}, phi[2] = {0.4L, -2.0L};
    // A degree n has 2n + 1 orders, so degrees 1 to N give N(N + 2) entries: 4 * 6 = 24 rows and 3
    // * 5 = 15 columns.
    static constexpr std::size_t R = 24, C = 15;
};

// The bounded variants: the same matrices and the library's report of each
// translation, in long double and in double; a null report is refused.
TEST_F(CApiPlan, BoundedMatricesReportTheLibrarysBound) {
    const tr::Plan library(4, 3);
    // Only the normalization is set, so the comparison relies on the defaults of tr::Options
    // agreeing with the wave, method and accuracy that the C calls below name.
    tr::Options o;
    o.normalization = tr::Normalization::Orthonormal;
    const std::vector<tr::Displacement> ds{{kd[0], theta[0], phi[0]}, {kd[1], theta[1], phi[1]}};
    // One matrix takes 24 * 15 = 360 elements, so two translations need 720 in each of A and B.
    std::vector<tr::Complex> wantA(2 * R * C), wantB(2 * R * C);
    long double want[2] = {};
    tr::Matrices(library, ds, o, wantA, wantB, want);
    // A bound of zero would make the tolerance further down zero as well, and the comparisons of
    // reports would say little.
    ASSERT_GT(want[0], 0.0L);
    std::vector<gaunt_complex> A = Garbage<gaunt_complex>(2 * R * C), B = Garbage<gaunt_complex>(2 * R * C);
    // Starts at a value that cannot equal the positive bound expected, so a report left unwritten
    // fails the test.
    long double report[2] = {-1.0L, -1.0L};
    ASSERT_EQ(gaunt_translation_plan_matrices_bounded(plan, 2, kd, theta, phi, GAUNT_OUTGOING, GAUNT_ORTHONORMAL,
                                                      GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST, 1, A.data(), B.data(),
                                                      A.size(), report, nullptr, nullptr),
              GAUNT_SUCCESS)
        << gaunt_last_error();
    // Elements 0 to 359 belong to the first displacement and 360 to 719 to the second, so this
    // also checks the order of the translations.
    for (std::size_t k = 0; k < A.size(); ++k) ASSERT_TRUE(SameSlot(A[k], wantA[k]) && SameSlot(B[k], wantB[k])) << k;
    EXPECT_EQ(report[0], want[0]);
    EXPECT_EQ(report[1], want[1]);
    std::vector<gaunt_complex_double> a(2 * R * C), b(2 * R * C);
    long double doubleReport[2] = {-1.0L, -1.0L};
    ASSERT_EQ(gaunt_translation_plan_matrices_double_bounded(plan, 2, kd, theta, phi, GAUNT_OUTGOING, GAUNT_ORTHONORMAL,
                                                             GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST, 1, a.data(),
                                                             b.data(), a.size(), doubleReport, nullptr, nullptr),
              GAUNT_SUCCESS)
        << gaunt_last_error();
    // EXPECT_NEAR takes doubles, so both long double values are rounded on the way in; that is far
    // below the relative tolerance of 1e-6.
    EXPECT_NEAR(doubleReport[0], want[0], 1e-6L * want[0]);
    EXPECT_EQ(gaunt_translation_plan_matrices_bounded(plan, 2, kd, theta, phi, GAUNT_OUTGOING, GAUNT_ORTHONORMAL,
                                                      GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST, 1, A.data(), B.data(),
                                                      A.size(), nullptr, nullptr, nullptr),
              GAUNT_INVALID_ARGUMENT);
    EXPECT_TRUE(Says("largest_bound")) << gaunt_last_error();
    // Blocks of rows: the largest of their reports is the whole matrices'.
    long double largest = 0.0L;
    // The ranges are half-open and cover the 24 rows once each, in blocks of 8, 7 and 9 rows. A
    // gap could miss the row with the largest bound.
    for (const auto& [first, end] : {std::pair<std::size_t, std::size_t>{0, 8}, {8, 15}, {15, R}}) {
        // Each buffer is sized for its block alone, for example 8 * 15 = 120 elements for the
        // first. These names hide the double matrices declared above.
        std::vector<gaunt_complex> a((end - first) * C), b(a.size());
        std::vector<gaunt_complex_double> ad(a.size()), bd(a.size());
        long double bound = -1.0L, boundDouble = -1.0L;
        ASSERT_EQ(gaunt_translation_plan_rows_bounded(plan, kd[0], theta[0], phi[0], GAUNT_OUTGOING, GAUNT_ORTHONORMAL,
                                                      GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST, first, end, a.data(),
                                                      b.data(), a.size(), &bound, nullptr, nullptr),
                  GAUNT_SUCCESS)
            << gaunt_last_error();
        ASSERT_EQ(gaunt_translation_plan_rows_double_bounded(
                      plan, kd[0], theta[0], phi[0], GAUNT_OUTGOING, GAUNT_ORTHONORMAL, GAUNT_METHOD_FAST,
                      GAUNT_ACCURACY_FAST, first, end, ad.data(), bd.data(), ad.size(), &boundDouble, nullptr, nullptr),
                  GAUNT_SUCCESS)
            << gaunt_last_error();
        // For rows the two precisions must report the same bound exactly, with no tolerance.
        EXPECT_EQ(bound, boundDouble);
        largest = std::max(largest, bound);
    }
    // A maximum over rows does not depend on how the rows are split, so the comparison is exact. A
    // bound that depended on the block's limits would fail here.
    EXPECT_EQ(largest, want[0]);
}

TEST_F(CApiPlan, ShapeAndMatricesAreTheLibrarys) {
    std::size_t rows = 0, columns = 0;
    ASSERT_EQ(gaunt_translation_plan_shape(plan, &rows, &columns), GAUNT_SUCCESS);
    EXPECT_EQ(rows, R);
    EXPECT_EQ(columns, C);
    const tr::Plan library(4, 3);
    for (int normalization : {GAUNT_PLAIN, GAUNT_XU, GAUNT_ORTHONORMAL})
        for (int method : {GAUNT_METHOD_FAST, GAUNT_METHOD_DIRECT}) {
            std::vector<gaunt_complex> A = Garbage<gaunt_complex>(2 * R * C), B = Garbage<gaunt_complex>(2 * R * C);
            ASSERT_EQ(
                gaunt_translation_plan_matrices(plan, 2, kd, theta, phi, GAUNT_OUTGOING, normalization, method,
                                                GAUNT_ACCURACY_FAST, 2, A.data(), B.data(), A.size(), nullptr, nullptr),
                GAUNT_SUCCESS)
                << gaunt_last_error();
            tr::Options o;
            // The cast needs the C codes and the library's enumerators to have the same numbers;
            // changing the order of one list alone would compare different normalizations. The
            // method is translated by name and has no such tie.
            o.normalization = static_cast<tr::Normalization>(normalization);
            o.method = method == GAUNT_METHOD_FAST ? tr::Method::Fast : tr::Method::Direct;
            const std::vector<tr::Displacement> ds{{kd[0], theta[0], phi[0]}, {kd[1], theta[1], phi[1]}};
            std::vector<tr::Complex> wantA(2 * R * C), wantB(2 * R * C);
            tr::Matrices(library, ds, o, wantA, wantB);
            for (std::size_t k = 0; k < A.size(); ++k)
                ASSERT_TRUE(SameSlot(A[k], wantA[k]) && SameSlot(B[k], wantB[k])) << k;
            // A block of rows is the same rows, in long double and in double.
            std::vector<gaunt_complex> a = Garbage<gaunt_complex>(3 * C), b = a;
            // Rows 20 to 22 of the second displacement; the end, 23, is not included, so the
            // buffers hold 3 * 15 = 45 elements.
            ASSERT_EQ(gaunt_translation_plan_rows(plan, kd[1], theta[1], phi[1], GAUNT_OUTGOING, normalization, method,
                                                  GAUNT_ACCURACY_FAST, 20, 23, a.data(), b.data(), a.size(), nullptr,
                                                  nullptr),
                      GAUNT_SUCCESS)
                << gaunt_last_error();
            std::vector<gaunt_complex_double> ad(3 * C), bd(3 * C);
            ASSERT_EQ(gaunt_translation_plan_rows_double(plan, kd[1], theta[1], phi[1], GAUNT_OUTGOING, normalization,
                                                         method, GAUNT_ACCURACY_FAST, 20, 23, ad.data(), bd.data(),
                                                         ad.size(), nullptr, nullptr),
                      GAUNT_SUCCESS)
                << gaunt_last_error();
            for (std::size_t k = 0; k < a.size(); ++k) {
                // R * C = 360 skips the first translation and 20 * C = 300 the rows before the
                // block, so k = 0 meets element 660 and k = 44 element 704.
                ASSERT_TRUE(SameSlot(a[k], wantA[R * C + 20 * C + k]) && SameSlot(b[k], wantB[R * C + 20 * C + k]));
                // The double result must be the long double element converted at the end; a
                // calculation carried out in double could differ in the last bits.
                ASSERT_EQ(ad[k], tr::ToDouble(wantA[R * C + 20 * C + k]));
            }
        }
}

TEST_F(CApiPlan, ApplyInBothPrecisions) {
    // Each translation has its own input vector of 2 * C = 30 elements and its own result of 2 * R
    // = 48, which makes 60 and 96 for the two.
    std::vector<gaunt_complex> x(2 * 2 * C), y(2 * 2 * R);
    std::vector<gaunt_complex_double> xd(x.size()), yd(y.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
        // Multiples of 1/8 and 1/4 of this size are exact in binary, so both precisions start from
        // the same input. For k = 7 the element is (0.875, 0.5).
        xd[k] = {0.125 * static_cast<double>(k), 1.0 - 0.25 * static_cast<double>(k % 5)};
        x[k] = {xd[k].real(), xd[k].imag()};
    }
    ASSERT_EQ(gaunt_translation_plan_apply(plan, 2, kd, theta, phi, GAUNT_REGULAR, GAUNT_ORTHONORMAL,
                                           GAUNT_METHOD_DIRECT, GAUNT_ACCURACY_FAST, 1, 1, x.data(), x.size(), y.data(),
                                           y.size(), nullptr, nullptr),
              GAUNT_SUCCESS)
        << gaunt_last_error();
    // The argument before the vector count is 2 here and 1 in the call above. Both results are
    // held to the same library values, so it must not affect them.
    ASSERT_EQ(gaunt_translation_plan_apply_double(plan, 2, kd, theta, phi, GAUNT_REGULAR, GAUNT_ORTHONORMAL,
                                                  GAUNT_METHOD_DIRECT, GAUNT_ACCURACY_FAST, 2, 1, xd.data(), xd.size(),
                                                  yd.data(), yd.size(), nullptr, nullptr),
              GAUNT_SUCCESS)
        << gaunt_last_error();
    const tr::Plan library(4, 3);
    tr::Options o;
    o.wave = tr::Wave::Regular;
    o.normalization = tr::Normalization::Orthonormal;
    o.method = tr::Method::Direct;
    const std::vector<tr::Displacement> ds{{kd[0], theta[0], phi[0]}, {kd[1], theta[1], phi[1]}};
    std::vector<tr::Complex> want(y.size());
    // The input is copied into the library's element type, so the reference calculation starts
    // from the same numbers as the C call.
    tr::Apply(library, ds, o, 1, std::vector<tr::Complex>(x.begin(), x.end()), want);
    for (std::size_t k = 0; k < y.size(); ++k) {
        ASSERT_TRUE(SameSlot(y[k], want[k])) << k;
        ASSERT_EQ(yd[k], tr::ToDouble(want[k])) << k;
    }
}

TEST_F(CApiPlan, DoubleVariantRefusesNamingTheElement) {
    std::vector<gaunt_complex_double> A(R * C), B(R * C);
    // Near zero the outgoing radial function of degree p grows as kd to the power -(p + 1). With p
    // up to 4 + 3 = 7 that is at least about 1e320, above double's largest value of about 1.8e308
    // but well within the range of long double.
    const long double tiny = 1e-40L;
    EXPECT_EQ(gaunt_translation_plan_matrices_double(plan, 1, &tiny, theta, phi, GAUNT_OUTGOING, GAUNT_PLAIN,
                                                     GAUNT_METHOD_DIRECT, GAUNT_ACCURACY_FAST, 1, A.data(), B.data(),
                                                     A.size(), nullptr, nullptr),
              GAUNT_ARITHMETIC_FAULT);
    // The message must give both the row and the column, so that a caller can find the element
    // that does not fit.
    EXPECT_TRUE(Says("row (n, m) = (") && Says("column (nu, mu) = (") && Says("above double's largest"))
        << gaunt_last_error();
}

// Counts its calls through the caller's pointer and asks to stop by returning a nonzero value.
int StopAtOnce(void* asked) {
    ++*static_cast<int*>(asked);
    return 1;
}

TEST_F(CApiPlan, StopCallbackInterrupts) {
    gaunt_translation_plan* large = nullptr;
    ASSERT_EQ(gaunt_translation_plan_create(20, 20, &large), GAUNT_SUCCESS);
    // Degrees up to 20 give 20 * 22 = 440 rows and as many columns.
    std::vector<gaunt_complex> A(440 * 440), B(440 * 440);
    int asked = 0;
    EXPECT_EQ(
        gaunt_translation_plan_matrices(large, 1, kd, theta, phi, GAUNT_OUTGOING, GAUNT_PLAIN, GAUNT_METHOD_DIRECT,
                                        GAUNT_ACCURACY_FAST, 1, A.data(), B.data(), A.size(), StopAtOnce, &asked),
        GAUNT_INTERRUPTED);
    // After the first request to stop, the callback must not be asked again.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Says("stopped")) << gaunt_last_error();
    // The fixture frees only its own plan. The checks since the creation are EXPECTs, which carry
    // on after a failure, so this line is still reached.
    gaunt_translation_plan_free(large);
}

TEST_F(CApiPlan, BytesOfARequestAndTheRefusalOfOneTooLarge) {
    std::size_t output = 0, working = 0;
    ASSERT_EQ(gaunt_translation_plan_bytes(plan, GAUNT_SINK_MATRICES, 3, 0, GAUNT_METHOD_DIRECT, GAUNT_ACCURACY_FAST, 1,
                                           &output, &working),
              GAUNT_SUCCESS)
        << gaunt_last_error();
    // Three translations of 360 elements in each of two matrices make 2160 elements; at 32 bytes
    // each that is 69120 bytes.
    EXPECT_EQ(output, 3 * R * C * 2 * sizeof(gaunt_complex));
    // The working memory is the library's own affair, so the test asks only that some is reported.
    EXPECT_GT(working, 0u);
    ASSERT_EQ(gaunt_translation_plan_bytes(plan, GAUNT_SINK_APPLY, 2, 7, GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST, 1,
                                           &output, &working),
              GAUNT_SUCCESS);
    // Two translations of seven vectors, each result 48 elements long, make 672 elements or 21504
    // bytes.
    EXPECT_EQ(output, 2 * 7 * 2 * R * sizeof(gaunt_complex));
    gaunt_translation_plan* largest = nullptr;
    ASSERT_EQ(gaunt_translation_plan_create(214, 214, &largest), GAUNT_SUCCESS);
    // 214 * 216 = 46224 rows and columns make about 137 GB for one translation's pair of matrices,
    // and 100000 of them about 1.4e16 bytes. The call only works out sizes, so the test itself
    // needs no such memory.
    EXPECT_EQ(gaunt_translation_plan_bytes(largest, GAUNT_SINK_MATRICES, 100000, 0, GAUNT_METHOD_FAST,
                                           GAUNT_ACCURACY_FAST, 0, &output, &working),
              GAUNT_OUT_OF_MEMORY);
    // The size is expected in output although the call refuses, since the message is searched for
    // that very number.
    EXPECT_TRUE(Says(std::to_string(output) + " of output") && Says("the machine can give")) << gaunt_last_error();
    gaunt_translation_plan_free(largest);
}

TEST_F(CApiPlan, MisuseOfHandlesAndCodes) {
    // Room for one translation, 360 elements in each matrix. The case that asks for two
    // translations with these buffers is refused for that reason.
    std::vector<gaunt_complex> A(R * C), B(R * C);
    std::size_t rows, columns;
    // Everything not passed in is valid, so a refusal can come only from the handle or the code
    // that a case supplies.
    const auto matrices = [&](const gaunt_translation_plan* p, int wave, int normalization, int method, int accuracy) {
        return gaunt_translation_plan_matrices(p, 1, kd, theta, phi, wave, normalization, method, accuracy, 1, A.data(),
                                               B.data(), A.size(), nullptr, nullptr);
    };
    struct Case {
        int result, status;
        const char* message;
    };
    // Handed only to creations that must be refused, so there is no plan to free afterwards.
    gaunt_translation_plan* made = nullptr;
    gaunt_translation_plan* freed = nullptr;
    ASSERT_EQ(gaunt_translation_plan_create(2, 2, &freed), GAUNT_SUCCESS);
    // No later creation in this test succeeds, so no new plan can take the place of the freed
    // handle while it is used below.
    gaunt_translation_plan_free(freed);
    gaunt_translation_plan_free(freed);  // ignored, as is NULL
    gaunt_translation_plan_free(nullptr);
    // Only the address of this variable is used, as a pointer to live memory that was never a
    // plan.
    gaunt_table_set* set = nullptr;
    const Case cases[] = {
        {gaunt_translation_plan_create(0, 3, &made), GAUNT_INVALID_ARGUMENT, "N_rows = 0 is out of range"},
        {gaunt_translation_plan_create(3, 215, &made), GAUNT_DEGREE_TOO_LARGE, "N_cols = 215 is out of range"},
        {gaunt_translation_plan_create(3, 3, nullptr), GAUNT_INVALID_ARGUMENT, "plan is a null pointer"},
        {gaunt_translation_plan_shape(nullptr, &rows, &columns), GAUNT_INVALID_ARGUMENT, "is not a translation plan"},
        {gaunt_translation_plan_shape(freed, &rows, &columns), GAUNT_INVALID_ARGUMENT, "freed already"},
        {gaunt_translation_plan_shape(reinterpret_cast<gaunt_translation_plan*>(&set), &rows, &columns),
         GAUNT_INVALID_ARGUMENT, "is not a translation plan"},
        {matrices(freed, GAUNT_OUTGOING, GAUNT_PLAIN, GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST), GAUNT_INVALID_ARGUMENT,
         "is not a translation plan"},
        {matrices(plan, 2, GAUNT_PLAIN, GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST), GAUNT_INVALID_ARGUMENT,
         "wave = 2 is neither"},
        {matrices(plan, GAUNT_OUTGOING, 3, GAUNT_METHOD_FAST, GAUNT_ACCURACY_FAST), GAUNT_INVALID_ARGUMENT,
         "normalization = 3 is none of"},
        {matrices(plan, GAUNT_OUTGOING, GAUNT_PLAIN, 2, GAUNT_ACCURACY_FAST), GAUNT_INVALID_ARGUMENT,
         "method = 2 is neither GAUNT_METHOD_FAST (0) nor GAUNT_METHOD_DIRECT (1)"},
        {matrices(plan, GAUNT_OUTGOING, GAUNT_PLAIN, GAUNT_METHOD_FAST, -1), GAUNT_INVALID_ARGUMENT,
         "accuracy = -1 is neither"},
        {gaunt_translation_plan_apply(plan, 1, kd, theta, phi, 0, 0, 0, GAUNT_ACCURACY_CERTIFIED, 1, 1, A.data(), 2 * C,
                                      B.data(), B.size(), nullptr, nullptr),
         GAUNT_INVALID_ARGUMENT, "accuracy certified: a product"},
        {gaunt_translation_plan_matrices(plan, 2, kd, theta, phi, 0, 0, 0, 0, 1, A.data(), B.data(), A.size(), nullptr,
                                         nullptr),
         GAUNT_INVALID_ARGUMENT, "the buffer A holds 360 elements, 2 translations have 360 each"},
        {gaunt_translation_plan_matrices(plan, 1, nullptr, theta, phi, 0, 0, 0, 0, 1, A.data(), B.data(), A.size(),
                                         nullptr, nullptr),
         GAUNT_INVALID_ARGUMENT, "kd is a null pointer"},
        {gaunt_translation_plan_rows(plan, 1, 1, 1, 0, 0, 0, 0, 5, 25, A.data(), B.data(), A.size(), nullptr, nullptr),
         GAUNT_INVALID_ARGUMENT, "rows 5 to 25: the plan's rows run from 0 to 24"},
        {gaunt_translation_plan_apply(plan, 1, kd, theta, phi, 0, 0, 0, 0, 1, 2, A.data(), 2 * C, B.data(), B.size(),
                                      nullptr, nullptr),
         GAUNT_INVALID_ARGUMENT, "the buffer x holds 30 elements, 2 vectors have 30 each"},
        {gaunt_translation_plan_bytes(plan, 3, 1, 1, 0, 0, 1, &rows, &columns), GAUNT_INVALID_ARGUMENT,
         "sink = 3 is none of"},
    };
    // All the calls ran while the array was being filled, so by now the last error belongs to the
    // final case. The loop can therefore check only the statuses and uses the expected text as a
    // label.
    for (const Case& c : cases) EXPECT_EQ(c.result, c.status) << c.message;
    // Messages, by calling again right before reading each.
    EXPECT_EQ(matrices(plan, GAUNT_OUTGOING, GAUNT_PLAIN, 2, GAUNT_ACCURACY_FAST), GAUNT_INVALID_ARGUMENT);
    EXPECT_TRUE(Says("method = 2 is neither GAUNT_METHOD_FAST (0) nor GAUNT_METHOD_DIRECT (1)")) << gaunt_last_error();
    // The buffers are large enough for one vector, 30 elements in and at least 48 out, which
    // leaves the certified accuracy as the reason for the refusal.
    EXPECT_EQ(gaunt_translation_plan_apply(plan, 1, kd, theta, phi, 0, 0, 0, GAUNT_ACCURACY_CERTIFIED, 1, 1, A.data(),
                                           2 * C, B.data(), B.size(), nullptr, nullptr),
              GAUNT_INVALID_ARGUMENT);
    EXPECT_TRUE(Says("accuracy certified: a product")) << gaunt_last_error();
    // Certified matrices are accepted, each element the single pair.
    EXPECT_EQ(matrices(plan, GAUNT_OUTGOING, GAUNT_PLAIN, GAUNT_METHOD_FAST, GAUNT_ACCURACY_CERTIFIED), GAUNT_SUCCESS)
        << gaunt_last_error();
    EXPECT_EQ(gaunt_translation_plan_shape(freed, &rows, &columns), GAUNT_INVALID_ARGUMENT);
    EXPECT_TRUE(Says("freed already, or never made")) << gaunt_last_error();
    EXPECT_EQ(
        gaunt_translation_plan_rows(plan, 1, 1, 1, 0, 0, 0, 0, 5, 25, A.data(), B.data(), A.size(), nullptr, nullptr),
        GAUNT_INVALID_ARGUMENT);
    // The 20 rows asked for would need 300 elements and the buffers hold 360, so the end of the
    // range, past row 24, is what gets refused.
    EXPECT_TRUE(Says("rows 5 to 25: the plan's rows run from 0 to 24")) << gaunt_last_error();
    EXPECT_EQ(gaunt_translation_plan_apply(plan, 1, kd, theta, phi, 0, 0, 0, 0, 1, 2, A.data(), 2 * C, B.data(),
                                           B.size(), nullptr, nullptr),
              GAUNT_INVALID_ARGUMENT);
    // Two vectors need 60 input elements and 30 are given; the result buffer, with 360, has room
    // for the 96 it would take.
    EXPECT_TRUE(Says("the buffer x holds 30 elements, 2 vectors have 30 each")) << gaunt_last_error();
}

}  // namespace
