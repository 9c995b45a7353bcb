#pragma once
// What every command of gaunt-tables shares: its messages, which name the
// command and escape whatever they echo, and the options and runs of the
// table commands.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"
#include "gaunt_tables_cli.h"
#include "progress_line.h"
#include <gaunt/format/arithmetic.h>
#include <gaunt/tableset/set_plan.h>
#include <gaunt/tableset/table_set.h>
#include <gaunt/tableset/table_set_errors.h>
#include <gaunt/tableset/verify_tables.h>

namespace gaunt::cli {

// Control characters as \n, \t, \r or \xHH, so that an echoed name or value
// can neither break a message's line nor reach the terminal as a command.
std::string Escaped(std::string_view text);

// "gaunt-tables <command>: <message>" on the error stream, escaped, with a
// pointer to the command's help; returns ExitUsage.
int ReportUsage(const CommandStreams& io, const std::string& command, const std::string& message);

// "gaunt-tables <command>: <message>", escaped; returns ExitFailure.
int ReportFailure(const CommandStreams& io, const std::string& command, const std::string& message);

// A deviation or magnitude as the reports give it: three digits, "2.71e-20".
std::string ShortFloat(long double value);

// The line verify prints for a coefficient file whose accuracy it measured:
// "Vorlane_20_5.dat: 1234 coefficients; worst relative deviation ...".
std::string AccuracyLine(const tableset::TableCheck& check);

// The line verify prints for a correctly rounded coefficient file:
// "Vorlane_20_5.dat: 1234 coefficients; worst deviation 0 ulps".
std::string UlpLine(const tableset::TableCheck& check);

// The folder of --dir, or the working folder.
std::filesystem::path FolderOf(const CommandLine& line);

// The arithmetic a command computes in, and whether the command line named
// it with --arithmetic: hints then name the option the same way.
struct ArithmeticChoice {
    format::Arithmetic arithmetic = format::Arithmetic::Recursion;
    bool named = false;

    // How the command line asks for `other`: "--arithmetic correctly-rounded"
    // (hints name the current spelling, whichever the line used).
    std::string Spelling(format::Arithmetic other) const;
};

// --arithmetic, or its older spellings: --exact on the table commands
// (correctly-rounded) and --recursion on coefficient. Without them, the
// command's default: coefficient prints correctly rounded values, the table
// commands write and check the recursion's files, as the window writes
// them. Throws UsageError for an unknown name or a contradiction, naming
// the option, the value and the choices.
ArithmeticChoice ArithmeticOf(const CommandLine& line);

// Threads of --threads (1 .. 256), or 0 for one per core. Throws UsageError.
unsigned ThreadsOf(const CommandLine& line);

// The shard of --shard K/M, or nothing for the whole set. Throws UsageError
// for a value that is not K/M, or whose K and M the shard rule refuses.
std::optional<tableset::Shard> ShardOf(const CommandLine& line);

// " shard K/M" for messages about a shard's run, or nothing.
std::string ShardText(const std::optional<tableset::Shard>& shard);

// Asks the streams whether a stop signal arrived.
int StopSignalOf(const CommandStreams& io);

// N or n as the table-set library takes it; a number beyond 32 bits becomes
// one that its range check refuses just the same.
std::int32_t ToOrder(const WholeNumber& number);

// The library's refusal of an order, echoing the number as it was typed.
// Where a set by the recursion refuses an N that a correctly rounded set
// accepts, it adds what the correctly rounded arithmetic does instead,
// spelt as the line spells arithmetics: `exactDoes` is e.g. "writes
// correctly rounded tables".
std::string RangeMessage(const tableset::OrderOutOfRange& e, const WholeNumber& typed, const ArithmeticChoice& choice,
                         const std::string& exactDoes);

// The control of a table command's run: its threads (0: one per core), a
// stop signal ends it, and its progress counting `what` ("files",
// "tables") on the error stream: a line cleared when the run object goes on
// a terminal, plain lines in a log, nothing for `quiet`.
class TableRun {
public:
    TableRun(const CommandStreams& io, unsigned threads, std::string what, const std::string& command,
             bool quiet = false);
    TableRun(const TableRun&) = delete;
    TableRun& operator=(const TableRun&) = delete;

    const tableset::RunControl& control() const { return control_; }

private:
    ProgressLine progress_;
    tableset::RunControl control_;
};

// The line a long run ends with on the error stream:
// "gaunt-tables all: 40 files written, 21 MB (21,036,720 bytes) in 9.4 s, arithmetic recursion".
// `done` is what happened to the files, "written" or "checked"; `more`
// follows the count, e.g. ", 2 present already".
std::string SummaryLine(const std::string& speaker, std::size_t files, const std::string& done, std::uintmax_t bytes,
                        double seconds, format::Arithmetic arithmetic, const std::string& more = {});

// The bytes of the files together; a file that cannot be measured counts 0.
std::uintmax_t BytesOf(const std::vector<std::filesystem::path>& files);

}  // namespace gaunt::cli
