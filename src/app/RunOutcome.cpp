/*
 * Folds every polled step into flags that are set and never cleared, so a -1 after the pause step
 * still means failure.
 */
#include "app/RunOutcome.h"

#include "app/CommandLine.h"

namespace hvac::app {

void RunOutcome::note(const PollResult& pass) {
    for (const auto& step : pass.steps) {
        if (step.event == PollStep::Event::pause) done_ = true;
        if (step.event == PollStep::Event::error_box) failed_ = true;
    }
}

int RunOutcome::exit_status() const {
    return done_ && !failed_ && !closed_by_user_ ? kExitSuccess : kExitFailure;
}

}  // namespace hvac::app
