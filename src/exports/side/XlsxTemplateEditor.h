#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

// Edits cells of an existing .xlsx workbook in place of building one: every part
// of the package that no edit touches is carried over byte for byte, so the
// template's looks, widths, panes, names and drawings all survive.
namespace hvac::side {

// A cell value as an input document gives it; monostate leaves the cell empty.
using TemplateValue = std::variant<std::monostate, bool, double, std::string>;

class TemplateStyles;
class XlsxPackage;

// One worksheet of the template; edits stay in memory until the editor saves.
class TemplateSheet {
  public:
    // `where` names the file and part in error messages.
    TemplateSheet(std::string part_name, const std::string& xml, const std::string& where,
                  TemplateStyles& styles);
    ~TemplateSheet();

    void set_value(std::string_view address, const TemplateValue& value);
    // Gives the cell a copy of its current style with this number format.
    void set_number_format(std::string_view address, std::string_view format_code);

    const std::string& part_name() const { return part_name_; }
    bool modified() const { return modified_; }
    std::string xml() const;

  private:
    struct Xml;
    std::string part_name_;
    std::unique_ptr<Xml> xml_;
    TemplateStyles& styles_;
    bool modified_ = false;
};

class XlsxTemplateEditor {
  public:
    // Reads the whole package; throws an Error naming the file when it is not
    // a readable .xlsx workbook.
    explicit XlsxTemplateEditor(std::string path);
    ~XlsxTemplateEditor();
    XlsxTemplateEditor(const XlsxTemplateEditor&) = delete;
    XlsxTemplateEditor& operator=(const XlsxTemplateEditor&) = delete;

    const std::string& path() const { return path_; }
    bool has_sheet(const std::string& name) const;
    // Throws an Error naming the file and the sheet when there is none.
    TemplateSheet& sheet(const std::string& name);

    // Writes the edited workbook to a temporary file beside `target` and renames
    // it over `target`; on failure an existing `target` is untouched.
    void save_as(const std::string& target) const;

  private:
    std::string path_;
    std::unique_ptr<XlsxPackage> package_;
    std::map<std::string, std::string> sheet_parts_;  // sheet name -> part name
    std::unique_ptr<TemplateStyles> styles_;
    std::map<std::string, std::unique_ptr<TemplateSheet>> open_sheets_;
};

}  // namespace hvac::side
