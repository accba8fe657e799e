#pragma once

#include <vector>

#include "exports/equipment_schedule/ScheduleLayout.h"
#include "report/framework/EquipmentListSheet.h"

namespace hvac {

// The split DOAS schedule. Besides the family's own table it takes the
// DOASTable of the VRF families, which lists the same kind of equipment; all
// of them go under one head, one after the other.
class SplitDOASEquipmentList : public EquipmentListSheet {
  public:
    using EquipmentListSheet::EquipmentListSheet;

    // Another table written below the family's value (and any added before).
    void add_table(const JsonRef& table) { more_tables_.push_back(table); }
    void write() override;

    static ScheduleLayout layout();

  private:
    std::vector<JsonRef> more_tables_;
};

}  // namespace hvac
