#include "app/TerminalProgress.h"

#include <algorithm>
#include <string>

#include "io/util/PyNum.h"

namespace hvac::app {

namespace {
constexpr int kBarWidth = 40;

std::string bar_of(double value) {
    double clamped = std::clamp(value, 0.0, 100.0);
    auto filled = static_cast<std::size_t>(clamped * kBarWidth / 100);
    return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, ' ') + "]";
}
}  // namespace

TerminalProgress::TerminalProgress(std::ostream& out, bool redraw_in_place)
    : out_(out), redraw_in_place_(redraw_in_place) {}

void TerminalProgress::show(const PollResult& pass) {
    for (const auto& step : pass.steps) {
        if (step.event == PollStep::Event::error_box) {
            show_error(step.error_text);
        } else {
            show_value(step);
        }
    }
    out_.flush();
}

void TerminalProgress::finish() {
    if (line_open_) out_ << '\n';
    line_open_ = false;
    out_.flush();
}

void TerminalProgress::show_value(const PollStep& step) {
    if (redraw_in_place_) {
        out_ << '\r' << bar_of(step.bar) << step.label;
        line_open_ = true;
        if (step.event == PollStep::Event::pause) finish();
        return;
    }
    long long whole = truncate_toward_zero(step.bar);
    if (last_whole_ == whole) return;
    last_whole_ = whole;
    auto label = step.label.substr(step.label.find_first_not_of(' '));
    out_ << "Progress: " << label << '\n';
}

void TerminalProgress::show_error(const std::string& text) {
    finish();
    out_ << "Error: " << text << '\n';
}

}  // namespace hvac::app
