#include "app/GuiBoxes.h"

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
// The generic box needs the declarations of the native one first.
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <iostream>

#include "app/BoxPlacement.h"
#include "app/TestCommands.h"

namespace hvac::app {

namespace {
long icon_of(BoxKind kind) {
    switch (kind) {
        case BoxKind::error:
            return wxICON_ERROR;
        case BoxKind::warning:
            return wxICON_WARNING;
        case BoxKind::info:
            break;
    }
    return wxICON_INFORMATION;
}

ScreenRect screen_rect(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

// A box that opens beside its parent, the progress window, instead of centred
// over it, so the progress stays in view while the box waits for the user.
// The generic box is used because a native one cannot be placed from code.
class PlacedBox : public wxGenericMessageDialog {
  public:
    using wxGenericMessageDialog::wxGenericMessageDialog;

  protected:
    // Called once the box has its size, just before it is shown.
    void DoCentre(int direction) override {
        wxWindow* parent = GetParent();
        if (!parent || !parent->IsShown()) {
            wxGenericMessageDialog::DoCentre(direction);
            return;
        }
        // The generic box widens itself to 3:2, which turns a long list into
        // a box too wide to open beside the progress window; keep the width
        // its contents need.
        if (wxSizer* sizer = GetSizer()) {
            const wxSize fitting = sizer->ComputeFittingWindowSize(this);
            if (fitting.GetWidth() < GetSize().GetWidth())
                SetSize(fitting.GetWidth(), GetSize().GetHeight());
        }
        const wxRect area = wxDisplay(parent).GetClientArea();
        const wxSize size = GetSize();
        const ScreenPoint at = place_box(screen_rect(parent->GetScreenRect()),
                                         screen_rect(area), size.GetWidth(), size.GetHeight());
        Move(at.x, at.y);
    }
};

// Test mode: where the box and its parent are on the screen.
void report_placement(const wxDialog& box, const wxWindow* parent) {
    auto text = [](const wxRect& r) {
        return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
               " " + std::to_string(r.height);
    };
    std::cerr << "Box at " << text(box.GetScreenRect());
    if (parent) {
        std::cerr << ", window at " << text(parent->GetScreenRect()) << ", screen "
                  << text(wxDisplay(parent).GetClientArea());
    }
    std::cerr << std::endl;
}
}  // namespace

void show_box(BoxKind kind, const std::string& title, const std::string& text, wxWindow* parent) {
    long style = wxOK | icon_of(kind);
    if (test_commands_enabled()) std::cerr << "Box shown: " << title << ": " << text << std::endl;
    PlacedBox dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(title), style);
    // In tests the box closes by itself, since no one is there to close it.
    wxTimer closer;
    if (auto close_ms = test_box_close_ms()) {
        closer.Bind(wxEVT_TIMER, [&dialog, parent](wxTimerEvent&) {
            report_placement(dialog, parent);
            dialog.EndModal(wxID_OK);
        });
        closer.StartOnce(*close_ms);
    }
    dialog.ShowModal();
}

void serve_request(const BoxRequest& request, wxWindow* parent) {
    switch (request.kind) {
        case BoxRequest::Kind::info:
            show_box(BoxKind::info, request.title, request.text, parent);
            return;
        case BoxRequest::Kind::warning:
            show_box(BoxKind::warning, request.title, request.text, parent);
            return;
        case BoxRequest::Kind::open_file:
            break;
    }
    if (test_commands_enabled()) {
        std::cerr << "Open with the default application: " << request.text << std::endl;
        return;
    }
    if (!wxLaunchDefaultApplication(wxString::FromUTF8(request.text))) {
        std::cerr << "Could not open " << request.text << " with its default application"
                  << std::endl;
    }
}

}  // namespace hvac::app
