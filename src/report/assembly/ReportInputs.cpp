/*
 * Resolves and checks what a report run takes from its document before any sheet is made, and
 * hands the failures to a shared Problems object. The template is loaded into the global cfg
 * first, because the template sheet check and the logo test afterwards read cfg. The helpers then
 * fill one ReportInputs with the price workbook and output paths, which are finally compared with
 * the inputs. Checks run as lambdas under problems.check, so a thrown error is tied to the
 * document's path and, when problems are listed, the next check still runs.
 */
#include "report/assembly/ReportInputs.h"

#include <fmt/format.h>

#include <filesystem>
#include <set>

#include "io/util/DocumentSchemas.h"
#include "io/util/Paths.h"
#include "platform/Files.h"
#include "report/assembly/SheetSelection.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

namespace fs = std::filesystem;

void load_template_beside(const std::string& folder) {
    const std::string template_path = join_path(folder, kReportTemplateFile);
    std::error_code ec;
    // With an error code passed in, exists returns false instead of throwing, so a path that
    // cannot be examined ends in this same message.
    if (!fs::exists(platform::fs_path(template_path), ec)) {
        throw Error(fmt::format(
            "the template workbook {} is missing beside the document; it was looked for at {}",
            kReportTemplateFile, shown_path(absolute_path(template_path))));
    }
    cfg.load_template(join_path(folder, ""));
}

// Needs the template book already in cfg. Choices can share a template sheet, and the set has each
// looked up once: with TXV and AHU both selected, TEMPLATE_VELTOZ_TXV is looked up for TXV and
// passed over for AHU.
void check_template_sheets(const JsonRef& doc, const std::string& file, Problems& problems) {
    std::set<std::string> named;
    for (const SheetChoice& choice : sheet_choices()) {
        bool selected = false;
        problems.check(file, [&] { selected = is_selected(choice, doc); });
        // The selection is tested before the insert, so an unselected choice never hides a later
        // selected one that uses the same template sheet.
        if (!selected || !named.insert(choice.template_sheet).second) continue;
        problems.check(file, [&] { cfg.template_book->sheet_by_name(choice.template_sheet); });
    }
}

void check_output(const JsonRef& doc, const std::string& file, ReportInputs& in, Problems& problems) {
    const bool named = problems.check(file, [&] {
        JsonRef common = doc["Common"];
        if (!common.is_object())
            common.fail(fmt::format("expected an object, found {}", json_kind_name(common.raw())));
        // An empty ProjectPath is the document's folder.
        in.project_path = resolve_document_path(in.folder, common["ProjectPath"].str());
        // Assigned last, so a ProjectPath or FileName that cannot be read leaves it empty;
        // check_report_inputs then skips the comparison with the inputs.
        in.output_path = join_path(in.project_path, common["FileName"].str() + ".xlsx");
    });
    if (!named) return;
    std::error_code ec;
    const bool project_exists = fs::exists(platform::fs_path(in.project_path), ec);
    problems.check(file, [&] {
        // Created by the run when it is missing.
        check_folder_can_be_made("Common.ProjectPath", in.project_path);
        // In a project folder still to be made, FileName may only name a file directly inside it.
        // For project folder P, "a" gives the parent P and passes, while "sub/a" gives P/sub and
        // is refused. The "x" is a dummy file name that sends P through parent_folder the same
        // way.
        if (project_exists) {
            check_output_folder({"Common.FileName", in.output_path});
        } else if (parent_folder(in.output_path) != parent_folder(join_path(in.project_path, "x"))) {
            // FileName names a folder inside one the run has yet to make.
            throw MemberError("Common.FileName",
                              "no such folder: " + shown_path(absolute_path(parent_folder(in.output_path))));
        }
    });
}

void check_unit_prices(const JsonRef& doc, const std::string& file, ReportInputs& in,
                       Problems& problems) {
    problems.check(file, [&] {
        in.unit_cost = flag_on(doc["bUnitCost"]);
        // With the flag off, UnitCostTemplate is not read here and the path stays empty.
        if (!in.unit_cost) return;
        in.unit_cost_template = path_member(doc["UnitCostTemplate"], in.folder);
        with_member("UnitCostTemplate", [&] { check_input_file(in.unit_cost_template); });
    });
}

// A drawing the run cannot place (missing or damaged, checked as the run
// checks it); the run marks its place and goes on, so `check` lists it as a
// warning.
void check_drawings(const ojson& document, const std::string& file, const std::string& folder,
                    Problems& problems) {
    // The schema says which members hold drawings, so a new drawing member needs no change here.
    // An empty text counts as no drawing.
    for (const auto& found : document_schema(DocumentKind::Report).formatted_members(document)) {
        if (found.format != "drawing") continue;
        const std::string text = found.member.str();
        if (text.empty()) continue;
        const DrawingFile drawing = open_drawing_path(resolve_document_path(folder, text));
        if (!drawing.ok()) {
            problems.warn(file, found.member.path(),
                          "image " + shown_path(drawing.path) + ": " + drawing.problem);
        }
    }
}

}  // namespace

ReportInputs check_report_inputs(const ojson& document, const std::string& json_path,
                                 Problems& problems) {
    ReportInputs in;
    in.folder = parent_folder(json_path);
    const std::string& file = json_path;
    const JsonRef doc(document);
    check_path_members(document, DocumentKind::Report, file, problems);
    const bool have_template = problems.check(file, [&] { load_template_beside(in.folder); });
    // have_template also guards the logo test below, so a template that failed to load does not
    // bring follow-on problems.
    if (have_template) check_template_sheets(doc, file, problems);
    check_unit_prices(doc, file, in, problems);
    check_output(doc, file, in, problems);
    if (!in.output_path.empty()) {
        problems.check(file, [&] {
            check_output_is_no_input({"Common.FileName", in.output_path},
                                     {{"the document", json_path},
                                      {"the template", cfg.template_path},
                                      {"the logo", cfg.qnw_image_path},
                                      {"UnitCostTemplate", in.unit_cost_template}});
        });
    }
    // Pictures are examined here only for a listing. missing_logo returns its text, so it is
    // thrown as an Error to enter the list; a run puts the same text in a progress message and
    // goes on.
    if (problems.listing()) {
        if (have_template) {
            problems.check(file, [&] {
                if (auto logo = missing_logo(document)) throw Error(*logo);
            });
        }
        check_drawings(document, file, in.folder, problems);
    }
    return in;
}

std::optional<std::string> missing_logo(const ojson& document) {
    const JsonRef common = JsonRef(document)["Common"];
    // Page tops carry no logo for this region, so its file is not looked at.
    if (common["Version_region"].text() == "TAMSORI") return std::nullopt;
    const DrawingFile logo = open_drawing_path(cfg.qnw_image_path);
    if (logo.ok()) return std::nullopt;
    return "the logo " + shown_path(cfg.qnw_image_path) + " cannot be placed (" + logo.problem +
           "); the report is written without it";
}

}  // namespace hvac::report
