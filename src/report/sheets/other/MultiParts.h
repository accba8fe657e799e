#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/util/Json.h"

// Pieces of the multi and single split chapters.
namespace hvac::report {

// A list of head texts, each entry a text or a number.
std::vector<std::string> head_texts(const JsonRef& list);

}  // namespace hvac::report
