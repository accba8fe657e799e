/*
 * Runs small command bodies through run_headless and checks the exit status, the path handed over
 * and the text written. A body reports through a shared ProgressQueue, and the run turns what was
 * put there into progress, error lines and a status. Messages that would be boxes in a window come
 * out as text on the error stream. One test uses a terminal, where the progress bar and two
 * streams share the screen.
 */
#include "app/HeadlessRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "app/Worker.h"
#include "io/util/Error.h"
#include "platform/Desktop.h"

namespace hvac::app {
namespace {

struct RunResult {
    int status;
    std::string err;
};

// Runs `body` as the command, with its own queue.
RunResult run(const std::function<void(ProgressQueue&)>& body) {
    // The queue is shared, since the body puts values into it and run_headless reads them. The
    // final false means that the output is not a terminal.
    auto que = std::make_shared<ProgressQueue>();
    std::ostringstream err;
    int status = run_headless([&](const std::string&) { body(*que); }, "doc.json", que, err, false);
    return {status, err.str()};
}

TEST(HeadlessRun, ExitStatusFollowsWhatTheCommandPut) {
    struct Case {
        const char* name;
        std::function<void(ProgressQueue&)> body;
        int status;
        const char* printed;
    };
    // A failure decides the status wherever it stands: -1 before or after finish gives 1. An
    // exception that leaves the body counts as a failure with its text, and so does returning
    // without finish or a failure.
    const Case cases[] = {
        {"done",
         [](ProgressQueue& q) {
             q.put(50);
             q.finish();
         },
         0, "Progress: 100.0%\n"},
        {"failed", [](ProgressQueue& q) { q.put(-1, "bad key"); }, 1, "Error: bad key\n"},
        {"failure put after the end still counts",
         [](ProgressQueue& q) {
             q.finish();
             // The pause lets the run see the finish first, so that the failure really arrives
             // late.
             std::this_thread::sleep_for(std::chrono::milliseconds(100));
             q.put(-1, "late");
         },
         1, "Progress: 100.0%\nError: late\n"},
        {"goes on after a failure",
         [](ProgressQueue& q) {
             q.put(-1, "x");
             q.finish();
         },
         1, "Error: x\n"},
        {"escaped failure becomes -1", [](ProgressQueue&) { throw Error("boom at A1"); }, 1,
         "Error: boom at A1\n"},
        {"returns without ending", [](ProgressQueue& q) { q.put(30); }, 1, kNoEndText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run(c.body);
        EXPECT_EQ(result.status, c.status);
        // Looks for the text anywhere in the output, since other progress lines may stand around
        // it.
        EXPECT_NE(result.err.find(c.printed), std::string::npos) << result.err;
    }
}

TEST(HeadlessRun, PathReachesTheCommandAndBoxesDoNotWait) {
    auto que = std::make_shared<ProgressQueue>();
    std::string seen_path;
    std::ostringstream err;
    int status = run_headless(
        [&](const std::string& path) {
            seen_path = path;
            // No user is there to confirm the box, so the call must return by itself for the
            // command to reach finish.
            desktop::show_info("Info", "Missing sheet: FCU");
            que->finish();
        },
        "C:\\proj\\report.json", que, err, false);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen_path, "C:\\proj\\report.json");
    EXPECT_NE(err.str().find("Info: Missing sheet: FCU\n"), std::string::npos) << err.str();
}

// On a terminal the command's boxes (stderr) and trace lines (stdout, on the
// same terminal) start on a line of their own, never after the bar.
TEST(HeadlessRun, TextOnTheTerminalEndsTheBarLineFirst) {
    auto que = std::make_shared<ProgressQueue>();
    std::ostringstream terminal;
    // A second stream on the same buffer, standing for stdout and stderr that end up on one
    // terminal. Their texts mix in the order written.
    std::ostream out(terminal.rdbuf());
    const int status = run_headless(
        [&](const std::string&) {
            que->put(6.1);
            // Gives the bar time to be drawn at 6.1%, so that a bar line is open when the box text
            // arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            desktop::show_info("Info", "Missing sheet: FCU");
            out << "\tVELTO Z - Summary" << std::endl;
            que->finish();
        },
        "doc.json", que, terminal, true, &out);
    EXPECT_EQ(status, 0);
    const std::string shown = terminal.str();
    // The line break after 6.1% closes the bar's line. No bar may be drawn between the box text
    // and the trace line that follows it.
    EXPECT_NE(shown.find("6.1%\nInfo: Missing sheet: FCU\n\tVELTO Z - Summary\n"),
              std::string::npos)
        << shown;
    // Given back once the run is over.
    EXPECT_EQ(out.rdbuf(), terminal.rdbuf());
}

}  // namespace
}  // namespace hvac::app
