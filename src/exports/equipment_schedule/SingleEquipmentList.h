#pragma once

#include "exports/equipment_schedule/ScheduleLayout.h"
#include "report/framework/EquipmentListSheet.h"

namespace hvac {

// The single split schedule: one indoor and one outdoor unit per row.
class SingleEquipmentList : public EquipmentListSheet {
  public:
    using EquipmentListSheet::EquipmentListSheet;

    void write() override;

    static ScheduleLayout layout();
};

}  // namespace hvac
