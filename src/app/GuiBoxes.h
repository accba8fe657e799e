#pragma once

#include <string>

#include "app/BoxBroker.h"

class wxWindow;

namespace hvac::app {

enum class BoxKind { error, warning, info };

// A modal box on the GUI thread, opened beside `parent` (the progress window)
// so that the progress stays in view. In test mode it names itself on stderr
// and may close by itself after a delay, saying where it was.
void show_box(BoxKind kind, const std::string& title, const std::string& text, wxWindow* parent);

// Serves one worker request on the GUI thread.
void serve_request(const BoxRequest& request, wxWindow* parent);

}  // namespace hvac::app
