/*
 * Prepares tests of the cost estimate pages: the fixture adds the cost texts and a table template
 * to what ReportModelTest sets up, and its helpers enter prices and count progress messages.
 */
#pragma once

#include "report/FormulaEval.h"
#include "report/ReportFixture.h"

namespace hvac::report::test {

inline ojson cost_strings_fixture() {
    return ojson::parse(R"json({
        "MissingSheetMsg": "Missing sheets:", "MissingPriceMsg": "Missing prices:",
        "ContactMsg": "Ask us.",
        "Common": ["Model Name", "Q'ty", "Unit Price", "Total Price"],
        "Currency": "Currency",
        "PIPE": ["Pipe Size", "Length (m)", "Unit Price", "Total Price"],
        "Refrigerant": ["Refrigerant", "Charge (kg)", "Unit Price", "Total Price"],
        "PageTitle": ["System Cost Estimate", "Cost Estimate", "Project Cost Estimate"],
        "TableTitle": ["Outdoor Units", "Indoor Units", "Units", "Branch Pipes", "Pipes",
                       "Refrigerant", "Controllers", "Accessories", "BDU Units"]
    })json");
}

// The cost template: head C9:AM9 over four spans (C:O, P:W, X:AE, AF:AM) with
// the data row below it.
class CostModelTest : public ReportModelTest {
  protected:
    void SetUp() override {
        ReportModelTest::SetUp();
        cfg.common_data["CostString"] = cost_strings_fixture();
        // Rows count from 0 and column ends are exclusive: row 8 is sheet row 9, and {2, 15}
        // covers C to O.
        template_table(8, {{2, 15}, {15, 23}, {23, 31}, {31, 39}});
        cfg.Cost_rscSheet = rsc_;
    }

    void set_price(const std::string& kind, const std::string& name, double price) {
        cfg.unit_cost_sheets[kind][PriceKey(name)] = {price * 2, price};
    }

    // Draining empties the queue, so a second call counts only the messages queued since the
    // first.
    static std::size_t progress_steps() { return cfg.Que->drain().size(); }
};

}  // namespace hvac::report::test
