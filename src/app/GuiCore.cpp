/*
 * Drives a progress window from a queue that a worker thread fills. The constructor shows the
 * window and starts the worker; a timer then calls check_que, which stores the new messages as
 * steps, and run_steps carries them out. A pass ends either by ending the event loop or by serving
 * the worker's box requests and setting the next timer. The flags and the box count let a close by
 * hand, an open box and a half-done pass follow one another in order. Once the event loop has
 * returned, wait_for_worker handles what is left and joins the worker.
 */
#include "app/GuiCore.h"

#include <chrono>
#include <thread>

#include "app/Poller.h"

namespace hvac::app {

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 60;
constexpr int kBarLength = 300;
constexpr auto kFirstPoll = std::chrono::milliseconds(50);
constexpr auto kPoll = std::chrono::milliseconds(25);
constexpr auto kHoldAtDone = std::chrono::milliseconds(1000);
}  // namespace

GUI_Core::GUI_Core(ProgressWindow& Root, MainOperation target_func, std::string arg,
                   std::shared_ptr<ProgressQueue> que, BoxBroker& broker, RunOutcome& outcome,
                   std::ostream& console)
    : Root(Root),
      target_func(std::move(target_func)),
      arg(std::move(arg)),
      que_(std::move(que)),
      broker_(broker),
      outcome_(outcome),
      console_(console) {
    Root.show({"ORVO HVAC - Reporting", kWidth, kHeight, kBarLength, "0%"});
    Root.on_close([this] { closed_by_hand(); });
    start_thread();
}

void GUI_Core::start_thread() {
    Root.set_bar(0);
    secondary_thread.start(target_func, arg, que_);
    Root.after(kFirstPoll, [this] { check_que(); });
}

void GUI_Core::Msgbox(const std::string& msg) { show_box(BoxKind::error, "Error", msg); }

void GUI_Core::show_box(BoxKind kind, const std::string& title, const std::string& text) {
    // A count, not a flag, since one box may open while another is still up: a postponed close
    // runs when the count is back at 0, not when it drops from 2 to 1.
    ++boxes_open_;
    Root.show_box(kind, title, text, {});
    --boxes_open_;
    if (close_pending_ && boxes_open_ == 0) {
        close_pending_ = false;
        closed_by_hand();
    }
}

void GUI_Core::check_que() {
    PollResult pass = app::check_que(take_pass(*que_, secondary_thread));
    outcome_.note(pass);
    // The steps are kept in a member because run_steps may return half-way to let the window paint
    // and carry on from a later callback, when `pass` is gone.
    steps_.assign(pass.steps.begin(), pass.steps.end());
    end_after_steps_ = pass.end_loop;
    run_steps();
}

void GUI_Core::run_steps() {
    // A step with an event goes through this loop twice. With 40 and 100 in one pass, 40 is shown
    // and popped at once; 100 is shown and the method returns. The paint callback enters again
    // with painted_ set, holds, pops nothing more and reaches end_loop.
    while (!steps_.empty()) {
        const PollStep& step = steps_.front();
        if (!painted_) {
            show_value(step);
            if (step.event == PollStep::Event::none) {
                steps_.pop_front();
                continue;
            }
            // The hold and the error box block the window: it shows the value
            // first.
            painted_ = true;
            shown_at_ = std::chrono::steady_clock::now();
            Root.when_painted([this] { run_steps(); });
            return;
        }
        painted_ = false;
        // Taken off the queue before its event runs, so that wait_for_worker does not show the
        // same failure again if the window is closed under the box.
        const PollStep done = std::move(steps_.front());
        steps_.pop_front();
        if (done.event == PollStep::Event::pause) {
            // The hold counts from the moment the value was set: if painting took 200 ms, 800 ms
            // are left to sleep.
            std::this_thread::sleep_until(shown_at_ + kHoldAtDone);
        } else {
            show_failure(done.error_text);
        }
        // Closed by hand under the box: the rest waits for wait_for_worker.
        if (loop_ended_) return;
    }
    if (end_after_steps_) {
        end_loop();
        return;
    }
    broker_.serve_pending([this](const BoxRequest& request) { serve(request); });
    // Set only when the steps are done; a poll during the wait for a paint would overwrite steps_.
    Root.after(kPoll, [this] { check_que(); });
}

void GUI_Core::show_value(const PollStep& step) {
    if (!step.phase.empty()) {
        phase_ = step.phase;
        console_ << phase_ << std::endl;
    }
    // The padding goes when a phase stands in front: phase "Converting to PDF…" and value 40 give
    // "Converting to PDF…  40.0%".
    Root.set_label(phase_.empty() ? step.label : phase_ + "  " + trimmed_label(step.label));
    Root.set_bar(gauge_position(step.bar));
}

void GUI_Core::show_failure(const std::string& text) {
    console_ << "Error: " << text << std::endl;
    Msgbox(text);
}

void GUI_Core::serve(const BoxRequest& request) {
    switch (request.kind) {
        case BoxRequest::Kind::info:
            show_box(BoxKind::info, request.title, request.text);
            return;
        case BoxRequest::Kind::warning:
            show_box(BoxKind::warning, request.title, request.text);
            return;
        case BoxRequest::Kind::open_file:
            break;
    }
    if (!Root.open_with_default_app(request.text)) {
        console_ << "Could not open " << request.text << " with its default application"
                 << std::endl;
    }
}

void GUI_Core::end_loop() {
    loop_ended_ = true;
    Root.end_loop();
}

void GUI_Core::closed_by_hand() {
    if (loop_ended_) return;
    // The box's parent must outlive it.
    if (boxes_open_ > 0) {
        close_pending_ = true;
        return;
    }
    // Once 100 or -1 has come the run has its outcome; closing only ends
    // the hold or the wait for the error box.
    if (!outcome_.ended()) {
        outcome_.note_closed_by_user();
        console_ << kStoppedByUserText << " Waiting for the command to finish its files."
                 << std::endl;
    }
    end_loop();
}

void GUI_Core::wait_for_worker() {
    // Closed by hand before a failure of the last pass was shown.
    for (const auto& step : steps_) {
        if (step.event == PollStep::Event::error_box) show_failure(step.error_text);
    }
    steps_.clear();
    while (!secondary_thread.finished()) {
        broker_.serve_for(kPoll, [this](const BoxRequest& request) { serve(request); });
    }
    // Joined before the drain below, so that the worker can add nothing after the queue has been
    // emptied.
    secondary_thread.join();
    // What the command reported after the window had gone is still shown.
    PollResult late = app::check_que(que_->drain());
    outcome_.note(late);
    for (const auto& step : late.steps) {
        if (step.event == PollStep::Event::error_box) show_failure(step.error_text);
    }
    if (outcome_.closed_by_user()) {
        std::string text = kStoppedByUserText;
        if (outcome_.completed()) text += "\nThe command finished its files.";
        show_failure(text);
    }
}

}  // namespace hvac::app
