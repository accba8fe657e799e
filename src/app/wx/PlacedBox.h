#pragma once

#include <string>

#include "app/ProgressWindow.h"

class wxWindow;

namespace hvac::app::wx {

// A modal box on the GUI thread, opened beside `parent` (the progress window)
// so that the progress stays in view; centred on the screen without one.
BoxShown show_placed_box(BoxKind kind, const std::string& title, const std::string& text,
                         wxWindow* parent, const BoxOptions& options);

}  // namespace hvac::app::wx
