#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/image/ImageCheck.h"
#include "io/util/Json.h"
#include "io/workbook/Workbook.h"

// Drawings on report pages. Every drawing file is read whole before it is
// placed; one that is missing or damaged is not placed: its place carries one
// line naming the file and the reason, and the run lists it at its end. A
// placed drawing is scaled down to the room left on its page (never over the
// page-number row or right of the frame), and moves to the next page when
// only a small part of it would fit here.
namespace hvac::report {

class Chapter;

// A drawing file as the document names it, checked.
struct DrawingFile {
    std::string path;
    std::optional<io::ImageInfo> info;  // none when it cannot be placed
    std::string problem;                // why not
    bool ok() const { return info.has_value(); }
    int width() const { return info ? info->size.width : 0; }
    int height() const { return info ? info->size.height : 0; }
};

// Checks the file of a document member (a path relative to the document).
DrawingFile open_drawing(const JsonRef& image_name);
// The same for a path already resolved.
DrawingFile open_drawing_path(const std::string& path);

// Where a drawing may go on its page, in in-page rows and columns.
struct DrawingRoom {
    // First row below the room (exclusive); default the page-number row.
    std::optional<int> end_row;
    // First column right of the room (exclusive); default right of the frame.
    std::optional<int> end_col;
    // A drawing of which less than this part of its height fits here moves to
    // the next page (with a page top), unless the page has just begun.
    double min_part = 0.5;
};

struct PlacedDrawing {
    bool placed = false;
    int row = 0;      // the row it was placed on (the next page's when it moved)
    int end_row = 0;  // the first row below it (or below the line that stands for it)
};

// Places `drawing` with its top-left corner in (row, col) of the chapter's
// current page at the scales and offsets of `options`, or smaller so that it
// stays in `room`. A drawing that cannot be placed gets its line instead.
PlacedDrawing place_drawing(Chapter& chapter, const DrawingFile& drawing, int row, int col,
                            io::ImageOptions options, const DrawingRoom& room = {});
// The same for PNG bytes cut from `drawing` (a band of a schematic).
PlacedDrawing place_drawing_bytes(Chapter& chapter, const DrawingFile& drawing,
                                  std::vector<std::uint8_t> png, int row, int col,
                                  io::ImageOptions options, const DrawingRoom& room = {});

// The line that stands for a drawing that cannot be placed, and its entry in
// the run's list of missing drawings.
void mark_missing_drawing(Chapter& chapter, const DrawingFile& drawing, int row, int col);

// The closing information about drawings: empty when every drawing was placed.
std::string missing_drawings_information();

}  // namespace hvac::report
