/*
 * Turns progress messages into steps for a front end, each with a label, a bar value and at most
 * one event; no state is kept between calls.
 */
#include "app/Poller.h"

#include <algorithm>

#include "io/util/PyNum.h"

namespace hvac::app {

namespace {
constexpr double kDone = 100;
constexpr double kFailed = -1;
constexpr std::size_t kLabelWidth = 10;
}  // namespace

std::string label_text(double value) {
    std::string number = format_fixed(value, 1);
    // 40 becomes six blanks, "40.0" and "%".
    if (number.size() < kLabelWidth) number.insert(0, kLabelWidth - number.size(), ' ');
    return number + "%";
}

std::string trimmed_label(const std::string& label) {
    const auto first = label.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : label.substr(first);
}

int gauge_position(double bar) {
    // Truncation keeps the gauge from filling early: 99.9 gives 99. A failure's -1 gives 0.
    return static_cast<int>(std::clamp(truncate_toward_zero(bar), 0LL, 100LL));
}

PollResult check_que(const std::vector<ProgressMessage>& messages) {
    PollResult result;
    for (const auto& message : messages) {
        PollStep step;
        step.label = label_text(message.value);
        step.bar = message.value;
        // Tested first, so a phase message with value 100 ends nothing. The comparisons below are
        // exact: 99.99 is labelled 100.0% but does not end the run.
        if (message.phase) {
            step.phase = message.text;
        } else if (message.value == kDone) {
            step.event = PollStep::Event::pause;
            result.end_loop = true;
        } else if (message.value == kFailed) {
            step.event = PollStep::Event::error_box;
            step.error_text = message.text;
            result.end_loop = true;
        }
        result.steps.push_back(std::move(step));
    }
    return result;
}

}  // namespace hvac::app
