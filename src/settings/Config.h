#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "io/image/Bands.h"
#include "io/util/Json.h"
#include "io/util/ReadBook.h"
#include "io/workbook/Workbook.h"
#include "settings/ProgressQueue.h"
#include "settings/StyleNames.h"

namespace hvac {

// A lookup key of the price catalogue: a model sheet's column A as read, text
// or number.
using PriceKey = std::variant<double, std::string>;
// (unit price, discounted price), both multiplied by the exchange rate.
using PricePair = std::pair<double, double>;
using PriceTable = std::map<PriceKey, PricePair>;

std::string price_key_text(const PriceKey& key);

// The report's template workbook and logo, beside the report document.
inline constexpr const char* kReportTemplateFile = "ORVO_HVAC.xls";
inline constexpr const char* kReportLogoFile = "report_qnw.bmp";

// The process-wide settings record. One instance, `cfg`; only the worker uses
// it once the command runs, except `Que`, which the window drains.
struct Settings {
    Settings();

    std::string template_path;
    std::string qnw_image_path;
    std::unique_ptr<io::ReadBook> template_book;  // the template workbook
    std::unique_ptr<io::Workbook> output;
    const std::vector<io::XFRecord>* xf_list = nullptr;
    const std::vector<io::FontRecord>* font_list = nullptr;

    double img_scale = 0.55;
    double ERV_img_scale = 0.24;
    int first_data_row = 7;
    int first_data_col = 2;
    int proposal_page_cols = 46;
    int proposal_page_rows = 44;
    int veltoz_page_cols = 41;
    int veltoz_page_rows = 44;
    int summary_bottom_blank_row = 1;

    std::shared_ptr<ProgressQueue> Que;
    double curStep = 0;
    // Steps of one kind made since the kind last changed, and the total they
    // started from; curStep is computed from them.
    ProgressStep step_kind;
    long long step_count = 0;
    double step_base = 0;
    ojson common_data;
    bool DEBUG = false;
    // Set by `check`: a command does all its work but writes no file.
    bool dry_run = false;
    const io::ReadSheet* Cost_rscSheet = nullptr;
    bool is_unit_cost = false;
    double exchange_rate = 1;
    std::map<std::string, PriceTable> unit_cost_sheets;
    std::vector<PriceKey> missing_price_list;
    // Membership beside missing_price_list, which keeps the order of first sight.
    std::set<PriceKey> missing_price_seen;
    std::vector<std::string> missing_sheet_list;
    std::string currency = "$";
    // Drawings cut into bands during this run, so that each is decoded once.
    io::BandCache drawing_bands;
    // Overridden by the environment variable HVAC_SHEET_PASSWORD; never printed.
    std::string sheet_protection_password;

#define HVAC_DECLARE_STYLE(name) const io::Format* name = nullptr;
    HVAC_STYLE_NAMES(HVAC_DECLARE_STYLE)
#undef HVAC_DECLARE_STYLE

    // Opens "<source_path>ORVO_HVAC.xls" (source_path ends with its separator).
    void load_template(const std::string& source_path);
    // Reads the unit price workbook (.xls or .xlsx) into unit_cost_sheets,
    // currency, exchange_rate and missing_sheet_list; all or nothing. Its
    // progress values rise 1, 2, 2, 3, ... and stay below `next_progress`, the
    // value the caller puts next.
    void load_unit_cost_template(const std::string& path, double next_progress = 11);
    // Adds `count` steps of `var` to curStep and puts (curStep, "") on Que.
    void Qstep(ProgressStep var, long long count = 1);
    // The steps counted since step_base, as a share of the bar.
    double step_value() const;
    // Appends `key` to missing_price_list unless it is listed; true when appended.
    bool add_missing_price(const PriceKey& key);
    bool is_missing_price_listed(const PriceKey& key);
    // Puts a fixed progress value on Que without moving curStep; values from
    // 100 up are held below 100.
    void put(double value, std::string text = {});
    // Puts 100 on Que: only once the output is written and closed.
    void done();
    // Creates `output` for `filename` with the whole style catalogue on it.
    void get_output_workbook(const std::string& filename);
    void set_workbook_style();
    // `base` with the number format of `form` (General: `base` itself); an
    // Error when the catalogue has no such variant of `base`.
    const io::Format* number_style(const io::Format* base, NumberForm form) const;
    // The catalogue format of that name; an unknown name is an Error.
    const io::Format* style_by_name(const std::string& name) const;

    // Back to the defaults, with a fresh queue; for tests, which run many
    // commands in one process.
    void reset();
};

extern Settings cfg;

using ImageScale = std::pair<double, double>;  // (horizontal, vertical)
ImageScale VeltoZ_img_scale(std::pair<double, double> img_size);
ImageScale Multi_img_scale(std::pair<double, double> img_size);
ImageScale ACS_img_scale(std::pair<double, double> img_size);
ImageScale DOAS_fan_img_scale(std::pair<double, double> img_size);
ImageScale DOAS_recovery_img_scale(std::pair<double, double> img_size);

}  // namespace hvac
