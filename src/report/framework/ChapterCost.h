#pragma once

#include "report/framework/Chapter.h"

namespace hvac::report {

// The cost estimate of a whole family sheet, created with the kind
// ChapterKind::CostEstimate and the sheet's Cost subtree as data. Seven progress steps.
class ChapterCost : public Chapter {
  public:
    using Chapter::Chapter;
    void Write() override { write_system_cost(false); }
};

}  // namespace hvac::report
