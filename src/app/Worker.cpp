/*
 * Runs a command on its own thread and turns an escaped exception or a silent return into a -1
 * message.
 */
#include "app/Worker.h"

#include <exception>

namespace hvac::app {

void Worker::start(MainOperation operation, std::string path, std::shared_ptr<ProgressQueue> que) {
    thread_ = std::thread(
        [this, operation = std::move(operation), path = std::move(path), que = std::move(que)] {
            try {
                operation(path);
            } catch (const std::exception& e) {
                // An exception leaving the thread function would end the process through
                // std::terminate.
                que->put(-1, e.what());
            } catch (...) {
                que->put(-1, "The command failed with an unknown error.");
            }
            // Set after the last put, which take_pass relies on.
            finished_ = true;
        });
}

void Worker::join() {
    if (thread_.joinable()) thread_.join();
}

std::vector<ProgressMessage> take_pass(ProgressQueue& que, const Worker& worker) {
    // Read before draining: once the worker has returned, all it put is queued.
    bool returned = worker.finished();
    auto messages = que.drain();
    // Messages still queued are delivered first; a later pass finds the queue empty.
    if (messages.empty() && returned) messages.push_back({-1, kNoEndText});
    return messages;
}

}  // namespace hvac::app
