#include "app/GuiBoxes.h"

#include <wx/msgdlg.h>
// The generic box needs the declarations of the native one first.
#include <wx/generic/msgdlgg.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <iostream>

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

// The native box cannot be closed from code, so tests get the generic one.
void show_self_closing_box(long style, const std::string& title, const std::string& text,
                           wxWindow* parent, int close_after_ms) {
    wxGenericMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(title),
                                  style);
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) { dialog.EndModal(wxID_OK); });
    closer.StartOnce(close_after_ms);
    dialog.ShowModal();
}
}  // namespace

void show_box(BoxKind kind, const std::string& title, const std::string& text, wxWindow* parent) {
    long style = wxOK | icon_of(kind);
    if (test_commands_enabled()) std::cerr << "Box shown: " << title << ": " << text << std::endl;
    if (auto close_ms = test_box_close_ms()) {
        show_self_closing_box(style, title, text, parent, *close_ms);
        return;
    }
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(title), style);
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
