#pragma once

#include <memory>
#include <string>
#include <vector>

#include "io/util/ReadBook.h"

namespace hvac {

// The report's template workbook and logo, beside the report document.
inline constexpr const char* kReportTemplateFile = "ORVO_HVAC.xls";
inline constexpr const char* kReportLogoFile = "report_qnw.bmp";

// The formatted template workbook a run copies heads, widths and number
// formats from; a part of the settings record. The equipment schedule sets
// `template_book` and `xf_list` from its own template.
struct TemplateWorkbook {
    std::string template_path;
    std::string qnw_image_path;
    std::unique_ptr<io::ReadBook> template_book;
    const std::vector<io::XFRecord>* xf_list = nullptr;
    const std::vector<io::FontRecord>* font_list = nullptr;
    const io::ReadSheet* Cost_rscSheet = nullptr;

    // Opens "<source_path>ORVO_HVAC.xls" (source_path ends with its separator).
    void load_template(const std::string& source_path);
};

}  // namespace hvac
