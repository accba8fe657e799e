#pragma once

#include "exports/equipment_schedule/ScheduleLayout.h"

namespace hvac {

// The schedule writer of one family: the shared writer with the family's layouts.
template <const ScheduleLayouts& (*Layouts)()>
class FamilyScheduleWriter final : public ScheduleWriter {
  public:
    using ScheduleWriter::ScheduleWriter;

    static const ScheduleLayouts& layouts() { return Layouts(); }

  private:
    const ScheduleLayouts& own_layouts() const override { return Layouts(); }
};

const ScheduleLayouts& vrf_schedule_layouts();
const ScheduleLayouts& split_doas_schedule_layouts();
const ScheduleLayouts& multi_schedule_layouts();
const ScheduleLayouts& single_schedule_layouts();
const ScheduleLayouts& erv_schedule_layouts();

// The VRF family's schedules (also those of the standard air handling units):
// indoor units, air- and water-cooled outdoor units and heat recovery boxes;
// the region "NA" has heads of its own.
using VeltoZEquipmentList = FamilyScheduleWriter<vrf_schedule_layouts>;
// The split DOAS schedule. Besides the family's own table it takes the
// DOASTable of the VRF families (add_table), which lists the same kind of
// equipment; all of them go under one head, one after the other.
using SplitDOASEquipmentList = FamilyScheduleWriter<split_doas_schedule_layouts>;
// The multi split (and single CAC) indoor and outdoor unit schedules.
using MultiEquipmentList = FamilyScheduleWriter<multi_schedule_layouts>;
// The single split schedule: one indoor and one outdoor unit per row.
using SingleEquipmentList = FamilyScheduleWriter<single_schedule_layouts>;
// The energy recovery ventilator schedule.
using ERVEquipmentList = FamilyScheduleWriter<erv_schedule_layouts>;

}  // namespace hvac
