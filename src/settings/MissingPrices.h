#pragma once

#include <functional>
#include <string>

#include "io/util/Json.h"

namespace hvac {

// The text of the closing information box of a priced run: the missing price
// sheets, the unpriced models (empty names left out), then the contact line;
// empty when nothing is missing. `cost_string` gives the document's CostString;
// it is asked for only when something is missing, and a message text it lacks
// leaves its list without a heading.
std::string missing_price_information(const std::function<JsonRef()>& cost_string);

}  // namespace hvac
