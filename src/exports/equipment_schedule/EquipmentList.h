#pragma once

#include <string>

// The "EquipmentList" command: writes the equipment schedule workbook that the
// document at `path` describes, one table sheet per kind of equipment.
namespace hvac::EquipmentList {

// Reports through the progress queue: the running total per row, 100 when the
// workbook is written, -1 with a message naming the document and the place of
// the fault when it is not (no output file is then left behind).
void main(const std::string& path);

}  // namespace hvac::EquipmentList
