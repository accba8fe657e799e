#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <ostream>
#include <string>

#include "app/BoxBroker.h"
#include "app/CommandTable.h"
#include "app/Poller.h"
#include "app/ProgressWindow.h"
#include "app/RunOutcome.h"
#include "app/Worker.h"
#include "settings/ProgressQueue.h"

namespace hvac::app {

// Said when the user closes the progress window before the command has ended.
inline constexpr const char* kStoppedByUserText =
    "The run was stopped by the user: the progress window was closed before the command ended.";

// The progress window's run: shows the queue's messages on `Root` while the
// command runs on the worker, and serves the worker's boxes. Failures are
// also printed on `console`.
class GUI_Core {
  public:
    GUI_Core(ProgressWindow& Root, MainOperation target_func, std::string arg,
             std::shared_ptr<ProgressQueue> que, BoxBroker& broker, RunOutcome& outcome,
             std::ostream& console);
    GUI_Core(const GUI_Core&) = delete;
    GUI_Core& operator=(const GUI_Core&) = delete;

    void start_thread();
    void Msgbox(const std::string& msg);
    void check_que();
    // After the event loop: serves the worker's boxes until it returns, then
    // shows what it reported after the window had gone.
    void wait_for_worker();

  private:
    // Shows the steps of the current pass; a step that blocks the window (the
    // hold, the error box) waits until the window has been painted.
    void run_steps();
    void show_value(const PollStep& step);
    void show_failure(const std::string& text);
    void serve(const BoxRequest& request);
    // A modal box on Root; a close by hand while it is open is done after it.
    void show_box(BoxKind kind, const std::string& title, const std::string& text);
    void end_loop();
    void closed_by_hand();

    ProgressWindow& Root;
    MainOperation target_func;
    std::string arg;
    Worker secondary_thread;
    std::shared_ptr<ProgressQueue> que_;
    BoxBroker& broker_;
    RunOutcome& outcome_;
    std::ostream& console_;
    bool loop_ended_ = false;
    int boxes_open_ = 0;
    bool close_pending_ = false;
    std::deque<PollStep> steps_;  // of the current pass, not yet done
    bool end_after_steps_ = false;
    bool painted_ = false;  // the front step is shown, and painted once run_steps resumes
    std::chrono::steady_clock::time_point shown_at_;
    std::string phase_;
};

}  // namespace hvac::app
