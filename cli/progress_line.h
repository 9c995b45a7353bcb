#pragma once
// The progress of a long run on a terminal: one line on the error stream,
// rewritten in place, with the share of the work done, the files finished
// and an estimate of the time left. Silent when the error stream is not a
// terminal, so that logs and pipes stay clean.
#include <chrono>
#include <ostream>
#include <string>

#include <gaunt/tableset/table_set.h>

namespace gaunt::cli {

class ProgressLine {
public:
    // `what` names the files, e.g. "files" or "tables".
    ProgressLine(std::ostream& out, bool enabled, std::string what);
    ~ProgressLine();  // clears the line

    void Show(const tableset::Progress& progress);

private:
    std::ostream& out_;
    bool enabled_;
    std::string what_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool drawn_ = false;
};

}  // namespace gaunt::cli
