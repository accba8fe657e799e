#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/util/Json.h"
#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "VELTO Z" and "STD AHU": the model summary, the pages of every system, the
// drawings (alone when there are no system records), the sheet's cost
// estimate, the oil trap and the water-setting pages.
class SheetVeltoZ : public Sheet {
  public:
    using Sheet::Sheet;
    int Write_chapters() override;
    int GetProgressCount() const override;
};

// Model summary: six numbered tables of the whole sheet's units, branches,
// pipes, accessories and refrigerant. Numbers and rewritten texts go into a
// copy of the rows; the document is left as it was.
class VeltoZ_Summary : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
    // Adds `No` to the rows of `list`: 1, 2, 3 for "IDU", "YBR" and "PIPE";
    // for "ODU" main rows count 1, 2, ... and the module rows marked with
    // "       -" below them "m.s" (the marker is removed; the first row is
    // always a main row).
    static void GetNumber(ojson& list, const std::string& unitType);
};

class Chapter_Oiltrap : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

// Antifreeze setting of water-source units: introduction, how-to and mode
// lines, the concentration table and the caution text.
class ChapterWaterSetting : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
    // The caution text of entries 1 to 7 of `caution`.
    static std::string caution_text(const std::vector<std::string>& caution);
};

// "Comm.Kit Installation Guide": seven pages, one kit drawing each.
class SheetEEVDetail : public Sheet {
  public:
    using Sheet::Sheet;
    int Write_chapters() override;
    int GetProgressCount() const override { return 7; }
};

class ChapterEEVDetail : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

}  // namespace hvac::report
