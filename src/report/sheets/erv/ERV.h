#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "ERV": the energy recovery ventilators. A summary of units and accessories;
// per ventilation system its design conditions, rating data and simulated air
// states (one page, or two in the North American form with its rating notes),
// then a page of four charts; at the end a cost estimate at the prices the
// document gives.
class SheetERV : public Sheet {
  public:
    SheetERV(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
             std::optional<JsonRef> sheet_data, std::string tSheet = "ERV");
    int Write_chapters() override;
    // 2 for the summary, 7 per system, 2 for the cost estimate.
    int GetProgressCount() const override;
};

class ERV_Summary : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

// One ventilation system.
class ERV_System : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

    // The North American unit data: one row per value, its label beside it.
    void write_table_ERV_AHRI(const JsonRef& labels, const JsonRef& values);

  private:
    bool north_american() const;
    TableCase page_bottom_case() const;
    void use_system_notes();
    // Writes the page bottom and opens the next page with the same title.
    void turn_with_notes();
    void write_unit_data_na(const JsonRef& summary, const JsonRef& strings);
    void write_unit_data(const JsonRef& summary, const JsonRef& strings);
    void write_simulation(const JsonRef& summary, const JsonRef& strings);
    void write_charts();
};

// The cost estimate of units and accessories, priced by the document's rows.
class ERVCost : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

}  // namespace hvac::report
