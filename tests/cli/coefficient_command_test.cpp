// gaunt-tables coefficient: the correctly rounded value in the window's
// notation and in full; the recursion's value on request; the exact value
// beside it; three output formats; and the batch form over standard input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <gaunt/kernel/Gaunt_recursive.h>
#include "cli_run.h"
#include <gaunt/exact/exact_gaunt.h>
#include <gaunt/text/rational_text.h>
#include <gaunt/exact/rational_rounding.h>

using gaunt::kernel::GauntByRecursion;
using gaunt::exact::ExactGaunt;
using gaunt::exact::RoundToLongDouble;

namespace {

using namespace cli_test;

// The text after "extended value:", read back.
long double ExtendedLine(const std::string& out) {
    // The bitwise comparisons made with this result hold only if the program prints enough digits
    // for strtold to recover the same long double. strtold skips the blanks after the key and
    // stops at the end of the line.
    const std::string key = "extended value:";
    const std::size_t at = out.find(key);
    // A missing line gives a number that no case expects, so it shows up as a failed comparison.
    if (at == std::string::npos) return -999.0L;
    return std::strtold(out.c_str() + at + key.size(), nullptr);
}

// An x87 long double keeps its value in the first 10 bytes; the rest of its storage is padding
// with no defined content, so comparing sizeof(long double) bytes could fail for equal values.
// Unlike ==, this also tells +0 from -0, which the exact zeros below depend on.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Puts "--" before the indices so that a negative one cannot be taken for an option. All options
// must therefore be in `head`: {"coefficient", "--recursion"} with -1 4 -3 7 5 becomes coefficient
// --recursion -- -1 4 -3 7 5.
std::vector<std::string> Args(std::initializer_list<std::string> head, const std::vector<int>& indices) {
    std::vector<std::string> args(head);
    args.push_back("--");
    for (const int index : indices) args.push_back(std::to_string(index));
    return args;
}

// Cases the recursion gets wrong: the correctly rounded value is the exact
// one rounded, bit for bit, shown in the window's notation.
TEST(CoefficientCommand, PrintsTheCorrectlyRoundedValue) {
    struct Case {
        std::vector<int> indices;
        std::string shown;
    };
    // `shown` is only the start of the output, so an entry may stop after a few digits, as 6.4
    // does. The two zeros differ in kind: for (1,2,1,1,2), n + nu - p = 1 is odd, while for
    // (3,5,-2,4,5) it is 4, even, so parity does not explain that zero.
    const Case cases[] = {
        {{0, 1, 0, 1, 0}, "a(0,1,0,1,0) = 3.3333333333E-001\n"},
        {{0, 20, 10, 10, 10}, "a(0,20,10,10,10) = 6.8649622708E-007\n"},  // recursion: 6.8649603085E-007
        {{0, 40, 20, 20, 20}, "a(0,40,20,20,20) = 6.4"},                  // recursion: -7.63E-007
        {{3, 5, -2, 4, 5}, "a(3,5,-2,4,5) = 0.0000000000E+000\n"},        // exactly zero
        {{1, 2, 1, 1, 2}, "a(1,2,1,1,2) = 0.0000000000E+000\n"},          // n + nu - p odd
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(Args({"coefficient"}, c.indices));
        ASSERT_EQ(run.status, 0) << run.err;
        // rfind with position 0 looks at the start of the text only, which makes this a "starts
        // with" test.
        EXPECT_EQ(run.out.rfind(c.shown, 0), 0u) << run.out;
        const auto& i = c.indices;
        // The expected value comes from the exact fraction, rounded once to long double, and not
        // from the digits in the table. The shown text checks the short notation, this one the
        // full value.
        const long double exact = RoundToLongDouble(ExactGaunt(i[0], i[1], i[2], i[3], i[4]));
        EXPECT_TRUE(SameBits(ExtendedLine(run.out), exact)) << run.out;
    }
    // The -2 stands here without "--", so this also covers a negative index read as an argument.
    // The whole output is compared: these two lines and nothing more.
    EXPECT_EQ(RunCli({"coefficient", "3", "5", "-2", "4", "5"}).out,
              "a(3,5,-2,4,5) = 0.0000000000E+000\nextended value:     0e+00\n")
        << "an exact zero is +0, not the recursion's -4.9e-18";
}

// The library's own recursion is the reference, so its errors must come through unchanged.
// (3,5,-2,4,5) is exactly zero but must show the recursion's small residue, and (20,20,20,20,40)
// takes the highest degree, p = n + nu.
TEST(CoefficientCommand, RecursionGivesTheWindowsValueBitForBit) {
    const int cases[][5] = {
        {0, 1, 0, 1, 0}, {-1, 4, -3, 7, 5}, {3, 5, -2, 4, 5}, {0, 20, 10, 10, 10}, {20, 20, 20, 20, 40}};
    for (const auto& c : cases) {
        const CliResult run = RunCli(Args({"coefficient", "--recursion"}, {c[0], c[1], c[2], c[3], c[4]}));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(SameBits(ExtendedLine(run.out), GauntByRecursion(c[0], c[1], c[2], c[3], c[4]))) << run.out;
    }
}

TEST(CoefficientCommand, ExactAddsTheFractionItsDecimalsAndTheDeviation) {
    const CliResult third = RunCli({"coefficient", "0", "20", "10", "10", "10", "--exact"});
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_TRUE(Contains(third.out, "exact value:        323/470505135\n")) << third.out;
    EXPECT_TRUE(Contains(third.out, "exact decimal:      6.86496227081559906886032179011e-07\n")) << third.out;
    // The correctly rounded value is off by less than half a unit in the last place.
    const std::size_t at = third.out.find("relative deviation: ");
    ASSERT_NE(at, std::string::npos) << third.out;
    // The label is 20 characters long, so reading starts at the number. With a 64-bit significand,
    // rounding to nearest is off by at most 2^-64, about 5.42e-20 of the value; the bound of
    // 5.5e-20 leaves room for the deviation itself being printed to three digits.
    EXPECT_LT(std::strtod(third.out.c_str() + at + 20, nullptr), 5.5e-20) << third.out;

    // The same coefficient by the recursion: (6.8649622708 - 6.8649603085) / 6.8649622708 is about
    // 2.86e-07.
    const CliResult recursion = RunCli({"coefficient", "0", "20", "10", "10", "10", "--exact", "--recursion"});
    EXPECT_TRUE(Contains(recursion.out, "relative deviation: 2.86e-07\n")) << recursion.out;
    // A relative deviation would divide by the exact value, here zero. The command gives the
    // absolute difference instead, without its sign, and the label changes to say so.
    const CliResult zero = RunCli({"coefficient", "3", "5", "-2", "4", "5", "--exact", "--recursion"});
    EXPECT_TRUE(Contains(zero.out, "exact value:        0\n")) << zero.out;
    EXPECT_TRUE(Contains(zero.out, "deviation:          4.88e-18 (absolute; the exact value is zero)\n")) << zero.out;
}

TEST(CoefficientCommand, CsvAndJsonCarryTheSameFields) {
    const CliResult csv = RunCli({"coefficient", "--format", "csv", "--exact", "0", "1", "0", "1", "0"});
    EXPECT_EQ(csv.out,
              "m,n,mu,nu,p,value,exact,exact_decimal,deviation\n"
              "0,1,0,1,0,3.3333333333333333334e-01,1/3,3.33333333333333333333333333333e-01,2.71e-20\n");
    // Without --exact the object has no exact, exact_decimal or deviation keys, but it does carry
    // value_hex, which gives the bits directly. 1/3 is 0x1.5555... p-2 without end; cut to 64 bits
    // it rounds up, hence the last digit 6.
    const CliResult json = RunCli({"coefficient", "--format", "json", "--", "-1", "1", "1", "1", "0"});
    EXPECT_EQ(json.out,
              "{\"m\":-1,\"n\":1,\"mu\":1,\"nu\":1,\"p\":0,\"value\":-3.3333333333333333334e-01,"
              "\"value_hex\":\"-0x1.5555555555555556p-2\"}\n");
}

// --exact in every form the command prints, byte for byte: one coefficient
// whose deviation is relative (1/3, off by 2^-65 once rounded), and one whose
// exact value is zero, where the recursion's residue shows as an absolute
// deviation. The batch text line carries no exact decimal.
TEST(CoefficientCommand, ExactFiguresInEveryFormat) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string out;
    };
    // CSV and JSON give the deviation as a bare number under one name, so a reader knows it is
    // absolute only from the exact value being 0; the text forms change the label. JSON holds the
    // fraction and its decimals as strings, since 1/3 is no JSON number and a parser could shorten
    // the 30 digits.
    const Case cases[] = {
        {{"coefficient", "--exact", "0", "1", "0", "1", "0"},
         "",
         "a(0,1,0,1,0) = 3.3333333333E-001\n"
         "extended value:     3.3333333333333333334e-01\n"
         "exact value:        1/3\n"
         "exact decimal:      3.33333333333333333333333333333e-01\n"
         "relative deviation: 2.71e-20\n"},
        {{"coefficient", "--exact", "--batch"},
         "0 1 0 1 0\n",
         "a(0,1,0,1,0) = 3.3333333333333333334e-01  exact 1/3  relative deviation 2.71e-20\n"},
        {{"coefficient", "--exact", "--format", "csv", "0", "1", "0", "1", "0"},
         "",
         "m,n,mu,nu,p,value,exact,exact_decimal,deviation\n"
         "0,1,0,1,0,3.3333333333333333334e-01,1/3,3.33333333333333333333333333333e-01,2.71e-20\n"},
        {{"coefficient", "--exact", "--format", "json", "0", "1", "0", "1", "0"},
         "",
         "{\"m\":0,\"n\":1,\"mu\":0,\"nu\":1,\"p\":0,\"value\":3.3333333333333333334e-01,"
         "\"value_hex\":\"0x1.5555555555555556p-2\",\"exact\":\"1/3\","
         "\"exact_decimal\":\"3.33333333333333333333333333333e-01\",\"deviation\":2.71e-20}\n"},
        {{"coefficient", "--exact", "--recursion", "3", "5", "-2", "4", "5"},
         "",
         "a(3,5,-2,4,5) = -4.8755216444E-018\n"
         "extended value:     -4.8755216443957527517e-18\n"
         "exact value:        0\n"
         "exact decimal:      0\n"
         "deviation:          4.88e-18 (absolute; the exact value is zero)\n"},
        {{"coefficient", "--exact", "--recursion", "--batch"},
         "3 5 -2 4 5\n",
         "a(3,5,-2,4,5) = -4.8755216443957527517e-18  exact 0  deviation 4.88e-18\n"},
        {{"coefficient", "--exact", "--recursion", "--format", "csv", "3", "5", "-2", "4", "5"},
         "",
         "m,n,mu,nu,p,value,exact,exact_decimal,deviation\n"
         "3,5,-2,4,5,-4.8755216443957527517e-18,0,0,4.88e-18\n"},
        {{"coefficient", "--exact", "--recursion", "--format", "json", "3", "5", "-2", "4", "5"},
         "",
         "{\"m\":3,\"n\":5,\"mu\":-2,\"nu\":4,\"p\":5,\"value\":-4.8755216443957527517e-18,"
         "\"value_hex\":\"-0x1.67cp-58\",\"exact\":\"0\",\"exact_decimal\":\"0\",\"deviation\":4.88e-18}\n"},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        // A large deviation is a result and not a warning: even the recursion's residue leaves
        // standard error empty and the status 0.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(DecimalText, RoundsTheExactValueCorrectly) {
    struct Case {
        mpq_class value;
        int digits;
        std::string text;
    };
    // `digits` counts significant digits, not decimals. Both 0.125 and 0.375 are ties at two
    // digits: the first goes down to 1.2 and the second up to 3.8, each to the even digit. 999999
    // at three digits carries into a new power of ten, giving 1.00e+06, and zero is a plain 0 with
    // no exponent.
    const Case cases[] = {
        {mpq_class(1, 3), 10, "3.333333333e-01"},
        {mpq_class(2, 3), 10, "6.666666667e-01"},
        {mpq_class(-1, 17), 5, "-5.8824e-02"},
        {mpq_class(1, 8), 3, "1.25e-01"},
        {mpq_class(1, 8), 2, "1.2e-01"},  // tie goes to even
        {mpq_class(3, 8), 2, "3.8e-01"},
        {mpq_class(999999, 1), 3, "1.00e+06"},
        {mpq_class(0), 5, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(gaunt::text::DecimalText(c.value, c.digits), c.text) << c.value.get_str();
}

// Each index names the range it left, with the value as typed.
TEST(CoefficientCommand, RefusalsNameTheIndexTheValueAndTheRange) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The order of the checks shows here. With n = -1 no m could satisfy -n <= m <= n, so n must
    // be judged first for the message to name the right index. The twenty-digit n fits no 64-bit
    // integer, yet is repeated as typed, and 1x is refused whole, not read as 1. The entry for n =
    // 1001 stops before the limit, leaving its value open.
    const Case cases[] = {
        {{"coefficient", "0", "-1", "0", "1", "1"}, "n = -1 is out of range: a(m,n,mu,nu,p) needs n >= 0 and nu >= 0"},
        {{"coefficient", "--", "-3", "2", "0", "1", "1"},
         "m = -3 is out of range: a(m,n,mu,nu,p) needs -n <= m <= n, here -2 <= m <= 2"},
        {{"coefficient", "0", "1", "4", "3", "1"},
         "mu = 4 is out of range: a(m,n,mu,nu,p) needs -nu <= mu <= nu, here -3 <= mu <= 3"},
        {{"coefficient", "1", "2", "1", "1", "4"}, "p = 4 is out of range: a(m,n,mu,nu,p) needs 0 <= p <= n+nu = 3"},
        {{"coefficient", "0", "99999999999999999999", "0", "1", "1"}, "n = 99999999999999999999 is out of range"},
        // Orders beyond the evaluator, refused before anything is printed.
        {{"coefficient", "0", "1001", "0", "1", "1"},
         "n = 1001 is out of range: correctly rounded coefficients need 0 <= n, nu <= "},
        {{"coefficient", "0", "1", "0", "501", "1", "--exact"},
         "nu = 501 is out of range: --exact needs 0 <= n, nu <= 500"},
        {{"coefficient", "0", "1", "0", "1", "1x"}, "p = '1x' is not a whole number"},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        // The command's name is joined to the message, so the text must follow it directly, with
        // the index at fault first.
        EXPECT_TRUE(Contains(run.err, "gaunt-tables coefficient: " + c.message)) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // p = n + nu, the highest degree, is accepted.
    EXPECT_EQ(RunCli({"coefficient", "2", "2", "1", "1", "3"}).status, 0);
}

// Where the recursion overflows, its failure is reported instead of a value.
TEST(CoefficientCommand, TheRecursionsFaultsAreReported) {
    // These indices are within the rules, so the failure is one of computing and gives status 1,
    // where a refused index gives 2. The expected text ends at the colon and leaves the reason
    // open.
    const CliResult run = RunCli({"coefficient", "--recursion", "0", "1000", "0", "1000", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "a(0,1000,0,1000,0) cannot be computed by the recursion: ")) << run.err;
    EXPECT_EQ(run.out, "");
}

// A bad line in the middle: named with its number on standard error, the
// lines around it answered, exit status 1 at the end.
TEST(CoefficientBatch, ABadLineIsReportedAndTheBatchGoesOn) {
    const std::string input =
        "0 1 0 1 0\n"
        "\n"
        "# a comment\n"
        "1 2 3\n"
        "  -1\t1 0 1 2 \r\n"
        "0 1 5 1 0\n"
        "3 5 -2 4 5";  // no newline at the end
    const CliResult run = RunCli({"coefficient", "--batch"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "a(0,1,0,1,0) = 3.3333333333333333334e-01\n"
              "a(-1,1,0,1,2) = 1e+00\n"
              "a(3,5,-2,4,5) = 0e+00\n");
    EXPECT_TRUE(Contains(run.err, "line 4: expected five whole numbers m n mu nu p, got '1 2 3'")) << run.err;
    EXPECT_TRUE(Contains(run.err, "line 6: mu = 5 is out of range")) << run.err;
    EXPECT_TRUE(Contains(run.err, "2 lines of 7 refused")) << run.err;

    // The CSV header comes once for the whole batch, and with no line refused the status is 0.
    const CliResult good = RunCli({"coefficient", "--batch", "--format", "csv"}, "0 1 0 1 0\n1 1 1 1 2\n");
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.out,
              "m,n,mu,nu,p,value\n0,1,0,1,0,3.3333333333333333334e-01\n1,1,1,1,2,3.3333333333333333334e-01\n");
    // The escape byte must come back as the four characters \x1b; sent raw, the sequence would
    // clear the terminal on which the message is read.
    const CliResult control = RunCli({"coefficient", "--batch"}, "1 1 1 1 2\x1b[2J\n");
    EXPECT_TRUE(Contains(control.err, "got '1 1 1 1 2\\x1b[2J'")) << "escaped: " << control.err;
    // A batch takes its indices from standard input alone, so indices on the command line as well
    // make it a wrong command line.
    EXPECT_EQ(RunCli({"coefficient", "--batch", "0", "1"}).status, 2);
}

}  // namespace
