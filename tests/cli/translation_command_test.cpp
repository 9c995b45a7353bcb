// gaunt-tables translation, and coefficient --kind b|b-hat: the values are
// the libraries' bit for bit and read back whole from every format; the
// worked values of the definitions; refusals name the argument at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>

#include <gaunt/translation/translation.h>

#include "cli_run.h"
#include <gaunt/evaluator/correctly_rounded.h>

namespace {

using namespace cli_test;
namespace tr = gaunt::translation;

// Compares the ten bytes that hold an x87 extended value and leaves out the padding behind them in
// a long double, whose content is unspecified. Unlike ==, this tells +0 from -0, so the sign of a
// zero must agree as well.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

bool SameBits(const tr::Complex& a, const tr::Complex& b) {
    return SameBits(a.real(), b.real()) && SameBits(a.imag(), b.imag());
}

// "A(m,n,mu,nu) = re + im i" or "... - im i", read back.
tr::Complex TextValue(const std::string& out, const std::string& name) {
    // The groups are the name with its indices, the real part, the sign between the parts, and the
    // size of the imaginary part. A real part carries its own minus inside group 2, while the
    // imaginary sign stands alone in group 3.
    static const std::regex line(R"((\S+) = (\S+) ([+-]) (\S+) i)");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
        // rfind at position 0 is a prefix test. The appended "(" makes the match cover the whole
        // name, so "A" is not satisfied by a longer name that begins with it.
        if ((*it)[1].str().rfind(name + "(", 0) != 0) continue;
        // The sign is applied after the conversion by negating, which also turns "- 0e+00 i" into
        // a negative zero. SameBits would report a lost sign there.
        const long double imag = std::strtold((*it)[4].str().c_str(), nullptr);
        return {std::strtold((*it)[2].str().c_str(), nullptr), (*it)[3] == "-" ? -imag : imag};
    }
    // ADD_FAILURE records the failure but does not stop the test, so a zero goes back to the
    // caller and its own comparison may then fail too.
    ADD_FAILURE() << name << " not found in " << out;
    return {};
}

// Options first, then "--" (a first index may be negative) and the seven numbers.
std::vector<std::string> Translation(const std::vector<std::string>& numbers, std::vector<std::string> options) {
    // The result for numbers starting with -1 and the option --wave regular is "translation --wave
    // regular -- -1 2 1 1 ...". Without the "--" ahead of the numbers, "-1" could be taken for an
    // option. The options are a copy, so the caller's list stays as it was.
    options.insert(options.begin(), "translation");
    options.push_back("--");
    options.insert(options.end(), numbers.begin(), numbers.end());
    return options;
}

// Every format prints each part with the digits that read back as the very
// value the library computes, both waves and normalisations, at the poles
// and at orders beyond double's range.
TEST(TranslationCommand, PrintsTheLibrarysValuesInEveryFormat) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> options;
        tr::Wave wave;
        tr::Normalization normalization;
    };
    // The arguments stay text because their spelling is under test too: ".875", "5e-1", "2E1" and
    // "+150" must be read as 0.875, 0.5, 20 and 150. Options appear both as "--name value" and as
    // "--name=value".
    const Case cases[] = {
        {{"0", "1", "1", "2", "1.75", "0.875", "0.5"}, {}, tr::Wave::Outgoing, tr::Normalization::Plain},
        {{"-1", "2", "1", "1", "1.75", ".875", "5e-1"},
         {"--wave", "regular"},
         tr::Wave::Regular,
         tr::Normalization::Plain},
        {{"-1", "2", "1", "1", "1.75", "0.875", "0.5"},
         {"--normalization=xu"},
         tr::Wave::Outgoing,
         tr::Normalization::Xu},
        {{"1", "3", "-1", "2", "2E1", "0", "-3.25"}, {}, tr::Wave::Outgoing, tr::Normalization::Plain},  // theta = 0
        {{"-100", "100", "100", "100", "5", "1.5", "0.4375"},
         {},
         tr::Wave::Outgoing,
         tr::Normalization::Plain},  // ~1e669
        {{"3", "60", "-2", "41", "+150", "3.14159", "1"},
         {"--wave", "regular", "--normalization", "xu"},
         tr::Wave::Regular,
         tr::Normalization::Xu},
    };
    for (const Case& c : cases) {
        const std::vector<int> i = {std::atoi(c.args[0].c_str()), std::atoi(c.args[1].c_str()),
                                    std::atoi(c.args[2].c_str()), std::atoi(c.args[3].c_str())};
        // strtold rounds the decimal straight to extended precision. Going through double would
        // alter a value such as 3.14159, which has no exact binary form, and the bitwise
        // comparisons below would fail though the command was right.
        const tr::Displacement d{std::strtold(c.args[4].c_str(), nullptr), std::strtold(c.args[5].c_str(), nullptr),
                                 std::strtold(c.args[6].c_str(), nullptr)};
        const tr::Pair want = tr::Coefficients(i[0], i[1], i[2], i[3], d, c.wave, c.normalization);
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2] + " " + c.args[3]);

        const CliResult text = RunCli(Translation(c.args, c.options));
        // A failed ASSERT leaves the whole test, not just this round of the loop, so the cases
        // after it do not run. The EXPECT lines below let the remaining checks go on.
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_TRUE(SameBits(TextValue(text.out, "A"), want.A)) << text.out;
        EXPECT_TRUE(SameBits(TextValue(text.out, "B"), want.B)) << text.out;

        // The case is const and its options serve the text run as well, so the format is added to
        // a copy.
        std::vector<std::string> csvOptions = c.options;
        csvOptions.insert(csvOptions.end(), {"--format", "csv"});
        const CliResult csv = RunCli(Translation(c.args, csvOptions));
        ASSERT_EQ(csv.status, 0) << csv.err;
        const std::string header = "m,n,mu,nu,kd,theta,phi,wave,normalization,A_real,A_imag,B_real,B_imag\n";
        ASSERT_EQ(csv.out.rfind(header, 0), 0u) << csv.out;
        std::vector<std::string> fields;
        // Splitting is on commas alone, so the last field keeps its newline, at which strtold
        // stops. A second data row would not go unnoticed: its first field would join field 13 and
        // the count would rise to 25.
        std::stringstream row(csv.out.substr(header.size()));
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 13u) << csv.out;
        EXPECT_TRUE(SameBits(std::strtold(fields[4].c_str(), nullptr), d.kd)) << csv.out;
        // The order follows the header: nine columns, m to normalization, come first, so A_real is
        // field 9 and B_imag is field 12.
        const long double parts[] = {want.A.real(), want.A.imag(), want.B.real(), want.B.imag()};
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(SameBits(std::strtold(fields[9 + k].c_str(), nullptr), parts[k])) << fields[9 + k];
    }
}

TEST(TranslationCommand, WorkedValuesAndLayouts) {
    // No index is negative here, so the numbers can stand without "--". The expected strings stop
    // before the last digits, which pins the leading digits only; the bitwise agreement is the
    // business of the test above.
    const CliResult text = RunCli({"translation", "1", "1", "1", "1", "1.75", "0.875", "0.5"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(Contains(text.out, "A(1,1,1,1) = 5.52790220126421424")) << text.out;
    // This piece joins the end of the real part to the start of the imaginary one, so it fixes A's
    // real exponent (0.5527...) and the plus sign between the parts.
    EXPECT_TRUE(Contains(text.out, "e-01 + 1.5803428243397257")) << text.out;
    EXPECT_TRUE(Contains(text.out, "B(1,1,1,1) = 4.846656313905414")) << text.out;
    // A regular wave's B(1,1,1,1) is purely imaginary: its real part is an exact zero.
    const CliResult regular = RunCli({"translation", "1", "1", "1", "1", "1.75", "0.875", "0.5", "--wave=regular"});
    EXPECT_TRUE(Contains(regular.out, "B(1,1,1,1) = 0e+00 + 4.068629061124334")) << regular.out;
    const CliResult json = RunCli({"translation", "0", "1", "1", "2", "1.75", "0.875", "0.5", "--format", "json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // Comparing from position 0 fixes the order of the keys and the layout without spaces, up to
    // the first digits of A. The arguments come back in exponent form, 0.5 as 5e-01.
    EXPECT_EQ(json.out.rfind("{\"m\":0,\"n\":1,\"mu\":1,\"nu\":2,\"kd\":1.75e+00,\"theta\":8.75e-01,\"phi\":5e-01,"
                             "\"wave\":\"outgoing\",\"normalization\":\"plain\",\"A\":[2.900771604134672",
                             0),
              0u)
        << json.out;
    EXPECT_TRUE(Contains(json.out, "],\"B\":[-1.70369248756154746")) << json.out;
    EXPECT_EQ(json.out.back(), '\n');
}

TEST(TranslationCommand, RefusalsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each text need only occur somewhere in the error output. Several inputs, such as 0x1p1, nan,
    // inf and "1 " with its trailing space, are ones strtold would accept at least in part, so
    // these rows hold the command to a stricter reading. The kd of "1." in the trailing-space row
    // is accepted, since the refusal names phi. 2147483648 is one more than a 32-bit int holds,
    // and the twenty nines do not fit in 64 bits either. The two identical 1e-20 rows check two
    // parts of one message.
    const Case cases[] = {
        {{"translation", "0", "1", "1", "2", "1.75", "0.875"},
         "translation needs m n mu nu kd theta phi, got 6 arguments"},
        {{"translation", "0", "1", "1", "2", "0x1p1", "1", "1"}, "kd = '0x1p1' is not a decimal number"},
        {{"translation", "0", "1", "1", "2", "1", "nan", "1"}, "theta = 'nan' is not a decimal number"},
        {{"translation", "0", "1", "1", "2", "1", "1", "inf"}, "phi = 'inf' is not a decimal number"},
        {{"translation", "0", "1", "1", "2", "1", "1", "1e99999"},
         "phi = 1e99999 lies above the largest extended value"},
        {{"translation", "0", "1", "1", "2", "1e-99999", "1", "1"},
         "kd = 1e-99999 is not zero but lies below the smallest positive extended value"},
        {{"translation", "0", "1", "1", "2", "1.", "1", "1 "}, "phi = '1 ' is not a decimal number"},
        {{"translation", "0", "1", "1", "2", "1", "1", "e5"}, "phi = 'e5' is not a decimal number"},
        {{"translation", "0", "1.5", "1", "2", "1", "1", "1"}, "n = '1.5' is not a whole number"},
        {{"translation", "0", "1", "1", "2", "0", "1", "1"}, "kd = 0"},
        {{"translation", "0", "1", "1", "2", "1", "3.2", "1"}, "theta = 3.2"},
        {{"translation", "0", "1", "3", "2", "1", "1", "1"}, "order mu = 3 exceeds the degree nu = 2"},
        {{"translation", "0", "215", "1", "2", "1", "1", "1"}, "degree n = 215 is above the largest order 214"},
        {{"translation", "0", "2147483648", "1", "2", "1", "1", "1"},
         "n = 2147483648 lies far outside the indices of a translation coefficient"},
        {{"translation", "--", "-99999999999999999999", "1", "1", "2", "1", "1", "1"},
         "m = -99999999999999999999 lies far outside"},
        {{"translation", "0", "1", "1", "2", "1", "1", "1", "--wave", "incoming"},
         "--wave = 'incoming' is not one of outgoing or regular"},
        {{"translation", "0", "1", "1", "2", "1", "1", "1", "--normalization", "cs"},
         "--normalization = 'cs' is not one of plain, xu or orthonormal"},
        {{"translation", "0", "1", "1", "2", "1", "1", "1", "--wave", std::string(100000, 'w')},
         "--wave = 'wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww... (100000 characters)' is not one of"},
        {{"translation", "--", "0", "200", "0", "200", "1e-20", "1", "1"},
         "(0, 200, 0, 200) at kd = 1.00000000000000000003e-20"},
        {{"translation", "--", "0", "200", "0", "200", "1e-20", "1", "1"},
         "the outgoing wave of order n+nu = 400 needs kd of at least about"},
        {{"translation", "0", "1", "1", "2", "1", "1", "1", "--check", "--exact"},
         "--exact does not apply to the command translation"},
        {{"translation", "0", "1", "1", "2", "1", "1", "1", "--exact"},
         "--exact does not apply to the command translation"},
        {{"coefficient", "0", "1", "0", "1", "0", "--wave", "regular"},
         "--wave does not apply to the command coefficient"},
        {{"all", "3", "--kind", "b"}, "--kind does not apply to the command all"},
        {{"coefficient", "0", "1", "0", "1", "0", "--kind", "c"}, "--kind = 'c' is not one of a, b, b-hat"},
        {{"coefficient", "0", "1", "0", "1", "0", "--kind", "b", "--recursion"},
         "--recursion gives the calculator window's value of a(m,n,mu,nu,p) and has none for --kind b"},
        {{"coefficient", "0", "1", "0", "1", "0", "--kind", "b", "--exact"}, "b(m,n,mu,nu,p) is in general irrational"},
        {{"coefficient", "0", "1", "2", "1", "0", "--kind", "b-hat"},
         "mu = 2 is out of range: bhat(m,n,mu,nu,p) needs -nu <= mu <= nu"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const CliResult run = RunCli(c.args);
        // A refusal has exit status 2 and leaves standard output empty, so a script reading the
        // output never gets part of a result.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(Contains(run.err, c.err)) << run.err;
    }
}

// --check: each part's distance from the exact value, at most half an ulp
// for the printed value, in every format; JSON stays JSON.
TEST(TranslationCommand, CheckPrintsUlpDistances) {
    const std::vector<std::string> issue = {"-100", "100", "-100", "100", "150", "0", "0"};
    const CliResult text = RunCli(Translation(issue, {"--check"}));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(Contains(text.out, "A(-100,100,-100,100) = -2.749427588042738")) << text.out;
    // Group 1 is the working precision in bits; groups 2 to 5 are the distances of A's real and
    // imaginary parts, then B's.
    static const std::regex check(
        R"(check: distance from the exact value at (\d+) bits, in ulps: A (\S+), (\S+) i; B (\S+), (\S+) i\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text.out, match, check)) << text.out;
    // An extended significand has 64 bits, so the reference must carry more than twice that for
    // distances in fractions of an ulp to mean something.
    EXPECT_GT(std::stol(match[1].str()), 128);
    // The distances may be negative, hence fabs. Half an ulp is the bound for a value rounded to
    // nearest, and a nan would fail too, since it compares false with 0.5.
    for (int i = 2; i <= 5; ++i) EXPECT_LE(std::fabs(std::stod(match[i].str())), 0.5) << match[i];

    const CliResult csv = RunCli(Translation(issue, {"--check", "--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The check columns come after B_imag, so the columns of the plain layout keep their
    // positions.
    EXPECT_TRUE(Contains(csv.out, "B_imag,A_real_ulps,A_imag_ulps,B_real_ulps,B_imag_ulps,check_bits\n")) << csv.out;

    // 1e-2000 is far below double's range but an ordinary extended value. Over so short a distance
    // a regular wave is practically unchanged, so A rounds to 1 and B to 0.
    const CliResult json = RunCli(Translation({"0", "1", "0", "1", "1e-2000", "0.7", "0.3"},
                                              {"--check", "--format", "json", "--wave", "regular"}));
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(Contains(json.out, "\"A\":[1e+00,0e+00],\"B\":[0e+00,0e+00]")) << json.out;
    EXPECT_TRUE(Contains(json.out, "\"check\":{\"A_ulps\":[")) << json.out;
    // JSON has no number written nan or inf, so either one would make the output unreadable to a
    // parser.
    for (const char* bad : {"nan", "inf"}) EXPECT_FALSE(Contains(json.out, bad)) << json.out;
}

// Arguments at the ends of the extended range: a subnormal kd is a length
// like any other; the orthonormal normalisation by its name.
TEST(TranslationCommand, ExtremeArgumentsAndOrthonormalWaves) {
    // 1e-4940 lies below the smallest normal extended value, about 3.4e-4932, and above the
    // smallest subnormal, about 3.6e-4951.
    const CliResult subnormal =
        RunCli(Translation({"0", "1", "0", "1", "1e-4940", "0.7", "0.3"}, {"--wave", "regular"}));
    ASSERT_EQ(subnormal.status, 0) << subnormal.err;
    EXPECT_TRUE(Contains(subnormal.out, "A(0,1,0,1) = 1e+00 + 0e+00 i")) << subnormal.out;
    // The same kd is refused for an outgoing wave, whose radial functions grow as inverse powers
    // of kd: for n+nu = 2 the growth is like kd^-3, about 1e14820, while the extended range ends
    // near 1.2e4932.
    const CliResult outgoing = RunCli(Translation({"0", "1", "0", "1", "1e-4940", "0.7", "0.3"}, {}));
    EXPECT_EQ(outgoing.status, 2);
    // The message shows the value held, not the text typed: a subnormal this small keeps only some
    // ten or eleven correct digits of 1e-4940.
    EXPECT_TRUE(Contains(outgoing.err, "kd = 9.99999999996053252001e-4941")) << outgoing.err;
    EXPECT_TRUE(Contains(outgoing.err, "needs kd of at least about 1.")) << outgoing.err;
    EXPECT_TRUE(Contains(outgoing.err, "beyond the extended range")) << outgoing.err;

    // All three literals are exact in binary, so they equal what the command reads from the same
    // decimals.
    const tr::Displacement d{1.75L, 0.875L, 0.5L};
    const tr::Pair want = tr::Coefficients(0, 1, 1, 2, d, tr::Wave::Outgoing, tr::Normalization::Orthonormal);
    const CliResult unit =
        RunCli(Translation({"0", "1", "1", "2", "1.75", "0.875", "0.5"}, {"--normalization", "orthonormal"}));
    ASSERT_EQ(unit.status, 0) << unit.err;
    EXPECT_TRUE(SameBits(TextValue(unit.out, "A"), want.A)) << unit.out;
    EXPECT_TRUE(SameBits(TextValue(unit.out, "B"), want.B)) << unit.out;
}

// b and bhat are the evaluator's correctly rounded values, in every form the
// coefficient command has; bhat's exact value is its own.
TEST(CoefficientKinds, BAndBHatAreTheEvaluatorsValues) {
    // Each row is m, n, mu, nu, p. Some start with a negative m, which is why "--" opens the index
    // list below.
    const int cases[][5] = {{-1, 1, 1, 1, 0}, {0, 1, 1, 2, 1}, {2, 5, -1, 4, 5}, {-3, 7, 2, 6, 7}, {0, 2, 0, 1, 2}};
    for (const auto& c : cases) {
        std::vector<std::string> indices = {"--"};
        for (const int i : c) indices.push_back(std::to_string(i));
        // Both kinds run through the same checks, each with its option value, the start of its
        // output and the evaluator's value. The "(" in "b(" keeps output for bhat from passing as
        // b.
        for (const auto& [kind, name, value] :
             {std::tuple{"b", "b(", gaunt::correctly_rounded::CoefficientB(c[0], c[1], c[2], c[3], c[4])},
              std::tuple{"b-hat", "bhat(", gaunt::correctly_rounded::CoefficientBHat(c[0], c[1], c[2], c[3], c[4])}}) {
            std::vector<std::string> args = {"coefficient", "--kind", kind};
            args.insert(args.end(), indices.begin(), indices.end());
            const CliResult run = RunCli(args);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out.rfind(name, 0), 0u) << run.out;
            const std::size_t at = run.out.find("extended value:");
            // This must stop the test when the label is absent, because the next line uses the
            // position for pointer arithmetic.
            ASSERT_NE(at, std::string::npos) << run.out;
            // 15 is the length of "extended value:"; strtold skips the blanks after it and stops
            // at the end of the number.
            EXPECT_TRUE(SameBits(std::strtold(run.out.c_str() + at + 15, nullptr), value)) << run.out;
        }
    }
    // --exact works for b-hat, here with the whole number 2, though the same option is refused for
    // b in the test of refusals.
    const CliResult exact = RunCli({"coefficient", "0", "1", "1", "2", "1", "--kind", "b-hat", "--exact"});
    EXPECT_TRUE(Contains(exact.out, "bhat(0,1,1,2,1) = 2.0000000000E+000\n")) << exact.out;
    EXPECT_TRUE(Contains(exact.out, "exact value:        2\n")) << exact.out;
    EXPECT_TRUE(Contains(exact.out, "relative deviation: 0.00e+00")) << exact.out;
    // A batch of b, b(-1,1,1,1,0) = 1/sqrt(2) first.
    const CliResult batch = RunCli({"coefficient", "--batch", "--kind", "b"}, "-1 1 1 1 0\n0 1 1 2 1\n");
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, "b(-1,1,1,1,0) = 7.071067811865475244e-01\nb(0,1,1,2,1) = 3.3333333333333333334e-01\n");
}

}  // namespace
