#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandTable.h"

namespace hvac::app {

// How workbooks are converted: the LibreOffice program and the longest time
// one conversion may take.
struct PdfConverter {
    std::string soffice = "soffice";
    std::chrono::seconds limit{180};
};

// The converter as the environment sets it: HVAC_SOFFICE names the program,
// HVAC_PDF_TIMEOUT the time limit in seconds.
PdfConverter pdf_converter_from_environment();

// The soffice program to start: `converter.soffice` as a path or on PATH;
// for the default name also where LibreOffice's Windows installer puts it
// (its registered App Path, then LibreOffice\program under the program folders).
std::optional<std::string> find_soffice(const PdfConverter& converter);

// The command line of one conversion: LibreOffice with a private profile in
// `profile_folder` (as a file: URL), writing PDFs into `out_folder`.
std::vector<std::string> conversion_arguments(const std::string& program,
                                              const std::string& profile_folder,
                                              const std::string& out_folder,
                                              const std::vector<std::string>& workbooks);

// The phase that the progress shows while the PDFs are written.
inline constexpr const char* kPdfPhase = "Converting to PDF…";

// Writes each workbook as a PDF of the same name beside it, through LibreOffice
// in headless mode with a private profile, and returns the PDFs' paths. Each
// PDF appears whole or not at all; an existing one is replaced only by a
// complete new one. Throws an Error naming the workbook when LibreOffice is
// missing, fails or runs out of time.
std::vector<std::string> write_pdfs(const std::vector<std::string>& workbooks,
                                    const PdfConverter& converter);

// `operation` followed by writing its workbooks as PDFs: its completion is
// held back until the PDFs are written, and becomes a failure when they
// cannot be. The conversion is announced as a phase, and each PDF's path is
// printed on stdout.
MainOperation with_pdf(MainOperation operation);

}  // namespace hvac::app
