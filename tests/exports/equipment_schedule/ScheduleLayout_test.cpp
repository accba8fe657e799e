/*
 * Checks the tables that tie each schedule sheet to a head range and its head texts, without
 * running the command. The first test holds the layouts against the template workbooks in the
 * examples folder, and the second checks which layout a sheet name and region select. Together
 * they catch a head changed in a template but not in the code, or the other way round.
 */
#include "exports/equipment_schedule/ScheduleLayout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "exports/equipment_schedule/FamilySchedules.h"
#include "io/util/Error.h"
#include "io/xls/XlsReader.h"
#include "testutil/ErrorOf.h"

namespace hvac {
namespace {

using test_util::error_of;

// A family's layouts are covered by the fit test only if they are listed here, so a new family
// needs an entry.
const ScheduleLayouts* const kWriters[] = {
    &VeltoZEquipmentList::layouts(), &SplitDOASEquipmentList::layouts(),
    &MultiEquipmentList::layouts(), &SingleEquipmentList::layouts(), &ERVEquipmentList::layouts()};

std::unique_ptr<io::ReadBook> bundled_template(const char* name) {
    return io::read_xls(
        (std::filesystem::path(HVAC_SOURCE_DIR) / "examples" / "equipment" / name).string());
}

// Every layout, also those no bundled document reaches, has one key per head
// cell of the bundled template of each region it serves.
TEST(ScheduleLayout, EveryLayoutFitsTheHeadOfItsRegionsTemplate) {
    const auto na = bundled_template("EquipmentSchedule_NA.xls");
    const auto other = bundled_template("EquipmentSchedule.xls");
    for (const ScheduleLayouts* writer : kWriters) {
        for (const ScheduleLayout& layout : writer->sheets) {
            // Names the layout in failure output, since the checks in this loop all come from the
            // same two lines.
            SCOPED_TRACE(std::string(layout.sheet) + " " + layout.head_range);
            // The two conditions are not exclusive: a layout meant for both regions passes both
            // and is checked against both templates.
            if (layout.region != RegionFit::OtherThanNA) {
                EXPECT_NO_THROW(check_head_fits(na->sheet_by_name(layout.sheet), layout.head_range,
                                                layout.head_keys.size(), "NA"));
            }
            if (layout.region != RegionFit::NA) {
                EXPECT_NO_THROW(check_head_fits(other->sheet_by_name(layout.sheet),
                                                layout.head_range, layout.head_keys.size(), "EU"));
            }
        }
    }
}

TEST(ScheduleLayout, PickedBySheetAndRegion) {
    struct Case {
        const ScheduleLayouts& writer;
        const char* sheet;
        // nullopt stands for a document without a region, which is expected to select the same
        // layouts as a region other than NA.
        std::optional<std::string> region;
        const char* head_range;
        // The range alone cannot tell two layouts apart: "HR Box" uses B2:I4 in both regions, but
        // its last key is RLA for NA and MCA for AU.
        const char* last_key;
    };
    const ScheduleLayouts& vrf = VeltoZEquipmentList::layouts();
    const ScheduleLayouts& multi = MultiEquipmentList::layouts();
    const Case cases[] = {
        {vrf, "Velto Z Indoor Unit", "NA", "B2:AC4", "RLA (A)"},
        {vrf, "Velto Z Indoor Unit", "EU", "B2:AK4", "(H / M / L)"},
        {vrf, "Velto Z Indoor Unit", std::nullopt, "B2:AK4", "(H / M / L)"},
        {vrf, "HR Box", "NA", "B2:I4", "RLA"},
        {vrf, "HR Box", "AU", "B2:I4", "MCA"},
        {multi, "Multi, Single CAC Outdoor Unit", "NA", "B2:W4", "W x H x D"},
        {multi, "Multi, Single CAC Outdoor Unit", std::nullopt, "B2:W4", "W x H x D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.region.value_or("(none)"));
        const ScheduleLayout& layout = c.writer.find(c.sheet, c.region);
        EXPECT_STREQ(layout.head_range, c.head_range);
        EXPECT_EQ(layout.head_keys.back(), c.last_key);
    }
    // An unknown sheet name is an error, not an empty layout. ERV is a real sheet, but it belongs
    // to another family's table.
    EXPECT_EQ(error_of([&] { vrf.find("ERV", "NA"); }),
              "no VRF schedule layout for the sheet \"ERV\"");
}

}  // namespace
}  // namespace hvac
