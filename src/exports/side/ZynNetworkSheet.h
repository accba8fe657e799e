#pragma once

#include <string>

// The "ZynNetworkSheet" command: one device-sheet workbook per JSON file of a
// folder, each a filled copy of the .xlsx template in the folder above.
namespace hvac::ZynNetworkSheet {

// `folder` as the design tool passes it; reports through progress messages only.
void main(const std::string& folder);

}  // namespace hvac::ZynNetworkSheet
