#include "app/GuiCore.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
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

namespace hvac::app {

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 60;
constexpr int kBarLength = 300;
constexpr int kFirstPollMs = 50;
constexpr int kPollMs = 25;
constexpr auto kHoldAtDone = std::chrono::milliseconds(1000);
// Long enough for a few frames of the toolkit, well inside the hold.
constexpr auto kPaintTime = std::chrono::milliseconds(100);

// Test mode: how far the gauge is painted as filled, in per cent of its
// width, read back from the screen: the rightmost strongly coloured pixel.
int painted_fill(wxWindow* gauge) {
    const wxRect rect = gauge->GetScreenRect();
    if (rect.IsEmpty()) return -1;
    wxBitmap shot(rect.GetSize());
    {
        wxMemoryDC memory(shot);
        wxScreenDC screen;
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    const wxImage image = shot.ConvertToImage();
    int last = -1;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = image.GetWidth() - 1; x > last; --x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 60) {
                last = x;
                break;
            }
        }
    }
    return (last + 1) * 100 / rect.width;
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
    auto* panel = new wxPanel(Root);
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
    Root->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { check_que(); });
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
    show_box(BoxKind::error, "Error", msg, Root);
}

void GUI_Core::check_que() {
    PollResult pass = app::check_que(take_pass(*que_, secondary_thread));
    outcome_.note(pass);
    for (const auto& step : pass.steps) {
        show_value(step);
        if (step.event == PollStep::Event::pause) {
            const auto start = std::chrono::steady_clock::now();
            paint_now();
            if (loop_ended_) return;  // closed by hand meanwhile
            std::this_thread::sleep_until(start + kHoldAtDone);
        } else if (step.event == PollStep::Event::error_box) {
            paint_now();
            if (loop_ended_) return;
            Msgbox(step.error_text);
        }
    }
    if (pass.end_loop) {
        end_loop();
        return;
    }
    broker_.serve_pending([this](const BoxRequest& request) { serve_request(request, Root); });
    timer_.StartOnce(kPollMs);
}

void GUI_Core::show_value(const PollStep& step) {
    label->SetLabel(step.label);
    bar_->SetValue(gauge_position(step.bar));
    label->Refresh();
    bar_->Refresh();
}

void GUI_Core::paint_now() {
    // Update() alone repaints with the bar's old length under GTK 3: a gauge
    // lays its bar out only when the toolkit's frame clock runs, so let it
    // run for a few frames, taking only window events.
    const auto until = std::chrono::steady_clock::now() + kPaintTime;
    while (!loop_ended_ && std::chrono::steady_clock::now() < until) {
        if (auto* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (loop_ended_) return;
    Root->Update();
    if (test_commands_enabled()) {
        std::cerr << "Window shows" << label->GetLabel().ToStdString() << ", gauge "
                  << bar_->GetValue() << ", painted " << painted_fill(bar_) << "%" << std::endl;
    }
}

void GUI_Core::end_loop() {
    loop_ended_ = true;
    timer_.Stop();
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
