#pragma once

#include <string>
#include <vector>

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "Pipe Summary": installed pipe length per pipe size, four rows per system
// (liquid, gas, second gas, sum), a refrigerant table and, when some system has
// water connections, a water table on a page of its own.
class SheetPipeSummary : public Sheet {
  public:
    SheetPipeSummary(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
                     std::optional<JsonRef> sheet_data, std::string tSheet = "Pipe Summary");
    int Write_chapters() override;
    int GetProgressCount() const override { return 3; }
};

class Chapter_PipeSumamry : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

    // Builds the size names and rows of the refrigerant ("REF") or water
    // ("WATER") table; one progress step.
    void reform_data(const std::string& liqType = "REF");
    // Joins each system's four name cells into one (one on each page its rows
    // are on), for the rows of the table just written.
    void remerge_system_name();

    std::vector<std::string> pipe_diameter;
    std::vector<TableRow> reformed_pipe_summary;

  private:
    void write_summary_table(const std::string& table_title, std::vector<std::string> strings);
    std::vector<std::string> texts_of_string(std::size_t count) const;
};

}  // namespace hvac::report
