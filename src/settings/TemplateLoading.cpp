// The report template workbook and the logo beside the input document.
#include "settings/TemplateLoading.h"

#include "io/xls/XlsReader.h"

namespace hvac {

namespace {
constexpr const char* kCostSheet = "TEMPLATE_COST";
}  // namespace

void TemplateWorkbook::load_template(const std::string& source_path) {
    template_path = source_path + kReportTemplateFile;
    qnw_image_path = source_path + kReportLogoFile;
    // The record takes the new template only once it is complete, so a failed
    // load leaves no half-set template behind.
    std::unique_ptr<io::ReadBook> book = io::read_xls(template_path);
    const io::ReadSheet& cost_sheet = book->sheet_by_name(kCostSheet);
    template_book = std::move(book);
    xf_list = &template_book->xf_list();
    font_list = &template_book->font_list();
    Cost_rscSheet = &cost_sheet;
}

}  // namespace hvac
