#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace hvac {

// One progress message: 0..100 is the percentage shown, exactly 100 ends the
// run, exactly -1 is a failure whose text is shown.
struct ProgressMessage {
    double value = 0;
    std::string text;
    // A phase message names the stage the run enters ("Converting to PDF…") in
    // `text`; its value is the last one put and ends nothing.
    bool phase = false;
    bool operator==(const ProgressMessage&) const = default;
};

// One step of a share of the bar cut into `parts` equal steps, or (from a
// plain number) one step of that size. The running total counts whole steps
// and computes the value from the count, so `parts` steps of a share end
// exactly on it whatever the number of parts.
struct ProgressStep {
    double share = 0;
    long long parts = 1;

    ProgressStep() = default;
    ProgressStep(double size) : share(size) {}
    ProgressStep(double share_, long long parts_) : share(share_), parts(parts_ < 1 ? 1 : parts_) {}
    double size() const { return share / static_cast<double>(parts); }
    bool operator==(const ProgressStep&) const = default;
};

// Unbounded first-in-first-out queue, safe between the worker and the window.
class ProgressQueue {
  public:
    // The highest value put() passes on: 100 means the output is written, so
    // steps that add up to 100 or more are held just below it.
    static constexpr double kHeld = 99.9;

    // A value above kHeld is put as kHeld; use finish() for the real end.
    void put(double value, std::string text = {});
    // Puts 100: call only once the command's files are written and closed.
    void finish();
    // Puts a phase message: the front ends show `phase` beside the progress.
    void announce(std::string phase);
    std::optional<ProgressMessage> try_get();
    // Takes every message queued now, in order.
    std::vector<ProgressMessage> drain();

    // From now on finish() is kept back instead of putting 100, so that
    // work after the command, such as writing a PDF, ends first.
    void hold_completion();
    // Stops holding; returns whether a finish() was kept back. It is
    // dropped: whoever held it calls finish() when its work is done.
    bool end_hold();

  private:
    std::mutex mutex_;
    std::deque<ProgressMessage> messages_;
    bool holding_ = false;
    bool held_ = false;
    double last_value_ = 0;
};

}  // namespace hvac
