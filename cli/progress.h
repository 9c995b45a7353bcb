#pragma once
// Progress of a long table run on a terminal: one line, rewritten in place,
// with the file being written and the share of all groups done. Silent when
// disabled (output not a terminal), so logs and pipes stay clean.
#include <cstdint>
#include <ostream>
#include <string>

namespace gaunt_cli {

class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool enabled, std::int64_t totalUnits);

    // Names the file now being written.
    void Begin(const std::string& label);
    // One unit of work done (a group of a coefficient file).
    void Advance(std::int64_t units = 1);
    // Clears the line.
    void Finish();

private:
    void Draw();

    std::ostream& out_;
    bool enabled_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    int shownPercent_ = -1;
    std::string label_;
    bool drawn_ = false;
};

}  // namespace gaunt_cli
