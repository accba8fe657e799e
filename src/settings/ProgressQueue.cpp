/*
 * Carries progress messages between threads in a deque guarded by one mutex. put() caps its values
 * below 100, so the closing 100 comes from finish(), which during a hold only records that it was
 * asked.
 */
#include "settings/ProgressQueue.h"

#include <utility>

namespace hvac {

void ProgressQueue::put(double value, std::string text) {
    // Only the upper end is capped: -1, the failure value, passes unchanged.
    if (value > kHeld) value = kHeld;
    std::lock_guard lock(mutex_);
    last_value_ = value;
    messages_.push_back({value, std::move(text)});
}

void ProgressQueue::announce(std::string phase) {
    std::lock_guard lock(mutex_);
    // Repeating the last value leaves the bar where it stands.
    messages_.push_back({last_value_, std::move(phase), true});
}

void ProgressQueue::finish() {
    std::lock_guard lock(mutex_);
    if (holding_) {
        held_ = true;
        return;
    }
    last_value_ = 100;
    messages_.push_back({100, {}});
}

void ProgressQueue::hold_completion() {
    std::lock_guard lock(mutex_);
    holding_ = true;
    held_ = false;
}

bool ProgressQueue::end_hold() {
    std::lock_guard lock(mutex_);
    holding_ = false;
    // Reads and clears the flag together, so a second call returns false.
    return std::exchange(held_, false);
}

std::optional<ProgressMessage> ProgressQueue::try_get() {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) return std::nullopt;
    ProgressMessage m = std::move(messages_.front());
    messages_.pop_front();
    return m;
}

std::vector<ProgressMessage> ProgressQueue::drain() {
    std::lock_guard lock(mutex_);
    std::vector<ProgressMessage> out(std::make_move_iterator(messages_.begin()),
                                     std::make_move_iterator(messages_.end()));
    messages_.clear();
    return out;
}

}  // namespace hvac
