/*
 * Turns one equipment document into a workbook of schedule sheets. SchedulePlan reads the families
 * into an ordered list of jobs; it is built once to check the document against the template and
 * again to write the sheets. The checks load the template into the shared cfg and the writers read
 * it from there, so check_schedule_inputs has to run before write_schedules. Each job then gets
 * its own writer and worksheet, and the sheet is finished before the next one begins. Errors
 * travel up as exceptions to main, which reports them through cfg.put.
 */
#include "exports/equipment_schedule/EquipmentList.h"
#include "exports/equipment_schedule/FamilySchedules.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "exports/equipment_schedule/ScheduleLayout.h"
#include "io/util/Error.h"
#include "io/util/Json.h"
#include "io/util/Paths.h"
#include "io/util/Problems.h"
#include "io/xls/XlsReader.h"
#include "settings/Config.h"
#include "platform/Desktop.h"

namespace hvac::EquipmentList {

namespace {

using namespace equipment_sheets;

// Chooses the writer class in make_writer and the layouts in layouts_of; a new kind needs a case
// in both, or they throw.
enum class WriterKind { VeltoZ, SplitDOAS, Multi, Single, ERV };

// One output sheet to write: its name, its writer, the family's value and the
// tables whose rows it writes (they make up the progress budget).
struct SheetJob {
    std::string name;
    WriterKind writer;
    // The family object where the layout names a table member, or the table itself where the
    // layout's table is null.
    JsonRef data;
    std::vector<JsonRef> tables;
};

// The sheets of a document in the order in which they are added.
class SchedulePlan {
  public:
    // The calls set the sheet order, except that a DOASTable under STD_AHU joins a split DOAS
    // sheet begun earlier. A document with VeltoZ.IDUTable, VeltoZ.DOASTable and ERV gives "Velto
    // Z Indoor Unit", "Split DOAS", "ERV".
    explicit SchedulePlan(const JsonRef& root) {
        add_vrf_family(root, "VeltoZ");
        if (auto split = root.get("SplitDOAS")) add_split_doas(*split);
        add_multi_family(root);
        add_list_family(root, "Single", kSingle, WriterKind::Single);
        add_list_family(root, "ERV", kERV, WriterKind::ERV);
        add_vrf_family(root, "STD_AHU");
    }

    const std::vector<SheetJob>& jobs() const { return jobs_; }
    bool needs_region() const { return needs_region_; }

    // A null table counts as no rows, while another value that isn't a list is a fault.
    // write_schedules calls this before it opens the output workbook, so such a fault stops the
    // run early.
    std::size_t row_count() const {
        std::size_t rows = 0;
        for (const SheetJob& job : jobs_) {
            for (const JsonRef& table : job.tables) {
                if (table.is_null()) continue;
                if (!table.is_array()) {
                    table.fail(fmt::format("expected a list of rows, found {}",
                                           json_kind_name(table.raw())));
                }
                rows += table.size();
            }
        }
        return rows;
    }

  private:
    // Missing and null both mean that the document has no such family; a value of another kind is
    // a fault at its own place.
    static std::optional<JsonRef> family_object(const JsonRef& root, const char* key) {
        std::optional<JsonRef> family = root.get(key);
        if (!family || family->is_null()) return std::nullopt;
        if (!family->is_object()) {
            family->fail(
                fmt::format("expected an object, found {}", json_kind_name(family->raw())));
        }
        return family;
    }

    void add_vrf_family(const JsonRef& root, const char* key) {
        std::optional<JsonRef> family = family_object(root, key);
        if (!family) return;
        const std::pair<const char*, const char*> tables[] = {
            {"IDUTable", kVeltoZIndoor},
            {"DOASTable", kSplitDOAS},
            {"ODUAirTable", kVeltoZOutdoorAir},
            {"ODUWaterTable", kVeltoZOutdoorWater},
            {"HRUnitTable", kHRBox}};
        for (const auto& [table_key, sheet] : tables) {
            std::optional<JsonRef> table = family->get(table_key);
            if (!table || table->is_null()) continue;
            // The view makes this compare the text; == on two plain char pointers would compare
            // addresses.
            if (std::string_view(sheet) == kSplitDOAS) {
                add_split_doas(*table);
            } else {
                jobs_.push_back({sheet, WriterKind::VeltoZ, *family, {*table}});
            }
            // Set per table found, so a family whose tables are all missing or null doesn't make
            // REGION required.
            needs_region_ = true;
        }
    }

    // Every split DOAS table goes to the one "Split DOAS" sheet, which stands
    // where the first of them is met.
    void add_split_doas(const JsonRef& table) {
        needs_region_ = true;
        // With 3 rows in VeltoZ.DOASTable and 2 in SplitDOAS, the first call makes the job and the
        // second only appends its table, so one sheet takes all 5 rows.
        for (SheetJob& job : jobs_) {
            if (job.writer == WriterKind::SplitDOAS) {
                job.tables.push_back(table);
                return;
            }
        }
        jobs_.push_back({kSplitDOAS, WriterKind::SplitDOAS, table, {table}});
    }

    void add_multi_family(const JsonRef& root) {
        std::optional<JsonRef> family = family_object(root, "Multi");
        if (!family) return;
        // Unlike in the VRF families, a table that is present but null still makes a job here.
        if (auto idu = family->get("IDUTable")) {
            jobs_.push_back({kMultiIndoor, WriterKind::Multi, *family, {*idu}});
        }
        if (auto odu = family->get("ODUTable")) {
            jobs_.push_back({kMultiOutdoor, WriterKind::Multi, *family, {*odu}});
        }
    }

    void add_list_family(const JsonRef& root, const char* key, const char* sheet,
                         WriterKind writer) {
        if (auto table = root.get(key)) jobs_.push_back({sheet, writer, *table, {*table}});
    }

    std::vector<SheetJob> jobs_;
    bool needs_region_ = false;
};

// Only the VRF and split DOAS writers are given the region. The layouts of the other families are
// marked RegionFit::Any, so their heads are found without it.
std::unique_ptr<EquipmentListSheet> make_writer(const SheetJob& job,
                                                const io::ReadSheet& template_sheet,
                                                io::Worksheet& sheet, const JsonRef& strings,
                                                double step,
                                                const std::optional<std::string>& region) {
    switch (job.writer) {
        case WriterKind::VeltoZ:
            return std::make_unique<VeltoZEquipmentList>(template_sheet, sheet, job.name, job.data,
                                                         strings, step, region);
        case WriterKind::SplitDOAS: {
            auto writer = std::make_unique<SplitDOASEquipmentList>(template_sheet, sheet, job.name,
                                                                   job.data, strings, step, region);
            // Starts at 1 because table 0 is job.data, which the constructor has already been
            // given; from 0 it would be written twice.
            for (std::size_t i = 1; i < job.tables.size(); ++i) writer->add_table(job.tables[i]);
            return writer;
        }
        case WriterKind::Multi:
            return std::make_unique<MultiEquipmentList>(template_sheet, sheet, job.name, job.data,
                                                        strings, step);
        case WriterKind::Single:
            return std::make_unique<SingleEquipmentList>(template_sheet, sheet, job.name, job.data,
                                                         strings, step);
        case WriterKind::ERV:
            return std::make_unique<ERVEquipmentList>(template_sheet, sheet, job.name, job.data,
                                                      strings, step);
    }
    throw Error("unknown equipment schedule writer");
}

void write_sheet(const SheetJob& job, const JsonRef& strings, double step,
                 const std::optional<std::string>& region, const std::string& paper_region) {
    std::printf("\t%s\n", job.name.c_str());
    io::Worksheet* sheet = nullptr;
    try {
        // Looked up before the output sheet is added, so a name the template lacks fails without
        // adding a sheet.
        const io::ReadSheet& template_sheet = cfg.template_book->sheet_by_name(job.name);
        sheet = &cfg.output->add_worksheet(job.name);
        auto writer = make_writer(job, template_sheet, *sheet, strings, step, region);
        writer->paper_region = paper_region;
        writer->write();
    } catch (const Error& e) {
        // Throwing again also means that the sheet pointer is set whenever the code after the try
        // block runs.
        throw Error(fmt::format("sheet \"{}\": {}", job.name, e.what()));
    }
    // Into the package before the next sheet: one sheet's cells at a time.
    cfg.output->finish_sheet(*sheet);
}

void load_template(const std::string& template_path) {
    // Both lists come from the book just read, so they have to be set again whenever the book is
    // replaced, or they would still refer to the old one.
    cfg.template_book = io::read_xls(template_path);
    cfg.xf_list = &cfg.template_book->xf_list();
    cfg.font_list = &cfg.template_book->font_list();
}

// Has to pair each kind with the same class as make_writer, so that the head checked against the
// template is the one written later.
const ScheduleLayouts& layouts_of(WriterKind writer) {
    switch (writer) {
        case WriterKind::VeltoZ:
            return VeltoZEquipmentList::layouts();
        case WriterKind::SplitDOAS:
            return SplitDOASEquipmentList::layouts();
        case WriterKind::Multi:
            return MultiEquipmentList::layouts();
        case WriterKind::Single:
            return SingleEquipmentList::layouts();
        case WriterKind::ERV:
            return ERVEquipmentList::layouts();
    }
    throw Error("unknown equipment schedule writer");
}

std::optional<std::string> region_of(const JsonRef& root, const SchedulePlan& plan) {
    if (!plan.needs_region()) return std::nullopt;
    return root["REGION"].str();
}

// Every sheet the document asks for is in the template, with a head of one
// cell per head text.
void check_template_sheets(const JsonRef& root, const std::string& file, Problems& problems) {
    std::optional<SchedulePlan> plan;
    std::optional<std::string> region;
    if (!problems.check(file, [&] {
            plan.emplace(root);
            region = region_of(root, *plan);
        }))
        return;
    for (const SheetJob& job : plan->jobs()) {
        // Each sheet is a check of its own, so one bad sheet need not hide the next unless
        // problems stops at the first.
        problems.check(file, [&] {
            try {
                const io::ReadSheet& sheet = cfg.template_book->sheet_by_name(job.name);
                const ScheduleLayout& head = layouts_of(job.writer).find(job.name, region);
                check_head_fits(sheet, head.head_range, head.head_keys.size(), region);
            } catch (const Error& e) {
                // The fault lies in the template, so it is charged to the member that names the
                // template.
                throw MemberError("TemplatePath", e.what());
            }
        });
    }
}

}  // namespace

ScheduleInputs check_schedule_inputs(const ojson& document, const std::string& path,
                                     Problems& problems) {
    ScheduleInputs in;
    const JsonRef root(document);
    const std::string folder = parent_folder(path);
    check_path_members(document, DocumentKind::Equipment, path, problems);
    // The two paths are resolved in separate checks, and the flags keep the later steps from
    // relying on a path that could not be read.
    const bool have_output =
        problems.check(path, [&] { in.output_path = path_member(root["FilePath"], folder); });
    const bool have_template =
        problems.check(path, [&] { in.template_path = path_member(root["TemplatePath"], folder); });
    if (have_output) {
        problems.check(path, [&] {
            check_output_is_no_input({"FilePath", in.output_path},
                                     {{"the document", path}, {"TemplatePath", in.template_path}});
        });
        problems.check(path, [&] { check_output_folder({"FilePath", in.output_path}); });
    }
    // The sheets can only be compared once the template is in cfg, so a failed load skips them.
    if (have_template &&
        problems.check(path, [&] { with_member("TemplatePath", [&] { load_template(in.template_path); }); })) {
        check_template_sheets(root, path, problems);
    }
    return in;
}

namespace {

// Everything after the document is read and checked; throws on the first fault.
void write_schedules(const ojson& document, const ScheduleInputs& in) {
    const JsonRef root(document);
    std::printf("output path : %s\ntemplate path : %s\n", in.output_path.c_str(),
                in.template_path.c_str());

    const JsonRef strings = root["String"];
    if (!strings.is_object()) {
        strings.fail(fmt::format("expected an object, found {}", json_kind_name(strings.raw())));
    }
    strings["RoomLoad"].str();  // the unit system of every schedule
    const SchedulePlan plan(root);
    const std::optional<std::string> region = region_of(root, plan);
    // Without a VRF family the region is optional; it still picks the paper.
    std::string paper_region;
    // A REGION that isn't a string is passed over here, leaving paper_region empty; where a sheet
    // needs the region, region_of has already read it.
    if (auto given = root.get("REGION"); given && given->is_string()) paper_region = given->str();
    const std::size_t rows = plan.row_count();
    // Every row is worth an equal share of 100: 40 rows give a step of 2.5. With no rows the
    // divisor becomes 1, which avoids a division by zero.
    const double step = 100.0 / static_cast<double>(rows == 0 ? 1 : rows);

    cfg.get_output_workbook(in.output_path);
    cfg.output->set_strings_to_numbers(true);
    for (const SheetJob& job : plan.jobs()) write_sheet(job, strings, step, region, paper_region);
    // `check` goes this far and writes nothing.
    if (cfg.dry_run) {
        cfg.output->check_before_write();
    } else {
        cfg.output->close();
    }
}

}  // namespace

// Loading errors already name the file and the checks are given the path, so only errors from
// write_schedules get the file name added. Each failure reports -1 and returns, which leaves
// cfg.done() to complete runs.
void main(const std::string& path) {
    ojson document;
    try {
        // Its errors name the file.
        document = load_command_document(path, DocumentKind::Equipment);
    } catch (const std::exception& e) {
        cfg.put(-1, e.what());
        return;
    }
    std::printf("%s loaded.\n", path.c_str());
    try {
        Problems first(Problems::Mode::StopAtFirst);
        const ScheduleInputs inputs = check_schedule_inputs(document, path, first);
        try {
            write_schedules(document, inputs);
        } catch (const std::exception& e) {
            throw Error(fmt::format("{}: {}", file_name_of(path), e.what()));
        }
    } catch (const std::exception& e) {
        cfg.put(-1, e.what());
        return;
    }
    cfg.done();
    if (cfg.DEBUG && !cfg.dry_run) desktop::open_with_default_app(cfg.output->target_path());
}

}  // namespace hvac::EquipmentList
