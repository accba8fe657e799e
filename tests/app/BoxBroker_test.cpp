/*
 * Checks how message boxes and file openings raised on a worker thread are handed to the thread
 * that serves them, and how the desktop calls reach whichever handler is installed. In the first
 * test a worker calls a BrokeredDesktop while the test thread serves the broker, and the worker
 * may go on only after its request has been handled. The last test swaps the process-wide handler,
 * so it has to put the earlier one back.
 */
#include "app/BoxBroker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Desktop.h"

namespace hvac::app {
namespace {

TEST(BoxBroker, WorkerWaitsUntilItsBoxIsServed) {
    BoxBroker broker;
    BrokeredDesktop desktop(broker);
    // Atomic because the worker writes it while the serving callback reads it.
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        desktop.show_info("Info", "Missing prices");
        desktop.show_warning("Warning", "Check");
        desktop.open_with_default_app("/tmp/out.xlsx");
        returned = true;
    });
    std::vector<BoxRequest> served;
    // One call may end before the worker has posted anything, so serving repeats until all three
    // requests are in.
    while (served.size() < 3) {
        broker.serve_for(std::chrono::milliseconds(200), [&](const BoxRequest& request) {
            // The worker is still blocked on the request being shown.
            EXPECT_FALSE(returned);
            served.push_back(request);
        });
    }
    // Joining is possible only now: with a request still unserved the worker would stay blocked
    // and the join would hang.
    worker.join();
    EXPECT_TRUE(returned);
    ASSERT_EQ(served.size(), 3u);
    EXPECT_EQ(served[0].kind, BoxRequest::Kind::info);
    EXPECT_EQ(served[0].title, "Info");
    EXPECT_EQ(served[0].text, "Missing prices");
    EXPECT_EQ(served[1].kind, BoxRequest::Kind::warning);
    EXPECT_EQ(served[2].kind, BoxRequest::Kind::open_file);
    EXPECT_EQ(served[2].text, "/tmp/out.xlsx");
}

TEST(BoxBroker, ServeForReturnsWhenNothingArrives) {
    BoxBroker broker;
    int calls = 0;
    broker.serve_for(std::chrono::milliseconds(1), [&](const BoxRequest&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

class RecordingHandler : public desktop::Handler {
  public:
    void show_info(const std::string& title, const std::string& text) override {
        seen.push_back("info " + title + ": " + text);
    }
    void show_warning(const std::string& title, const std::string& text) override {
        seen.push_back("warning " + title + ": " + text);
    }
    void open_with_default_app(const std::string& path) override { seen.push_back("open " + path); }
    std::vector<std::string> seen;
};

TEST(Desktop, CallsGoToTheInstalledHandlerAndConsoleByDefault) {
    auto recorder = std::make_shared<RecordingHandler>();
    // install hands back the handler it replaces, which is kept for restoring below.
    auto previous = desktop::install(recorder);
    desktop::show_info("Info", "a");
    desktop::show_warning("Warning", "b");
    desktop::open_with_default_app("c.xlsx");
    desktop::install(previous);
    EXPECT_EQ(recorder->seen,
              (std::vector<std::string>{"info Info: a", "warning Warning: b", "open c.xlsx"}));

    testing::internal::CaptureStderr();
    // A null handler selects the console output, which goes to stderr; the capture has to be
    // running before the calls.
    desktop::install(nullptr);
    desktop::show_info("Info", "Missing price: X1");
    desktop::open_with_default_app("/out/report.xlsx");
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Info: Missing price: X1\n"), std::string::npos);
    EXPECT_NE(printed.find("/out/report.xlsx"), std::string::npos);
}

}  // namespace
}  // namespace hvac::app
