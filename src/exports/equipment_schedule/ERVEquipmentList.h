#pragma once

#include "exports/equipment_schedule/ScheduleLayout.h"
#include "report/framework/EquipmentListSheet.h"

namespace hvac {

// The energy recovery ventilator schedule.
class ERVEquipmentList : public EquipmentListSheet {
  public:
    using EquipmentListSheet::EquipmentListSheet;

    void write() override;

    static ScheduleLayout layout();
};

}  // namespace hvac
