#include "platform/Desktop.h"

#include <iostream>
#include <mutex>

namespace hvac::desktop {

namespace {
std::mutex handler_mutex;

std::shared_ptr<Handler>& installed() {
    static std::shared_ptr<Handler> handler = std::make_shared<ConsoleHandler>();
    return handler;
}

std::shared_ptr<Handler> current() {
    std::lock_guard lock(handler_mutex);
    return installed();
}


// The innermost clock running on this thread; boxes are raised by the thread
// that runs the command.
thread_local WorkClock* running_clock = nullptr;
}  // namespace

// Adds the time of one box to the clock running on this thread, if any.
class BoxWait {
  public:
    BoxWait() : clock_(running_clock) {
        if (clock_) start_ = clock_->now_();
    }
    ~BoxWait() {
        if (clock_) clock_->in_boxes_ += clock_->now_() - start_;
    }
    BoxWait(const BoxWait&) = delete;
    BoxWait& operator=(const BoxWait&) = delete;

  private:
    WorkClock* clock_;
    WorkClock::Clock::time_point start_{};
};

WorkClock::WorkClock(Now now) : now_(std::move(now)), start_(now_()), outer_(running_clock) {
    running_clock = this;
}

WorkClock::~WorkClock() {
    running_clock = outer_;
    // A clock around this one paid for these boxes too.
    if (outer_) outer_->in_boxes_ += in_boxes_;
}

std::chrono::duration<double> WorkClock::elapsed() const {
    return now_() - start_ - in_boxes_;
}

ConsoleHandler::ConsoleHandler() : out_(std::cerr) {}

void ConsoleHandler::show_info(const std::string& title, const std::string& text) {
    out_ << title << ": " << text << std::endl;
}

void ConsoleHandler::show_warning(const std::string& title, const std::string& text) {
    out_ << title << ": " << text << std::endl;
}

void ConsoleHandler::open_with_default_app(const std::string& path) {
    out_ << "Open with the default application: " << path << std::endl;
}

std::shared_ptr<Handler> install(std::shared_ptr<Handler> handler) {
    if (!handler) handler = std::make_shared<ConsoleHandler>();
    std::lock_guard lock(handler_mutex);
    installed().swap(handler);
    return handler;
}

void show_info(const std::string& title, const std::string& text) {
    BoxWait wait;
    current()->show_info(title, text);
}

void show_warning(const std::string& title, const std::string& text) {
    BoxWait wait;
    current()->show_warning(title, text);
}

void open_with_default_app(const std::string& path) {
    current()->open_with_default_app(path);
}

}  // namespace hvac::desktop
