#include "settings/Config.h"

#include <algorithm>

#include "io/util/PyNum.h"
#include "platform/System.h"

namespace hvac {

Settings cfg;

namespace {
constexpr const char* kDefaultSheetPassword = "quorbexmingtal";

std::string password_from_environment() {
    auto env = platform::environment("HVAC_SHEET_PASSWORD");
    // An empty value is no password: treat it as unset rather than unprotect.
    return env && !env->empty() ? *env : kDefaultSheetPassword;
}

ImageScale fit_scale(std::pair<double, double> size, double box_w, double box_h) {
    double s = std::min(box_w / size.first, box_h / size.second);
    return {s / 1.17, s};
}
}  // namespace

std::string price_key_text(const PriceKey& key) {
    if (const auto* s = std::get_if<std::string>(&key)) return *s;
    double v = std::get<double>(key);
    if (v == static_cast<double>(static_cast<long long>(v)) && v > -1e15 && v < 1e15) {
        return std::to_string(static_cast<long long>(v));
    }
    return py_repr(v);
}

Settings::Settings() : Que(std::make_shared<ProgressQueue>()), sheet_protection_password(password_from_environment()) {}

void Settings::reset() {
    // Members are moved out of a fresh record so that the styles and the
    // workbook that owns them go together.
    Settings fresh;
    template_path = std::move(fresh.template_path);
    qnw_image_path = std::move(fresh.qnw_image_path);
    template_book = std::move(fresh.template_book);
    output = std::move(fresh.output);
    xf_list = nullptr;
    font_list = nullptr;
    Que = std::move(fresh.Que);
    curStep = 0;
    step_kind = {};
    step_count = 0;
    step_base = 0;
    common_data = ojson();
    DEBUG = false;
    dry_run = false;
    Cost_rscSheet = nullptr;
    is_unit_cost = false;
    drawing_bands.clear();
    exchange_rate = 1;
    unit_cost_sheets.clear();
    missing_price_list.clear();
    missing_price_seen.clear();
    missing_sheet_list.clear();
    currency = "$";
    sheet_protection_password = std::move(fresh.sheet_protection_password);
#define HVAC_RESET_STYLE(name) name = nullptr;
    HVAC_STYLE_NAMES(HVAC_RESET_STYLE)
#undef HVAC_RESET_STYLE
}

void Settings::Qstep(ProgressStep var, long long count) {
    // A new kind of step, or a total set from outside, starts a new count there.
    if (!(var == step_kind) || curStep != step_base + step_value()) {
        step_base = curStep;
        step_kind = var;
        step_count = 0;
    }
    step_count += count;
    curStep = step_base + step_value();
    Que->put(curStep);
}

double Settings::step_value() const {
    return step_kind.share * static_cast<double>(step_count) /
           static_cast<double>(step_kind.parts);
}

bool Settings::is_missing_price_listed(const PriceKey& key) {
    // The list may have been replaced as a whole; the set follows it then.
    if (missing_price_seen.size() != missing_price_list.size()) {
        missing_price_seen = std::set<PriceKey>(missing_price_list.begin(),
                                                missing_price_list.end());
    }
    return missing_price_seen.count(key) > 0;
}

bool Settings::add_missing_price(const PriceKey& key) {
    if (is_missing_price_listed(key)) return false;
    missing_price_list.push_back(key);
    missing_price_seen.insert(key);
    return true;
}

void Settings::put(double value, std::string text) { Que->put(value, std::move(text)); }

void Settings::done() { Que->finish(); }

ImageScale VeltoZ_img_scale(std::pair<double, double> img_size) { return fit_scale(img_size, 557, 806); }
ImageScale Multi_img_scale(std::pair<double, double> img_size) { return fit_scale(img_size, 557, 786); }
ImageScale ACS_img_scale(std::pair<double, double> img_size) { return fit_scale(img_size, 556, 750); }
ImageScale DOAS_fan_img_scale(std::pair<double, double>) { return {0.9, 0.9}; }
ImageScale DOAS_recovery_img_scale(std::pair<double, double>) { return {0.74, 0.86}; }

}  // namespace hvac
