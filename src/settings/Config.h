#pragma once

#include <memory>
#include <string>
#include <utility>

#include "io/image/Bands.h"
#include "io/util/Json.h"
#include "io/workbook/Workbook.h"
#include "settings/ProgressQueue.h"
#include "settings/StyleCatalogue.h"
#include "settings/TemplateLoading.h"
#include "settings/UnitCost.h"

namespace hvac {

// The process-wide settings record. One instance, `cfg`; only the worker uses
// it once the command runs, except `Que`, which the window drains. The
// template, the prices and the cell styles are parts of it with homes of their
// own.
struct Settings : TemplateWorkbook, PriceCatalogue, StyleCatalogue {
    Settings();

    std::unique_ptr<io::Workbook> output;
    std::map<const io::Format*, const io::Format*> wrap_variants;  // of `output`
    std::map<const io::Format*, const io::Format*> top_variants;
    std::map<std::pair<const io::Format*, double>, const io::Format*> sized_wrap_variants;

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
    // Drawings cut into bands during this run, so that each is decoded once.
    io::BandCache drawing_bands;
    // Overridden by the environment variable HVAC_SHEET_PASSWORD; never printed.
    std::string sheet_protection_password;
    // Holds every report sheet to its page grid (io/workbook/LayoutCheck.h);
    // on when HVAC_LAYOUT_CHECK is 1, as the tests run.
    bool layout_check = false;
    // Drawings a report could not place, each "file (reason)", in the order met.
    std::vector<std::string> missing_drawings;
    // Report sheets with more pages than page breaks a sheet can carry, each
    // "sheet name" from "report page", in the order written.
    std::vector<std::pair<std::string, int>> unbroken_pages;
    // Off when the logo is missing or damaged: page tops then go without it.
    bool logo_placeable = true;

    // read_unit_prices with its progress put on Que.
    void load_unit_cost_template(const std::string& path, double next_progress = 11);
    // Adds `count` steps of `var` to curStep and puts (curStep, "") on Que.
    void Qstep(ProgressStep var, long long count = 1);
    // The steps counted since step_base, as a share of the bar.
    double step_value() const;
    // Puts a fixed progress value on Que without moving curStep; values from
    // 100 up are held below 100.
    void put(double value, std::string text = {});
    // Puts 100 on Que: only once the output is written and closed.
    void done();
    // Creates `output` for `filename` with the whole style catalogue on it.
    void get_output_workbook(const std::string& filename);
    void set_workbook_style();
    // The wrapping variant of a catalogue style: the same look with its text
    // wrapped instead of shrunk or left on one line; `style` when it wraps.
    const io::Format* wrapped(const io::Format* style);
    // The wrapping variant in a smaller font of `font_size` points.
    const io::Format* wrapped(const io::Format* style, double font_size);
    // The same look aligned to the top of its cell, so that a text longer than
    // its cell shows its start.
    const io::Format* top_aligned(const io::Format* style);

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
