/*
 * Builds the VELTO Z sheet as a chain of optional chapters, plus a separate sheet of EEV kit
 * drawings. SheetVeltoZ looks up each section of its data and hands it to a chapter, and the page
 * number goes from one chapter to the next. GetProgressCount tests the same sections beforehand,
 * so a change to the steps of a chapter has to be made in both places. The summary numbers its
 * rows in copies of the lists before printing them. The water setting chapter measures its texts
 * first, so that headings stay with what follows them.
 */
#include "report/sheets/vrf/VeltoZ.h"

#include <fmt/format.h>

#include <algorithm>
#include <iostream>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "report/framework/ChapterCost.h"
#include "report/framework/ChapterImage.h"
#include "report/framework/CostTable.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "report/framework/SystemBlocks.h"
#include "report/sheets/vrf/VeltoZSystem.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

// Marks a sub row of the outdoor unit list inside its ModelName. The spaces are part of the
// marker, so a plain dash in a model name does not match.
const std::string kSubRowMarker = "       -";

// Gives nothing for a missing list, a value that is no list, an index past its end or a null
// entry. Writing and counting both use it, so they agree on which systems have a drawing.
std::optional<JsonRef> drawing_entry(const std::optional<JsonRef>& list, std::size_t i) {
    if (!list || list->is_null() || !list->is_array() || i >= list->size()) return std::nullopt;
    JsonRef entry = (*list)[i];
    if (entry.is_null()) return std::nullopt;
    return entry;
}

// The number 0 stands for no estimate, and any other value still depends on the report's own
// setting. Writing and counting share this test, so steps are announced only for an estimate that
// is written.
bool cost_chapter_wanted(const JsonRef& cost) {
    if (cost.is_number() && cost.number() == 0) return false;
    return equals_one(common()["ReportItems"]["SystemTypeCost"]);
}

}  // namespace

// Without data the sheet finishes at once with no chapters. Drawings belong to the systems when
// there is a system list, and get pages of their own otherwise.
int SheetVeltoZ::Write_chapters() {
    if (!data) return finish_pages();
    const JsonRef& sheet_data = *data;
    if (auto summary = sheet_data.get("Summary")) {
        write_chapter("VELTO Z - Summary", [&] {
            return VeltoZ_Summary(page, summary, (*summary)["Strings"], rscSheet, dstSheet,
                                  ChapterKind::Summary, *this, sStep);
        });
    }
    const auto trees = sheet_data.get("Tree");
    const auto schematics = sheet_data.get("Schematic");
    if (auto systems = sheet_data.get("System")) {
        const std::size_t n = systems->size();
        write_systems("VELTO Z - System", n, [&](std::size_t i) {
            return VeltoZ_System(page, (*systems)[i], std::nullopt, rscSheet, dstSheet,
                                 ChapterKind::System, *this, sStep, drawing_entry(trees, i),
                                 drawing_entry(schematics, i));
        });
    } else {
        std::cout << "\tVELTO Z - Images\n";
        write_drawing_pages(*this, trees, schematics);
    }
    if (auto cost = sheet_data.get("Cost"); cost && cost_chapter_wanted(*cost)) {
        write_chapter("VELTO Z - Cost", [&] {
            return ChapterCost(page, cost, std::nullopt, rscSheet, dstSheet,
                               ChapterKind::CostEstimate, *this, sStep);
        });
    }
    if (auto oil_trap = sheet_data.get("OilTrap")) {
        write_chapter("VELTO Z - OilTrap", [&] {
            return Chapter_Oiltrap(page, oil_trap, std::nullopt, rscSheet, dstSheet,
                                   ChapterKind::OilTrap, *this, sStep);
        });
    }
    if (auto water = sheet_data.get("WaterSetting")) {
        write_chapter("VELTO Z - Water Setting", [&] {
            return ChapterWaterSetting(page, water, std::nullopt, rscSheet, dstSheet,
                                       ChapterKind::WaterSetting, *this, sStep);
        });
    }
    return finish_pages();
}

// The numbers mirror the Qstep calls of the chapters: 6 in the summary, 7 for the estimate and 1
// for the oil trap. The water setting chapter makes no step, so it is not counted. Summary,
// estimate and oil trap together give 14, to which the systems or the drawing pages are added.
int SheetVeltoZ::GetProgressCount() const {
    if (!data) return 0;
    const JsonRef& sheet_data = *data;
    int count = 0;
    if (sheet_data.has("Summary")) count += 6;
    const auto trees = sheet_data.get("Tree");
    const auto schematics = sheet_data.get("Schematic");
    if (auto systems = sheet_data.get("System")) {
        // A system draws the entries of its own index; a null one draws nothing.
        for (std::size_t i = 0; i < systems->size(); ++i) {
            count += VeltoZ_System::progress_steps((*systems)[i],
                                                   drawing_entry(trees, i).has_value(),
                                                   drawing_entry(schematics, i).has_value());
        }
    } else {
        count += drawing_page_count(trees, schematics);
    }
    // Only a written estimate steps, so the report's total still ends where it should.
    if (auto cost = sheet_data.get("Cost"); cost && cost_chapter_wanted(*cost)) count += 7;
    if (sheet_data.has("OilTrap")) count += 1;
    return count;
}

// Fills the "No" field in place. Lists other than "ODU" are numbered by position from 1. In the
// "ODU" list, main rows get whole numbers and marked rows a text such as "1.2" under the last main
// row. A main row, two marked rows and another main row give 1, "1.1", "1.2", 2.
void VeltoZ_Summary::GetNumber(ojson& list, const std::string& unitType) {
    if (!list.is_array()) return;
    // A row that is no record is left for the table, which names it.
    if (unitType != "ODU") {
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (list[k].is_object()) list[k]["No"] = static_cast<int>(k) + 1;
        }
        return;
    }
    int main_no = 1;
    int sub_no = 1;
    for (std::size_t k = 0; k < list.size(); ++k) {
        ojson& row = list[k];
        if (!row.is_object()) continue;
        // The first row is a main row whatever its name says, so a marked row after it has a main
        // number to refer to.
        if (k == 0) {
            row["No"] = 1;
            continue;
        }
        // A missing ModelName, or one that is no string, counts as an empty name and so makes a
        // main row.
        std::string model = row.contains("ModelName") && row["ModelName"].is_string()
                                ? row["ModelName"].get<std::string>()
                                : std::string();
        if (model.find(kSubRowMarker) != std::string::npos) {
            row["No"] = fmt::format("{}.{}", main_no, sub_no);
            sub_no += 1;
            // Removes every occurrence of the marker, so the printed name does not show it. The
            // search goes on from the same position, because the text behind the erased part has
            // moved there.
            for (auto pos = model.find(kSubRowMarker); pos != std::string::npos;
                 pos = model.find(kSubRowMarker, pos)) {
                model.erase(pos, kSubRowMarker.size());
            }
            row["ModelName"] = model;
        } else {
            // A new main row starts its sub numbers again at 1.
            sub_no = 1;
            main_no += 1;
            row["No"] = main_no;
        }
    }
}

// Outdoor and indoor unit tables are left out when their key is missing, while the other four are
// written even with an empty list. A progress step follows each of the six in either case, which
// is the 6 that GetProgressCount adds.
void VeltoZ_Summary::Write() {
    writable_row_range = {first_data_row - 1, 42};
    const JsonRef& summary = *data;
    const JsonRef strings = *string_data;
    const JsonRef titles = strings["TableTitle"];
    // Checked before anything is printed, because the titles are read by fixed index from 0 to 5.
    if (titles.size() < 6) titles.fail("needs the six table titles");
    const auto title_of = [&](std::size_t i) { return TableTitle::from_json(titles[i]); };
    const auto heads_of = [&](const char* key) { return text_list(strings[key]); };

    title = summary["Title"].text();
    write_page_top();

    // The rows are numbered and rewritten in a copy.
    const auto edited = [&](const char* key) {
        // A missing or null list becomes an empty one. Any other value that is no list is refused
        // here, before GetNumber or the table sees it.
        auto list = summary.get(key);
        ojson rows = list && !list->is_null() ? list->raw() : ojson::array();
        if (!rows.is_array()) summary[key].fail("expected a list of rows");
        return rows;
    };
    // Gives the edited copy the path of the list it came from, so a message about a row still
    // points into the document.
    const auto ref = [&](const ojson& rows, const char* key) {
        return JsonRef(rows, summary.child_path(key));
    };

    TableOptions with_total;
    with_total.total = std::vector<std::string>{"Quantity"};
    const std::vector<std::string> unit_keys = {"No", "ModelName", "Quantity", "Description"};

    if (summary.has("ODU")) {
        ojson rows = edited("ODU");
        // Has to run before the table is built, since "No" is one of its columns and is not
        // expected in the data.
        GetNumber(rows, "ODU");
        writeTable(Table(title_of(0), "C14:AM14", ref(rows, "ODU"), unit_keys, heads_of("ODU"),
                         with_total),
                   TableCase::VeltoZModelSummaryODU);
    }
    cfg.Qstep(cStep);
    if (summary.has("IDU")) {
        ojson rows = edited("IDU");
        GetNumber(rows, "IDU");
        writeTable(Table(title_of(1), "C31:AM31", ref(rows, "IDU"), unit_keys, heads_of("IDU"),
                         with_total),
                   TableCase::VeltoZModelSummaryIDU);
    }
    cfg.Qstep(cStep);
    {
        ojson rows = edited("YBR");
        GetNumber(rows, "YBR");
        writeTable(Table(title_of(2), "C19:AM19", ref(rows, "YBR"), {"No", "ModelName", "Quantity"},
                         heads_of("YBR")));
    }
    cfg.Qstep(cStep);
    {
        ojson rows = edited("PIPE");
        // The rounding returns a new list, and it is this list that is numbered and printed.
        // Numbers put on `rows` afterwards would not reach the table.
        ojson lengths = pipe_lengths_rounded(ref(rows, "PIPE"));
        GetNumber(lengths, "PIPE");
        TableOptions ordered;
        ordered.pipe_ordering = true;
        ordered.number_forms["Length"] = NumberForm::OneDecimal;
        writeTable(Table(title_of(3), "C23:AM23", ref(lengths, "PIPE"),
                         {"No", "Diameter", "Length"}, heads_of("PIPE"), ordered));
    }
    cfg.Qstep(cStep);
    {
        ojson rows = edited("ACC");
        writeTable(Table(title_of(4), "C27:AM27", ref(rows, "ACC"),
                         {"ModelName", "Quantity", "Description"}, heads_of("ACC")));
    }
    cfg.Qstep(cStep);
    {
        ojson rows = edited("REF");
        writeTable(Table(title_of(5), "C906:AM906", ref(rows, "REF"), {"RefType", "AdditionalRef"},
                         heads_of("REF")));
    }
    cfg.Qstep(cStep);
    turn_page();
}

void Chapter_Oiltrap::Write() {
    write_oil_trap_page(*this, *data, OilTrapLayout{});
    cfg.Qstep(cStep);
}

// Needs eight texts, which Write checks. Text 0 is the heading and is printed separately. Texts 4
// and 7 stand in brackets on the line below the text before them, and the others are set apart by
// an empty line.
std::string ChapterWaterSetting::caution_text(const std::vector<std::string>& c) {
    return c[1] + "\n\n" + c[2] + "\n\n" + c[3] + "\n(" + c[4] + ")\n\n" + c[5] + "\n\n" + c[6] +
           "\n(" + c[7] + ")";
}

// Prints an introduction, two lists of lines, a table and a caution text from one section of
// strings. The lists and the caution are checked before the page is started, so a short one fails
// before any of it is printed.
void ChapterWaterSetting::Write() {
    const JsonRef strings = (*data)["Strings"];
    const auto lines_of = [&](const char* key) {
        auto lines = text_list(strings[key]);
        if (lines.empty()) strings[key].fail("needs at least its heading");
        return lines;
    };
    const auto howto = lines_of("Howto");
    const auto mode = lines_of("ModeSetting");
    const auto caution = text_list(strings["Caution"]);
    if (caution.size() < 8) strings["Caution"].fail("needs a heading and seven texts");

    title = strings["PageTitle"].text();
    write_page_top();
    // The introduction takes two rows (rows 7 and 8), or more when it is longer.
    currow += write_text_block(currow, 2, 2, 38, strings["Text1"].text(),
                               cfg.Style_FS9_AHorLVerC_Wrap);
    // The first line is the heading and is set in bold. An empty row is left after the last line.
    const auto write_lines = [&](const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto* style = i == 0 ? cfg.Style_FS9_Bold_AHorL : cfg.Style_FS9_AHorL;
            // The heading stays with the first line.
            int rows = text_rows(lines[i], style, 2, 39);
            // Asks for the heading and the next line together. If each takes one row, two rows
            // have to be free, or the heading moves on with its line.
            if (i == 0 && lines.size() > 1) rows += text_rows(lines[1], cfg.Style_FS9_AHorL, 2, 39);
            currow = room_for_rows(*this, currow, rows);
            currow += write_text(currow, 2, lines[i], style);
        }
        currow += 1;
    };
    write_lines(howto);
    write_lines(mode);

    TableOptions as_lists;
    as_lists.rowFormat = true;
    writeTable(Table("-", "C894:AM895", (*data)["Table"],
                     {"AntiFreeze", "0", "-5", "-10", "-15", "-20", "-25"},
                     text_list(strings["Table"]), as_lists));

    // Heading two rows below the table, the text in the twelve rows under it,
    // or in as many as it needs; both on one page, so together they take at
    // most a page's rows.
    const std::string text = caution_text(caution);
    constexpr int kCautionRows = 12;
    // The heading may take what a page has beyond the twelve caution rows, but at least one row.
    // The text then gets what the heading leaves, but at least twelve. On a page of 50 rows the
    // heading is held to 38, and with a heading of one row the text may use 12 to 49.
    const int heading_rows = this->text_rows(caution[0], cfg.Style_FS9_Bold_AHorL, 2, 39, 1,
                                             std::max(1, fresh_page_rows() - kCautionRows));
    const int text_rows_needed =
        this->text_rows(text, cfg.Style_FS9_AHorLVerT_Wrap, 2, 38, kCautionRows,
                        std::max(kCautionRows, fresh_page_rows() - heading_rows));
    // One request covers heading and text, so a page break falls before both and not between them.
    // Adding 1 to `currow` gives the second empty row under the table.
    const int heading = room_for_rows(*this, currow + 1, heading_rows + text_rows_needed);
    const int below =
        heading + write_text(heading, 2, caution[0], cfg.Style_FS9_Bold_AHorL, 39, heading_rows);
    // Starts right under the rows the heading really took, and is held to the height measured
    // above.
    write_text_block(below, kCautionRows, 2, 38, text, cfg.Style_FS9_AHorLVerT_Wrap,
                     text_rows_needed);
    turn_page();
}

// Runs its one chapter directly and without data or strings. The page number has to be taken back
// from the chapter by hand, because finish_pages works from the sheet's own `page`.
int SheetEEVDetail::Write_chapters() {
    ChapterEEVDetail chapter(page, std::nullopt, std::nullopt, rscSheet, dstSheet,
                             ChapterKind::EEVInfo, *this, sStep);
    chapter.Write();
    page = chapter.page_after();
    return finish_pages();
}

// Prints seven drawings, each on its own page under one title. A drawing that cannot be used still
// takes its page and its progress step, so the page count does not depend on the files.
void ChapterEEVDetail::Write() {
    title = common_text("EEVKitDetailTitle");
    for (int x = 1; x <= 7; ++x) {
        DrawingFile drawing =
            open_drawing_path(join_path(system_path, fmt::format("EEVKit_Details_{}.emf", x)));
        // A file that opens but holds another kind of image is treated like one that failed. The
        // reason is recorded and the image information dropped, so place_drawing does not receive
        // it as a usable drawing.
        if (drawing.ok() && drawing.info->kind != io::ImageKind::Emf) {
            drawing.problem = "not an Enhanced Metafile drawing";
            drawing.info.reset();
        }
        write_page_top();
        io::ImageOptions options;
        options.x_scale = options.y_scale = 0.71;
        place_drawing(*this, drawing, currow, 2, options);
        turn_page();
        cfg.Qstep(cStep);
    }
}

}  // namespace hvac::report
