#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/framework/EquipmentListSheet.h"

namespace hvac {

// Which documents a layout serves, by their region.
enum class RegionFit { Any, NA, OtherThanNA };

// One schedule sheet: its head in the template sheet, one head key per head
// cell in reading order (the first is the title cell), and which members of
// the family's value go under it.
struct ScheduleLayout {
    const char* sheet;
    RegionFit region;
    const char* head_range;
    // The member holding the table; null: the family's value is the table.
    const char* table;
    // The member listing the 0-based rows of future units; null: none.
    const char* future_rows;
    // The member holding the note below the table; null: no note.
    const char* note;
    std::vector<std::string> head_keys;
};

// The layouts of one schedule writer, named for messages ("VRF").
struct ScheduleLayouts {
    const char* family;
    std::vector<ScheduleLayout> sheets;

    // The layout of `sheet_name` for a document of `region`; an Error when the
    // writer has none.
    const ScheduleLayout& find(const std::string& sheet_name,
                               const std::optional<std::string>& region) const;
};

// What every schedule writer does: picks its layout by sheet name and region
// and writes the table under that head in one write_table call.
class ScheduleWriter : public EquipmentListSheet {
  public:
    using EquipmentListSheet::EquipmentListSheet;

    void write() final;

    // Another table written below the family's table (and any added before).
    void add_table(const JsonRef& table) { more_tables_.push_back(table); }

  protected:
    virtual const ScheduleLayouts& own_layouts() const = 0;

  private:
    std::vector<JsonRef> more_tables_;
};

// Sheet names of the equipment schedule workbook.
namespace equipment_sheets {
inline constexpr const char* kVeltoZIndoor = "Velto Z Indoor Unit";
inline constexpr const char* kVeltoZOutdoorAir = "Velto Z Outdoor Unit - Air";
inline constexpr const char* kVeltoZOutdoorWater = "Velto Z Outdoor Unit - Water";
inline constexpr const char* kHRBox = "HR Box";
inline constexpr const char* kSplitDOAS = "Split DOAS";
inline constexpr const char* kMultiIndoor = "Multi, Single CAC Indoor Unit";
inline constexpr const char* kMultiOutdoor = "Multi, Single CAC Outdoor Unit";
inline constexpr const char* kSingle = "SINGLE";
inline constexpr const char* kERV = "ERV";
}  // namespace equipment_sheets

}  // namespace hvac
