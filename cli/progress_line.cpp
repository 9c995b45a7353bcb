#include "progress_line.h"

#include <cmath>
#include <cstdio>

namespace gaunt::cli {

namespace {

// "about 1 h 5 min", "about 3 min 20 s", "about 12 s", "less than a second".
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

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, bool enabled, std::string what)
    : out_(out), enabled_(enabled), what_(std::move(what)) {}

ProgressLine::~ProgressLine() {
    if (drawn_) out_ << "\r\033[K" << std::flush;
}

void ProgressLine::Show(const tableset::Progress& progress) {
    if (!enabled_ || progress.groupsTotal <= 0) return;
    const double share = static_cast<double>(progress.groupsDone) / static_cast<double>(progress.groupsTotal);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string left;
    // An estimate needs a little history: a second, and a percent of the work.
    if (share >= 0.01 && elapsed >= 1.0 && share < 1.0)
        left = ", " + TimeLeftText(elapsed * (1.0 - share) / share) + " left";
    char line[160];
    std::snprintf(line, sizeof line, "\r\033[K[%3d%%] %d of %d %s done%s", static_cast<int>(share * 100.0),
                  progress.filesDone, progress.filesTotal, what_.c_str(), left.c_str());
    out_ << line << std::flush;
    drawn_ = true;
}

}  // namespace gaunt::cli
