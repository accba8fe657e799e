#pragma once

#include "app/BoxPlacement.h"

// What the X server shows, read back for the window tests; its own connection,
// apart from the toolkit's.
namespace hvac::app {

// How far a gauge at `rect` is painted as filled, in per cent of its width:
// the rightmost strongly coloured pixel. -1 when it cannot be read.
int painted_fill(const ScreenRect& rect);

// How many windows titled as the progress window are mapped and viewable.
int progress_windows_on_screen();

// Asks every progress window to close as its title bar's close button does
// (WM_DELETE_WINDOW); returns how many were asked.
int close_progress_windows();

}  // namespace hvac::app
