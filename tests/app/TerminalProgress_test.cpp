/*
 * Checks the exact text that a progress display writes, both as log lines and as a bar redrawn in
 * place. The helper passes each group of messages through check_que into show, calls finish last
 * and hands back everything written. One case drives the display by hand, because other text has
 * to reach the same stream between two updates.
 */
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

// 5, 5.1 and 5.26 share the whole per cent 5, so the first prints and the others do not; 99.9 and
// 100 differ and both print.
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

TEST(TerminalProgress, APhaseGetsALineOfItsOwn) {
    EXPECT_EQ(render(false, {{{99.9, ""}, {99.9, "Converting to PDF…", true}, {100, ""}}}),
              "Progress: 99.9%\nConverting to PDF…\nProgress: 100.0%\n");
    // The filled part is cut down, not rounded: 99.9% of 40 places is 39.96, which gives 39. A
    // full bar therefore appears only from 100.
    const std::string bar = "[" + std::string(39, '#') + " ]";
    EXPECT_EQ(render(true, {{{99.9, ""}}, {{99.9, "Converting to PDF…", true}}}),
              "\r" + bar + "      99.9%\nConverting to PDF…\n\r" + bar + "      99.9%\n");
}

// Boxes and trace lines printed on the terminal while the bar is drawn.
TEST(TerminalProgress, OtherTextNeverRunsOnFromTheBarLine) {
    std::ostringstream out;
    TerminalProgress display(out, true);
    std::ostream other(display.other_text());
    display.show(check_que({{6.1, ""}}));
    other << "Info: " << "Missing prices" << std::endl;
    display.show(check_que({{7, ""}}));
    // Half a line of other text: the bar waits for its end.
    other << "\tVELTO Z - ";
    // This update leaves no trace in the output, since the other text has not ended its line; the
    // next bar drawn is the one for 9.
    display.show(check_que({{8, ""}}));
    other << "Summary\n";
    display.show(check_que({{9, ""}}));
    display.finish();
    auto bar = [](int filled, const char* label) {
        return "\r[" + std::string(filled, '#') + std::string(40 - filled, ' ') + "]" + label;
    };
    EXPECT_EQ(out.str(), bar(2, "       6.1%") + "\nInfo: Missing prices\n" +
                             bar(2, "       7.0%") + "\n\tVELTO Z - Summary\n" +
                             bar(3, "       9.0%") + "\n");
}

// The bar stops at 40 places while the label keeps 150.0%. The error has ended the bar's line, so
// finish adds no second line end.
TEST(TerminalProgress, TerminalEndsTheBarLineBeforeAnError) {
    std::string shown = render(true, {{{150, ""}, {-1, "disk full"}}});
    EXPECT_EQ(shown, "\r[" + std::string(40, '#') + "]     150.0%\nError: disk full\n");
}

}  // namespace
}  // namespace hvac::app
