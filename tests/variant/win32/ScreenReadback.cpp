// Interim: a Windows build shows no progress window yet, so there is nothing
// on the screen to read back or to close.
#include "../ScreenReadback.h"

namespace hvac::app {

int painted_fill(const ScreenRect&) { return -1; }

int progress_windows_on_screen() { return 0; }

int close_progress_windows() { return 0; }

}  // namespace hvac::app
