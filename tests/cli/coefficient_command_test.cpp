// gaunt-tables coefficient: one coefficient as the calculator shows it, with
// all its digits, and beside the exact value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Gaunt_recursive.h"
#include "cli_run.h"
#include "number_text.h"

namespace {

using namespace cli_test;

// The line after "extended value:" read back with strtold.
long double ExtendedLine(const std::string& out) {
    const std::string key = "extended value:";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) return -999.0L;
    return std::strtold(out.c_str() + at + key.size(), nullptr);
}

TEST(CoefficientCommand, PrintsTheWindowsNotationAndTheFullExtendedValue) {
    struct Case { std::vector<std::string> indices; std::string shown; };
    const Case cases[] = {
        {{"0", "1", "0", "1", "0"}, "a(0,1,0,1,0) = 3.3333333333E-001"},
        {{"1", "1", "-1", "1", "0"}, "a(1,1,-1,1,0) = -3.3333333333E-001"},
        {{"20", "20", "20", "20", "40"}, "a(20,20,20,20,40) = 1.2822073091E-012"},
        {{"0", "1", "0", "1", "1"}, "a(0,1,0,1,1) = 0.0000000000E+000"},
        // read like the window reads its fields
        {{" 3", "+5", "$FFFFFFFE", "0x4", "5"}, "a(3,5,-2,4,5) = "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"coefficient"};
        args.insert(args.end(), c.indices.begin(), c.indices.end());
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Contains(run.out, c.shown)) << run.out;
    }
}

// The long form reads back to the kernel's value bit for bit.
TEST(CoefficientCommand, ExtendedTextReadsBackToTheKernelsValue) {
    const int cases[][5] = {{0, 1, 0, 1, 0}, {-1, 4, -3, 7, 5}, {-3, 7, 2, 5, 4}, {3, 5, -2, 4, 5}, {20, 20, 20, 20, 40}};
    for (const auto& c : cases) {
        std::vector<std::string> args{"coefficient"};
        for (int index : c) args.push_back(std::to_string(index));
        const CliResult run = RunCli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const long double kernel = GauntByRecursion(c[0], c[1], c[2], c[3], c[4]);
        const long double shown = ExtendedLine(run.out);
        EXPECT_EQ(std::memcmp(&shown, &kernel, 10), 0) << run.out;
    }
}

// Shortest: one digit fewer would no longer read back.
TEST(RoundTripText, IsTheShortestTextThatReadsBack) {
    const long double values[] = {1.0L / 3, 2.0L, -1.0L / 17, 1e-4940L, 0.1L, 1.28220730911091e-12L, 0.0L};
    for (const long double value : values) {
        const std::string text = gaunt_cli::RoundTripText(value);
        EXPECT_EQ(std::strtold(text.c_str(), nullptr), value) << text;
        const std::size_t e = text.find('e');
        const std::size_t point = text.find('.');
        if (point == std::string::npos) continue;  // one digit: nothing shorter
        const int decimals = static_cast<int>(e - point - 1);
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*Le", decimals - 1, value);
        EXPECT_NE(std::strtold(shorter, nullptr), value) << text << " could be " << shorter;
    }
    EXPECT_EQ(gaunt_cli::RoundTripText(2.0L), "2e+00");
}

TEST(DecimalText, RoundsTheExactValueCorrectly) {
    struct Case { mpq_class value; int digits; std::string text; };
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
    for (const Case& c : cases) EXPECT_EQ(gaunt_cli::DecimalText(c.value, c.digits), c.text) << c.value.get_str();
}

TEST(CoefficientCommand, ExactShowsTheFractionItsDecimalsAndTheDeviation) {
    const CliResult third = RunCli({"coefficient", "0", "1", "0", "1", "0", "--exact"});
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_TRUE(Contains(third.out, "exact value:        1/3\n")) << third.out;
    EXPECT_TRUE(Contains(third.out, "exact decimal:      3.33333333333333333333333333333e-01\n")) << third.out;
    EXPECT_TRUE(Contains(third.out, "relative deviation: ")) << third.out;

    // An exact zero that the recursion misses by a rounding error.
    const CliResult zero = RunCli({"coefficient", "3", "5", "-2", "4", "5", "--exact"});
    ASSERT_EQ(zero.status, 0) << zero.err;
    EXPECT_TRUE(Contains(zero.out, "exact value:        0\n")) << zero.out;
    EXPECT_TRUE(Contains(zero.out, "(absolute; the exact value is zero)")) << zero.out;
    EXPECT_FALSE(Contains(zero.out, "deviation:          0.00e+00")) << "the recursion leaves about 4.9e-18";
}

// The window's ten index checks, with its texts, naming the argument.
TEST(CoefficientCommand, RefusesWhatTheWindowRefuses) {
    struct Case { std::vector<std::string> indices; std::string named; std::string message; };
    const Case cases[] = {
        {{"0", "0", "0", "1", "1"}, "n:", "n must be greater than Zero!"},
        {{"-3", "2", "0", "1", "1"}, "m:", "Modulus of m must be smaller than or equal to n!"},
        {{"0", "1", "0", "0", "1"}, "nu:", "nu must be greater than Zero!"},
        {{"0", "1", "4", "3", "1"}, "mu:", "Modulus of mu must be smaller than or equal to nu!"},
        {{"1", "2", "1", "1", "4"}, "p:", "p must be greater than or equal to Zero and smaller than n+nu!"},
        {{"1", "2", "1", "1", "-1"}, "p:", "p must be greater than or equal to Zero and smaller than n+nu!"},
        // n + nu formed without wrap-around
        {{"0", "2147483647", "0", "2147483647", "-2"}, "p:", "p must be greater"},
        // the first fault speaks: n before m
        {{"9", "0", "0", "1", "1"}, "n:", "n must be greater than Zero!"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"coefficient"};
        args.insert(args.end(), c.indices.begin(), c.indices.end());
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, c.named + " " + c.message)) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // p = n + nu is the highest degree and is accepted.
    EXPECT_EQ(RunCli({"coefficient", "2", "2", "1", "1", "3"}).status, 0);
}

TEST(CoefficientCommand, UsageErrorsNameTheArgument) {
    struct Case { std::vector<std::string> args; std::string named; };
    const Case cases[] = {
        {{"coefficient", "0", "1", "0", "1"}, "missing argument p"},
        {{"coefficient", "0", "1", "0", "1", "0", "7"}, "unexpected argument '7'"},
        {{"coefficient", "0", "1", "x", "1", "0"}, "mu: mu must be an integer value!"},
        {{"coefficient", "0", "1 ", "0", "1", "0"}, "n: n must be an integer value!"},
        {{"coefficient", "y", "x", "0", "1", "0"}, "n: n must be an integer value!"},
        {{"coefficient", "0", "1", "0", "1", "0", "--dir", "."}, "unknown option '--dir'"},
        {{"coefficient", "0", "1", "0", "1", "0", "--precise"}, "unknown option '--precise'"},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, c.named)) << run.err;
    }
}

// Beyond the kernel's range the failure is reported, not a wrong number.
TEST(CoefficientCommand, OrdersBeyondTheKernelsRangeFail) {
    const CliResult run = RunCli({"coefficient", "0", "1000", "0", "1000", "0"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "a(0,1000,0,1000,0) cannot be computed: ")) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
