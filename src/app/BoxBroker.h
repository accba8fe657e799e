#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>

#include "platform/Desktop.h"

namespace hvac::app {

// A box or file opening that the worker asks of the GUI thread.
struct BoxRequest {
    enum class Kind { info, warning, open_file };
    Kind kind = Kind::info;
    std::string title;
    std::string text;  // the path for open_file
};

// Hands requests from the worker to the GUI thread, which alone may touch
// windows. The worker waits until its request has been served.
class BoxBroker {
  public:
    using Server = std::function<void(const BoxRequest&)>;

    // Worker side: blocks until the GUI thread has served the request.
    void request(BoxRequest request);
    // GUI side: serves every request waiting now, in order.
    void serve_pending(const Server& serve);
    // GUI side: waits up to `timeout` for a request, then serves what waits.
    void serve_for(std::chrono::milliseconds timeout, const Server& serve);

  private:
    struct Pending {
        BoxRequest request;
        std::promise<void> served;
    };
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Pending> pending_;
};

// The desktop handler of the window front end: every call goes through the broker.
class BrokeredDesktop : public desktop::Handler {
  public:
    explicit BrokeredDesktop(BoxBroker& broker) : broker_(broker) {}
    void show_info(const std::string& title, const std::string& text) override;
    void show_warning(const std::string& title, const std::string& text) override;
    void open_with_default_app(const std::string& path) override;

  private:
    BoxBroker& broker_;
};

}  // namespace hvac::app
