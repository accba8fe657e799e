#pragma once

#include <optional>

#include "io/util/Json.h"
#include "report/framework/Chapter.h"

namespace hvac::report {

// Drawing pages of one system: the tree, then the schematic, each on a page of
// its own, scaled to fit under the page top. Created with ChapterKind::Image
// and a record holding the system's SystemName as data.
class Chapter_Image : public Chapter {
  public:
    using Chapter::Chapter;
    // Writes the drawings present from `page` on; leaves `page` one past the last.
    void InsertImage();
    void Write() override { InsertImage(); }

  private:
    void insert_drawing(const JsonRef& drawing, bool is_tree);
};

// One drawing on a page of its own, under a page top without notes, scaled to
// fit the page; leaves the chapter on the next page. Takes no progress step.
void write_drawing_page(Chapter& chapter, const JsonRef& drawing);

// The drawing pages of a family sheet: for every system (the longer of the two
// lists) its tree and schematic, numbered i + 1 of the count. Starts on the
// sheet's page and leaves it one past the last drawing page.
void write_drawing_pages(Sheet& sheet, std::optional<JsonRef> trees,
                         std::optional<JsonRef> schematics);
// One progress step per drawing.
int drawing_page_count(std::optional<JsonRef> trees, std::optional<JsonRef> schematics);

}  // namespace hvac::report
