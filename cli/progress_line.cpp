/*
 * Prints how far a table run has come, either as a terminal line rewritten in place or as spaced
 * log lines. Show takes a snapshot of the counts, turns it into a share of the groups and
 * extrapolates the time left from the time since construction. Between calls the object remembers
 * when the next log line is due and whether a terminal line is left to clear.
 */
#include "progress_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gaunt::cli {

ProgressStyle ProgressStyleOf(bool terminal, bool quiet) {
    if (quiet) return ProgressStyle::Quiet;
    return terminal ? ProgressStyle::Terminal : ProgressStyle::Log;
}

std::chrono::duration<double> LogInterval() {
    if (const char* text = std::getenv("GAUNT_TABLES_PROGRESS_INTERVAL")) {
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        // The whole text must be a number from 0 to 86400; an empty value, trailing characters or
        // a NaN falls through to the 10 s default.
        if (end != text && *end == '\0' && seconds >= 0.0 && seconds <= 86400.0)
            return std::chrono::duration<double>(seconds);
    }
    return std::chrono::seconds(10);
}

std::string TimeLeftText(double seconds) {
    if (seconds < 1.0) return "less than a second";
    const long total = std::lround(seconds);
    char text[64];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "about %ld h %ld min", total / 3600, total % 3600 / 60);
    else if (total >= 60)
        std::snprintf(text, sizeof text, "about %ld min %ld s", total / 60, total % 60);
    else
        std::snprintf(text, sizeof text, "about %ld s", total);
    return text;
}

ProgressLine::ProgressLine(std::ostream& out, ProgressStyle style, std::string what, std::string speaker)
    : out_(out), style_(style), what_(std::move(what)), speaker_(std::move(speaker)) {
    // start_ is already set by its member initializer here, so the first log line comes one full
    // interval after construction.
    nextLog_ = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(LogInterval());
}

ProgressLine::~ProgressLine() {
    if (drawn_) out_ << "\r\033[K" << std::flush;
}

void ProgressLine::Show(const tableset::Progress& progress) {
    if (style_ == ProgressStyle::Quiet || progress.groupsTotal <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (style_ == ProgressStyle::Log && now < nextLog_) return;
    const double share = static_cast<double>(progress.groupsDone) / static_cast<double>(progress.groupsTotal);
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // With a quarter done after 30 s the rest is put at 30 * 0.75 / 0.25 = 90 s, shown as "about 1
    // min 30 s left".
    std::string left;
    // An estimate needs a little history: a second, and a percent of the work.
    if (share >= 0.01 && elapsed >= 1.0 && share < 1.0)
        left = ", " + TimeLeftText(elapsed * (1.0 - share) / share) + " left";
    char line[256];
    if (style_ == ProgressStyle::Log) {
        nextLog_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(LogInterval());
        // share / elapsed is a fraction per second; 60 seconds times 100 percent gives the 6000.
        const double perMinute = elapsed > 0.0 ? 6000.0 * share / elapsed : 0.0;
        std::snprintf(line, sizeof line, "%s: %d/%d %s done, %d%% of the work at %.3g%% a minute%s\n", speaker_.c_str(),
                      progress.filesDone, progress.filesTotal, what_.c_str(), static_cast<int>(share * 100.0),
                      perMinute, left.c_str());
        out_ << line << std::flush;
        return;
    }
    std::snprintf(line, sizeof line, "\r\033[K[%3d%%] %d of %d %s done%s", static_cast<int>(share * 100.0),
                  progress.filesDone, progress.filesTotal, what_.c_str(), left.c_str());
    out_ << line << std::flush;
    drawn_ = true;
}

}  // namespace gaunt::cli
