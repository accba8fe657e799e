#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace hvac {

// A lookup key of the price catalogue: a model sheet's column A as read, text
// or number.
using PriceKey = std::variant<double, std::string>;
// (unit price, discounted price), both multiplied by the exchange rate.
using PricePair = std::pair<double, double>;
using PriceTable = std::map<PriceKey, PricePair>;

std::string price_key_text(const PriceKey& key);

// The prices of a run, read from the unit price workbook, and the models and
// price sheets that turned out to be missing; a part of the settings record.
struct PriceCatalogue {
    bool is_unit_cost = false;
    double exchange_rate = 1;
    std::map<std::string, PriceTable> unit_cost_sheets;
    std::vector<PriceKey> missing_price_list;
    // Membership beside missing_price_list, which keeps the order of first sight.
    std::set<PriceKey> missing_price_seen;
    std::vector<std::string> missing_sheet_list;
    std::string currency = "$";

    // Appends `key` to missing_price_list unless it is listed; true when appended.
    bool add_missing_price(const PriceKey& key);
    bool is_missing_price_listed(const PriceKey& key);

    // Reads the unit price workbook (.xls or .xlsx) into unit_cost_sheets,
    // currency, exchange_rate and missing_sheet_list; all or nothing. Gives
    // `progress` the values 1, 2, 2, 3, ..., which stay below `next_progress`,
    // the value the caller puts next.
    void read_unit_prices(const std::string& path, double next_progress,
                          const std::function<void(double)>& progress);
};

}  // namespace hvac
