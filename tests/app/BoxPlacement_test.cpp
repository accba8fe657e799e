/*
 * Runs place_box over a table of screens and box sizes and compares the position with a worked-out
 * one. The same result is then tested for two general rules: whether it leaves the progress window
 * uncovered, and whether a box that fits the screen lies wholly inside it.
 */
#include "app/BoxPlacement.h"

#include <gtest/gtest.h>

namespace hvac::app {
namespace {

// Strict comparisons, so rectangles that merely share an edge do not overlap.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

TEST(BoxPlacement, KeepsTheProgressInViewAndTheBoxOnScreen) {
    struct Case {
        const char* name;
        ScreenRect progress;
        ScreenRect screen;
        int width;
        int height;
        ScreenPoint expected;
        bool progress_in_view;
    };
    const ScreenRect full_hd{0, 0, 1280, 1024};
    // The expected points follow from a gap of 12 and centring on the progress window. In the
    // first case x is 480 + (320 - 300) / 2 = 490 and y is 482 + 60 + 12 = 554. In the second, 972
    // + 120 would pass 1024, so y becomes 900 - 12 - 120 = 768.
    const Case cases[] = {
        {"room below", {480, 482, 320, 60}, full_hd, 300, 120, {490, 554}, true},
        {"room only above", {480, 900, 320, 60}, full_hd, 300, 120, {490, 768}, true},
        {"tall box, room right", {480, 354, 320, 60}, {0, 0, 1280, 768}, 400, 600, {812, 84}, true},
        {"tall box, room left", {860, 354, 320, 60}, {0, 0, 1280, 768}, 400, 600, {448, 84}, true},
        {"wide box by the left edge", {0, 100, 320, 60}, full_hd, 500, 100, {0, 172}, true},
        {"second screen", {2080, 510, 320, 60}, {1280, 0, 1920, 1080}, 300, 120, {2090, 582}, true},
        {"second screen, left edge", {1280, 510, 320, 60}, {1280, 0, 1920, 1080}, 400, 120,
         {1280, 582}, true},
        {"short work area below a top panel", {480, 100, 320, 60}, {0, 40, 1280, 200}, 900, 120,
         {190, 120}, false},
        {"small screen", {160, 210, 320, 60}, {0, 0, 640, 480}, 600, 400, {20, 80}, false},
        {"box larger than the screen", {160, 210, 320, 60}, {0, 0, 640, 480}, 800, 600, {0, 0},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPoint at = place_box(c.progress, c.screen, c.width, c.height);
        EXPECT_EQ(at, c.expected) << at.x << "," << at.y;
        const ScreenRect box{at.x, at.y, c.width, c.height};
        // Compared both ways: a case marked false must really overlap.
        EXPECT_EQ(!overlap(box, c.progress), c.progress_in_view);
        if (c.width <= c.screen.width && c.height <= c.screen.height) {
            EXPECT_GE(box.x, c.screen.x);
            EXPECT_GE(box.y, c.screen.y);
            EXPECT_LE(box.right(), c.screen.right());
            EXPECT_LE(box.bottom(), c.screen.bottom());
        }
    }
}

}  // namespace
}  // namespace hvac::app
