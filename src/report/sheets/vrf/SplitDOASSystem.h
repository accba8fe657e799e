#pragma once

#include <string>
#include <vector>

#include "io/util/Json.h"
#include "report/framework/Chapter.h"

namespace hvac::report {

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
    void remerge_tag_column(const std::string& col1, const std::string& col2, const JsonRef& rows);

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

}  // namespace hvac::report
