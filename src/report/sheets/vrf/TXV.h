#pragma once

#include <optional>
#include <string>

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "TXV" and "AHU": systems whose outdoor units are listed with their
// expansion, communication and control kits. Per system: design conditions,
// outdoor units, the pipe and accessory table with its notes, an optional
// validation page and the tree; without systems, the trees alone. The "AHU"
// sheet may end with a cost estimate.
class SheetTXV : public Sheet {
  public:
    SheetTXV(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
             std::optional<JsonRef> sheet_data, std::string tSheet = "TXV");
    int Write_chapters() override;
    // 5 per system, 7 more per system with a cost estimate; 1 without systems.
    // Never less than the steps the chapters make.
    int GetProgressCount() const override;

  private:
    bool writes_cost() const;
    int counted_steps() const;
    int steps_made() const;
};

// The pages of one TXV system.
class TXV_System : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

  private:
    void write_design_conditions(bool water);
    // The two notes under a table: note 0 merged over two rows, note 1 below,
    // wanted `offset` rows below the current row.
    void write_table_notes(int offset);
    std::vector<std::string> table_notes() const;
    int table_notes_rows() const;
    // One control-kit cell over each run of consecutive rows the pipe and
    // accessory table wrote, holding the first row's control kit.
    void merge_control_kit();
    void write_tree();
};

}  // namespace hvac::report
