#include "app/TerminalProgress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hvac::app {
namespace {

std::string render(bool redraw_in_place, const std::vector<std::vector<ProgressMessage>>& passes) {
    std::ostringstream out;
    TerminalProgress display(out, redraw_in_place);
    for (const auto& pass : passes) display.show(check_que(pass));
    display.finish();
    return out.str();
}

TEST(TerminalProgress, LogPrintsOneLinePerWholePerCent) {
    EXPECT_EQ(render(false, {{{5, ""}, {5.1, ""}, {5.26, ""}}, {{6, ""}, {99.9, ""}, {100, ""}}}),
              "Progress: 5.0%\nProgress: 6.0%\nProgress: 99.9%\nProgress: 100.0%\n");
}

TEST(TerminalProgress, LogPrintsFailureText) {
    EXPECT_EQ(render(false, {{{12, ""}, {-1, "Template not found: a.xls"}}}),
              "Progress: 12.0%\nError: Template not found: a.xls\n");
}

TEST(TerminalProgress, TerminalRedrawsOneLineInPlace) {
    std::string shown = render(true, {{{50, ""}}, {{100, ""}}});
    std::string half = "[" + std::string(20, '#') + std::string(20, ' ') + "]      50.0%";
    std::string full = "[" + std::string(40, '#') + "]     100.0%";
    EXPECT_EQ(shown, "\r" + half + "\r" + full + "\n");
}

TEST(TerminalProgress, TerminalEndsTheBarLineBeforeAnError) {
    std::string shown = render(true, {{{150, ""}, {-1, "disk full"}}});
    EXPECT_EQ(shown, "\r[" + std::string(40, '#') + "]     150.0%\nError: disk full\n");
}

}  // namespace
}  // namespace hvac::app
