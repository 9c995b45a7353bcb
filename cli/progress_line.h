#pragma once
// The progress of a long run on the error stream. On a terminal: one line,
// rewritten in place, with the share of the work done, the files finished
// and an estimate of the time left. In a log (a file, a pipe, a batch
// job's output): a plain line at most every 10 s with the files done, the
// share of the work, its rate and the estimate, as long runs report to
// logs. Quiet: nothing.
#include <chrono>
#include <ostream>
#include <string>

#include <gaunt/tableset/table_set.h>

namespace gaunt::cli {

enum class ProgressStyle { Quiet, Terminal, Log };

// The style for an error stream that is a terminal or not, unless quiet.
ProgressStyle ProgressStyleOf(bool terminal, bool quiet);

// The time between two lines in a log: 10 s, or the seconds in the
// environment variable GAUNT_TABLES_PROGRESS_INTERVAL (a test's hook).
std::chrono::duration<double> LogInterval();

// "about 1 h 5 min", "about 3 min 20 s", "about 12 s", "less than a second".
std::string TimeLeftText(double seconds);

class ProgressLine {
public:
    // `what` names the files, e.g. "files" or "tables"; `speaker` starts a
    // log line, e.g. "gaunt-tables all".
    ProgressLine(std::ostream& out, ProgressStyle style, std::string what, std::string speaker = "gaunt-tables");
    ~ProgressLine();  // clears the terminal's line

    void Show(const tableset::Progress& progress);

private:
    std::ostream& out_;
    ProgressStyle style_;
    std::string what_;
    std::string speaker_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point nextLog_;
    bool drawn_ = false;
};

}  // namespace gaunt::cli
