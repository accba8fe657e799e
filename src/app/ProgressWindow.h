#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/BoxPlacement.h"

// The progress window as the run drives it, apart from any toolkit: a bar, a
// label, one-shot timers on the window's thread, and modal boxes that open
// beside the window (place_box). The run's logic (GUI_Core) sits on top; a
// toolkit implements this once. On Linux the implementation lives in a module
// that is loaded only when a window is shown, so a headless run never loads
// the toolkit's libraries.
namespace hvac::app {

// What the window looks like when shown; it opens centred on the screen.
struct WindowLook {
    std::string title;
    int width = 0;  // client area, pixels
    int height = 0;
    int bar_length = 0;
    std::string label;  // first text of the label
};

enum class BoxKind { error, warning, info };

struct BoxOptions {
    // Closes the box as if its button were pressed, for runs that no one watches.
    std::optional<std::chrono::milliseconds> close_after;
};

// Where a box was on the screen, and the progress window beside it.
struct BoxShown {
    ScreenRect box;
    std::optional<ScreenRect> window;  // absent when no window was shown
    ScreenRect screen;                 // the work area of the box's screen
};

// Every call is made on the thread that opened the window, which is also the
// thread whose event loop run_loop() runs.
class ProgressWindow {
  public:
    using Callback = std::function<void()>;

    virtual ~ProgressWindow() = default;

    virtual void show(const WindowLook& look) = 0;
    virtual void set_label(const std::string& text) = 0;
    // `position` in 0..100.
    virtual void set_bar(int position) = 0;
    // Calls `then` from the event loop once what was set has been painted on
    // screen, or after a short wait when the window is not painted (hidden).
    virtual void when_painted(Callback then) = 0;
    // Called from the event loop when the user closes the window.
    virtual void on_close(Callback handler) = 0;
    // Calls `callback` once, from the event loop, after `delay`.
    virtual void after(std::chrono::milliseconds delay, Callback callback) = 0;

    // Runs the event loop until end_loop().
    virtual void run_loop() = 0;
    // Takes the window off the screen at once and ends the loop; timers and a
    // pending when_painted are dropped.
    virtual void end_loop() = 0;

    // A modal box: beside the window while it is shown (place_box), else
    // centred on the screen. Returns once the box is closed.
    virtual BoxShown show_box(BoxKind kind, const std::string& title, const std::string& text,
                              const BoxOptions& options) = 0;
    // False when the desktop could not open it.
    virtual bool open_with_default_app(const std::string& path) = 0;

    // Where the bar is on the screen, while the window is shown.
    virtual std::optional<ScreenRect> bar_rect() const = 0;
};

// The module's entry point: opens the toolkit on the display and returns a
// window not yet shown, or null with `why_not` set. `interface_version` and
// `program_version` must be the module's own, so that a module of another
// build is refused rather than called through a different interface.
inline constexpr int kWindowInterfaceVersion = 1;
inline constexpr const char* kWindowEntryPoint = "hvac_print_open_window";
using OpenWindowFunction = ProgressWindow* (*)(int interface_version, const char* program_version,
                                               const char* program, std::string* why_not);

}  // namespace hvac::app
