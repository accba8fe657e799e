#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exports/side/XlsxTemplateEditor.h"
#include "io/util/Json.h"
#include "io/util/Problems.h"

// The "ZynNetworkSheet" command: one device-sheet workbook per JSON file of a
// folder, each a filled copy of the .xlsx template in the folder above.
namespace hvac::ZynNetworkSheet {

// `folder` as the design tool passes it; reports through progress messages only.
void main(const std::string& folder);

// Columns A, B, G and H of one device row.
using DeviceRow = std::array<side::TemplateValue, 4>;

// What one input document asks for.
struct SheetRequest {
    std::string output_path;
    std::optional<std::vector<DeviceRow>> outdoor, indoor;
};

// Everything a run reads, checked before the first workbook is written.
struct NetworkInputs {
    std::string template_path;
    std::vector<std::pair<std::string, ojson>> documents;  // (path, document) of each readable file
    std::vector<SheetRequest> requests;                     // in listing order
};

// The input files (each a readable network document with usable path
// members, output folder and output), the template (where the argument says,
// with both device sheets) and no output over an input.
NetworkInputs check_network_inputs(const std::string& folder_argument, Problems& problems);

}  // namespace hvac::ZynNetworkSheet
