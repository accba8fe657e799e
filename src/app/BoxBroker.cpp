/*
 * Lets one thread hand over a box or file opening and sleep until another has carried it out. Each
 * request is queued under the mutex with a promise, and its caller blocks on the matching future
 * until the serving side has popped and run it. A thread that both asks and serves would therefore
 * wait forever.
 */
#include "app/BoxBroker.h"

namespace hvac::app {

void BoxBroker::request(BoxRequest request) {
    std::future<void> served;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back({std::move(request), {}});
        served = pending_.back().served.get_future();
    }
    arrived_.notify_one();
    served.get();
}

void BoxBroker::serve_pending(const Server& serve) {
    for (;;) {
        Pending next;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) return;
            next = std::move(pending_.front());
            pending_.pop_front();
        }
        // Runs without the lock, so more requests can queue meanwhile. If it throws, the abandoned
        // promise makes the waiting get() throw too.
        serve(next.request);
        next.served.set_value();
    }
}

void BoxBroker::serve_for(std::chrono::milliseconds timeout, const Server& serve) {
    {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, timeout, [this] { return !pending_.empty(); });
    }
    serve_pending(serve);
}

void BrokeredDesktop::show_info(const std::string& title, const std::string& text) {
    broker_.request({BoxRequest::Kind::info, title, text});
}

void BrokeredDesktop::show_warning(const std::string& title, const std::string& text) {
    broker_.request({BoxRequest::Kind::warning, title, text});
}

void BrokeredDesktop::open_with_default_app(const std::string& path) {
    broker_.request({BoxRequest::Kind::open_file, {}, path});
}

}  // namespace hvac::app
