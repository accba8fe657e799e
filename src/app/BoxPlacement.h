#pragma once

namespace hvac::app {

// A rectangle on the screen, in pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Where a window of `width` x `height` opens centred on a screen of
// `screen_width` x `screen_height`: each coordinate computed with fractions and
// cut toward zero.
ScreenPoint centred_window(int screen_width, int screen_height, int width, int height);

// Gap between the progress window and a box beside it.
inline constexpr int kBoxGap = 12;

// Where a box of `width` x `height` opens so that it leaves the progress window
// in view: below it, else above, else right of it, else left of it, always
// wholly on `screen`. A screen too small for that gets the box below the
// progress window as far as the screen allows, covering part of it: the box's
// button must stay reachable.
ScreenPoint place_box(const ScreenRect& progress, const ScreenRect& screen, int width,
                      int height);

}  // namespace hvac::app
