#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "SINGLE": single split sets (one indoor and one outdoor unit each). A
// summary of all sets, per set a page of design conditions and label-value
// blocks with an optional psychrometric chart page, then the estimate.
class SheetSingle : public Sheet {
  public:
    SheetSingle(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
                std::optional<JsonRef> sheet_data, std::string tSheet = "SINGLE");
    int Write_chapters() override;
    // The estimate's steps are taken also when it is switched off.
    int GetProgressCount() const override;
};

// Units, accessories and refrigerant of all sets, notes at the page foot.
// Three steps.
class Single_Summary : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

// One set: design conditions, requirements, product information, simulation
// results and notes; the psychrometric page when present. Four steps.
class Single_System : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
    // One numbered label-value block: each present key's label and value, one
    // row each, in one column or in two (left and right keys); absent keys are
    // skipped, so each column closes up. Ends one blank row below.
    void _write_data(const std::string& block_title, const JsonRef& values,
                     const std::vector<std::string>& keys,
                     const std::optional<std::vector<std::string>>& right_keys = std::nullopt);

  private:
    void write_psychrometric(const JsonRef& chart, const std::vector<std::string>& set_titles,
                             const std::vector<std::string>& titles);
    // Moves to a new page with its page top unless `rows` more rows fit above
    // the page-number row.
    void keep_on_page(int rows);
};

// The sheet's estimate on its own template heads, without a currency line.
// Four steps.
class SingleCost : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

}  // namespace hvac::report
