#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "io/util/Problems.h"

namespace hvac::app {

// `hvac-print check COMMAND PATH`: everything that would keep COMMAND from
// running on PATH, without writing anything. First the document's JSON Schema
// and the checks each command makes before its work (the same functions, here
// listing every problem instead of stopping at the first); when the latter
// find nothing, the command itself runs up to the point where it would write
// its files, so that the check passes exactly when the run would. What the
// run goes on from (a drawing that cannot be read, a member the schema
// describes otherwise) is listed as a warning and does not fail the check.
std::vector<Problem> check_input(const std::string& command, const std::string& path);

// Prints the problems as lines ("file: member: message") and a closing line,
// or with `json` as a JSON list of {file, member, message, severity}; returns
// the exit status: 0 when nothing keeps the command from running, 1 otherwise.
int print_check(const std::string& path, const std::vector<Problem>& problems, bool json,
                std::ostream& out);

}  // namespace hvac::app
