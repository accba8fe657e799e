// The pages of one Velto Z system.
#include "report/sheets/vrf/VeltoZSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "io/image/Image.h"
#include "io/util/Error.h"
#include "report/framework/ChapterImage.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "report/framework/SystemBlocks.h"
#include "report/sheets/vrf/VeltoZ.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// The first band is longer than kBand, but later cuts fall on multiples of kBand, so a middle
// second band has 4128 - 2090 = 2038 rows.
constexpr int kBand = 2064;
// Every table of the system summary gives the pages it leaves the summary's
// notes in one layout (the Part gives its first tables none).
constexpr TableCase kSummaryCase = TableCase::SystemSummary;
constexpr int kFirstBand = 2090;
constexpr int kWholeUpTo = 200;  // a rest up to this goes with the last band

const std::vector<std::string> kCapacityKeys = {"CoolCapa", "HeatCapa", "CoolPI", "HeatPI"};
const std::vector<std::string> kOutdoorDataKeys = {"CoolEffc", "HeatEffc", "Weight",
                                                   "Dimension", "Volt", "Phase",
                                                   "Hz",       "MCA",      "MFA/MOP"};

// A missing Properties block or a missing flag counts as off, which selects the second indoor
// table without its two temperature columns.
bool discharge_temperatures_shown() {
    auto properties = common().get("Properties");
    if (!properties) return false;
    auto flag = properties->get("bDischargeTemp");
    return flag && flag_on(*flag);
}

}  // namespace

// The number of bands is settled first: the full kBand lengths, plus one if more than kWholeUpTo
// rows remain. 5000 rows hold 2 lengths with 872 left, so n is 3 and the bands are 0-2090,
// 2090-4128 and 4128-5000. 4200 rows leave just 72, so n stays 2 and the last band is 2090-4200.
// Each band starts where the previous one ends, so no row is lost or repeated.
std::vector<std::pair<int, int>> schematic_bands(int height) {
    int n = 1;
    if (height > kBand) n = height / kBand + (height % kBand > kWholeUpTo ? 1 : 0);
    if (n == 1) return {{0, height}};
    std::vector<std::pair<int, int>> bands;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const int end = i == 0 ? kFirstBand : (i == n - 1 ? height : std::min(height, kBand * (i + 1)));
        bands.emplace_back(start, end);
        start = end;
    }
    return bands;
}

// Has to agree with the Qstep calls behind Write, or the progress total no longer matches the
// work. Of the fixed twelve, eleven are direct calls: one after the design conditions, four for
// the outdoor units, one closing the summary, four for the indoor units and one after the room
// area. The callback of the side-by-side tables accounts for the rest. A step added to a block
// needs its count changed here too.
int VeltoZ_System::progress_steps(const JsonRef& record, bool has_tree, bool has_schematic) {
    int steps = 12;
    if (record.has("ODUDetail")) steps += 1;
    if (record.has("ValidProperty")) steps += 1;
    if (record.has("Cost")) steps += 7;
    return steps + (has_tree ? 1 : 0) + (has_schematic ? 1 : 0);
}

// `entry` is a position in the record's TableTitle list, so the order of that list matters: 0 to 3
// serve the summary, 4 the ODUDetail page, 5 the indoor tables, 7 validation, 8 the room area, 21
// and 22 cooling and heating water.
TableTitle VeltoZ_System::table_title(std::size_t entry) const {
    return TableTitle::from_json((*titles_)[entry]);
}

HeadTexts VeltoZ_System::head_strings(const char* key) const {
    return text_list((*strings_)[key]);
}

// Reads PageTitle from the record itself, not from Strings, so it does not depend on strings_
// being set.
std::string VeltoZ_System::page_title(std::size_t entry) const {
    return (*data)["PageTitle"][entry].text();
}

void VeltoZ_System::Write() {
    const JsonRef& record = *data;
    // Both must be set before any block is written: table_title and head_strings dereference these
    // optionals without a check.
    strings_ = record["Strings"];
    titles_ = (*strings_)["TableTitle"];
    // Every block starts on a page of its own; blocks A to C end inside a page.
    if (auto summary = record.get("Summary")) write_summary(*summary);
    if (auto detail = record.get("ODUDetail")) {
        next_page();
        write_page_top();
        write_odu_detail(*this, *detail, (*strings_)["ODUDetail"], table_title(4).text,
                         record["bWaterType"].number() != 0);
        // Stays inside the condition because progress_steps adds this step only when the record
        // has ODUDetail.
        cfg.Qstep(cStep);
    }
    if (auto water = record.get("WaterInfo")) write_water_info(*water);
    if (auto idu = record.get("IDU")) write_indoor_units(*idu);
    const auto fresh_page = [&] { next_page(); };
    if (auto valid = record.get("ValidProperty")) {
        fresh_page();
        write_validation_page(*this, *valid, page_title(4), table_title(7), "C874:AM874",
                              head_strings("ValidProperty"), ValidationNote::MergedTwoRows);
        cfg.Qstep(cStep);
    }
    if (auto room = record.get("MiniRoomArea")) {
        fresh_page();
        write_min_room_area(*room);
    }
    // Outside the condition on purpose of the count: this step belongs to the fixed twelve, so it
    // is made with or without a room area block.
    cfg.Qstep(cStep);
    if (Tree) {
        fresh_page();
        write_tree(*Tree);
    }
    if (Schematic) {
        fresh_page();
        write_schematic(*Schematic);
    }
    if (record.has("Cost")) {
        fresh_page();
        write_system_cost(true);
    }
    // Leaves the last block's page, so that whatever is written next does not continue on it.
    fresh_page();
}

// Restarts the table numbering for this system and puts the summary's notes and row range in
// force. Both are undone at the end, after the page bottom has been written, so that later blocks
// do not inherit them.
void VeltoZ_System::write_summary(const JsonRef& summary) {
    table_number = 0;
    title = page_title(0);
    write_page_top();
    Notes = text_list(summary["Notes"]);
    set_writable_row_range(TableCase::SystemSummary);

    JsonRef conditions = summary["DesignConditions"];
    // The shape of the data picks the table, not bWaterType: an array is read as rows of air
    // conditions, anything else as columns under the four water keys.
    if (conditions.is_array()) {
        writeTable(Table(table_title(0), "C45:AM46", conditions,
                         {"-", "CoolDB", "CoolWB", "CoolRH", "HeatDB", "HeatWB", "HeatRH"},
                         head_strings("DesignConditions")),
                   kSummaryCase);
    } else {
        TableOptions by_column;
        by_column.isData_row_format = false;
        writeTable(Table(table_title(0), "C837:AM838", conditions,
                         {"CoolEWT", "CoolWFR", "HeatEWT", "HeatWFR"},
                         head_strings("DesignConditions"), by_column),
                   kSummaryCase);
    }
    cfg.Qstep(cStep);

    write_outdoor_units(summary);
    write_pipes_and_branches(summary);

    write_page_bottom(TableCase::SystemSummary);
    Notes.reset();
    set_writable_row_range();
    cfg.Qstep(cStep);
}

void VeltoZ_System::write_outdoor_units(const JsonRef& summary) {
    std::vector<std::string> keys = {"ModelName",     "MaxNumIDU", "IORatio",
                                     "BlockLoad",     "ProductCharge", "AddRef"};
    // The extra key and the heading range must change together, since the water heading has its
    // own template cells.
    const bool water = (*data)["bWaterType"].number() != 0;
    if (water) keys.push_back("FluidConcentration");
    // The comment of the outdoor unit title goes with the title line.
    writeTable(Table(table_title(1), water ? "C51:AM53" : "C882:AM884", summary["ODU1"], keys,
                     head_strings("ODU1")),
               kSummaryCase);

    if (auto combination = summary.get("ODU2")) {
        writeTable(Table("-", "C871:AM871", combination, {"ModelName", "Combination"},
                         head_strings("ODU2")),
                   kSummaryCase);
    }
    cfg.Qstep(cStep);

    // The presence of ODU3_1 marks a system of two models, which gets a capacity table and a data
    // table for each. This path also needs a first row in ODU2, because the two names are taken
    // from there.
    if (auto second = summary.get("ODU3_1")) {
        JsonRef model = summary["ODU2"][std::size_t{0}]["ModelName"];
        const std::string name = model.text();
        const auto plus = name.find('+');
        if (plus == std::string::npos) model.fail("expected two model names joined by \"+\"");
        const std::string m1 = name.substr(0, plus);
        std::string m2 = name.substr(plus + 1);
        // Keeps the second name only: "A+B+C" leaves "B+C" after the first cut and "B" after this
        // one. With just "A+B" there is no further plus, find returns npos and "B" is kept whole.
        m2 = m2.substr(0, m2.find('+'));
        writeTable(Table("GHP(" + m1 + ")", "C56:AM57", summary["ODU3"], kCapacityKeys,
                         head_strings("ODU3_GHP")),
                   kSummaryCase);
        writeTable(Table("-", "C862:AM863", summary["ODU4"], kOutdoorDataKeys,
                         head_strings("ODU4")),
                   kSummaryCase);
        cfg.Qstep(cStep);
        writeTable(
            Table("EHP(" + m2 + ")", "C56:AM57", *second, kCapacityKeys, head_strings("ODU3")),
            TableCase::SystemSummary);
        writeTable(
            Table("-", "C862:AM863", summary["ODU4_1"], kOutdoorDataKeys, head_strings("ODU4")),
            TableCase::SystemSummary);
        cfg.Qstep(cStep);
    } else {
        // Makes two progress steps, as the two-model branch does, so the total does not depend on
        // which branch runs.
        writeTable(Table("-", "C56:AM57", summary["ODU3"], kCapacityKeys, head_strings("ODU3")),
                   kSummaryCase);
        cfg.Qstep(cStep);
        writeTable(Table("-", "C862:AM863", summary["ODU4"], kOutdoorDataKeys,
                         head_strings("ODU4")),
                   kSummaryCase);
        cfg.Qstep(cStep);
    }

    if (auto currents = summary.get("ODU5")) {
        writeTable(
            Table("-", "C56:AM57", currents,
                  {"CoolRatedCurrent", "HeatRatedCurrent", "CoolCorCurrent", "HeatCorCurrent"},
                  head_strings("ODU5")),
            TableCase::SystemSummary);
    }
    cfg.Qstep(cStep);
}

void VeltoZ_System::write_pipes_and_branches(const JsonRef& summary) {
    // A missing or null list is replaced by this empty array, so the pair of tables is written
    // even when one side has no rows. It is declared outside the lambda to outlive the JsonRef
    // objects made from it.
    const ojson empty = ojson::array();
    const auto rows_of = [&](const char* key) {
        auto rows = summary.get(key);
        return rows && !rows->is_null() ? *rows : JsonRef(empty, summary.child_path(key));
    };
    TableOptions ordered;
    ordered.pipe_ordering = true;
    writeTablesSideBySide(Table(table_title(2), "C61:T61", rows_of("PIPE"), {"Diameter", "Length"},
                                head_strings("PIPE"), ordered),
                          Table(table_title(3), "X61:AM61", rows_of("YBR"),
                                {"ModelName", "Quantity"}, head_strings("YBR")),
                          TableCase::SystemSummary, 0, [&] { cfg.Qstep(cStep); });
}

void VeltoZ_System::write_water_info(const JsonRef& water) {
    next_page();
    write_page_top();
    if (auto cooling = water.get("Cooling")) {
        writeTable(Table(table_title(21), "C69:AM69", cooling, {"Contents", "Value"},
                         head_strings("WaterInfo")),
                   TableCase::WaterInfo);
    }
    if (auto heating = water.get("Heating")) {
        writeTable(Table(table_title(22), "C69:AM69", heating, {"Contents", "Value"},
                         head_strings("WaterInfo")),
                   TableCase::WaterInfo);
    }
}

// Writes the indoor tables in a fixed order, with the row range back at its default and the
// block's own notes in force.
void VeltoZ_System::write_indoor_units(const JsonRef& idu) {
    title = page_title(1);
    Notes = text_list(idu["Notes"]);
    set_writable_row_range();

    FutureIDUIdx.clear();
    // Collects the zero-based positions of IDU2 rows whose remark contains "Future IDU", before
    // any of the tables is written. Remarks "", "Future IDU" and none at all give {1}. A missing
    // or non-text remark is passed over, and the match is case-sensitive.
    idu["IDU2"].for_each_element([&](std::size_t k, const JsonRef& row) {
        auto remark = row.get("Remark");
        if (remark && remark->is_string() &&
            remark->str().find("Future IDU") != std::string::npos) {
            FutureIDUIdx.push_back(static_cast<int>(k));
        }
    });

    const std::string base = table_title(5).text;
    TableOptions own_page;
    own_page.new_page = true;
    // Adds the number to the shared title, so a base of "X" gives "X(1)", "X(2)" and so on. Every
    // table opens its own page, which is why the page bottom is written straight after it.
    const auto indoor_table = [&](int n, const char* key, const char* head,
                                  std::vector<std::string> keys) {
        writeTable(Table(fmt::format("{}({})", base, n), head, idu[key], std::move(keys),
                         head_strings(key), own_page),
                   TableCase::IndoorUnits);
        write_page_bottom(TableCase::IndoorUnits);
    };
    indoor_table(1, "IDU1", "B105:AN107",
                 {"SpaceName", "TotalCoolLoad", "SensCoolLoad", "HeatLoad", "InCoolDBT",
                  "InCoolWBT", "InHeatDBT", "InHeatWBT", "ModelName", "TotalCoolCapa",
                  "SensCoolCapa", "HeatCapa", "TotalCoolCapaRoomLoad", "SensCoolCapaRoomLoad",
                  "HeatCapaRoomLoad"});
    cfg.Qstep(cStep);
    // Heading range and key list are chosen as a pair; the table keeps number 2 either way.
    if (discharge_temperatures_shown()) {
        indoor_table(2, "IDU2", "B111:AN113",
                     {"Tag", "ModelName", "ModelType", "CoolDisTemp", "HeatDisTemp",
                      "AirFlowRate", "Remark"});
    } else {
        indoor_table(2, "IDU2", "B888:AN890",
                     {"Tag", "ModelName", "ModelType", "AirFlowRate", "Remark"});
    }
    cfg.Qstep(cStep);
    indoor_table(3, "IDU3", "B867:AN868",
                 {"Tag", "ModelName", "Weight", "Dimension", "Volt", "Phase", "Hz", "MCA",
                  "FLA/RLA"});
    cfg.Qstep(cStep);
    // Optional, and without a progress step of its own, so the fixed count holds when it is
    // absent.
    if (idu.has("IDU4")) {
        indoor_table(4, "IDU4", "B857:AN859",
                     {"Tag", "ModelName", "RatedRunCurrent", "PowerInput", "SoundPower",
                      "SoundPressure"});
    }
    turn_page();
    // Cleared only after the last indoor page is turned, so the marked positions do not carry over
    // to later tables.
    FutureIDUIdx.clear();
    cfg.Qstep(cStep);
}

// The form follows refType and the number of heading texts. With refType 3, 3 headings give the
// C878 form, 7 give the seven-column B923 form and other counts, such as 4, give C901. Any other
// refType takes C878. The key list must fit the columns of its heading range.
void VeltoZ_System::write_min_room_area(const JsonRef& block) {
    auto strings = head_strings("MiniRoomArea");
    RoomAreaForm form;
    const bool r32 = (*data)["refType"].number() == 3;
    if (!r32 || strings.size() == 3) {
        form = {"C878:AM878", {"RoomName", "Volume", "IDUName"}, {}};
    } else if (strings.size() == 7) {
        form = {"B923:AN924",
                {"Room/Area", "ActualRoom/Area", "LowestFloor", "Equipment", "Tag", "Height",
                 "Result"},
                {}};
    } else {
        form = {"C901:AM902", {"RoomName", "Area", "Volume", "IDUName"}, {}};
    }
    // Moved in last: the size had to be read first, and the whole-struct assignments above would
    // have emptied form.strings again.
    form.strings = std::move(strings);
    write_min_room_area_page(*this, block, page_title(5), table_title(8), form);
}

void VeltoZ_System::write_tree(const JsonRef& entry) {
    std::cout << "\t\tTree\n";
    write_drawing_page(*this, entry);
    cfg.Qstep(cStep);
}

void VeltoZ_System::write_schematic(const JsonRef& entry) {
    std::cout << "\t\tSchematic\n";
    Notes.reset();
    set_writable_row_range();
    title = entry["Title"].text();
    DrawingFile drawing = open_drawing(entry["ImageName"]);
    // A drawing that did not open gets one dummy band, so the loop still makes one page; its
    // limits are not used on that path.
    const auto bands = drawing.ok() ? schematic_bands(drawing.height())
                                    : std::vector<std::pair<int, int>>{{0, 1}};
    // Decoded once for all its bands, and once in the run; one that cannot be
    // cut is not placed.
    const std::vector<std::vector<std::uint8_t>>* pieces = nullptr;
    if (bands.size() > 1) {
        try {
            // The pieces stay in cfg and are only pointed to here, so drawing_bands must not be
            // cleared until the loop is done.
            pieces = &cfg.drawing_bands.bands(drawing.path, bands);
        } catch (const Error& e) {
            // Marks the drawing as unusable after a failed cut. The loop then takes the
            // whole-drawing path for a single page and does not touch `pieces`, which is still
            // null.
            drawing.problem = e.what();
            drawing.info.reset();
        }
    }
    const bool whole = bands.size() == 1 || !drawing.ok();
    for (std::size_t i = 0; i < (whole ? 1 : bands.size()); ++i) {
        const auto [top, bottom] = bands[i];
        write_page_top();
        currow -= 1;
        io::ImageOptions options;
        if (whole) {
            if (drawing.ok()) {
                const ImageScale scale = VeltoZ_img_scale({drawing.width(), drawing.height()});
                options.x_scale = scale.first;
                options.y_scale = scale.second;
            }
            place_drawing(*this, drawing, currow, 2, options);
        } else {
            // Each band is fitted by its own height. For a drawing 1500 pixels wide, the width
            // limits a band of 2090 rows (557/1500 = 0.371 against 806/2090 = 0.386), and shorter
            // bands get the same scale.
            const ImageScale scale = VeltoZ_img_scale({drawing.width(), bottom - top});
            options.x_scale = scale.first;
            options.y_scale = scale.second;
            place_drawing_bytes(*this, drawing, (*pieces)[i], currow, 2, options);
        }
        turn_page();
    }
    // One step for the whole drawing, however many bands it has, as progress_steps counts it.
    cfg.Qstep(cStep);
}

}  // namespace hvac::report
