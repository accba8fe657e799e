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

// All pages of one system: summary with design conditions, outdoor units,
// pipes beside branches and notes; piping detail; water information; the
// four indoor unit tables; validation; minimum room area; tree; schematic in
// page-high bands; the system's cost estimate.
class VeltoZ_System : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
    // Progress steps that Write makes for `record` and the drawings it gets.
    static int progress_steps(const JsonRef& record, bool has_tree, bool has_schematic);

  private:
    void write_summary(const JsonRef& summary);
    void write_outdoor_units(const JsonRef& summary);
    void write_pipes_and_branches(const JsonRef& summary);
    void write_water_info(const JsonRef& water);
    void write_indoor_units(const JsonRef& idu);
    void write_min_room_area(const JsonRef& block);
    void write_tree(const JsonRef& entry);
    void write_schematic(const JsonRef& entry);
    TableTitle table_title(std::size_t entry) const;
    HeadTexts head_strings(const char* key) const;
    std::string page_title(std::size_t entry) const;

    std::optional<JsonRef> strings_;
    std::optional<JsonRef> titles_;
};

// Pixel rows [top, bottom) of the bands a schematic `height` pixels high is
// cut into, one per page: the whole drawing up to 2264 pixels, else 2090,
// 2038, then 2064 each, the last band taking the rest.
std::vector<std::pair<int, int>> schematic_bands(int height);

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
