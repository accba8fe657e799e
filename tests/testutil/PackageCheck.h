#pragma once

#include <string>
#include <vector>

// A written .xlsx package checked as a whole, beyond what a cell reader sees:
// every XML part well-formed; every part with a content type and every
// content type override naming a part; every relationship resolving, every
// part reachable from the package's root; every count attribute equal to what
// it counts (shared strings, styles, merged ranges, page breaks, document
// properties); cells in order, with styles and shared strings that exist;
// merged ranges that do not overlap.
namespace hvac::testing_support {

// The faults found, each naming its part; empty for a sound package.
std::vector<std::string> package_faults(const std::string& path);

}  // namespace hvac::testing_support
