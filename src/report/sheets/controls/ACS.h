#pragma once

#include <optional>
#include <string>

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "CONTROL SYSTEM": a summary of every central controller; per control system
// a page of its controllers, optionally a page of control addresses (which
// indoor unit answers to which controller, group and address) and a page with
// its wiring drawing; at the end a price analysis of controllers and
// accessories.
class SheetACS : public Sheet {
  public:
    SheetACS(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
             std::optional<JsonRef> sheet_data, std::string tSheet = "Control System");
    int Write_chapters() override;
    // 1 for the summary, 3 per system, 2 for the analysis.
    int GetProgressCount() const override;
};

class ACS_Summary : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

// One control system: controllers, control addresses, drawing.
class ACS_System : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

  private:
    void use_system_notes();
    void write_controllers();
    void write_control_addresses();
    void write_drawing();
};

// Prices of controllers and accessories as the design tool gives them, with a
// total line over both tables.
class ACS_Analysis : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

}  // namespace hvac::report
