/*
 * Begin and Advance update the label and the count and then go through Draw, which writes only
 * when the whole percentage has changed; Finish erases what was drawn.
 */
#include "progress.h"

namespace gaunt_cli {

ProgressLine::ProgressLine(std::ostream& out, bool enabled, std::int64_t totalUnits)
    : out_(out), enabled_(enabled), total_(totalUnits > 0 ? totalUnits : 1) {}

void ProgressLine::Begin(const std::string& label) {
    label_ = label;
    // -1 matches no percentage, so the new label is drawn even when the figure has not moved.
    shownPercent_ = -1;
    Draw();
}

void ProgressLine::Advance(std::int64_t units) {
    done_ += units;
    Draw();
}

void ProgressLine::Draw() {
    if (!enabled_) return;
    const int percent = static_cast<int>(done_ * 100 / total_);
    if (percent == shownPercent_) return;  // redraw only when the figure changes
    shownPercent_ = percent;
    out_ << "\r\033[K[" << (percent < 10 ? "  " : percent < 100 ? " " : "") << percent << "%] " << label_
         << std::flush;
    drawn_ = true;
}

void ProgressLine::Finish() {
    if (enabled_ && drawn_) out_ << "\r\033[K" << std::flush;
    drawn_ = false;
}

}  // namespace gaunt_cli
