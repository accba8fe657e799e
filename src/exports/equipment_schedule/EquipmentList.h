#pragma once

#include <string>

#include "io/util/Json.h"
#include "io/util/Problems.h"

// The "EquipmentList" command: writes the equipment schedule workbook that the
// document at `path` describes, one table sheet per kind of equipment.
namespace hvac::EquipmentList {

// Reports through the progress queue: the running total per row, 100 when the
// workbook is written, -1 with a message naming the document and the place of
// the fault when it is not (no output file is then left behind).
void main(const std::string& path);

// The paths a schedule run reads and writes, resolved.
struct ScheduleInputs {
    std::string output_path;
    std::string template_path;
};

// Everything the command refuses before its work: path members, the output
// (folder, no input replaced), the template (loaded into cfg) with a sheet and
// a fitting head for every schedule the document asks for.
ScheduleInputs check_schedule_inputs(const ojson& document, const std::string& path,
                                     Problems& problems);

}  // namespace hvac::EquipmentList
