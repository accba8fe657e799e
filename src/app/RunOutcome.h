#pragma once

#include "app/Poller.h"

namespace hvac::app {

// Gathers how a run went, from every message seen, for the exit status.
class RunOutcome {
  public:
    void note(const PollResult& pass);
    void note_closed_by_user() { closed_by_user_ = true; }
    bool failed() const { return failed_; }
    // 100 or -1 has been seen.
    bool ended() const { return done_ || failed_; }
    // 100 has been seen and no -1.
    bool completed() const { return done_ && !failed_; }
    bool closed_by_user() const { return closed_by_user_; }
    // 0 when the run ended with 100 and no -1 was put; 1 otherwise.
    int exit_status() const;

  private:
    bool done_ = false;
    bool failed_ = false;
    bool closed_by_user_ = false;
};

}  // namespace hvac::app
