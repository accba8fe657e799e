#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

// What a command asks of the desktop while it runs on the worker thread: modal
// boxes the user must close before the command goes on, and opening a finished
// workbook with its associated application. The front end installs the handler
// before the worker starts; without one, everything goes to stderr.
namespace hvac::desktop {

class Handler {
  public:
    virtual ~Handler() = default;
    // Both return once the user has closed the box (at once on a console).
    virtual void show_info(const std::string& title, const std::string& text) = 0;
    virtual void show_warning(const std::string& title, const std::string& text) = 0;
    virtual void open_with_default_app(const std::string& path) = 0;
};

// Prints boxes as "title: text" and names the file to open, on stderr or `out`.
class ConsoleHandler : public Handler {
  public:
    ConsoleHandler();
    explicit ConsoleHandler(std::ostream& out) : out_(out) {}
    void show_info(const std::string& title, const std::string& text) override;
    void show_warning(const std::string& title, const std::string& text) override;
    void open_with_default_app(const std::string& path) override;

  private:
    std::ostream& out_;
};

// Replaces the handler and returns the previous one; null restores the console.
std::shared_ptr<Handler> install(std::shared_ptr<Handler> handler);

void show_info(const std::string& title, const std::string& text);
void show_warning(const std::string& title, const std::string& text);
void open_with_default_app(const std::string& path);

// Measures a run's own work: the time its thread waits in show_info and
// show_warning for the user is left out. It counts from construction, on the
// thread that constructs it, and must end on that thread.
class WorkClock {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    explicit WorkClock(Now now = Clock::now);
    ~WorkClock();
    WorkClock(const WorkClock&) = delete;
    WorkClock& operator=(const WorkClock&) = delete;

    std::chrono::duration<double> elapsed() const;

  private:
    friend class BoxWait;
    Now now_;
    Clock::time_point start_;
    Clock::duration in_boxes_{};
    WorkClock* outer_;
};

}  // namespace hvac::desktop
