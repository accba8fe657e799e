#pragma once

#include <optional>
#include <string>

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "DOAS": dedicated outdoor air systems. Per system one page of tables
// (design conditions, outdoor units, DOAS units, pipes beside branches) with
// the notes at its foot, and the tree drawing at a fixed scale.
class SheetDOAS : public Sheet {
  public:
    SheetDOAS(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
              std::optional<JsonRef> sheet_data, std::string tSheet = "DOAS");
    int Write_chapters() override;
    // 6 per system, 1 without systems.
    int GetProgressCount() const override;

  private:
    int steps_made() const;
};

// The pages of one DOAS system.
class DOAS : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

  private:
    void write_outdoor_units(const JsonRef& rows);
    void write_pipes_and_branches();
    void write_tree();
};

}  // namespace hvac::report
