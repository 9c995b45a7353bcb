// --arithmetic, the one spelling of the arithmetic on every command that
// computes, and its older spellings: each new command line does exactly
// what its older one does, byte for byte, and contradictions or unknown
// names are refused with the option, the value and the choices.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "table_files.h"

namespace {

using namespace cli_test;

// Labels a failing case with its command line. Every argument is followed by a blank and none is
// quoted, so an empty argument shows only as two blanks in a row, as after --arithmetic in the
// refusal table below.
std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    return line;
}

// Older and newer spelling of the same request: the same status, standard
// output and standard error.
TEST(ArithmeticOption, EveryOlderSpellingReadsAsItsNewOne) {
    // `input` goes to both runs, so any difference in what they print comes from the spelling
    // alone.
    struct Case {
        std::vector<std::string> older, newer;
        std::string input;
    };
    // The flag --exact has two newer forms. For coefficient it asks for the fraction and becomes
    // --fraction; for all it chooses the arithmetic and becomes --arithmetic correctly-rounded.
    // The batch case ends with p = 9 where n + nu = 2, a line that is refused, so standard error
    // is compared on real text as well.
    const Case cases[] = {
        {{"coefficient", "0", "20", "10", "10", "10"},
         {"coefficient", "0", "20", "10", "10", "10", "--arithmetic", "correctly-rounded"},
         ""},
        {{"coefficient", "--recursion", "0", "20", "10", "10", "10"},
         {"coefficient", "--arithmetic", "recursion", "0", "20", "10", "10", "10"},
         ""},
        {{"coefficient", "--exact", "0", "20", "10", "10", "10"},
         {"coefficient", "--fraction", "0", "20", "10", "10", "10"},
         ""},
        {{"coefficient", "--exact", "--recursion", "--format", "csv", "0", "20", "10", "10", "10"},
         {"coefficient", "--fraction", "--arithmetic=recursion", "--format", "csv", "0", "20", "10", "10", "10"},
         ""},
        {{"coefficient", "--exact", "--kind", "b-hat", "0", "1", "1", "2", "1"},
         {"coefficient", "--fraction", "--kind", "b-hat", "0", "1", "1", "2", "1"},
         ""},
        {{"coefficient", "--batch", "--recursion", "--exact"},
         {"coefficient", "--batch", "--arithmetic", "recursion", "--fraction"},
         "0 20 10 10 10\n3 5 -2 4 5\n0 1 0 1 9\n"},
        // Both spellings at once, where they agree.
        {{"coefficient", "--recursion", "0", "20", "10", "10", "10"},
         {"coefficient", "--recursion", "--arithmetic", "recursion", "0", "20", "10", "10", "10"},
         ""},
        {{"all", "25", "--exact", "--dir", "/nonexistent-parent/x"},
         {"all", "25", "--exact", "--arithmetic", "correctly-rounded", "--dir", "/nonexistent-parent/x"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.newer));
        const CliResult older = RunCli(c.older, c.input);
        const CliResult newer = RunCli(c.newer, c.input);
        EXPECT_EQ(newer.status, older.status);
        EXPECT_EQ(newer.out, older.out);
        EXPECT_EQ(newer.err, older.err);
        // Two silent runs would pass the three comparisons above, so at least one stream must hold
        // text. The two are joined because a case may write to either one.
        EXPECT_NE(older.out + older.err, "");
    }
}

// The table commands write and check the same files by either spelling;
// the default stays the window's recursion.
TEST(ArithmeticOption, TheTableCommandsWriteAndCheckTheSameFiles) {
    // One folder per command line, so that no run meets files that another one wrote.
    gaunt::cli::ScratchDir older, newer, plain, recursion;
    // These four runs stop the test on failure, because the comparisons below mean nothing unless
    // the files were written.
    ASSERT_EQ(RunCli({"all", "3", "--exact", "--dir", older.path().string()}).status, 0);
    ASSERT_EQ(RunCli({"all", "3", "--arithmetic", "correctly-rounded", "--dir", newer.path().string()}).status, 0);
    ASSERT_EQ(RunCli({"all", "3", "--dir", plain.path().string()}).status, 0);
    const std::string recursionDir = recursion.path().string();
    ASSERT_EQ(RunCli({"coefficients", "3", "2", "--arithmetic", "recursion", "--dir", recursionDir}).status, 0);
    for (int n = 1; n <= 3; ++n) {
        // The two checks need each other. If --arithmetic were ignored, `newer` would hold the
        // default files; the second check shows that those differ from the correctly rounded ones
        // for each n from 1 to 3, so the first would then fail.
        EXPECT_EQ(ReadFile(newer.path() / CoefficientName(3, n)), ReadFile(older.path() / CoefficientName(3, n)));
        EXPECT_NE(ReadFile(plain.path() / CoefficientName(3, n)), ReadFile(older.path() / CoefficientName(3, n)))
            << "without an arithmetic, the recursion's files";
    }
    // Only n = 2 was written to this folder. The single-table command with the arithmetic named
    // must give the same file as the whole set written without it.
    EXPECT_EQ(ReadFile(recursion.path() / CoefficientName(3, 2)), ReadFile(plain.path() / CoefficientName(3, 2)));

    const CliResult checked =
        RunCli({"verify", "3", "--arithmetic", "correctly-rounded", "--dir", newer.path().string()});
    EXPECT_EQ(checked.status, 0) << checked.err;
    const CliResult plainChecked = RunCli({"verify", "3", "--arithmetic", "recursion", "--dir", plain.path().string()});
    EXPECT_EQ(plainChecked.status, 0) << plainChecked.err;
    // Both checks read the same folder, so any path in the output is the same and only the missing
    // option could make a difference. This pins recursion as the default of verify, as the file
    // comparison above does for writing.
    EXPECT_EQ(plainChecked.out, RunCli({"verify", "3", "--dir", plain.path().string()}).out);
}

// Hints and messages spell the arithmetic as the command line does.
TEST(ArithmeticOption, RefusalsNameTheOptionTheValueAndTheChoices) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // An empty value counts as a value given and is refused as '' with the choices, unlike an
    // option with no word after it. verify 25 names no arithmetic and so meets the recursion's
    // limit of 20; its entry starts at the semicolon because only the hint is checked, which says
    // "checks" where the one for all says "writes".
    const Case cases[] = {
        {{"all", "20", "--arithmetic", "recursion", "--exact"},
         "gaunt-tables all: --arithmetic = 'recursion' contradicts --exact, the older spelling of --arithmetic "
         "correctly-rounded (the choices are correctly-rounded or recursion)\n"},
        {{"coefficient", "0", "1", "0", "1", "0", "--recursion", "--arithmetic", "correctly-rounded"},
         "gaunt-tables coefficient: --arithmetic = 'correctly-rounded' contradicts --recursion, the older spelling of "
         "--arithmetic recursion (the choices are correctly-rounded or recursion)\n"},
        {{"verify", "3", "--arithmetic", "exact"},
         "gaunt-tables verify: --arithmetic = 'exact' is not one of correctly-rounded or recursion\n"},
        {{"coefficient", "0", "1", "0", "1", "0", "--arithmetic", ""},
         "gaunt-tables coefficient: --arithmetic = '' is not one of correctly-rounded or recursion\n"},
        {{"positions", "3", "--arithmetic", "recursion"}, "--arithmetic does not apply to the command positions\n"},
        {{"translation", "0", "1", "1", "2", "1", "1", "1", "--arithmetic", "recursion"},
         "--arithmetic does not apply to the command translation\n"},
        {{"all", "3", "--fraction"}, "--fraction does not apply to the command all\n"},
        {{"all", "3", "--recursion"}, "--recursion does not apply to the command all\n"},
        {{"all", "25", "--arithmetic", "recursion"},
         "N = 25 is out of range: coefficient tables by the recursion need 1 <= N <= 20 (beyond, its accuracy test "
         "fails); --arithmetic correctly-rounded writes correctly rounded tables up to N = 214\n"},
        {{"verify", "25"}, "; --arithmetic correctly-rounded checks correctly rounded sets up to N = 214\n"},
        {{"coefficient", "0", "1", "1", "2", "1", "--kind", "b", "--arithmetic", "recursion"},
         "--arithmetic recursion gives the calculator window's value of a(m,n,mu,nu,p) and has none for --kind b; "
         "without --arithmetic recursion the value is correctly rounded\n"},
        {{"coefficient", "0", "1", "1", "2", "1", "--kind", "b", "--fraction"},
         "--fraction prints an exact fraction, and b(m,n,mu,nu,p) is in general irrational"},
        {{"coefficient", "0", "1", "0", "501", "1", "--fraction"},
         "nu = 501 is out of range: --fraction needs 0 <= n, nu <= 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const CliResult run = RunCli(c.args);
        // Status 2 marks a wrong command line, and the empty output shows that the refusal came
        // before any result was printed.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // A part is enough here: the program adds a pointer to its help after the message, and
        // some entries hold only the start or the end of the sentence.
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    }
}

// A file present of the other arithmetic: the resume hint names the option
// in its current spelling, however the line spelt it.
TEST(ArithmeticOption, TheResumeHintNamesTheArithmeticOption) {
    gaunt::cli::ScratchDir dir;
    // Plants one table, n = 1, written by the default recursion. The runs below ask for the other
    // arithmetic and come upon it.
    ASSERT_EQ(RunCli({"coefficients", "3", "1", "--dir", dir.path().string()}).status, 0);
    const CliResult newer =
        RunCli({"all", "3", "--skip-existing", "--arithmetic", "correctly-rounded", "--dir", dir.path().string()});
    // Status 1, not 2: the command line is valid, and it is the file already in the folder that
    // stops the run.
    EXPECT_EQ(newer.status, 1);
    EXPECT_TRUE(Contains(newer.err, "(--arithmetic recursion writes the recursion's)\n")) << newer.err;
    // Uses the same folder again, so it relies on the run before having left the recursion's file
    // in place.
    const CliResult older = RunCli({"all", "3", "--skip-existing", "--exact", "--dir", dir.path().string()});
    EXPECT_TRUE(Contains(older.err, "(--arithmetic recursion writes the recursion's)\n")) << older.err;
}

}  // namespace
