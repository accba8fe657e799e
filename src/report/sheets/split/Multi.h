#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/framework/Chapter.h"
#include "report/framework/Sheet.h"

namespace hvac::report {

// "MULTI, SINGLE CAC": the multi split systems (one outdoor unit, several
// indoor units, optionally through branch distribution units). A model summary,
// then per system its detail pages, drawings and estimate, then the estimate
// of the whole sheet.
class SheetMulti : public Sheet {
  public:
    SheetMulti(const io::ReadSheet* rscSheet, io::Worksheet& dstSheet,
               std::optional<JsonRef> sheet_data, std::string tSheet = "MULTI");
    int Write_chapters() override;
    // Every step counted is taken, also for parts that write nothing (a system
    // without piping, a null drawing entry, a sheet estimate switched off), so
    // the report's running total ends where it was planned.
    int GetProgressCount() const override;

  private:
    void write_images_only();
};

// The model summary: outdoor and indoor units, piping beside branch units,
// accessories and refrigerant. Six steps.
class MULTI_Summary : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

// The two notes under the indoor unit table: split at backslashes when the
// text holds one, else at line breaks.
std::vector<std::string> split_multi_notes(const std::string& text);

}  // namespace hvac::report
