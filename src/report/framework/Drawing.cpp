/*
 * Puts images on report pages, shrinking them to the room left and turning the page when too
 * little of them would show. Opening a file yields a DrawingFile with either image information or
 * a reason for failure, and both placing functions pass it to one shared routine that does the
 * geometry and calls back to add the image from its file or from bytes. A failed file gets a text
 * line instead, and its entry goes to cfg.missing_drawings, from which the closing message is
 * built after all placing is done.
 */
#include "report/framework/Drawing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "io/util/Error.h"
#include "report/framework/Chapter.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

using Put = std::function<void(int row, const io::ImageOptions& options)>;

PlacedDrawing place(Chapter& chapter, const DrawingFile& drawing, const Put& put, int row, int col,
                    io::ImageOptions options, const DrawingRoom& room) {
    if (!drawing.ok()) {
        mark_missing_drawing(chapter, drawing, row, col);
        return {false, row, row + 1};
    }
    const Sheet& sheet = chapter.mySheet;
    const int row_px = sheet.row_pixels();
    const int col_px = sheet.column_pixels();
    const int rows = chapter.rows_in_page;
    const int end_row = room.end_row.value_or(rows - 1);
    const int end_col = room.end_col.value_or(sheet.cols_in_sheet);
    const double width = drawing.info->shown_width() * options.x_scale;
    const double height = drawing.info->shown_height() * options.y_scale;
    // Written as a negated comparison so that a scale that is not a number is refused too, along
    // with zero and negative ones.
    if (!(width > 0) || !(height > 0)) {
        throw Error(fmt::format("drawing {}: placed at a scale of {} x {}", drawing.path,
                                options.x_scale, options.y_scale));
    }
    // The room in pixels from in-page row `in_page`, less one pixel, so that
    // the drawing's extent, rounded to whole pixels, stays inside.
    const auto room_height = [&](int in_page) {
        return (end_row - in_page) * row_px - options.y_offset - 1.0;
    };
    const double room_width = (end_col - col) * col_px - options.x_offset - 1.0;
    const auto factor = [&](int in_page) {
        // The smallest ratio wins and 1.0 prevents enlarging. A drawing of 800 by 600 pixels in a
        // room of 400 by 450 gets min(1, 0.5, 0.75) = 0.5.
        return std::min({1.0, room_width / width, room_height(in_page) / height});
    };
    int in_page = row % rows;
    // Less than a useful part of what a fresh page would show fits here.
    const double fresh = std::min(height, room_height(chapter.first_content_row()));
    // With min_part 0.5 and a drawing 600 pixels high that a fresh page could show whole, the page
    // is turned when under 300 pixels remain. On an empty page turning would gain nothing.
    if (room_height(in_page) < room.min_part * fresh && !chapter.page_is_empty()) {
        chapter.currow = row;
        chapter.add_new_page(false);
        row = chapter.currow;
        in_page = row % rows;
    }
    // Computed after the possible page turn, because the room depends on the row finally used.
    const double f = factor(in_page);
    // Happens when the start lies at or beyond the edge of the room, which makes a ratio zero or
    // negative.
    if (!(f > 0)) {
        throw Error(fmt::format("drawing {}: no room for it on page {} from row {}",
                                drawing.path, chapter.page, in_page + 1));
    }
    // One factor for both directions keeps the proportions the caller asked for.
    options.x_scale *= f;
    options.y_scale *= f;
    put(row, options);
    // A drawing's blank edge may reach a quarter row into the row below it.
    const double bottom = options.y_offset + height * f - row_px / 4.0;
    // With rows of 20 pixels, a drawing 104 pixels high ends at 104 - 5 = 99, which is 5 rows
    // instead of 6. Even a tiny drawing takes one row.
    return {true, row, row + std::max(1, static_cast<int>(std::ceil(bottom / row_px)))};
}

}  // namespace

DrawingFile open_drawing_path(const std::string& path) {
    DrawingFile drawing;
    drawing.path = path;
    try {
        drawing.info = io::validate_image(path);
    } catch (const io::ImageProblem& e) {
        // Only image problems become a reason on the page; other exceptions pass on to the caller.
        drawing.problem = e.reason;
    }
    return drawing;
}

DrawingFile open_drawing(const JsonRef& image_name) {
    return open_drawing_path(document_path(image_name.str()));
}

PlacedDrawing place_drawing(Chapter& chapter, const DrawingFile& drawing, int row, int col,
                            io::ImageOptions options, const DrawingRoom& room) {
    return place(
        chapter, drawing,
        [&](int r, const io::ImageOptions& o) { chapter.mySheet.add_image(drawing.path, r, col, o); },
        row, col, options, room);
}

PlacedDrawing place_drawing_bytes(Chapter& chapter, const DrawingFile& drawing,
                                  std::vector<std::uint8_t> png, int row, int col,
                                  io::ImageOptions options, const DrawingRoom& room) {
    DrawingFile band = drawing;
    if (band.ok()) {
        // The band has its own size, so the measurements of the whole drawing must not be used to
        // scale it.
        band.info = io::image_info(png, drawing.path);
    }
    return place(
        chapter, band,
        [&](int r, const io::ImageOptions& o) {
            // The bytes can be moved away because the placing routine calls this at most once.
            chapter.mySheet.add_image(drawing.path, r, col, std::move(png), o);
        },
        row, col, options, room);
}

void mark_missing_drawing(Chapter& chapter, const DrawingFile& drawing, int row, int col) {
    const std::string entry = shown_path(drawing.path) + " (" + drawing.problem + ")";
    const WriterScope scope(*chapter.mySheet.dstSheet,
                            [&] { return chapter.block_name("missing drawing line"); });
    chapter.mySheet.write(row, col, "Drawing not placed: " + entry, cfg.Style_FS8_AHorL);
    auto& list = cfg.missing_drawings;
    // A drawing that fails in several places gets its line in each, but one entry in the list.
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

std::string missing_drawings_information() {
    if (cfg.missing_drawings.empty()) return {};
    std::string text = "These drawings could not be placed:";
    for (const auto& entry : cfg.missing_drawings) text += "\n - " + entry;
    return text + "\n\n";
}

}  // namespace hvac::report
