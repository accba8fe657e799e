#include "report/assembly/WriteReport.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/util/Problems.h"
#include "report/assembly/ReportInputs.h"
#include "report/assembly/SheetFactories.h"
#include "report/assembly/SheetSelection.h"
#include "report/framework/Drawing.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"
#include "platform/Desktop.h"
#include "settings/MissingPrices.h"
#include "platform/Files.h"

namespace hvac::WriteReport {

namespace {

using namespace hvac::report;
namespace fs = std::filesystem;

// The fixed progress value after the unit prices; their loading stays below it.
constexpr double kPricesLoaded = 11;

struct SelectedSheet {
    const SheetChoice* choice;
    io::Worksheet* worksheet;
    const io::ReadSheet* template_sheet;
    std::unique_ptr<Sheet> sheet;
};

class ReportRun {
  public:
    explicit ReportRun(std::string path) : json_path_(std::move(path)) {}
    void run();

  private:
    bool load_document();
    void read_document();
    void prepare_output();
    void select_sheets();
    void write_sheets();
    void write_one(SelectedSheet& entry, int& next_page);
    std::string information_text() const;
    void close_workbook();
    void fail(const std::exception& e, const std::string* permission_file);

    std::string json_path_;
    ojson document_;
    ReportInputs inputs_;
    std::vector<SelectedSheet> selected_;
    int progress_count_ = 0;
};

void ReportRun::run() {
    // The time the user takes to close a box is not the run's.
    const desktop::WorkClock clock;
    try {
        if (!load_document()) return;
        // Everything refused before the work; its messages name the document.
        Problems first(Problems::Mode::StopAtFirst);
        inputs_ = check_report_inputs(document_, json_path_, first);
        try {
            read_document();
            prepare_output();
            select_sheets();
            write_sheets();
        } catch (const Error& e) {
            // Document faults name the document as well as the place inside it.
            throw Error(file_name_of(json_path_) + ": " + e.what());
        } catch (const std::exception& e) {
            // A library's own text never stands alone.
            throw Error(file_name_of(json_path_) + ": " + e.what());
        }
        if (cfg.dry_run) {
            cfg.output->check_before_write();
            cfg.done();
            return;
        }
        close_workbook();
        // Built after the close: nothing in it can cost the written workbook.
        const std::string info = information_text();
        if (!info.empty()) desktop::show_info("Info", info);
        cfg.put(99.9);
        std::cout << "Elapsed time: " << clock.elapsed().count() << " s\n";
        if (cfg.DEBUG) desktop::open_with_default_app(inputs_.output_path);
        cfg.done();
    } catch (const FileError& e) {
        // Decided on the error of the failed write itself: a file open in
        // another program, or a file or folder the user may not write.
        fail(e, e.refused_by_permission() ? &e.path() : nullptr);
    } catch (const std::exception& e) {
        fail(e, nullptr);
    }
}

bool ReportRun::load_document() {
    // The document is read and named first: a missing or foreign document is
    // not blamed on a template missing beside it.
    std::error_code ec;
    if (!fs::exists(platform::fs_path(json_path_), ec)) {
        cfg.put(-1, "Failed to load data file to print.\n" + json_path_ + ": no such file");
        return false;
    }
    // Its own messages name the document already.
    document_ = load_command_document(json_path_, DocumentKind::Report);
    set_document_folder(parent_folder(json_path_));
    std::cout << "Report Json file loaded.\n";
    return true;
}

void ReportRun::read_document() {
    JsonRef doc(document_);
    cfg.common_data = doc["Common"].raw();
    std::cout << "output file: " << inputs_.output_path << '\n';
    if (inputs_.unit_cost) {
        cfg.is_unit_cost = true;
        with_member("UnitCostTemplate", [&] {
            cfg.load_unit_cost_template(inputs_.unit_cost_template, kPricesLoaded);
        });
    }
    cfg.put(kPricesLoaded);
    // Reported, but the report is still written, without the logo.
    if (auto logo = missing_logo(document_)) {
        cfg.logo_placeable = false;
        cfg.put(-1, *logo);
    }
    if (version_region() == "EU") cfg.currency = "€";
}

void ReportRun::prepare_output() {
    cfg.put(12);
    std::cout << "Load Excel file...\n";
    cfg.get_output_workbook(inputs_.output_path);
    std::error_code ec;
    // `check` makes nothing; it has found that the folder can be made.
    if (!cfg.dry_run && !fs::is_directory(platform::fs_path(inputs_.project_path), ec)) {
        fs::create_directories(platform::fs_path(inputs_.project_path), ec);
        if (ec)
            throw Error("Common.ProjectPath: cannot create the output folder \"" +
                        shown_path(absolute_path(inputs_.project_path)) + "\": " + ec.message());
    }
    cfg.put(13);
}

void ReportRun::select_sheets() {
    JsonRef doc(document_);
    for (const SheetChoice& choice : sheet_choices()) {
        if (!is_selected(choice, doc)) continue;
        SheetFactory factory = find_sheet_factory(choice.tSheet);
        if (!factory)
            throw Error("no writer is registered for the \"" + choice.output_name + "\" sheet");
        io::Worksheet& worksheet = cfg.output->add_worksheet(choice.output_name);
        const io::ReadSheet& template_sheet =
            cfg.template_book->sheet_by_name(choice.template_sheet);
        SelectedSheet entry{&choice, &worksheet, &template_sheet, nullptr};
        if (choice.tab != 1) {
            entry.sheet =
                factory(&template_sheet, worksheet, sheet_data(choice, doc), choice.tSheet);
            progress_count_ += entry.sheet->GetProgressCount();
        }
        selected_.push_back(std::move(entry));
    }
}

void ReportRun::write_one(SelectedSheet& entry, int& next_page) {
    Sheet& sheet = *entry.sheet;
    sheet.total_page = next_page;
    next_page = sheet.Write_chapters();
    sheet.set_width_height();
    sheet.set_page_breaks();
    // Into the package before the next sheet is laid out: the run holds one
    // sheet's cells at a time. Its formulas refer to its own cells only.
    cfg.output->finish_sheet(*entry.worksheet);
}

void ReportRun::write_sheets() {
    // The sheets share 84 points, counted in whole steps.
    const ProgressStep step(84, progress_count_ == 0 ? 1 : progress_count_);
    cfg.put(14);
    std::cout << "Write Report...\n";
    int next_page = 1;
    JsonRef doc(document_);
    auto find_tab = [&](int tab) -> SelectedSheet* {
        for (auto& entry : selected_) {
            if (entry.choice->tab == tab) return &entry;
        }
        return nullptr;
    };
    if (SelectedSheet* proposal = find_tab(1)) {
        proposal->sheet = find_sheet_factory("Proposal")(
            proposal->template_sheet, *proposal->worksheet, doc["Proposal"], "Proposal");
        write_one(*proposal, next_page);
    }
    cfg.put(15);
    for (int tab : writing_order()) {
        SelectedSheet* entry = find_tab(tab);
        if (!entry || tab == 1) continue;
        entry->sheet->sStep = step;
        write_one(*entry, next_page);
    }
}

std::string ReportRun::information_text() const {
    return missing_price_information([] { return common()["CostString"]; }) +
           missing_drawings_information() + unbroken_pages_information();
}

void ReportRun::close_workbook() {
    cfg.output->close();
}

void ReportRun::fail(const std::exception& e, const std::string* permission_file) {
    // The front end prints the failure on the console once, beside its box.
    if (!cfg.DEBUG && permission_file) {
        desktop::show_warning("Permision Error",
                              "Please close file: \n\"" + *permission_file + "\"");
    }
    cfg.put(-1, e.what());
}

}  // namespace

void Report_Main(const std::string& JsonPath) {
    ReportRun(JsonPath).run();
}

}  // namespace hvac::WriteReport
