#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/Poller.h"

namespace hvac::app {

// The headless front end's display: on a terminal one bar line redrawn in
// place; otherwise one line per change of the whole per cent, for logs.
//
// On a terminal the bar line shares the screen with what else the run prints
// there (boxes, trace lines): that text goes through a buffer from
// other_text(), which ends an open bar line first, and the bar is not redrawn
// in the middle of a line of it.
class TerminalProgress {
  public:
    // Draws on what `out` writes to now; `out` may then be pointed at other_text().
    TerminalProgress(std::ostream& out, bool redraw_in_place);
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void show(const PollResult& pass);
    // Ends an open bar line.
    void finish();

    // Ends an open bar line, then prints "Error: " and the text.
    void show_error(const std::string& text);

    // A buffer that passes other text on to `target`, which prints on the same
    // terminal; by default the display's own. It lives as long as the display.
    std::streambuf* other_text(std::streambuf* target = nullptr);

  private:
    // Passes text on to its target, ending the bar line first.
    class OtherText : public std::streambuf {
      public:
        OtherText(TerminalProgress& display, std::streambuf* target)
            : display_(display), target_(target) {}

      protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;

      private:
        TerminalProgress& display_;
        std::streambuf* target_;
    };

    void show_value(const PollStep& step);
    void show_line(const std::string& text);
    // With mutex_ held.
    void end_bar_line();

    std::streambuf* terminal_;
    std::ostream out_;
    bool redraw_in_place_;
    std::mutex mutex_;
    bool bar_open_ = false;    // the bar line waits for its end
    bool other_open_ = false;  // a line of other text waits for its end
    std::vector<std::unique_ptr<OtherText>> others_;
    std::optional<long long> last_whole_;
};

// Points a stream at another buffer for its lifetime.
class StreamRedirect {
  public:
    StreamRedirect(std::ostream& stream, std::streambuf* to)
        : stream_(stream), previous_(stream.rdbuf(to)) {}
    ~StreamRedirect() { stream_.rdbuf(previous_); }
    StreamRedirect(const StreamRedirect&) = delete;
    StreamRedirect& operator=(const StreamRedirect&) = delete;

  private:
    std::ostream& stream_;
    std::streambuf* previous_;
};

}  // namespace hvac::app
