#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace pugi {
class xml_document;
}

namespace hvac::side {

// The styles part of an .xlsx template. New cell styles are clones of existing
// ones, so a cell keeps its font, borders and fill when its number format changes.
class TemplateStyles {
  public:
    TemplateStyles(std::string part_name, const std::string& xml, std::string where);
    ~TemplateStyles();

    // Index of a cell style equal to style `xf_index` but with `format_code`;
    // clones that style on first use. Throws an Error when there is no such style.
    int style_with_number_format(int xf_index, std::string_view format_code);

    const std::string& part_name() const { return part_name_; }
    bool modified() const { return modified_; }
    std::string xml() const;

  private:
    int number_format_id(std::string_view format_code);

    std::string part_name_;
    std::string where_;
    std::unique_ptr<pugi::xml_document> doc_;
    std::map<std::pair<int, int>, int> clones_;  // (style, format id) -> style
    bool modified_ = false;
};

}  // namespace hvac::side
