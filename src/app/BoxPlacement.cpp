#include "app/BoxPlacement.h"

#include <algorithm>

namespace hvac::app {

namespace {
// The start of a span of `size` within [low, high), as near `wanted` as fits;
// the low end when the span is larger.
int clamp_span(int wanted, int size, int low, int high) {
    return std::max(low, std::min(wanted, high - size));
}
}  // namespace

ScreenPoint centred_window(int screen_width, int screen_height, int width, int height) {
    // A cast cuts toward zero.
    return {static_cast<int>(screen_width / 2.0 - width / 2.0),
            static_cast<int>(screen_height / 2.0 - height / 2.0)};
}

ScreenPoint place_box(const ScreenRect& progress, const ScreenRect& screen, int width,
                      int height) {
    const int centred_x = clamp_span(progress.x + (progress.width - width) / 2, width, screen.x,
                                     screen.right());
    const int centred_y = clamp_span(progress.y + (progress.height - height) / 2, height,
                                     screen.y, screen.bottom());
    const int below = progress.bottom() + kBoxGap;
    if (below + height <= screen.bottom()) return {centred_x, below};
    const int above = progress.y - kBoxGap - height;
    if (above >= screen.y) return {centred_x, above};
    const int right = progress.right() + kBoxGap;
    if (right + width <= screen.right()) return {right, centred_y};
    const int left = progress.x - kBoxGap - width;
    if (left >= screen.x) return {left, centred_y};
    return {centred_x, clamp_span(below, height, screen.y, screen.bottom())};
}

}  // namespace hvac::app
