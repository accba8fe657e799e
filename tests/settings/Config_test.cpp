/*
 * Checks what the global cfg sends to its progress queue, how picture sizes turn into scales, and
 * how the sheet password is taken from the environment. Steps move a running total held in cfg and
 * queue it, while put queues a given value and leaves the total alone; draining the queue shows
 * both in the order they were sent. Because cfg is shared by the whole process, the tests that
 * change it reset it before they start and after they finish.
 */
#include "settings/Config.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hvac {
namespace {

class ConfigProgress : public testing::Test {
  protected:
    void SetUp() override { cfg.reset(); }
    void TearDown() override { cfg.reset(); }
    std::vector<ProgressMessage> queued() { return cfg.Que->drain(); }
};

TEST_F(ConfigProgress, QstepPutsTheRunningTotal) {
    // Qstep(0) still queues a message: it repeats the current total, so the three calls give 0,
    // 2.5 and 2.5.
    cfg.Qstep(0);
    cfg.Qstep(2.5);
    cfg.Qstep(0);
    EXPECT_EQ(queued(), (std::vector<ProgressMessage>{{0, ""}, {2.5, ""}, {2.5, ""}}));
    EXPECT_EQ(cfg.curStep, 2.5);
}

TEST_F(ConfigProgress, FixedValuesDoNotMoveTheRunningTotal) {
    for (double fixed : {11, 12, 13, 14, 15}) cfg.put(fixed);
    cfg.Qstep(4.2);
    cfg.put(-1, "failed");
    // The fixed values and the -1 leave the total at 4.2, so this step gives 4.2 + 0.8 and not a
    // sum built on 15 or -1.
    cfg.Qstep(0.8);
    EXPECT_EQ(queued(), (std::vector<ProgressMessage>{{11, ""},
                                                      {12, ""},
                                                      {13, ""},
                                                      {14, ""},
                                                      {15, ""},
                                                      {4.2, ""},
                                                      {-1, "failed"},
                                                      {4.2 + 0.8, ""}}));
}

// A share cut into n steps ends exactly on the share whatever n, where adding
// share / n n times drifts (84 / 49 added 49 times is not 84); the steps in
// between are the share's exact fractions, and a sheet may make several at once.
TEST_F(ConfigProgress, StepsOfAShareAddUpToExactlyTheShare) {
    int drifting = 0;
    for (long long n = 1; n <= 1000; ++n) {
        // Without the reset each n would start from the 84 that the previous one reached.
        cfg.reset();
        double added = 0;
        for (long long i = 1; i <= n; ++i) {
            cfg.Qstep(ProgressStep(84, n));
            added += 84.0 / static_cast<double>(n);
            // Integer division picks the middle step, for example i = 24 for n = 49. For n = 1 it
            // is 0, so no middle is checked.
            if (i == n / 2) {
                ASSERT_EQ(cfg.curStep, 84.0 * static_cast<double>(i) / static_cast<double>(n)) << n;
            }
        }
        ASSERT_EQ(cfg.curStep, 84.0) << n;
        if (added != 84.0) ++drifting;
    }
    EXPECT_GT(drifting, 0) << "the accumulated sum is a sound comparison";

    cfg.reset();
    cfg.Qstep(ProgressStep(84, 49), 20);
    cfg.Qstep(ProgressStep(84, 49), 29);
    EXPECT_EQ(cfg.curStep, 84.0);
    EXPECT_EQ(queued().back().value, 84.0);
}

// 100 says the file is written: steps and fixed values reaching it are held
// just below, and only done() ends the run.
TEST_F(ConfigProgress, OnlyDoneReachesOneHundred) {
    for (int i = 0; i < 4; ++i) cfg.Qstep(20);
    // The plain sum would be 99.99 here, yet 99.9 is queued. The -1 further down passes unchanged.
    cfg.Qstep(19.99);
    cfg.put(100);
    cfg.put(250);
    cfg.put(-1, "late failure");
    cfg.done();
    std::vector<double> values;
    for (const auto& m : queued()) values.push_back(m.value);
    EXPECT_EQ(values, (std::vector<double>{20, 40, 60, 80, 99.9, 99.9, 99.9, -1, 100}));
}

TEST(ImageScale, FitsIntoItsBoxAndNarrowsBy117) {
    struct Case {
        ImageScale (*scale)(std::pair<double, double>);
        std::pair<double, double> size;
        // Expected scale before the narrowing; the smaller of the two box ratios wins. A size of
        // 278.5 x 100 in the 557 x 806 box gives 557 / 278.5 = 2, not 806 / 100 = 8.06.
        double s;
    };
    const Case cases[] = {
        {VeltoZ_img_scale, {557, 806}, 1},       {VeltoZ_img_scale, {1114, 806}, 0.5},
        {VeltoZ_img_scale, {557, 1612}, 0.5},    {VeltoZ_img_scale, {278.5, 100}, 2},
        {Multi_img_scale, {557, 786}, 1},        {Multi_img_scale, {557, 1572}, 0.5},
        {Multi_img_scale, {1671, 786}, 1.0 / 3}, {ACS_img_scale, {556, 750}, 1},
        {ACS_img_scale, {1112, 750}, 0.5},       {ACS_img_scale, {278, 375}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.first << "x" << c.size.second);
        auto [horizontal, vertical] = c.scale(c.size);
        EXPECT_DOUBLE_EQ(vertical, c.s);
        EXPECT_DOUBLE_EQ(horizontal, c.s / 1.17);
    }
}

TEST(ImageScale, DoasScalesIgnoreTheSize) {
    for (std::pair<double, double> size : {std::pair<double, double>{0, 0}, {1, 1}, {5000, 20}}) {
        EXPECT_EQ(DOAS_recovery_img_scale(size), (ImageScale{0.74, 0.86}));
        EXPECT_EQ(DOAS_fan_img_scale(size), (ImageScale{0.9, 0.9}));
    }
}

// An empty password would take the protection off; it counts as unset.
TEST(SheetPassword, EmptyEnvironmentValueCountsAsUnset) {
    platform::set_environment("HVAC_SHEET_PASSWORD", std::nullopt);
    // The variable takes effect during reset, so a change to it is followed by a reset before the
    // password is compared.
    cfg.reset();
    const std::string built_in = cfg.sheet_protection_password;
    ASSERT_FALSE(built_in.empty());
    platform::set_environment("HVAC_SHEET_PASSWORD", "");
    cfg.reset();
    EXPECT_EQ(cfg.sheet_protection_password, built_in);
    platform::set_environment("HVAC_SHEET_PASSWORD", "site secret");
    cfg.reset();
    EXPECT_EQ(cfg.sheet_protection_password, "site secret");
    // The environment belongs to the whole process, so later tests would see this password if the
    // variable stayed set.
    platform::set_environment("HVAC_SHEET_PASSWORD", std::nullopt);
    cfg.reset();
}

}  // namespace
}  // namespace hvac
