/*
 * Checks that a WorkClock leaves out the time message boxes wait for the user. The fixture
 * installs a handler whose calls move a hand-driven time forward by 60 seconds, and the clocks
 * read that same time, so the sums are exact and no test really waits.
 */
#include "platform/Desktop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace hvac::desktop {
namespace {

using namespace std::chrono_literals;
using Clock = WorkClock::Clock;

// A box that keeps the user `wait` long on a hand-driven clock.
class WaitingHandler : public Handler {
  public:
    // Keeps a reference to the fixture's time, so the handler must be uninstalled before the
    // fixture goes; TearDown does that.
    WaitingHandler(Clock::time_point& now, Clock::duration wait) : now_(now), wait_(wait) {}
    void show_info(const std::string&, const std::string&) override { now_ += wait_; }
    void show_warning(const std::string&, const std::string&) override {
        now_ += wait_;
        throw std::runtime_error("closed by force");
    }
    void open_with_default_app(const std::string&) override { now_ += wait_; }

  private:
    Clock::time_point& now_;
    Clock::duration wait_;
};

class WorkClockTest : public testing::Test {
  protected:
    void SetUp() override { previous_ = install(std::make_shared<WaitingHandler>(now_, 60s)); }
    void TearDown() override { install(previous_); }
    WorkClock::Now hand_clock() {
        return [this] { return now_; };
    }
    Clock::time_point now_{};
    std::shared_ptr<Handler> previous_;
};

TEST_F(WorkClockTest, LeavesOutTheTimeBoxesWaitForTheUser) {
    WorkClock clock(hand_clock());
    now_ += 2s;
    show_info("Info", "Missing prices");
    now_ += 1s;
    EXPECT_THROW(show_warning("Warning", "a box that fails still waited"), std::runtime_error);
    now_ += 500ms;
    // Opening a file waits for no one: it is the run's own time.
    open_with_default_app("out.xlsx");
    // The time moved by 183.5 s in all. The two boxes take away 120 s, including the one that
    // threw, which leaves 2 + 1 + 0.5 of work and 60 for opening the file.
    EXPECT_DOUBLE_EQ(clock.elapsed().count(), 63.5);
}

TEST_F(WorkClockTest, BoxesCountForTheClocksRunningOnTheirThread) {
    WorkClock outer(hand_clock());
    {
        WorkClock inner(hand_clock());
        now_ += 1s;
        show_info("Info", "inner");
        EXPECT_DOUBLE_EQ(inner.elapsed().count(), 1);
    }
    show_info("Info", "outer");
    now_ += 1s;
    // Both boxes are left out, also the one shown while the inner clock ran: 1 + 1 = 2.
    EXPECT_DOUBLE_EQ(outer.elapsed().count(), 2);

    // A box on another thread belongs to another run.
    std::thread other([] { show_info("Info", "elsewhere"); });
    // Joining first makes the other thread's change to the time visible here. Its 60 s count as
    // work: 2 + 60 = 62.
    other.join();
    EXPECT_DOUBLE_EQ(outer.elapsed().count(), 62);
}

}  // namespace
}  // namespace hvac::desktop
