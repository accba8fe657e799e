#pragma once

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// The first worksheet: cover, customer page, contents, abbreviations and the
// load summary, each present when its key is in the Proposal subtree.
class Sheet_Proposal : public Sheet {
  public:
    Sheet_Proposal(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
                   std::optional<JsonRef> sheet_data, std::string tSheet = "Proposal");
    int Write_chapters() override;
    // The proposal makes no progress steps.
    int GetProgressCount() const override { return 0; }
};

class Chapter_proposal : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;

  private:
    void write_cover_page(const JsonRef& title_page);
    void write_customer_page(const JsonRef& title_page);
    // Returns the row below the block.
    int write_party_block(int row, const std::string& heading, const JsonRef& items,
                           const JsonRef& values);
    void write_contents_page(const JsonRef& contents);
    void write_abbreviations_page(const JsonRef& abbreviations);
    void write_load_summary_page(const JsonRef& load_summary);
    void write_design_conditions(const JsonRef& strings, const JsonRef& conditions);
};

}  // namespace hvac::report
