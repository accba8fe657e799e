#include "app/wx/PlacedBox.h"

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
// The generic box needs the declarations of the native one first.
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>

#include "app/BoxPlacement.h"

namespace hvac::app::wx {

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

BoxShown placement_of(const wxDialog& box, const wxWindow* parent) {
    BoxShown shown;
    shown.box = screen_rect(box.GetScreenRect());
    if (parent && parent->IsShown()) shown.window = screen_rect(parent->GetScreenRect());
    shown.screen = screen_rect(wxDisplay(parent ? parent : &box).GetClientArea());
    return shown;
}
}  // namespace

BoxShown show_placed_box(BoxKind kind, const std::string& title, const std::string& text,
                         wxWindow* parent, const BoxOptions& options) {
    PlacedBox dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(title),
                     wxOK | icon_of(kind));
    BoxShown shown;
    bool placed = false;
    wxTimer closer;
    if (options.close_after) {
        closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            shown = placement_of(dialog, parent);
            placed = true;
            dialog.EndModal(wxID_OK);
        });
        closer.StartOnce(static_cast<int>(options.close_after->count()));
    }
    dialog.ShowModal();
    // Closed by the user: where it was when it closed.
    if (!placed) shown = placement_of(dialog, parent);
    return shown;
}

}  // namespace hvac::app::wx
