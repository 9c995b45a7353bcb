// The conventions of gaunt-tables' command line, as one table of command
// lines and what they give: options before or after the command, "--",
// help at every level, the version, plain decimal numbers, and the exit
// statuses of wrong command lines.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "gaunt_tables_version.h"

namespace {

using namespace cli_test;

TEST(CommandLine, ConventionsAsATable) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // a part of standard output ("" for none expected)
        std::string err;  // a part of standard error
    };
    const Case cases[] = {
        // Options before or after the command, and "--" before negative numbers.
        {{"coefficient", "0", "1", "0", "1", "0"}, 0, "a(0,1,0,1,0) = 3.3333333333E-001", ""},
        {{"--recursion", "coefficient", "0", "1", "0", "1", "0"},
         0,
         "extended value:     3.333333333333340319e-01",
         ""},
        {{"coefficient", "0", "1", "0", "1", "0", "--recursion"},
         0,
         "extended value:     3.333333333333340319e-01",
         ""},
        {{"coefficient", "--format=csv", "--", "-1", "1", "1", "1", "0"}, 0, "-1,1,1,1,0,", ""},
        {{"coefficient", "-1", "1", "1", "1", "0"}, 0, "a(-1,1,1,1,0) = ", ""},
        {{"coefficient", "--", "0", "1", "0", "1", "0", "--exact"}, 2, "", "got 6"},
        // Help at every level; the version.
        {{"--help"}, 0, "Usage: gaunt-tables COMMAND [OPTIONS] [ARGUMENTS]", ""},
        {{"-h"}, 0, "Exit status:", ""},
        {{"all", "--help"}, 0, "Usage: gaunt-tables all [OPTIONS] N", ""},
        {{"-h", "verify"}, 0, "Usage: gaunt-tables verify [OPTIONS] N", ""},
        {{"coefficient", "-h", "1", "2"}, 0, "Usage: gaunt-tables coefficient [OPTIONS] m n mu nu p", ""},
        {{"--version"}, 0, std::string("gaunt-tables ") + GAUNT_TABLES_VERSION + "\n", ""},
        // Wrong command lines exit 2 and name the word at fault.
        {{}, 2, "", "a command is needed"},
        {{"tables", "3"}, 2, "", "unknown command 'tables'"},
        {{"--dir", "d", "tables", "3"}, 2, "", "unknown command 'tables'"},
        {{"all", "3", "--bogus"}, 2, "", "--bogus"},
        {{"all", "3", "--format", "csv"}, 2, "", "--format does not apply to the command all"},
        {{"coefficient", "0", "1", "0", "1", "0", "--dir", "."},
         2,
         "",
         "--dir does not apply to the command coefficient"},
        {{"positions", "3", "--exact"}, 2, "", "--exact does not apply to the command positions"},
        {{"all"}, 2, "", "all needs N, got 0 arguments"},
        {{"coefficients", "3", "2", "1"}, 2, "", "coefficients needs N and n, got 3 arguments"},
        {{"coefficient", "0", "1", "0", "1"}, 2, "", "coefficient needs the five indices m n mu nu p, got 4"},
        {{"coefficient", "0", "1", "0", "1", "0", "--format", "xml"},
         2,
         "",
         "--format = 'xml' is not one of text, csv, json"},
        {{"all", "3", "--threads", "0"}, 2, "", "--threads = 0 is out of range: 1 <= T <= 256 threads"},
        // Plain decimal only: no hexadecimal, no blanks, no $ (which a shell expands).
        {{"coefficients", "0x14", "1"},
         2,
         "",
         "N = '0x14' is not a whole number (decimal digits with an optional sign)"},
        {{"coefficients", "$14", "1"}, 2, "", "N = '$14' is not a whole number"},
        {{"coefficients", " 20", "1"}, 2, "", "N = ' 20' is not a whole number"},
        {{"coefficient", "+0", "+1", "+0", "+1", "+0"}, 0, "a(0,1,0,1,0) = 3.3333333333E-001", ""},
        // An option with a value is given once; a flag takes no value.
        {{"coefficient", "0", "1", "0", "1", "0", "--format", "json", "--format", "csv"},
         2,
         "",
         "gaunt-tables coefficient: --format is given twice, as 'json' and as 'csv': give it once"},
        {{"all", "3", "--exact=yes"}, 2, "", "gaunt-tables all: --exact takes no value, got 'yes'"},
        {{"bogus"},
         2,
         "",
         "unknown command 'bogus': the commands are coefficient, coefficients, positions, all, verify, "
         "translation and translation-matrix\n"},
        {{"--exact"},
         2,
         "",
         "a command is needed: coefficient, coefficients, positions, all, verify, translation or translation-matrix\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(Contains(run.out, c.out)) << run.out;
        EXPECT_TRUE(Contains(run.err, c.err)) << run.err;
        if (c.status == 2) {
            EXPECT_EQ(run.out, "");
            EXPECT_TRUE(Contains(run.err, "--help')")) << "points to the help: " << run.err;
        }
    }
}

// Option errors in the program's own words, exit status 2: an unknown
// option with the options of the command (or of the program, before any
// command), a missing value with what the option expects.
TEST(CommandLine, OptionErrorsInItsOwnWords) {
    struct Case {
        std::vector<std::string> args;
        std::string err;  // the whole of standard error
    };
    const std::string programOptions =
        "--dir, --format, --threads, --exact, --recursion, --batch, --skip-existing, --kind, --wave, "
        "--normalization, --check, --output, --method, --accuracy, --dtype, --columns, --error-bound, --shard, "
        "--arithmetic, "
        "--fraction, "
        "--quiet, "
        "--help and --version";
    const Case cases[] = {
        {{"-V"},
         "gaunt-tables: unknown option '-V': the options are " + programOptions + "\n(see 'gaunt-tables --help')\n"},
        {{"--foo", "all", "3"},
         "gaunt-tables: unknown option '--foo': the options are " + programOptions + "\n(see 'gaunt-tables --help')\n"},
        {{"all", "3", "--bogus=1"},
         "gaunt-tables all: unknown option '--bogus': the options of all are --dir, --threads, --exact, "
         "--skip-existing, --shard, --arithmetic, --quiet, --help and --version\n(see 'gaunt-tables all --help')\n"},
        {{"--threads", "2", "positions", "-x", "3"},
         "gaunt-tables positions: unknown option '-x': the options of positions are --dir, --threads, "
         "--skip-existing, --help and --version\n(see 'gaunt-tables positions --help')\n"},
        {{"all", "3", "--dir"},
         "gaunt-tables all: --dir needs a value: the folder of the table set\n(see 'gaunt-tables all --help')\n"},
        {{"--threads"},
         "gaunt-tables: --threads needs a value: the number of threads, 1 to 256\n"
         "(see 'gaunt-tables --help')\n"},
        {{"coefficient", "--kind", "--", "0", "1", "0", "1", "0"},
         "gaunt-tables coefficient: --kind needs a value: a, b or b-hat\n(see 'gaunt-tables coefficient --help')\n"},
        {{"verify", "3", "--arithmetic"},
         "gaunt-tables verify: --arithmetic needs a value: correctly-rounded or recursion\n"
         "(see 'gaunt-tables verify --help')\n"},
        {{"translation", "0", "1", "1", "2", "1", "1", "1", "--format"},
         "gaunt-tables translation: --format needs a value: text, csv, json or json-array\n"
         "(see 'gaunt-tables translation --help')\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += arg + " ";
        SCOPED_TRACE(line);
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    // What is neither an option nor misses its value is still read as before:
    // negative numbers are arguments, and "--" ends the options.
    EXPECT_EQ(RunCli({"coefficient", "-1", "1", "1", "1", "0", "--format=csv"}).status, 0);
    EXPECT_EQ(RunCli({"coefficient", "--", "0", "1", "0", "1", "0", "--bogus"}).status, 2);
    // A number with a sign and no digit before the point is a number like
    // any other: -.25 reads as -0.25 does.
    const CliResult shortForm = RunCli({"translation", "0", "1", "1", "2", ".5", ".5", "-.25", "--format=csv"});
    EXPECT_EQ(shortForm.status, 0) << shortForm.err;
    EXPECT_EQ(shortForm.out, RunCli({"translation", "0", "1", "1", "2", "0.5", "0.5", "-0.25", "--format=csv"}).out);
}

// The help is the manual page's source (help2man): a usage line first, the
// options one per line, the exit statuses; nothing of the shell's $.
TEST(CommandLine, EveryHelpIsAManualPageSource) {
    for (const std::string command :
         {"", "coefficient", "coefficients", "positions", "all", "verify", "translation", "translation-matrix"}) {
        const CliResult run = command.empty() ? RunCli({"--help"}) : RunCli({command, "--help"});
        SCOPED_TRACE(command);
        EXPECT_EQ(run.out.rfind("Usage: gaunt-tables " + command, 0), 0u) << run.out;
        EXPECT_TRUE(Contains(run.out, "\nOptions:\n  -")) << run.out;
        EXPECT_TRUE(Contains(run.out, "  -h, --help")) << run.out;
        EXPECT_TRUE(Contains(run.out, "\nExit status:\n  0 ")) << run.out;
        EXPECT_TRUE(Contains(run.out, "128+S")) << run.out;
        EXPECT_FALSE(Contains(run.out, "$")) << run.out;
    }
}

}  // namespace
