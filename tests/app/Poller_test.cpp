/*
 * Pins down how progress messages become label texts, gauge positions and window events, and how
 * these lead to an exit status. Most tests compare a table of inputs with expected values;
 * check_que is given whole passes of messages at once. The last test feeds its results, pass after
 * pass, into one RunOutcome for each case, which has to remember what earlier passes brought.
 */
#include "app/Poller.h"

#include <gtest/gtest.h>

#include "app/RunOutcome.h"

namespace hvac::app {
namespace {

using Event = PollStep::Event;

PollStep step(std::string label, double bar, Event event = Event::none, std::string text = {}) {
    PollStep s;
    s.label = std::move(label);
    s.bar = bar;
    s.event = event;
    s.error_text = std::move(text);
    return s;
}

TEST(Poller, LabelIsOneDecimalRightAlignedInTen) {
    // 0.25 lies exactly between two decimals and goes to the even one, 0.2; 0.35 is stored
    // slightly below its written value and gives 0.3. A number wider than ten characters is not
    // cut.
    const std::pair<double, const char*> cases[] = {
        {0, "       0.0%"},    {11, "      11.0%"},   {100, "     100.0%"},
        {-1, "      -1.0%"},   {99.9, "      99.9%"}, {5.2631578947, "       5.3%"},
        {0.25, "       0.2%"}, {0.35, "       0.3%"}, {123456789.5, "123456789.5%"},
        {150, "     150.0%"},
    };
    for (const auto& [value, label] : cases) EXPECT_EQ(label_text(value), label) << value;
}

TEST(Poller, GaugeShowsWholePerCentWithinRange) {
    // Fractions are dropped, not rounded: 99.9 gives 99, so the gauge is full only from 100 on.
    // Values outside 0 to 100 are brought to the nearer end.
    const std::pair<double, int> cases[] = {{0, 0},  {99.9, 99}, {100, 100},
                                            {-1, 0}, {250, 100}, {42.5, 42}};
    for (const auto& [bar, position] : cases) EXPECT_EQ(gauge_position(bar), position) << bar;
}

struct PassCase {
    const char* name;
    std::vector<ProgressMessage> messages;
    // The steps in message order, then whether the pass ended the run.
    PollResult expected;
};

TEST(Poller, OnePassHandlesEveryMessageByTheRules) {
    // The end is decided by the exact value, not by the label: 99.99999 reads 100.0% and
    // -1.0000001 reads -1.0%, yet neither ends the run.
    const PassCase cases[] = {
        {"empty pass keeps polling", {}, {{}, false}},
        {"several messages, label ends with the last",
         {{1, ""}, {2, ""}, {15, ""}},
         {{step("       1.0%", 1), step("       2.0%", 2), step("      15.0%", 15)}, false}},
        {"99.9 then 100 pauses once and ends",
         {{99.9, ""}, {100, ""}},
         {{step("      99.9%", 99.9), step("     100.0%", 100, Event::pause)}, true}},
        {"failure shows its text after setting the label",
         {{-1, "no template"}},
         {{step("      -1.0%", -1, Event::error_box, "no template")}, true}},
        {"values above 100 and near the ends are only shown",
         {{100.5, ""}, {99.99999, ""}, {-0.5, ""}, {-1.0000001, ""}},
         {{step("     100.5%", 100.5), step("     100.0%", 99.99999), step("      -0.5%", -0.5),
           step("      -1.0%", -1.0000001)},
          false}},
        {"text of ordinary messages is ignored",
         {{50, "ignored"}},
         {{step("      50.0%", 50)}, false}},
        {"messages after the end are still handled, a second 100 pauses again",
         {{100, ""}, {7, ""}, {100, ""}},
         {{step("     100.0%", 100, Event::pause), step("       7.0%", 7),
           step("     100.0%", 100, Event::pause)},
          true}},
        {"a second failure opens a second box",
         {{-1, "first"}, {-1, "second"}},
         {{step("      -1.0%", -1, Event::error_box, "first"),
           step("      -1.0%", -1, Event::error_box, "second")},
          true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check_que(c.messages), c.expected);
    }
}

TEST(RunOutcome, ExitStatusFromEveryMessageSeen) {
    struct Case {
        const char* name;
        std::vector<std::vector<ProgressMessage>> passes;
        bool closed_by_user;
        int status;
    };
    // A failure decides the status whether it comes before or after a 100. Closing by hand also
    // gives 1, even when the command reached 100.
    const Case cases[] = {
        {"done", {{{50, ""}}, {{99.9, ""}, {100, ""}}}, false, 0},
        {"failed", {{{11, ""}, {-1, "x"}}}, false, 1},
        {"failed after done", {{{100, ""}}, {{-1, "late"}}}, false, 1},
        {"done after failure", {{{-1, "x"}, {100, ""}}}, false, 1},
        {"never ended", {{{10, ""}}, {}}, false, 1},
        {"closed by hand", {{{10, ""}}, {{100, ""}}}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunOutcome outcome;
        // Each pass is noted, including those after the end, or the late failure in "failed after
        // done" would be missed.
        for (const auto& pass : c.passes) outcome.note(check_que(pass));
        if (c.closed_by_user) outcome.note_closed_by_user();
        EXPECT_EQ(outcome.exit_status(), c.status);
    }
}

}  // namespace
}  // namespace hvac::app
