#include "report/assembly/ProjectCost.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "io/util/PyNum.h"
#include "report/framework/CostTable.h"
#include "report/framework/ReportData.h"
#include "settings/Config.h"

namespace hvac::report {

namespace {

const char* const kFamilyKeys[] = {"VeltoZ", "Multi",     "Single", "ERV", "TXV",
                                   "DOAS",   "SplitDOAS", "AHU",    "ACS", "STD_AHU"};
// BDU units are listed too: leaving out equipment that the family estimates
// price would make the project total too low.
const char* const kEquipmentKeys[] = {"ODU", "IDU",   "YBR",        "PIPE", "ACC",
                                      "REF", "Units", "Controller", "BDU"};

struct ProjectTable {
    const char* key;
    std::size_t title_entry;
    CostForm form;
    bool always;
    const char* unit_cost_type;
};

constexpr ProjectTable kProjectTables[] = {
    {"ODU", 1, CostForm::Equipment, true, "Unit"},
    {"IDU", 2, CostForm::Equipment, true, "Unit"},
    {"Units", 3, CostForm::Equipment, false, "Unit"},
    {"Controller", 7, CostForm::Equipment, false, "ACC&CONTROL"},
    {"ACC", 8, CostForm::Equipment, true, "ACC&CONTROL"},
    {"YBR", 4, CostForm::Equipment, true, "BRANCH"},
    {"BDU", 9, CostForm::Equipment, false, "BRANCH"},
    {"PIPE", 5, CostForm::Pipe, true, "PIPE"},
    {"REF", 6, CostForm::Refrigerant, false, "REFRIGERANT"},
};

using Gathered = std::vector<JsonRef>;

constexpr double kMaxQuantity = 1e12;

double number_of(const JsonRef& value, const char* what) {
    auto n = read_finite_number(value.raw());
    if (!n) value.fail(std::string("the ") + what + " is not a number");
    return *n;
}

// `sum` plus `amount`, read at `at`; a total past the largest number fails there.
double add_amount(double sum, double amount, const JsonRef& at, const char* what) {
    sum += amount;
    if (!std::isfinite(sum)) at.fail(std::string("the ") + what + " is out of range");
    return sum;
}

// The unit price a record gives itself, if any: it prices the record in the
// project estimate as in its family's, so records of one model with different
// prices of their own stay apart.
std::optional<double> own_price(const JsonRef& record) {
    auto price = record.get("UnitPrice");
    if (!price || price->is_null()) return std::nullopt;
    if (price->is_string() && price->str().empty()) return std::nullopt;
    return number_of(*price, "unit price");
}

// Groups the records by the value under `key` and their own unit price, in
// the order each is first met.
std::vector<Gathered> group_by(const Gathered& records, const char* key) {
    std::vector<Gathered> groups;
    std::map<ojson, std::size_t> index;
    for (const JsonRef& record : records) {
        const auto price = own_price(record);
        ojson group_key = ojson::array({record[key].raw(), price ? ojson(*price) : ojson()});
        auto [it, added] = index.try_emplace(std::move(group_key), groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(record);
    }
    return groups;
}

// `merged` with the group's own unit price, when its records give one.
ojson with_own_price(ojson merged, const Gathered& group) {
    if (auto price = own_price(group.front())) merged["UnitPrice"] = *price;
    return merged;
}

// Outdoor and indoor units: quantities (numbers) added up, the buyer's model
// name of the first record kept.
ojson merge_units(const Gathered& records) {
    ojson merged = ojson::array();
    for (const Gathered& group : group_by(records, "ModelName")) {
        double quantity = 0;
        for (const JsonRef& r : group) {
            const JsonRef q = r["Quantity"];
            quantity = add_amount(quantity, number_of(q, "quantity"), q, "quantity");
        }
        ojson record = {{"ModelName", group.front()["ModelName"].raw()}, {"Quantity", quantity}};
        if (auto buyer = group.front().get("BuyerModelName"))
            record["BuyerModelName"] = buyer->raw();
        merged.push_back(with_own_price(std::move(record), group));
    }
    return merged;
}

// Accessories and BDU units: records without a model name dropped, quantities
// read as whole numbers added up; a model met once keeps its quantity as given.
ojson merge_accessories(const Gathered& records) {
    Gathered named;
    for (const JsonRef& r : records) {
        const ojson& name = r["ModelName"].raw();
        if (!(name.is_string() && name.get<std::string>().empty())) named.push_back(r);
    }
    ojson merged = ojson::array();
    for (const Gathered& group : group_by(named, "ModelName")) {
        long long sum = 0;
        for (const JsonRef& r : group) {
            const JsonRef q = r["Quantity"];
            const double n = number_of(q, "quantity");
            // Whole units far beyond any project; the sum can never overflow.
            if (!(std::fabs(n) <= kMaxQuantity)) q.fail("the quantity is out of range");
            sum += truncate_toward_zero(n);
        }
        ojson quantity = group.size() > 1 ? ojson(sum) : group.front()["Quantity"].raw();
        merged.push_back(with_own_price(
            {{"ModelName", group.front()["ModelName"].raw()}, {"Quantity", quantity}}, group));
    }
    return merged;
}

// Pipes: lengths of one diameter added up; a diameter met once keeps its length.
ojson merge_pipes(const Gathered& records) {
    ojson merged = ojson::array();
    for (const Gathered& group : group_by(records, "Diameter")) {
        double sum = 0;
        for (const JsonRef& r : group) {
            const JsonRef length = r["Length"];
            sum = add_amount(sum, number_of(length, "pipe length"), length, "pipe length");
        }
        ojson length = group.size() > 1 ? ojson(sum) : group.front()["Length"].raw();
        merged.push_back(with_own_price(
            {{"Diameter", group.front()["Diameter"].raw()}, {"Length", length}}, group));
    }
    return merged;
}

// Refrigerants: amounts of one type added up and rounded to the two decimals
// the table prints.
ojson merge_refrigerants(const Gathered& records) {
    ojson merged = ojson::array();
    for (const Gathered& group : group_by(records, "RefType")) {
        double sum = 0;
        for (const JsonRef& r : group) {
            const JsonRef amount = r["AdditionalRef"];
            sum = add_amount(sum, number_of(amount, "refrigerant amount"), amount,
                             "refrigerant amount");
        }
        merged.push_back(with_own_price(
            {{"RefType", group.front()["RefType"].raw()}, {"AdditionalRef", py_round(sum, 2)}},
            group));
    }
    return merged;
}

ojson as_list(const Gathered& records) {
    ojson list = ojson::array();
    for (const JsonRef& r : records) list.push_back(r.raw());
    return list;
}

}  // namespace

SheetProjectCost::SheetProjectCost(const io::ReadSheet* rscSheet_, io::Worksheet& dstSheet_,
                                   std::optional<JsonRef> sheet_data, std::string tSheet_)
    : Sheet(rscSheet_, dstSheet_, std::move(sheet_data), std::move(tSheet_)) {}

int SheetProjectCost::GetProgressCount() const {
    return static_cast<int>(std::size(kProjectTables));
}

int SheetProjectCost::Write_chapters() {
    write_chapter("Project Cost Estimate", [&] {
        return ChapterProjectCost(page, data, cost_strings(), rscSheet, dstSheet,
                                  ChapterKind::CostEstimate, *this, sStep);
    });
    return finish_pages();
}

void ChapterProjectCost::gather_cost_data() {
    std::map<std::string, Gathered> gathered;
    for (const char* family : kFamilyKeys) {
        auto subtree = data->get(family);
        if (!subtree) continue;
        auto cost = subtree->get("Cost");
        // A family without costs has 0 (or nothing) here.
        if (!cost || !cost->is_object()) continue;
        for (const char* key : kEquipmentKeys) {
            if (std::string(family) == "ACS" && std::string(key) == "ACC") continue;
            auto records = cost->get(key);
            if (!records || records->is_null()) continue;
            records->for_each_element(
                [&](std::size_t, const JsonRef& record) { gathered[key].push_back(record); });
        }
    }
    CostData.clear();
    CostPaths.clear();
    for (const auto& [key, records] : gathered) {
        if (records.empty()) continue;
        if (key == "ODU" || key == "IDU") {
            CostData[key] = merge_units(records);
        } else if (key == "PIPE") {
            CostData[key] = merge_pipes(records);
        } else if (key == "ACC" || key == "BDU") {
            CostData[key] = merge_accessories(records);
        } else if (key == "REF") {
            CostData[key] = merge_refrigerants(records);
        } else {
            CostData[key] = as_list(records);
            for (const JsonRef& r : records) CostPaths[key].push_back(r.path());
        }
    }
    for (const char* key : {"ODU", "IDU", "PIPE", "ACC"}) CostData.try_emplace(key, ojson::array());
}

void ChapterProjectCost::Write() {
    title = cost_entry("PageTitle", 3);
    write_page_top();
    const int total_line = start_cost_total_line(*this);
    gather_cost_data();
    for (const ProjectTable& entry : kProjectTables) {
        auto it = CostData.find(entry.key);
        if (it != CostData.end() || entry.always) {
            std::optional<JsonRef> records;
            ojson lengths;
            if (it != CostData.end()) {
                records = JsonRef(it->second, std::string("ProjectCost.") + entry.key);
                if (entry.form == CostForm::Pipe) {
                    lengths = pipe_lengths_rounded(*records);
                    records = JsonRef(lengths, records->path());
                }
            }
            auto paths = CostPaths.find(entry.key);
            Table table = make_cost_table(
                cost_entry("TableTitle", entry.title_entry), entry.form, records, 1,
                entry.unit_cost_type, kCostHead,
                paths == CostPaths.end() ? std::vector<std::string>{} : paths->second);
            // Merged amounts show the two decimals they were rounded to.
            if (entry.form == CostForm::Refrigerant)
                table.number_forms["AdditionalRef"] = NumberForm::TwoDecimals;
            writeTableCost(std::move(table));
        }
        cfg.Qstep(cStep);
    }
    finish_cost_total_line(*this, total_line);
    turn_page();
}

}  // namespace hvac::report
