#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandTable.h"
#include "settings/ProgressQueue.h"

namespace hvac::app {

// The one worker thread that runs a command. It is joined, never detached, so
// the process waits for the command to finish its files.
class Worker {
  public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { join(); }

    // A failure that escapes the command becomes a -1 message on `que`.
    void start(MainOperation operation, std::string path, std::shared_ptr<ProgressQueue> que);
    bool finished() const { return finished_; }
    void join();

  private:
    std::thread thread_;
    std::atomic<bool> finished_{false};
};

// Said when a command returns without putting 100 or -1.
inline constexpr const char* kNoEndText = "The command ended without reporting completion.";

// The messages of one poll. A worker that has returned without ending the run
// would leave the poller waiting for ever, so that case reads as a failure.
std::vector<ProgressMessage> take_pass(ProgressQueue& que, const Worker& worker);

}  // namespace hvac::app
