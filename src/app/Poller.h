#pragma once

#include <string>
#include <vector>

#include "settings/ProgressQueue.h"

namespace hvac::app {

// What the front end does for one message, in this order: show `label`, set
// the bar to `bar`, then the event.
struct PollStep {
    enum class Event { none, pause, error_box };
    std::string label;
    double bar = 0;
    Event event = Event::none;
    std::string error_text;  // for error_box
    std::string phase;       // the stage the run enters from this step on, if named
    bool operator==(const PollStep&) const = default;
};

// One pass of the poller over the messages queued since the last pass.
struct PollResult {
    std::vector<PollStep> steps;
    bool end_loop = false;  // no further poll is scheduled
    bool operator==(const PollResult&) const = default;
};

// The label of a progress value: "{:10.1f}%".
std::string label_text(double value);

// The label without the blanks that align it.
std::string trimmed_label(const std::string& label);

// The gauge position of a bar value: whole per cent within 0..100, since the
// gauge cannot show what a value outside that range would mean.
int gauge_position(double bar);

// Exactly 100 ends the run; exactly -1 is a failure; a phase message ends nothing. Every message is handled,
// even after one has ended the loop, and each 100 or -1 repeats its event.
PollResult check_que(const std::vector<ProgressMessage>& messages);

}  // namespace hvac::app
