#pragma once

#include <string>
#include <vector>

namespace hvac {

// The head of one schedule: its range in the template sheet and one head key
// per head cell, in reading order.
struct ScheduleLayout {
    std::string head_range;
    std::vector<std::string> head_keys;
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
