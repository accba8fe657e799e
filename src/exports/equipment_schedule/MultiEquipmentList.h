#pragma once

#include <string>

#include "exports/equipment_schedule/ScheduleLayout.h"
#include "report/framework/EquipmentListSheet.h"

namespace hvac {

// The multi split (and single CAC) indoor and outdoor unit schedules.
class MultiEquipmentList : public EquipmentListSheet {
  public:
    using EquipmentListSheet::EquipmentListSheet;

    void write() override;

    static ScheduleLayout layout(const std::string& sheet_name);
};

}  // namespace hvac
