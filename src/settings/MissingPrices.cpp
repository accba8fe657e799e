#include "settings/MissingPrices.h"

#include <vector>

#include "settings/Config.h"

namespace hvac {

namespace {
std::string join_names(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}
}  // namespace

std::string missing_price_information(const std::function<JsonRef()>& cost_string) {
    std::string text;
    if (!cfg.missing_sheet_list.empty()) {
        text += cost_string()["MissingSheetMsg"].text() + "\n - " +
                join_names(cfg.missing_sheet_list) + "\n\n";
    }
    std::vector<std::string> prices;
    for (const auto& key : cfg.missing_price_list) {
        if (std::string name = price_key_text(key); !name.empty()) prices.push_back(name);
    }
    if (!prices.empty())
        text += cost_string()["MissingPriceMsg"].text() + "\n - " + join_names(prices) + "\n\n";
    if (!text.empty()) text += cost_string()["ContactMsg"].text();
    return text;
}

}  // namespace hvac
