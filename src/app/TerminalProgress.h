#pragma once

#include <optional>
#include <ostream>

#include "app/Poller.h"

namespace hvac::app {

// The headless front end's display: on a terminal one bar line redrawn in
// place; otherwise one line per change of the whole per cent, for logs.
class TerminalProgress {
  public:
    TerminalProgress(std::ostream& out, bool redraw_in_place);
    void show(const PollResult& pass);
    // Ends an open bar line.
    void finish();

    // Ends an open bar line, then prints "Error: " and the text.
    void show_error(const std::string& text);

  private:
    void show_value(const PollStep& step);

    std::ostream& out_;
    bool redraw_in_place_;
    bool line_open_ = false;
    std::optional<long long> last_whole_;
};

}  // namespace hvac::app
