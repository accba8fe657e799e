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

namespace split_doas {

// The oil trap drawing with its heading and notes.
class Chapter_Oiltrap : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override;
};

}  // namespace split_doas

}  // namespace hvac::report
