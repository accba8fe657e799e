#include "app/GuiCore.h"

#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/GuiBoxes.h"
#include "app/Poller.h"
#include "app/TestCommands.h"
#include "io/util/PyNum.h"

// After every other header: Xlib defines names such as Status and None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace hvac::app {

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 60;
constexpr int kBarLength = 300;
constexpr int kFirstPollMs = 50;
constexpr int kPollMs = 25;
constexpr auto kHoldAtDone = std::chrono::milliseconds(1000);
// How long a step waits for the window to be painted; a hidden window is
// never painted.
constexpr int kPaintWaitMs = 500;

// Test mode: how far the gauge is painted as filled, in per cent of its
// width: the rightmost strongly coloured pixel, read back from the X server
// (the toolkit's own screen reads return stale pixels after the first).
int painted_fill(wxWindow* gauge) {
    const wxRect rect = gauge->GetScreenRect();
    if (rect.IsEmpty()) return -1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    XImage* image = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y,
                              static_cast<unsigned>(rect.width),
                              static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    int last = -1;
    if (image) {
        for (int y = 0; y < rect.height; ++y) {
            for (int x = rect.width - 1; x > last; --x) {
                XColor colour{};
                colour.pixel = XGetPixel(image, x, y);
                XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
                const int r = colour.red >> 8, g = colour.green >> 8, b = colour.blue >> 8;
                if (std::max({r, g, b}) - std::min({r, g, b}) > 60) {
                    last = x;
                    break;
                }
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image ? (last + 1) * 100 / rect.width : -1;
}
}  // namespace

GUI_Core::GUI_Core(MainOperation target_func, std::string arg, std::shared_ptr<ProgressQueue> que,
                   BoxBroker& broker, RunOutcome& outcome)
    : target_func(std::move(target_func)),
      arg(std::move(arg)),
      que_(std::move(que)),
      broker_(broker),
      outcome_(outcome) {
    Root = new wxFrame(nullptr, wxID_ANY, "ORVO HVAC - Reporting");
    panel_ = new wxPanel(Root);
    wxPanel* panel = panel_;
    bar_ = new wxGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxSize(kBarLength, -1),
                       wxGA_HORIZONTAL);
    label = new wxStaticText(panel, wxID_ANY, "0%", wxDefaultPosition, wxSize(kBarLength, -1),
                             wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(bar_, 0, wxALIGN_CENTER_HORIZONTAL);
    column->Add(label, 0, wxALIGN_CENTER_HORIZONTAL);
    panel->SetSizer(column);
    place_window();
    timer_.SetOwner(Root);
    Root->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { check_que(); }, timer_.GetId());
    step_timer_.SetOwner(Root);
    Root->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { run_steps(); }, step_timer_.GetId());
    panel_->Bind(wxEVT_PAINT, &GUI_Core::on_paint, this);
    Root->Bind(wxEVT_CLOSE_WINDOW, &GUI_Core::on_close, this);
    if (auto close_ms = test_window_close_ms()) {
        test_close_timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Root->Close(); });
        test_close_timer_.StartOnce(*close_ms);
    }
    Root->Show();
    start_thread();
}

void GUI_Core::place_window() {
    wxSize screen = wxGetDisplaySize();
    auto x = truncate_toward_zero(screen.GetWidth() / 2.0 - kWidth / 2.0);
    auto y = truncate_toward_zero(screen.GetHeight() / 2.0 - kHeight / 2.0);
    Root->SetClientSize(kWidth, kHeight);
    Root->Move(static_cast<int>(x), static_cast<int>(y));
}

void GUI_Core::start_thread() {
    bar_->SetValue(0);
    secondary_thread.start(target_func, arg, que_);
    timer_.StartOnce(kFirstPollMs);
}

void GUI_Core::Msgbox(const std::string& msg) {
    // Once the loop has ended the window is on its way out.
    show_box(BoxKind::error, "Error", msg, loop_ended_ ? nullptr : Root);
}

void GUI_Core::check_que() {
    PollResult pass = app::check_que(take_pass(*que_, secondary_thread));
    outcome_.note(pass);
    steps_.assign(pass.steps.begin(), pass.steps.end());
    end_after_steps_ = pass.end_loop;
    run_steps();
}

void GUI_Core::run_steps() {
    while (!steps_.empty()) {
        const PollStep& step = steps_.front();
        if (!painted_) {
            show_value(step);
            if (step.event == PollStep::Event::none) {
                steps_.pop_front();
                continue;
            }
            // The hold and the error box block the window. Update() alone
            // would repaint the gauge with its old length under GTK 3, which
            // lays the bar out only when the event loop runs a frame; so the
            // loop runs until the window has been painted (on_paint).
            painted_ = true;
            waiting_for_paint_ = true;
            shown_at_ = std::chrono::steady_clock::now();
            panel_->Refresh();
            step_timer_.StartOnce(kPaintWaitMs);
            return;
        }
        painted_ = false;
        waiting_for_paint_ = false;
        if (test_commands_enabled()) report_window();
        const PollStep done = std::move(steps_.front());
        steps_.pop_front();
        if (done.event == PollStep::Event::pause) {
            std::this_thread::sleep_until(shown_at_ + kHoldAtDone);
        } else {
            Msgbox(done.error_text);
        }
    }
    if (end_after_steps_) {
        end_loop();
        return;
    }
    broker_.serve_pending([this](const BoxRequest& request) { serve_request(request, Root); });
    timer_.StartOnce(kPollMs);
}

void GUI_Core::on_paint(wxPaintEvent& event) {
    event.Skip();
    // The gauge is drawn after its panel, in the same frame: go on once the
    // frame is done.
    if (waiting_for_paint_) {
        waiting_for_paint_ = false;
        step_timer_.StartOnce(1);
    }
}

void GUI_Core::show_value(const PollStep& step) {
    label->SetLabel(step.label);
    bar_->SetValue(gauge_position(step.bar));
    label->Refresh();
    bar_->Refresh();
}

void GUI_Core::report_window() {
    Root->Update();
    std::cerr << "Window shows" << label->GetLabel().ToStdString() << ", gauge "
              << bar_->GetValue() << ", painted " << painted_fill(bar_) << "%" << std::endl;
}

void GUI_Core::end_loop() {
    loop_ended_ = true;
    timer_.Stop();
    step_timer_.Stop();
    test_close_timer_.Stop();
    Root->Destroy();
    wxTheApp->ExitMainLoop();
}

void GUI_Core::on_close(wxCloseEvent&) {
    // Closed by hand: the command still finishes its files, but the run
    // counts as not completed.
    if (!loop_ended_) {
        outcome_.note_closed_by_user();
        end_loop();
    }
}

void GUI_Core::wait_for_worker() {
    // Closed by hand before a failure of the last pass was shown.
    for (const auto& step : steps_) {
        if (step.event == PollStep::Event::error_box) Msgbox(step.error_text);
    }
    steps_.clear();
    constexpr auto kServeInterval = std::chrono::milliseconds(kPollMs);
    while (!secondary_thread.finished()) {
        broker_.serve_for(kServeInterval,
                          [](const BoxRequest& request) { serve_request(request, nullptr); });
    }
    secondary_thread.join();
    // A failure reported after the window closed is still shown.
    PollResult late = app::check_que(que_->drain());
    outcome_.note(late);
    for (const auto& step : late.steps) {
        if (step.event == PollStep::Event::error_box)
            show_box(BoxKind::error, "Error", step.error_text, nullptr);
    }
}

}  // namespace hvac::app
