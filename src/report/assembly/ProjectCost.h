#pragma once

#include <map>
#include <string>
#include <vector>

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "Project Cost Estimate": one estimate for the whole project, gathered from
// the cost records of every family and merged by model, diameter and
// refrigerant type. Receives the whole report input document.
class SheetProjectCost : public Sheet {
  public:
    SheetProjectCost(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
                     std::optional<JsonRef> sheet_data, std::string tSheet = "Cost Estimate");
    int Write_chapters() override;
    // One step per table entry, written or not.
    int GetProgressCount() const override;
};

class ChapterProjectCost : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

    // Gathers and merges the families' cost records into CostData.
    void gather_cost_data();

    // Equipment key -> merged records.
    std::map<std::string, ojson> CostData;
    // Equipment key -> the document path of each record of a list taken as it
    // is (no merging), so that messages name the family's own member.
    std::map<std::string, std::vector<std::string>> CostPaths;
};

}  // namespace hvac::report
