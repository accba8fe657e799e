#include "app/HeadlessRun.h"

#include <chrono>
#include <optional>
#include <thread>

#include "app/RunOutcome.h"
#include "app/TerminalProgress.h"
#include "app/Worker.h"
#include "platform/Desktop.h"

namespace hvac::app {

namespace {
constexpr auto kFirstPoll = std::chrono::milliseconds(50);
constexpr auto kPollInterval = std::chrono::milliseconds(25);
}  // namespace

int run_headless(const MainOperation& operation, const std::string& path,
                 std::shared_ptr<ProgressQueue> que, std::ostream& err, bool redraw_in_place,
                 std::ostream* shared_out) {
    TerminalProgress display(err, redraw_in_place);
    // Everything else printed on the terminal goes through the display, so
    // that it never runs on from the bar line.
    StreamRedirect err_through(err, display.other_text());
    std::optional<StreamRedirect> out_through;
    if (redraw_in_place && shared_out) {
        out_through.emplace(*shared_out, display.other_text(shared_out->rdbuf()));
    }
    desktop::install(std::make_shared<desktop::ConsoleHandler>(err));
    RunOutcome outcome;
    {
        Worker worker;
        worker.start(operation, path, que);
        std::this_thread::sleep_for(kFirstPoll);
        for (;;) {
            PollResult pass = check_que(take_pass(*que, worker));
            display.show(pass);
            outcome.note(pass);
            if (pass.end_loop) break;
            std::this_thread::sleep_for(kPollInterval);
        }
        display.finish();
        // A command may go on after the loop ended; a failure it reports then
        // is still shown, and every later message counts.
        worker.join();
    }
    PollResult late = check_que(que->drain());
    outcome.note(late);
    for (const auto& step : late.steps) {
        if (step.event == PollStep::Event::error_box) display.show_error(step.error_text);
    }
    display.finish();
    desktop::install(nullptr);
    return outcome.exit_status();
}

}  // namespace hvac::app
