#pragma once

#include <optional>
#include <string>

#include "io/util/Json.h"
#include "io/util/Problems.h"

namespace hvac::report {

// What a report run reads before its work, resolved.
struct ReportInputs {
    std::string folder;        // the document's folder: template and logo lie there
    std::string project_path;  // Common.ProjectPath, resolved
    std::string output_path;   // ProjectPath/FileName.xlsx
    bool unit_cost = false;
    std::string unit_cost_template;  // resolved; empty without prices
};

// Everything the report refuses before its work, after the document is read:
// path members, the template beside the document (loaded into cfg) and the
// template sheets the document selects, the output folder and file, no output
// over an input, the unit price workbook. A run stops at the first problem;
// `check` lists them all, with missing drawings as warnings.
ReportInputs check_report_inputs(const ojson& document, const std::string& json_path,
                                 Problems& problems);

// The failure a run reports and goes on from when the logo cannot be placed
// (missing or damaged), if any;
// call once the template is loaded.
std::optional<std::string> missing_logo(const ojson& document);

}  // namespace hvac::report
