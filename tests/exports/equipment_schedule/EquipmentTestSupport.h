/*
 * Gives the schedule tests their scratch folders, a runner for the command and a reader for the
 * looks of written cells. run_document saves the JSON and hands it to run_command, which collects
 * the progress messages from the global cfg into a RunResult. SheetLooks works on the XML parts of
 * the finished package and takes cell names like "B5" and row and column numbers from 1. The
 * workbook must therefore be written before a SheetLooks is made.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "AcceptedDocuments.h"
#include "exports/equipment_schedule/EquipmentList.h"
#include "io/util/Json.h"
#include "io/workbook/PackageXml.h"
#include "settings/Config.h"
#include "testutil/BuildPaths.h"

namespace hvac::equipment_test {

inline std::filesystem::path data_file(const std::string& name) {
    return std::filesystem::path(HVAC_SOURCE_DIR) / "tests" / "exports" / "equipment_schedule" /
           "data" / name;
}

// Deletes what an earlier run left behind, so file counts and "does not exist" checks hold. Two
// tests must not share a name, or one would wipe the other's files.
inline std::filesystem::path fresh_folder(const std::string& name) {
    auto dir = std::filesystem::path(HVAC_BINARY_DIR) / "test-output" / "equipment" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Reads bytes without newline conversion, so contents can be compared exactly. A file that cannot
// be opened gives an empty string.
inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the command starts. The folder has to exist already.
inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The progress messages of one run of the command.
struct RunResult {
    std::vector<ProgressMessage> messages;
    // Success needs a last value of exactly 100; a run that stops after its row steps ends at 99.9
    // or less.
    bool ok() const { return !messages.empty() && messages.back().value == 100; }
    // Returns the text of the first message with value -1. The fallback "no error" makes a failed
    // HasSubstr check readable when the run succeeded.
    std::string error() const {
        for (const auto& m : messages) {
            if (m.value == -1) return m.text;
        }
        return "no error";
    }
};

// The reset before the run removes settings and messages of earlier ones. The queue belongs to
// cfg, so it is drained before the second reset.
inline RunResult run_command(const std::filesystem::path& document) {
    cfg.reset();
    EquipmentList::main(document.string());
    RunResult run{cfg.Que->drain()};
    cfg.reset();
    if (run.ok()) testing_support::keep_accepted_document("equipment", document);
    return run;
}

// Writes `doc` as doc.json into `folder` and runs the command on it.
inline RunResult run_document(const std::filesystem::path& folder, const ojson& doc) {
    write_text(folder / "doc.json", doc.dump(1));
    return run_command(folder / "doc.json");
}

// Looks of written cells, read from the package: the number format and font
// colour of a cell's style, row heights and column widths.
class SheetLooks {
  public:
    SheetLooks(const std::string& xlsx, int sheet_number)
        : package_(xlsx),
          sheet_(package_.xml("xl/worksheets/sheet" + std::to_string(sheet_number) + ".xml")),
          styles_(package_.xml("xl/styles.xml")) {}

    // Follows the cell's style to its numFmtId and looks that up among the workbook's own formats,
    // then among three built-in ones. Id 2 gives "0.00" and an unlisted id 10 would give "builtin
    // 10". A cell that is absent also reads as id 0, hence "General".
    std::string number_format(const std::string& cell) const {
        pugi::xml_node xf = cell_xf(cell);
        int id = xf.attribute("numFmtId").as_int();
        for (pugi::xml_node f : styles_->child("styleSheet").child("numFmts").children("numFmt")) {
            if (f.attribute("numFmtId").as_int() == id) return f.attribute("formatCode").value();
        }
        static const std::map<int, std::string> builtin = {{0, "General"}, {1, "0"}, {2, "0.00"}};
        auto it = builtin.find(id);
        return it == builtin.end() ? "builtin " + std::to_string(id) : it->second;
    }

    // A font whose colour has no rgb attribute gives an empty string.
    std::string font_color(const std::string& cell) const {
        int font_id = cell_xf(cell).attribute("fontId").as_int();
        pugi::xml_node font = nth(styles_->child("styleSheet").child("fonts"), "font", font_id);
        return font.child("color").attribute("rgb").value();
    }

    // 0 stands both for a row that is absent and for one without a set height.
    double row_height(int row_number) const {
        for (pugi::xml_node row : sheet_data().children("row")) {
            if (row.attribute("r").as_int() == row_number) return row.attribute("ht").as_double();
        }
        return 0;
    }

    // The width attribute of the <col> element covering the 1-based column.
    double column_width(int column_number) const {
        // One col element can cover a range of columns, so the number is tested against min and
        // max. -1 means that no element covers it.
        for (pugi::xml_node col : sheet_->child("worksheet").child("cols").children("col")) {
            if (col.attribute("min").as_int() <= column_number &&
                col.attribute("max").as_int() >= column_number) {
                return col.attribute("width").as_double();
            }
        }
        return -1;
    }

    bool gridlines_hidden() const {
        pugi::xml_node view = sheet_->child("worksheet").child("sheetViews").child("sheetView");
        return std::string(view.attribute("showGridLines").value()) == "0";
    }

  private:
    pugi::xml_node sheet_data() const { return sheet_->child("worksheet").child("sheetData"); }

    static pugi::xml_node nth(pugi::xml_node parent, const char* name, int index) {
        for (pugi::xml_node child : parent.children(name)) {
            if (index-- == 0) return child;
        }
        return {};
    }

    // The s attribute of a cell is an index into cellXfs, and a cell without it uses entry 0. An
    // unknown cell gives an empty node, whose attributes read as 0 or empty text.
    pugi::xml_node cell_xf(const std::string& ref) const {
        for (pugi::xml_node row : sheet_data().children("row")) {
            for (pugi::xml_node c : row.children("c")) {
                if (ref == c.attribute("r").value()) {
                    return nth(styles_->child("styleSheet").child("cellXfs"), "xf",
                               c.attribute("s").as_int());
                }
            }
        }
        return {};
    }

    // Has to be declared before the two documents: members are initialised in this order, and both
    // are read from the package.
    PackageXml package_;
    std::shared_ptr<pugi::xml_document> sheet_;
    std::shared_ptr<pugi::xml_document> styles_;
};

}  // namespace hvac::equipment_test
