#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "io/workbook/Workbook.h"

// Storage behind Worksheet: one vector of fixed-size slots per row, texts
// interned per sheet, so that half a million cells stay a few megabytes and
// close() can hand rows over in order.
namespace hvac::io {

struct Slot {
    enum Kind : std::uint8_t { Empty = 0, Blank, Number, String, Formula, Bool };
    union {
        double number;
        std::uint32_t text_id;
    };
    std::uint32_t format = 0;  // format index + 1; 0 for none
    Kind kind = Empty;
    bool in_merge = false;  // covered by a registered merged range
    std::uint16_t writer = 0;  // the block that wrote it, for the layout checker

    Slot() : number(0) {}
};

struct ColumnSetting {
    double width = NAN;        // NaN: default width
    std::uint32_t format = 0;  // format index + 1; 0 for none
    bool operator==(const ColumnSetting& o) const {
        return format == o.format &&
               (width == o.width || (std::isnan(width) && std::isnan(o.width)));
    }
};

class TextPool {
  public:
    std::uint32_t intern(std::string_view text);
    const std::string& text(std::uint32_t id) const { return texts_[id]; }

  private:
    std::deque<std::string> texts_;
    std::unordered_map<std::string_view, std::uint32_t> ids_;
};

struct PageSetup {
    int paper = 0;
    Margins margins;
    int print_scale = 100;
    double header_margin = 0.3, footer_margin = 0.3;
    bool center_h = false, center_v = false, hide_gridlines = false;
    bool landscape = false;
    std::optional<std::pair<int, int>> fit_pages;  // (wide, high)
    std::optional<std::pair<int, int>> repeat_rows;
    std::optional<MergeRange> print_area;
    std::vector<int> h_breaks, v_breaks;
    bool is_protected = false;
    std::string password;
    Protection protection;
};

struct Worksheet::Impl {
    std::vector<std::vector<Slot>> rows;
    std::vector<double> row_heights;  // NaN: default
    std::vector<ColumnSetting> columns;
    TextPool texts;
    std::vector<MergeRange> merges;
    PageSetup setup;
    // cell() hands out pointers into this cache; an entry lives until its cell changes.
    mutable std::unordered_map<std::uint64_t, Cell> looked_up;

    const Slot* find(int row, int col) const;
    Slot& slot(int row, int col);
    void forget_lookup(int row, int col) const;
};

}  // namespace hvac::io
