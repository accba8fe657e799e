#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/util/Json.h"
#include "report/framework/Table.h"

// Building blocks of the cost estimates shared by the standard estimate, the
// project estimate and the family sheets' own estimates.
namespace hvac::report {

class Chapter;

// The head range of every cost table on the cost template sheet.
inline constexpr const char* kCostHead = "C9:AM9";

enum class CostForm { Equipment, Pipe, Refrigerant };

// Column keys of a cost table: name, amount, unit price, total price.
const std::vector<std::string>& cost_keys(CostForm form);

// The texts of the cost chapters (the Common key CostString).
JsonRef cost_strings();
// Entry n (counted from 1) of a list of CostString as text.
std::string cost_entry(std::string_view list_key, std::size_t n);
// A CostString list as texts.
HeadTexts cost_texts(std::string_view list_key);

// A cost table over `records` (absent: no rows) with the heads and totals of
// its form, its head range `head` on the chapter's template sheet, and prices
// looked up in the price kind `unit_cost_type` (none: the records' own prices).
// `record_paths` names where each record came from (TableOptions).
Table make_cost_table(const std::string& title, CostForm form, std::optional<JsonRef> records,
                      int numMinRow, std::optional<std::string> unit_cost_type,
                      const std::string& head = kCostHead,
                      std::vector<std::string> record_paths = {});

// The pipe records with every Length as a number rounded to one decimal, as
// the tables print it (NumberForm::OneDecimal).
ojson pipe_lengths_rounded(const JsonRef& records);
// The same for the member `key` of every record; a value that is not a number
// fails naming its path and "the <what> is not a number". Null gives no rows.
ojson one_decimal_numbers(const JsonRef& records, std::string_view key, std::string_view what);

// "=SUM(P10:W15)+SUM(P54:W60)": one SUM term per run of consecutive rows over
// the columns first_col..last_col; the empty text when there are no rows.
std::string run_formula(const std::vector<int>& rows, int first_col, int last_col);

// The progress steps of one family or system cost estimate: one per table.
int cost_estimate_steps();

// The total line of an estimate, on the chapter's current row: first the
// currency cells unless `currency_line` is off (the chapter moves two rows
// down, the page-total formula starts afresh); its label and the formula adding
// every subtotal row once all tables are written.
int start_cost_total_line(Chapter& chapter, bool currency_line = true);
void finish_cost_total_line(Chapter& chapter, int row);

}  // namespace hvac::report
