#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/util/Json.h"
#include "report/framework/Chapter.h"

namespace hvac::report {

// All pages of one system: summary with design conditions, outdoor units,
// pipes beside branches and notes; piping detail; water information; the
// four indoor unit tables; validation; minimum room area; tree; schematic in
// page-high bands; the system's cost estimate.
class VeltoZ_System : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
    // Progress steps that Write makes for `record` and the drawings it gets.
    static int progress_steps(const JsonRef& record, bool has_tree, bool has_schematic);

  private:
    void write_summary(const JsonRef& summary);
    void write_outdoor_units(const JsonRef& summary);
    void write_pipes_and_branches(const JsonRef& summary);
    void write_water_info(const JsonRef& water);
    void write_indoor_units(const JsonRef& idu);
    void write_min_room_area(const JsonRef& block);
    void write_tree(const JsonRef& entry);
    void write_schematic(const JsonRef& entry);
    TableTitle table_title(std::size_t entry) const;
    HeadTexts head_strings(const char* key) const;
    std::string page_title(std::size_t entry) const;

    std::optional<JsonRef> strings_;
    std::optional<JsonRef> titles_;
};

// Pixel rows [top, bottom) of the bands a schematic `height` pixels high is
// cut into, one per page: the whole drawing up to 2264 pixels, else 2090,
// 2038, then 2064 each, the last band taking the rest.
std::vector<std::pair<int, int>> schematic_bands(int height);

}  // namespace hvac::report
