#pragma once

namespace hvac::io {

class Workbook;

// Writes the model through libxlsxwriter to a temporary file beside the
// target and renames it over the target once the package is complete.
void write_xlsx_atomically(const Workbook& book);

}  // namespace hvac::io
