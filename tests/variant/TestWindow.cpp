/*
 * Wraps a real progress window and passes the calls on to it, reporting on stderr what is shown.
 * The label and the gauge position are remembered as they pass through, because they are printed
 * later, once the window is painted. Two environment variables set delays after which windows and
 * boxes close without a user.
 */
#include "TestWindow.h"

#include <iostream>
#include <optional>

#include "ScreenReadback.h"
#include "io/util/PyNum.h"
#include "platform/System.h"

namespace hvac::app {

namespace {
// Gives no delay when the variable is unset, is no number, or lies outside 0 to 600000 ms (ten
// minutes). A fraction is cut off: "250.7" becomes 250 ms.
std::optional<std::chrono::milliseconds> delay_from(const char* variable) {
    const auto ms = platform::environment(variable);
    if (!ms) return std::nullopt;
    auto value = parse_number(*ms);
    if (!value || *value < 0 || *value > 600000) return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(*value));
}

std::string rect_text(const ScreenRect& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
}

class TestWindow : public ProgressWindow {
  public:
    explicit TestWindow(std::unique_ptr<ProgressWindow> inner) : inner_(std::move(inner)) {}

    void show(const WindowLook& look) override {
        inner_->show(look);
        label_ = look.label;
        // The timer is set after the inner window was shown, so the delay counts from then.
        if (auto close = delay_from("HVAC_TEST_CLOSE_WINDOW_MS")) {
            // Through the display, as the close button of the title bar does.
            inner_->after(*close, [] {
                std::cerr << "Windows asked to close: " << close_progress_windows() << std::endl;
            });
        }
    }
    void set_label(const std::string& text) override {
        label_ = text;
        inner_->set_label(text);
    }
    void set_bar(int position) override {
        bar_ = position;
        inner_->set_bar(position);
    }
    // What the window shows when it is about to block, in the hold or under
    // the error box, and how far the gauge is painted then.
    void when_painted(Callback then) override {
        // The lambda keeps a pointer to this wrapper, which must therefore outlive the pending
        // callback. The line is printed before then() runs, since that call may block.
        inner_->when_painted([this, then = std::move(then)] {
            const auto rect = inner_->bar_rect();
            std::cerr << "Window shows" << label_ << ", gauge " << bar_ << ", painted "
                      << (rect ? painted_fill(*rect) : -1) << "%" << std::endl;
            then();
        });
    }
    void on_close(Callback handler) override { inner_->on_close(std::move(handler)); }
    void after(std::chrono::milliseconds delay, Callback callback) override {
        inner_->after(delay, std::move(callback));
    }
    void run_loop() override { inner_->run_loop(); }
    void end_loop() override { inner_->end_loop(); }
    BoxShown show_box(BoxKind kind, const std::string& title, const std::string& text,
                      const BoxOptions& options) override {
        // Printed before the box is opened, so the line is out even while the call below has not
        // returned.
        std::cerr << "Box shown: " << title << ": " << text << std::endl;
        BoxOptions closing = options;
        // Without a valid delay in the environment, the caller's own close_after stays in force.
        if (auto close = delay_from("HVAC_TEST_CLOSE_BOXES_MS")) closing.close_after = close;
        const BoxShown shown = inner_->show_box(kind, title, text, closing);
        std::cerr << "Box at " << rect_text(shown.box);
        // The screen is printed together with the window's place; without one, the line holds the
        // box alone.
        if (shown.window) {
            std::cerr << ", window at " << rect_text(*shown.window) << ", screen "
                      << rect_text(shown.screen);
        }
        std::cerr << std::endl;
        return shown;
    }
    bool open_with_default_app(const std::string& path) override {
        // Reports success without asking the inner window, so no other program is started.
        std::cerr << "Open with the default application: " << path << std::endl;
        return true;
    }
    std::optional<ScreenRect> bar_rect() const override { return inner_->bar_rect(); }

  private:
    std::unique_ptr<ProgressWindow> inner_;
    std::string label_;
    int bar_ = 0;
};
}  // namespace

std::unique_ptr<ProgressWindow> test_window(std::unique_ptr<ProgressWindow> inner) {
    return std::make_unique<TestWindow>(std::move(inner));
}

}  // namespace hvac::app
