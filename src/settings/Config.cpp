/*
 * Keeps the state shared by a whole run in the global cfg: the output workbook with its cell
 * styles, the progress total and the run's switches. Opening a workbook drops the cached style
 * variants and creates the base styles; wrapped and top-aligned variants are then made on demand
 * and reused. Qstep turns counted steps into a total and puts it in the queue, which done
 * finishes. reset brings the object back to its starting state, and the scale functions at the end
 * fit drawings to their page boxes.
 */
#include "settings/Config.h"

#include <algorithm>

#include "io/util/Error.h"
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

// The test suite turns the layout checker on for every run it makes.
bool layout_check_from_environment() {
    const auto env = platform::environment("HVAC_LAYOUT_CHECK");
    // Exactly "1" turns the check on; other values, such as "true", leave it off.
    return env && *env == "1";
}

// Takes the smaller ratio so that both sides fit, then narrows the horizontal scale by 1.17. A
// 1000 by 2090 image in a 557 by 806 box gives min(0.557, 0.386), so the result is about {0.330,
// 0.386}. Both sizes must be above zero, and small images are enlarged.
ImageScale fit_scale(std::pair<double, double> size, double box_w, double box_h) {
    double s = std::min(box_w / size.first, box_h / size.second);
    return {s / 1.17, s};
}
}  // namespace

Settings::Settings()
    : Que(std::make_shared<ProgressQueue>()),
      sheet_protection_password(password_from_environment()),
      layout_check(layout_check_from_environment()) {}

// Members are reset one by one, so a new field in Settings needs its own line here.
void Settings::reset() {
    // Members are moved out of a fresh record so that the styles and the
    // workbook that owns them go together.
    Settings fresh;
    static_cast<TemplateWorkbook&>(*this) = std::move(static_cast<TemplateWorkbook&>(fresh));
    static_cast<PriceCatalogue&>(*this) = std::move(static_cast<PriceCatalogue&>(fresh));
    static_cast<StyleCatalogue&>(*this) = static_cast<const StyleCatalogue&>(fresh);
    output = std::move(fresh.output);
    wrap_variants.clear();
    top_variants.clear();
    sized_wrap_variants.clear();
    // The queue is replaced, not emptied: a holder of the old shared pointer keeps the old queue
    // and sees no later progress.
    Que = std::move(fresh.Que);
    curStep = 0;
    step_kind = {};
    step_count = 0;
    step_base = 0;
    common_data = ojson();
    DEBUG = false;
    dry_run = false;
    drawing_bands.clear();
    sheet_protection_password = std::move(fresh.sheet_protection_password);
    layout_check = fresh.layout_check;
    missing_drawings.clear();
    unbroken_pages.clear();
    logo_placeable = true;
}

// Recomputes the total from a base and a count instead of adding fractions, so rounding errors do
// not build up. The exact comparison works because curStep was stored from the same expression;
// any difference means it was set elsewhere.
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

// With share 10 and parts 3, three steps give 30 / 3 = 10. parts must not be zero.
double Settings::step_value() const {
    return step_kind.share * static_cast<double>(step_count) /
           static_cast<double>(step_kind.parts);
}

void Settings::load_unit_cost_template(const std::string& path, double next_progress) {
    read_unit_prices(path, next_progress, [this](double value) { put(value); });
}

// Null and styles that already wrap without shrinking come back unchanged. New variants belong to
// the output workbook, so the pointers must not be used after it is replaced.
const io::Format* Settings::wrapped(const io::Format* style) {
    if (!style || (style->look().wrap && !style->look().shrink)) return style;
    if (auto found = wrap_variants.find(style); found != wrap_variants.end()) return found->second;
    if (!output) throw Error("cannot create a cell style: no output workbook");
    io::FormatSpec look = style->look();
    look.wrap = true;
    look.shrink = false;
    const io::Format* variant = output->add_format(look);
    wrap_variants.emplace(style, variant);
    return variant;
}

const io::Format* Settings::wrapped(const io::Format* style, double font_size) {
    const io::Format* wrapping = wrapped(style);
    if (!wrapping) return wrapping;
    // Keyed by the wrapping variant, so a style and its wrapped form share one entry per size.
    const auto key = std::make_pair(wrapping, font_size);
    if (auto found = sized_wrap_variants.find(key); found != sized_wrap_variants.end())
        return found->second;
    io::FormatSpec look = wrapping->look();
    look.font_size = font_size;
    const io::Format* variant = output->add_format(look);
    sized_wrap_variants.emplace(key, variant);
    return variant;
}

const io::Format* Settings::top_aligned(const io::Format* style) {
    if (!style || style->look().valign == io::VAlign::Top) return style;
    if (auto found = top_variants.find(style); found != top_variants.end()) return found->second;
    if (!output) throw Error("cannot create a cell style: no output workbook");
    io::FormatSpec look = style->look();
    look.valign = io::VAlign::Top;
    const io::Format* variant = output->add_format(look);
    top_variants.emplace(style, variant);
    return variant;
}

void Settings::get_output_workbook(const std::string& filename) {
    // The keys are addresses of the old workbook's formats; a new format could reuse one and pick
    // up a stale variant.
    wrap_variants.clear();
    top_variants.clear();
    sized_wrap_variants.clear();
    output = std::make_unique<io::Workbook>(filename);
    set_workbook_style();
}

// Reads currency now, so it has to be set before the workbook is opened.
void Settings::set_workbook_style() {
    if (!output) throw Error("cannot create the cell styles: no output workbook");
    create_styles(*output, currency);
}

void Settings::put(double value, std::string text) { Que->put(value, std::move(text)); }

void Settings::done() { Que->finish(); }

ImageScale VeltoZ_img_scale(std::pair<double, double> img_size) { return fit_scale(img_size, 557, 806); }
ImageScale Multi_img_scale(std::pair<double, double> img_size) { return fit_scale(img_size, 557, 786); }
ImageScale ACS_img_scale(std::pair<double, double> img_size) { return fit_scale(img_size, 556, 750); }
// The two DOAS scales are fixed and ignore the image size.
ImageScale DOAS_fan_img_scale(std::pair<double, double>) { return {0.9, 0.9}; }
ImageScale DOAS_recovery_img_scale(std::pair<double, double>) { return {0.74, 0.86}; }

}  // namespace hvac
