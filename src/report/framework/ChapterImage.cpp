/*
 * Writes drawings into a report sheet, one page for each drawing. The page run pairs the tree and
 * the schematic of one list index in a chapter, which writes the tree first, and the sheet's page
 * number carries over from chapter to chapter. A separate count goes through the same lists
 * without writing.
 */
#include "report/framework/ChapterImage.h"

#include <algorithm>
#include <iostream>

#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

void Chapter_Image::InsertImage() {
    if (Tree) insert_drawing(*Tree, true);
    if (Schematic) insert_drawing(*Schematic, false);
}

void Chapter_Image::insert_drawing(const JsonRef& drawing, bool is_tree) {
    std::cout << "\t\t" << (is_tree ? "Tree - System" : "Schematic - System")
              << (data ? (*data)["SystemName"].text() : std::string()) << '\n';
    write_drawing_page(*this, drawing);
    // Progress moves once per drawing, so an index with both drawings takes two steps.
    cfg.Qstep(cStep);
}

void write_drawing_page(Chapter& chapter, const JsonRef& drawing) {
    // A drawing page has no notes at its bottom.
    chapter.Notes.reset();
    chapter.set_writable_row_range();
    chapter.title = drawing["Title"].text();
    chapter.write_page_top();
    chapter.currow -= 1;
    const DrawingFile file = open_drawing(drawing["ImageName"]);
    io::ImageOptions options;
    // Without a readable file the options keep their defaults, but the page is still written and
    // turned.
    if (file.ok()) {
        const std::pair<double, double> pixels(file.width(), file.height());
        const ImageScale scale = chapter.mySheet.kind == SheetKind::Multi
                                     ? Multi_img_scale(pixels)
                                     : VeltoZ_img_scale(pixels);
        options.x_scale = scale.first;
        options.y_scale = scale.second;
    }
    place_drawing(chapter, file, chapter.currow, 2, options);
    chapter.turn_page();
}

void write_drawing_pages(Sheet& sheet, std::optional<JsonRef> trees,
                         std::optional<JsonRef> schematics) {
    // The longer list sets the passes: with 3 trees and 5 schematics, the last two have a
    // schematic only.
    const std::size_t count = std::max(list_size(trees), list_size(schematics));
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<JsonRef> tree = list_entry(trees, i);
        std::optional<JsonRef> schematic = list_entry(schematics, i);
        if (!tree && !schematic) continue;
        const JsonRef& named = tree ? *tree : *schematic;
        ojson record = {{"SystemName", named["SystemName"].raw()}};
        Chapter_Image chapter(sheet.page, JsonRef(record, named.path()), std::nullopt,
                              sheet.rscSheet, sheet.dstSheet, ChapterKind::Image, sheet,
                              sheet.sStep, tree, schematic);
        // Numbered by list index, so a skipped empty index leaves a gap.
        chapter.systemNo = static_cast<int>(i) + 1;
        chapter.num_system = static_cast<int>(count);
        chapter.InsertImage();
        // turn_page has left the chapter on an empty page, so page_after gives that page itself
        // and no blank one falls between.
        sheet.page = chapter.page_after();
    }
}

// Counts drawings, not indexes: two trees and one schematic make 3, even where they share an
// index.
int drawing_page_count(std::optional<JsonRef> trees, std::optional<JsonRef> schematics) {
    int count = 0;
    for (const auto* list : {&trees, &schematics}) {
        for (std::size_t i = 0; i < list_size(*list); ++i) count += list_entry(*list, i) ? 1 : 0;
    }
    return count;
}

}  // namespace hvac::report
