/*
 * Checks package_faults against small xlsx packages built in memory, one sound and the rest
 * damaged in one known way. A package is a map from part name to text. For each case the test
 * takes a fresh sound package, applies the case's damage to the map, zips the map to disk and
 * gives the path to package_faults. The returned messages must be empty for the undamaged case and
 * must otherwise include the expected text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "io/workbook/PackageXml.h"
#include "testutil/PackageCheck.h"

namespace {

using hvac::testing_support::package_faults;
using Parts = std::map<std::string, std::string>;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace behind the r: prefix and as the start of the relationship types,
// to which "/officeDocument", "/worksheet" or "/styles" is appended.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kPkgRel = "http://schemas.openxmlformats.org/package/2006/relationships";

Parts sound_package() {
    Parts p;
    // Only rels and xml have a default type, so the styles and the sheet are covered by their
    // extension, while a .png part has no type at all. The image case relies on that.
    p["[Content_Types].xml"] =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
        "officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
    p["_rels/.rels"] = "<Relationships xmlns=\"" + kPkgRel +
                       "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
                       "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    p["xl/workbook.xml"] =
        "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
        "\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // Targets are relative to the folder of the part that owns the relationships, here xl/, so
    // "worksheets/sheet1.xml" means xl/worksheets/sheet1.xml.
    p["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"" + kPkgRel + "\"><Relationship Id=\"rId1\" Type=\"" + kRel +
        "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRel +
        "/styles\" Target=\"styles.xml\"/></Relationships>";
    // Two cellXfs entries make 0 and 1 the valid style indexes; the sheet uses 1, the last one, so
    // changing it to 2 is just past the end.
    p["xl/styles.xml"] = "<styleSheet xmlns=\"" + kMain +
                         "\"><fonts count=\"1\"><font/></fonts><fills count=\"1\"><fill/></fills>"
                         "<borders count=\"1\"><border/></borders><cellXfs count=\"2\">"
                         "<xf fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                         "<xf fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellXfs></styleSheet>";
    // The cells skip B1 and the rows skip 2, so the sound case also shows that gaps are no fault.
    // The two merged ranges share no cell, but widening C3:D3 to B2:D3 makes both cover B2.
    p["xl/worksheets/sheet1.xml"] =
        "<worksheet xmlns=\"" + kMain +
        "\"><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c>"
        "<c r=\"C1\"/></row><row r=\"3\"><c r=\"B3\"/></row></sheetData>"
        "<mergeCells count=\"2\"><mergeCell ref=\"A1:B2\"/><mergeCell ref=\"C3:D3\"/></mergeCells>"
        "</worksheet>";
    return p;
}

void write_zip(const std::string& path, const Parts& parts) {
    std::filesystem::remove(path);
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, text] : parts) {
        // The final 0 leaves the buffer with the caller, and libzip reads it only in zip_close.
        // The text must therefore stay alive and unchanged until then, which holds because the
        // loop refers to the strings in `parts` itself.
        zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

void replace(Parts& parts, const std::string& part, const std::string& from,
             const std::string& to) {
    const auto at = parts[part].find(from);
    // Only the first match is replaced. A text that is not found fails the test here, so a change
    // to sound_package cannot silently turn a damage into no damage.
    ASSERT_NE(at, std::string::npos) << from;
    parts[part].replace(at, from.size(), to);
}

// Each damage is found and named; the sound package passes.
TEST(PackageCheck, NamesEachKindOfDamage) {
    const std::string path = (test_folder("PackageCheck") / "damaged.xlsx").string();
    struct Case {
        const char* damage;
        std::function<void(Parts&)> apply;
        // Part of a message that must be among the faults; nullptr means that no fault may be
        // reported.
        const char* fault;
    };
    const Case cases[] = {
        {"none", [](Parts&) {}, nullptr},
        {"a count that lies",
         [](Parts& p) { replace(p, "xl/worksheets/sheet1.xml", "count=\"2\"", "count=\"3\""); },
         "count=3 but it holds 2 <mergeCell>"},
        {"overlapping ranges",
         [](Parts& p) { replace(p, "xl/worksheets/sheet1.xml", "C3:D3", "B2:D3"); },
         "overlaps another"},
        {"a style past the list",
         [](Parts& p) { replace(p, "xl/worksheets/sheet1.xml", "s=\"1\"", "s=\"2\""); },
         "refers to style 2 of 2"},
        {"cells out of order",
         [](Parts& p) { replace(p, "xl/worksheets/sheet1.xml", "r=\"C1\"", "r=\"A2\""); },
         "out of place"},
        {"broken XML",
         [](Parts& p) { replace(p, "xl/styles.xml", "</styleSheet>", "</styleSheet"); },
         "xl/styles.xml: not well-formed XML"},
        {"a relationship to nothing",
         [](Parts& p) { replace(p, "xl/_rels/workbook.xml.rels", "sheet1.xml", "sheet9.xml"); },
         "points to missing part xl/worksheets/sheet9.xml"},
        {"a part nobody reaches", [](Parts& p) { p["xl/media/image1.png"] = "png"; },
         "xl/media/image1.png: no content type"},
        {"an override for no part",
         [](Parts& p) {
             // Replacing the closing tag with the new element plus the same tag inserts the
             // override as the last child.
             replace(p, "[Content_Types].xml", "</Types>",
                     "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"x\"/></Types>");
         },
         "override for missing part xl/sharedStrings.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        // Built anew for each case so that damages do not add up.
        Parts parts = sound_package();
        c.apply(parts);
        write_zip(path, parts);
        const auto faults = package_faults(path);
        if (!c.fault) {
            EXPECT_THAT(faults, ::testing::IsEmpty());
        } else {
            // One match is enough, since a single damage may cause further messages: renaming the
            // sheet's target, for example, also leaves sheet1.xml without a relationship.
            EXPECT_THAT(faults, ::testing::Contains(::testing::HasSubstr(c.fault)));
        }
    }
}

}  // namespace
