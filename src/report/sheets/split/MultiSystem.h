#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/util/Json.h"
#include "report/framework/Chapter.h"

namespace hvac::report {

// One system: design conditions, outdoor unit, indoor units with their notes,
// piping beside branch units, validity check, minimum room area, tree and
// schematic drawings and the system's estimate. Seven steps, one per drawing
// entry handed over and seven for the estimate.
class MULTI_System : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

  private:
    void write_indoor_units(const JsonRef& strings, const std::vector<std::string>& titles);
    void write_piping(const JsonRef& strings, const std::vector<std::string>& titles);
    void write_validity(const JsonRef& block, const JsonRef& strings,
                        const std::vector<std::string>& titles);
    void write_min_room_area(const JsonRef& block, const JsonRef& strings,
                             const std::vector<std::string>& titles);
    void write_drawing(const std::optional<JsonRef>& drawing, const char* trace);
    // Page top on a page of its own: a chapter standing inside a page moves on first.
    void start_page(const std::string& page_title);
    void leave_page();
};

}  // namespace hvac::report
