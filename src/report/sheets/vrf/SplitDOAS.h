#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/util/Json.h"
#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "SPLIT DOAS": a model summary over all systems, the pages of every split
// DOAS system (or, without systems, their drawings only), the sheet cost
// estimate and the oil trap page.
class SheetSplitDOAS : public Sheet {
  public:
    SheetSplitDOAS(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
                   std::optional<JsonRef> sheet_data, std::string tSheet = "SPLIT DOAS");
    int Write_chapters() override;
    // Exactly the steps Write_chapters makes; never 0.
    int GetProgressCount() const override;
};

// Outdoor units, DOAS units, branches, pipes, accessories and refrigerant of
// the whole sheet, six steps.
class SplitDOASSummary : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
    // The rows of one list with their `No`: "ODU" numbers main rows 1, 2, ...
    // and their module rows "m.s" (the marker dropped from the model name);
    // the other kinds number 1 to n.
    static ojson get_number(const JsonRef& rows, const std::string& unitType);
};

// All pages of one split DOAS system: outdoor summary, outdoor unit detail,
// validation, DOAS performance with fan and recovery charts, tree, schematic
// and cost estimate.
class SplitDOASSystem : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

    // For each row, how many rows of its run of equal `Tag` follow it.
    static std::vector<int> get_nrow_merge(const JsonRef& rows);
    // Replaces the single-row C:I cells of the rows just written by one merged
    // Tag cell per run of equal tags on consecutive rows.
    void remerge_tag_column(const std::string& col1, const std::string& col2,
                            const JsonRef& rows);

    // The steps Write makes for one system record.
    static int progress_count(const JsonRef& record);

  private:
    void write_summary(const JsonRef& summary);
    void write_outdoor_detail(const JsonRef& detail);
    void write_validation(const JsonRef& valid);
    void write_performance(const JsonRef& doas);
    void write_fan_pages(const JsonRef& doas);
    void write_recovery_pages(const JsonRef& doas);
    void write_drawing(const JsonRef& entry, const char* trace);
    void place_chart(const JsonRef& image, int col, bool fan);
    TableTitle table_title(std::size_t entry) const;
    std::string page_title(std::size_t entry) const;
    HeadTexts head_strings(const JsonRef& strings, const std::string& key) const;
};

namespace split_doas {

// The oil trap drawing with its heading and notes.
class Chapter_Oiltrap : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

}  // namespace split_doas

}  // namespace hvac::report
