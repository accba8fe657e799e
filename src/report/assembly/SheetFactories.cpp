/*
 * Maps a sheet kind's name to a function that builds its Sheet object. Lookups try a changeable
 * table of overrides first and then the fixed built-in table, so replacing a writer never alters
 * the built-in entry.
 */
#include "report/assembly/SheetFactories.h"

#include <map>

#include "report/assembly/PipeSummary.h"
#include "report/assembly/ProjectCost.h"
#include "report/assembly/Proposal.h"
#include "report/sheets/controls/ACS.h"
#include "report/sheets/erv/ERV.h"
#include "report/sheets/split/Multi.h"
#include "report/sheets/split/Single.h"
#include "report/sheets/vrf/DOAS.h"
#include "report/sheets/vrf/SplitDOAS.h"
#include "report/sheets/vrf/TXV.h"
#include "report/sheets/vrf/VeltoZ.h"

namespace hvac::report {

namespace {

// Each sheet class needs a constructor taking these four arguments. tSheet is passed on because
// one class can serve several kinds, as SheetVeltoZ does for "VELTO Z" and "STD AHU".
template <typename SheetClass>
SheetFactory make_factory() {
    return [](const io::ReadSheet* rscSheet, io::Worksheet& dstSheet, std::optional<JsonRef> data,
              const std::string& tSheet) -> std::unique_ptr<Sheet> {
        return std::make_unique<SheetClass>(rscSheet, dstSheet, std::move(data), tSheet);
    };
}

// One line per sheet kind that this build can write.
const std::map<std::string, SheetFactory>& factories() {
    // The keys must match SheetChoice::tSheet exactly; a selected sheet without a match stops the
    // run in select_sheets.
    static const std::map<std::string, SheetFactory> table = {
        {"Proposal", make_factory<Sheet_Proposal>()},
        {"Cost Estimate", make_factory<SheetProjectCost>()},
        {"Pipe Summary", make_factory<SheetPipeSummary>()},
        {"ERV", make_factory<SheetERV>()},
        {"Control System", make_factory<SheetACS>()},
        {"MULTI", make_factory<SheetMulti>()},
        {"SINGLE", make_factory<SheetSingle>()},
        {"VELTO Z", make_factory<SheetVeltoZ>()},
        {"STD AHU", make_factory<SheetVeltoZ>()},
        {"Comm.Kit Installation Guide", make_factory<SheetEEVDetail>()},
        {"SPLIT DOAS", make_factory<SheetSplitDOAS>()},
        {"TXV", make_factory<SheetTXV>()},
        {"AHU", make_factory<SheetTXV>()},
        {"DOAS", make_factory<SheetDOAS>()},
    };
    return table;
}

std::map<std::string, SheetFactory>& overrides() {
    static std::map<std::string, SheetFactory> table;
    return table;
}

}  // namespace

SheetFactory find_sheet_factory(const std::string& tSheet) {
    if (auto it = overrides().find(tSheet); it != overrides().end()) return it->second;
    auto it = factories().find(tSheet);
    return it == factories().end() ? SheetFactory() : it->second;
}

SheetFactory set_sheet_factory(const std::string& tSheet, SheetFactory factory) {
    // Looked up before the table changes, so it is the factory in force until now. Passing it back
    // later brings that behaviour back, though a built-in one then sits in the overrides until an
    // empty factory erases it.
    SheetFactory previous = find_sheet_factory(tSheet);
    if (factory) {
        overrides()[tSheet] = std::move(factory);
    } else {
        overrides().erase(tSheet);
    }
    return previous;
}

}  // namespace hvac::report
