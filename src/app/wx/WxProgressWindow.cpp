// The progress window on wxWidgets, built as the module that the program loads
// only when it shows a window.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/gdicmn.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <list>
#include <memory>
#include <string_view>

#include "app/ProgressWindow.h"
#include "app/wx/PlacedBox.h"

namespace hvac::app::wx {

namespace {
// How long when_painted waits for a paint; a hidden window is never painted.
constexpr int kPaintWaitMs = 500;

class GuiApp : public wxApp {
  public:
    // The base class would parse the command line, which is the program's.
    bool OnInit() override { return true; }
    // Deletes the windows destroyed since the loop last ran.
    void delete_destroyed() { DeletePendingObjects(); }
};

void delete_destroyed_windows() {
    static_cast<GuiApp*>(wxTheApp)->delete_destroyed();
}

// A one-shot timer. It is deleted only once it is spent and not running, since
// its callback may schedule or drop timers.
class OneShot : public wxTimer {
  public:
    explicit OneShot(ProgressWindow::Callback callback) : callback_(std::move(callback)) {}
    void Notify() override {
        if (spent_) return;
        running_ = true;
        callback_();
        running_ = false;
        spent_ = true;
    }
    void cancel() {
        Stop();
        spent_ = true;
    }
    bool deletable() const { return spent_ && !running_; }

  private:
    ProgressWindow::Callback callback_;
    bool spent_ = false;
    bool running_ = false;
};

class WxProgressWindow : public ProgressWindow {
  public:
    ~WxProgressWindow() override {
        timers_.clear();
        if (frame_) frame_->Destroy();
        delete_destroyed_windows();
        wxTheApp->OnExit();
        wxEntryCleanup();
    }

    void show(const WindowLook& look) override {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(look.title));
        panel_ = new wxPanel(frame_);
        bar_ = new wxGauge(panel_, wxID_ANY, 100, wxDefaultPosition, wxSize(look.bar_length, -1),
                           wxGA_HORIZONTAL);
        label_ = new wxStaticText(panel_, wxID_ANY, wxString::FromUTF8(look.label),
                                  wxDefaultPosition, wxSize(look.bar_length, -1),
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(bar_, 0, wxALIGN_CENTER_HORIZONTAL);
        column->Add(label_, 0, wxALIGN_CENTER_HORIZONTAL);
        panel_->SetSizer(column);
        const wxSize screen = wxGetDisplaySize();
        const ScreenPoint at =
            centred_window(screen.GetWidth(), screen.GetHeight(), look.width, look.height);
        frame_->SetClientSize(look.width, look.height);
        frame_->Move(at.x, at.y);
        paint_timer_.SetOwner(frame_);
        frame_->Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { painted(); }, paint_timer_.GetId());
        panel_->Bind(wxEVT_PAINT, &WxProgressWindow::on_paint, this);
        frame_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            // Vetoed unless the handler ends the loop, which destroys the frame.
            if (close_handler_) close_handler_();
        });
        frame_->Show();
    }

    void set_label(const std::string& text) override {
        if (!label_) return;
        label_->SetLabel(wxString::FromUTF8(text));
        label_->Refresh();
    }

    void set_bar(int position) override {
        if (!bar_) return;
        bar_->SetValue(position);
        bar_->Refresh();
    }

    void when_painted(Callback then) override {
        if (!frame_) return;  // the window is gone with its timers
        paint_then_ = std::move(then);
        // Update() alone would repaint the gauge with its old length under
        // GTK 3, which lays the bar out only when the event loop runs a frame;
        // so the loop runs until the panel has been painted (on_paint).
        waiting_for_paint_ = true;
        if (panel_) panel_->Refresh();
        paint_timer_.StartOnce(kPaintWaitMs);
    }

    void on_close(Callback handler) override { close_handler_ = std::move(handler); }

    void after(std::chrono::milliseconds delay, Callback callback) override {
        if (!frame_) return;
        std::erase_if(timers_, [](const auto& t) { return t->deletable(); });
        timers_.push_back(std::make_unique<OneShot>(std::move(callback)));
        timers_.back()->StartOnce(static_cast<int>(delay.count()));
    }

    void run_loop() override {
        wxTheApp->OnRun();
        // The frame is hidden, but the display learns of it only when events
        // are processed; the caller may not return to a loop for a while.
        delete_destroyed_windows();
        wxYield();
    }

    void end_loop() override {
        drop_timers();
        paint_timer_.Stop();
        waiting_for_paint_ = false;
        paint_then_ = nullptr;
        if (frame_) {
            // The toolkit keeps its last window on screen until it is deleted.
            frame_->Hide();
            frame_->Destroy();
            frame_ = nullptr;
            panel_ = nullptr;
            bar_ = nullptr;
            label_ = nullptr;
        }
        wxTheApp->ExitMainLoop();
    }

    BoxShown show_box(BoxKind kind, const std::string& title, const std::string& text,
                      const BoxOptions& options) override {
        return show_placed_box(kind, title, text, frame_, options);
    }

    bool open_with_default_app(const std::string& path) override {
        return wxLaunchDefaultApplication(wxString::FromUTF8(path));
    }

    std::optional<ScreenRect> bar_rect() const override {
        if (!bar_) return std::nullopt;
        const wxRect r = bar_->GetScreenRect();
        return ScreenRect{r.x, r.y, r.width, r.height};
    }

  private:
    void on_paint(wxPaintEvent& event) {
        event.Skip();
        // The gauge is drawn after its panel, in the same frame: go on once
        // the frame is done.
        if (waiting_for_paint_) {
            waiting_for_paint_ = false;
            paint_timer_.StartOnce(1);
        }
    }

    void painted() {
        waiting_for_paint_ = false;
        if (auto then = std::move(paint_then_)) {
            paint_then_ = nullptr;
            then();
        }
    }

    void drop_timers() {
        for (auto& t : timers_) t->cancel();
    }

    wxFrame* frame_ = nullptr;  // deleted by the toolkit once destroyed
    wxPanel* panel_ = nullptr;
    wxGauge* bar_ = nullptr;
    wxStaticText* label_ = nullptr;
    wxTimer paint_timer_;
    bool waiting_for_paint_ = false;
    Callback paint_then_;
    Callback close_handler_;
    std::list<std::unique_ptr<OneShot>> timers_;
};
}  // namespace

}  // namespace hvac::app::wx

extern "C" __attribute__((visibility("default"))) hvac::app::ProgressWindow* hvac_print_open_window(
    int interface_version, const char* program_version, const char* program, std::string* why_not) {
    using namespace hvac::app;
    if (interface_version != kWindowInterfaceVersion ||
        std::string_view(program_version) != HVAC_VERSION) {
        *why_not = "the window module belongs to another build (version " HVAC_VERSION ")";
        return nullptr;
    }
    wxApp::SetInstance(new wx::GuiApp);
    int argc = 1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (!wxEntryStart(argc, argv)) {
        *why_not = "no display could be opened";
        return nullptr;
    }
    wxTheApp->CallOnInit();
    return new wx::WxProgressWindow;
}
