// The window's run against a window that records what it is asked to show.
#include "app/GuiCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>

#include "app/GuiRun.h"
#include "platform/Desktop.h"

namespace hvac::app {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Runs timers in real time on the calling thread, as an event loop would.
class FakeWindow : public ProgressWindow {
  public:
    // One recorded call of show_box. The time lets a test tell whether the box came before or
    // after the end of the command.
    struct Box {
        BoxKind kind;
        std::string title;
        std::string text;
        Clock::time_point at;
    };

    void show(const WindowLook& look) override { look_ = look; }
    void set_label(const std::string& text) override { labels.push_back(text); }
    void set_bar(int position) override { bars.push_back(position); }
    // Queued as a timer without delay, so the callback runs from run_loop and not inside this
    // call.
    void when_painted(Callback then) override { after(milliseconds(0), std::move(then)); }
    void on_close(Callback handler) override { close_handler_ = std::move(handler); }
    void after(milliseconds delay, Callback callback) override {
        timers_.push_back({Clock::now() + delay, std::move(callback)});
    }
    // Runs the timer that is due first, sleeping until its time, and returns once end_loop was
    // called or no timer is left. A run that stops setting timers therefore ends instead of
    // hanging.
    void run_loop() override {
        while (!ended_ && !timers_.empty()) {
            auto next =
                std::min_element(timers_.begin(), timers_.end(),
                                 [](const auto& a, const auto& b) { return a.due < b.due; });
            // Moved out and erased before it is called: the callback may add timers or end the
            // loop, and both change the vector that `next` points into.
            Timer timer = std::move(*next);
            timers_.erase(next);
            std::this_thread::sleep_until(timer.due);
            timer.callback();
        }
    }
    void end_loop() override {
        ended_ = true;
        ended_at = Clock::now();
        // Drops what is still waiting, so no callback runs after the window has gone.
        timers_.clear();
    }
    BoxShown show_box(BoxKind kind, const std::string& title, const std::string& text,
                      const BoxOptions&) override {
        boxes.push_back({kind, title, text, Clock::now()});
        // Plays a user who closes the window while the box is open. The flag is cleared first so
        // that this happens for one box only, and ended_under_box keeps whether the handler ended
        // the loop before the box returned.
        if (close_under_box && close_handler_) {
            close_under_box = false;
            close_handler_();
            ended_under_box = ended_;
        }
        return {};
    }
    bool open_with_default_app(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    std::optional<ScreenRect> bar_rect() const override { return std::nullopt; }

    // The user closes the window after `delay`.
    void close_after(milliseconds delay) {
        // The handler is looked up when the timer fires, not now, so a test can call this before
        // run_gui has set one.
        after(delay, [this] {
            if (close_handler_) close_handler_();
        });
    }

    std::vector<std::string> labels;
    std::vector<int> bars;
    std::vector<Box> boxes;
    std::vector<std::string> opened;
    Clock::time_point ended_at;
    // The user closes the window while the next box is open.
    bool close_under_box = false;
    bool ended_under_box = false;

  private:
    struct Timer {
        Clock::time_point due;
        Callback callback;
    };
    WindowLook look_;
    Callback close_handler_;
    std::vector<Timer> timers_;
    bool ended_ = false;
};

// What a run left behind: its exit status, the console text and the moment the body returned.
struct GuiResult {
    int status;
    std::string console;
    Clock::time_point command_ended;
};

// Runs `body` as the command through run_gui, with a fresh queue shared by both, and notes when
// the body returned.
GuiResult run(FakeWindow& window, const std::function<void(ProgressQueue&)>& body) {
    auto que = std::make_shared<ProgressQueue>();
    std::ostringstream console;
    // The command works while the window's loop runs, so the end time crosses threads. It is kept
    // as a plain count in an atomic and turned back into a time point for the result.
    std::atomic<Clock::rep> ended{0};
    const int status = run_gui(
        window,
        [&](const std::string&) {
            body(*que);
            // Reached only when the body returns normally. If it threw, the count would stay 0 and
            // command_ended would be the clock's epoch.
            ended = Clock::now().time_since_epoch().count();
        },
        "doc.json", que, console);
    return {status, console.str(), Clock::time_point(Clock::duration(ended.load()))};
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(GuiCore, ClosedByHandTheWindowGoesAtOnceAndTheRunSaysItWasStopped) {
    struct Case {
        const char* name;
        std::function<void(ProgressQueue&)> end;
        // The boxes expected after the command has ended, in order. A command that finishes gives
        // one box with both sentences, while a failing one shows its own message first and then
        // the stop.
        std::vector<std::string> box_texts;
    };
    const std::string stopped = kStoppedByUserText;
    const Case cases[] = {
        {"command finishes its files",
         [](ProgressQueue& q) { q.finish(); },
         {stopped + "\nThe command finished its files."}},
        {"command fails", [](ProgressQueue& q) { q.put(-1, "Disk full"); }, {"Disk full", stopped}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindow window;
        // The timings leave room for the check below: the close comes at about 80 ms and the
        // command works for at least 400 ms, so the window's end plus 200 ms still lies before the
        // command's end.
        window.close_after(milliseconds(80));
        const GuiResult r = run(window, [&](ProgressQueue& q) {
            q.put(10);
            std::this_thread::sleep_for(milliseconds(400));
            c.end(q);
        });
        // Closing by hand gives status 1 even when the command then finishes its files.
        EXPECT_EQ(r.status, 1);
        // The window went while the command still worked.
        EXPECT_LT(window.ended_at + milliseconds(200), r.command_ended);
        // Said on the console at once, and in a box once the command had ended.
        EXPECT_TRUE(
            contains(r.console, stopped + " Waiting for the command to finish its files.\n"))
            << r.console;
        // Stops the test on a wrong count, because the loop below indexes the recorded boxes.
        ASSERT_EQ(window.boxes.size(), c.box_texts.size());
        for (std::size_t i = 0; i < c.box_texts.size(); ++i) {
            EXPECT_EQ(window.boxes[i].title, "Error");
            EXPECT_EQ(window.boxes[i].text, c.box_texts[i]);
            EXPECT_GE(window.boxes[i].at, r.command_ended);
            EXPECT_TRUE(contains(r.console, "Error: " + c.box_texts[i] + "\n")) << r.console;
        }
    }
}

// The box's parent, the window, goes only once the box is closed.
TEST(GuiCore, ClosedUnderABoxTheWindowGoesAfterTheBox) {
    FakeWindow window;
    window.close_under_box = true;
    // The close arrives under the first box, the command's own Info box. The second box is the one
    // that reports the stop.
    const GuiResult r = run(window, [](ProgressQueue& q) {
        q.put(10);
        desktop::show_info("Info", "Missing prices");
        // Gives the window time to go after the box has returned and before the command ends,
        // which the comparison of the two times below relies on.
        std::this_thread::sleep_for(milliseconds(200));
        q.finish();
    });
    EXPECT_EQ(r.status, 1);
    // The close handler must only note the close while a box is open; ending the loop there would
    // take the parent away from under the box.
    EXPECT_FALSE(window.ended_under_box);
    EXPECT_LT(window.ended_at, r.command_ended);
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[1].text,
              std::string(kStoppedByUserText) + "\nThe command finished its files.");
}

TEST(GuiCore, RunWithoutCloseIsNotStoppedAndPrintsAFailureOnce) {
    FakeWindow window;
    const GuiResult done = run(window, [](ProgressQueue& q) {
        q.put(50);
        q.finish();
    });
    EXPECT_EQ(done.status, 0);
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_FALSE(contains(done.console, "stopped")) << done.console;

    FakeWindow failing;
    const GuiResult failed = run(failing, [](ProgressQueue& q) { q.put(-1, "bad key"); });
    EXPECT_EQ(failed.status, 1);
    ASSERT_EQ(failing.boxes.size(), 1u);
    EXPECT_EQ(failing.boxes[0].text, "bad key");
    // The whole console text is compared, not a part of it, so a second print of the same failure
    // would be caught.
    EXPECT_EQ(failed.console, "Error: bad key\n");
}

TEST(GuiCore, APhaseIsShownBesideTheValueOnTheLabelAndOnTheConsole) {
    FakeWindow window;
    const GuiResult r = run(window, [](ProgressQueue& q) {
        q.put(99.9);
        q.announce("Converting to PDF…");
        // Leaves time for the phase to reach the label at 99.9% before finish moves it to 100%.
        std::this_thread::sleep_for(milliseconds(100));
        q.put(99.9);
        q.finish();
    });
    EXPECT_EQ(r.status, 0);
    // An exact match: the phase is printed once, and the percentages stay off the console.
    EXPECT_EQ(r.console, "Converting to PDF…\n");
    ASSERT_GE(window.labels.size(), 3u);
    // Before a phase is announced, blanks stand in front of the value; afterwards the phase text
    // takes that place.
    EXPECT_EQ(window.labels[0], "      99.9%");
    EXPECT_EQ(window.labels[1], "Converting to PDF…  99.9%");
    EXPECT_EQ(window.labels.back(), "Converting to PDF…  100.0%");
    EXPECT_EQ(window.bars.back(), 100);
}

TEST(GuiCore, TheCommandsBoxesAndFileOpeningGoThroughTheWindow) {
    FakeWindow window;
    const GuiResult r = run(window, [](ProgressQueue& q) {
        // The desktop functions take no window, so the recorded box and path show that run_gui
        // routes them to its own window while the command runs.
        desktop::show_info("Info", "Missing prices");
        desktop::open_with_default_app("/out/report.xlsx");
        q.finish();
    });
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].kind, BoxKind::info);
    EXPECT_EQ(window.boxes[0].text, "Missing prices");
    EXPECT_EQ(window.opened, std::vector<std::string>{"/out/report.xlsx"});
}

}  // namespace
}  // namespace hvac::app
