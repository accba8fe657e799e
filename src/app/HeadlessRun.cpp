#include "app/HeadlessRun.h"

#include <chrono>
#include <thread>

#include "app/RunOutcome.h"
#include "app/TerminalProgress.h"
#include "app/Worker.h"
#include "settings/Desktop.h"

namespace hvac::app {

namespace {
constexpr auto kFirstPoll = std::chrono::milliseconds(50);
constexpr auto kPollInterval = std::chrono::milliseconds(25);
}  // namespace

int run_headless(const MainOperation& operation, const std::string& path,
                 std::shared_ptr<ProgressQueue> que, std::ostream& err, bool redraw_in_place) {
    desktop::install(std::make_shared<desktop::ConsoleHandler>());
    TerminalProgress display(err, redraw_in_place);
    RunOutcome outcome;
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
    // A command may go on after -1; its later messages still count.
    worker.join();
    outcome.note(check_que(que->drain()));
    return outcome.exit_status();
}

}  // namespace hvac::app
