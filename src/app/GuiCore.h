#pragma once

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "app/BoxBroker.h"
#include "app/CommandTable.h"
#include "app/Poller.h"
#include "app/RunOutcome.h"
#include "app/Worker.h"
#include "settings/ProgressQueue.h"

namespace hvac::app {

// The progress window: a bar and a percentage, polled from the queue while
// the command runs on the worker.
class GUI_Core {
  public:
    GUI_Core(MainOperation target_func, std::string arg, std::shared_ptr<ProgressQueue> que,
             BoxBroker& broker, RunOutcome& outcome);
    GUI_Core(const GUI_Core&) = delete;
    GUI_Core& operator=(const GUI_Core&) = delete;

    void start_thread();
    void Msgbox(const std::string& msg);
    void check_que();
    // After the event loop: serves the worker's boxes until it returns.
    void wait_for_worker();

  private:
    void place_window();
    // Shows the steps of the current pass; returns to the event loop to paint
    // before a step that blocks the window, and resumes on step_timer_.
    void run_steps();
    void on_paint(wxPaintEvent& event);
    void show_value(const PollStep& step);
    // Test mode: what the window shows, read back from the screen.
    void report_window();
    void end_loop();
    void on_close(wxCloseEvent& event);

    wxFrame* Root = nullptr;  // destroyed by the toolkit once the loop ends
    wxPanel* panel_ = nullptr;
    wxGauge* bar_ = nullptr;
    wxStaticText* label = nullptr;
    wxTimer timer_;
    wxTimer step_timer_;
    wxTimer test_close_timer_;
    MainOperation target_func;
    std::string arg;
    Worker secondary_thread;
    std::shared_ptr<ProgressQueue> que_;
    BoxBroker& broker_;
    RunOutcome& outcome_;
    bool loop_ended_ = false;
    std::deque<PollStep> steps_;  // of the current pass, not yet done
    bool end_after_steps_ = false;
    bool painted_ = false;        // the front step is shown, and painted once run_steps resumes
    bool waiting_for_paint_ = false;
    std::chrono::steady_clock::time_point shown_at_;
};

}  // namespace hvac::app
