#pragma once

#include <optional>
#include <string>

#include "exports/equipment_schedule/ScheduleLayout.h"
#include "report/framework/EquipmentListSheet.h"

namespace hvac {

// The VRF family's schedules (also those of the standard air handling units):
// indoor units, air- and water-cooled outdoor units and heat recovery boxes.
class VeltoZEquipmentList : public EquipmentListSheet {
  public:
    using EquipmentListSheet::EquipmentListSheet;

    void write() override;

    // The head of `sheet_name` in `region` ("NA" selects the North American
    // layouts); an Error for a sheet this writer has no layout for.
    static ScheduleLayout layout(const std::string& sheet_name,
                                 const std::optional<std::string>& region);
};

}  // namespace hvac
