#pragma once

#include <string>
#include <vector>

#include "io/util/Json.h"
#include "report/framework/Chapter.h"
#include "report/framework/Table.h"

// Pages and blocks that several system families write alike, with the head
// ranges and placements that differ between them as parameters:
// - the outdoor unit piping detail (VRF and split DOAS systems),
// - the validation-of-properties page (VRF, TXV/AHU, split DOAS, multi split),
// - the minimum room area page (VRF, multi split),
// - the oil trap page (VRF and split DOAS sheets).
// None of them advances progress; the caller makes its own step.
namespace hvac::report {

// In-page rows [row, row + height) lie on the chapter's current page above the
// page-number row.
bool fits_above_page_number(const Chapter& chapter, int row, int height);
// The first row of `height` rows from `row` that stay on one page above the
// page-number row: `row` itself, or the first content row of a new page (with
// its page top) when they do not fit.
int room_for_rows(Chapter& chapter, int row, int height);
// The first row of `height` rows (notes under a table) wanted at `row`, not
// above `free_from`: `row` when they fit there above the page-number row, else
// the page foot when it lies at or below `free_from`, else the first content
// row of a new page (with its page top).
int room_at_or_above_foot(Chapter& chapter, int free_from, int row, int height);

// The three tables of the piping detail; the split DOAS template has them lower.
struct OduDetailHeads {
    std::string branch_branch = "C81:AM81";
    std::string odu_branch = "C86:AM86";
    std::string height_diff = "C93:AM93";
};

// From the current row: the numbered heading "<n>. <title>", the piping
// drawing, note 0 (when there are several), the tables present and then the
// other notes, one a row, from the blank row after the last table (below note 0
// without tables). Notes that would reach the page-number row go to a new page.
// `head_strings` holds BranchBranch, OutdoorBranch and HeightDiff. The drawing
// is read first, so an unreadable one fails naming its file.
void write_odu_detail(Chapter& chapter, const JsonRef& detail, const JsonRef& head_strings,
                      const std::string& title, bool water_source,
                      const OduDetailHeads& heads = {});

// Where note 0 of the validation page goes.
enum class ValidationNote {
    MergedTwoRows,  // the two rows after the table, columns C to AM, wrapped
    CellBelow,      // one cell at column D of the row after the table
};

// One validation page from the top of a fresh page: `Notes` become the
// chapter's notes (the writable rows follow them), the rows of `Data` whose
// first cell is a text (a non-empty one unless `keep_empty_first`) in a table
// of Contents, Limits and Currents, and note 0 below it, on a new page when it
// does not fit above the page-number row. Leaves the chapter on the next page.
void write_validation_page(Chapter& chapter, const JsonRef& block, const std::string& page_title,
                           const TableTitle& table_title, const std::string& head,
                           HeadTexts head_strings, ValidationNote note_place,
                           bool keep_empty_first = false);

// The table form of a minimum room area page.
struct RoomAreaForm {
    std::string head;
    std::vector<std::string> keys;
    HeadTexts strings;
};

// One minimum room area page from the top of a fresh page: the block's notes
// in one merged block at the page foot, the writable rows ending above it, the
// rows of `Data` taken as lists. Leaves the chapter on the next page.
void write_min_room_area_page(Chapter& chapter, const JsonRef& block,
                              const std::string& page_title, const TableTitle& table_title,
                              const RoomAreaForm& form);

struct OilTrapLayout {
    double x_scale = 8.0 / 13.0;
    double y_scale = 0.72;
    // Notes 1 to n - 2 one a row, the last one two rows below them (row 32
    // without any), a single note thus twice; otherwise notes 1 to n - 1.
    bool last_note_apart = false;
};

// The oil trap page from the top of a fresh page: drawing at row 7, note 0 as
// heading at row 29 and the notes from row 31; notes that do not fit above
// the page-number row continue on a new page. Leaves the chapter on the next
// page.
void write_oil_trap_page(Chapter& chapter, const JsonRef& oil_trap, const OilTrapLayout& layout);

}  // namespace hvac::report
