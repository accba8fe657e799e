#include "settings/MissingPrices.h"

#include <optional>
#include <vector>

#include "io/util/Error.h"
#include "settings/Config.h"

namespace hvac {

namespace {
std::string join_names(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// One message text of CostString; nothing when CostString or the text is
// missing, so the box shows the bare list rather than the run failing after
// its workbook is written.
std::optional<std::string> message(const std::function<JsonRef()>& cost_string,
                                   const char* key) {
    try {
        const JsonRef texts = cost_string();
        if (!texts.is_object()) return std::nullopt;
        const auto value = texts.get(key);
        if (!value || !value->is_string()) return std::nullopt;
        return value->str();
    } catch (const Error&) {
        return std::nullopt;
    }
}

// The message (when there is one), a line break, " - " and the names.
std::string listed(const std::function<JsonRef()>& cost_string, const char* key,
                   const std::vector<std::string>& names) {
    const auto head = message(cost_string, key);
    return (head ? *head + "\n" : std::string()) + " - " + join_names(names) + "\n\n";
}
}  // namespace

std::string missing_price_information(const std::function<JsonRef()>& cost_string) {
    std::string text;
    if (!cfg.missing_sheet_list.empty())
        text += listed(cost_string, "MissingSheetMsg", cfg.missing_sheet_list);
    std::vector<std::string> prices;
    for (const auto& key : cfg.missing_price_list) {
        if (std::string name = price_key_text(key); !name.empty()) prices.push_back(name);
    }
    if (!prices.empty()) text += listed(cost_string, "MissingPriceMsg", prices);
    if (!text.empty()) {
        if (const auto contact = message(cost_string, "ContactMsg")) text += *contact;
    }
    return text;
}

}  // namespace hvac
