/*
 * Draws poll results on a stream, either as one bar redrawn after a carriage return or as log
 * lines, and lets other text share the terminal. One mutex guards the stream and the two flags
 * that say which kind of line is unfinished. Text written through an OtherText buffer ends an open
 * bar line first, and an unfinished line of that text holds the bar back.
 */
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

// out_ is built on the buffer and not on `out` itself, so pointing `out` at other_text() later
// does not lead the display's own output back into its locked mutex.
TerminalProgress::TerminalProgress(std::ostream& out, bool redraw_in_place)
    : terminal_(out.rdbuf()), out_(terminal_), redraw_in_place_(redraw_in_place) {}

void TerminalProgress::show(const PollResult& pass) {
    for (const auto& step : pass.steps) {
        if (step.event == PollStep::Event::error_box) {
            show_error(step.error_text);
            continue;
        }
        if (!step.phase.empty()) show_line(step.phase);
        show_value(step);
    }
    // Locked only after the loop, because show_error, show_line and show_value each take this
    // non-recursive mutex themselves.
    std::lock_guard lock(mutex_);
    out_.flush();
}

void TerminalProgress::finish() {
    std::lock_guard lock(mutex_);
    end_bar_line();
    out_.flush();
}

void TerminalProgress::end_bar_line() {
    if (bar_open_) out_ << '\n';
    bar_open_ = false;
}

void TerminalProgress::show_value(const PollStep& step) {
    std::lock_guard lock(mutex_);
    if (redraw_in_place_) {
        // Redrawn at the next value once the other line has ended.
        if (other_open_) return;
        out_ << '\r' << bar_of(step.bar) << step.label;
        bar_open_ = true;
        if (step.event == PollStep::Event::pause) end_bar_line();
        return;
    }
    long long whole = truncate_toward_zero(step.bar);
    // Bars of 41.2 and 41.7 both give 41, so only the first is printed.
    if (last_whole_ == whole) return;
    last_whole_ = whole;
    out_ << "Progress: " << trimmed_label(step.label) << '\n';
}

void TerminalProgress::show_line(const std::string& text) {
    std::lock_guard lock(mutex_);
    end_bar_line();
    out_ << text << '\n';
}

void TerminalProgress::show_error(const std::string& text) { show_line("Error: " + text); }

std::streambuf* TerminalProgress::other_text(std::streambuf* target) {
    std::lock_guard lock(mutex_);
    others_.push_back(std::make_unique<OtherText>(*this, target ? target : terminal_));
    return others_.back().get();
}

TerminalProgress::OtherText::int_type TerminalProgress::OtherText::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

std::streamsize TerminalProgress::OtherText::xsputn(const char* s, std::streamsize n) {
    if (n <= 0) return 0;
    std::lock_guard lock(display_.mutex_);
    display_.end_bar_line();
    display_.out_.flush();
    const std::streamsize written = target_->sputn(s, n);
    // Out before the bar is drawn again, when the target is another stream.
    target_->pubsync();
    // Judged by the last character the target accepted, so a partial write leaves the right state.
    if (written > 0) display_.other_open_ = s[written - 1] != '\n';
    return written;
}

int TerminalProgress::OtherText::sync() {
    std::lock_guard lock(display_.mutex_);
    return target_->pubsync();
}

}  // namespace hvac::app
