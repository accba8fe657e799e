#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "io/image/Image.h"

// The small parts of a package, each built as one string: content types,
// relationships, document properties, the workbook and the styles.
namespace hvac::io {

class Workbook;
class Worksheet;

inline constexpr const char* kXmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
inline constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kPackageRelNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// What the package holds, in tab order.
struct PartsList {
    struct Sheet {
        const Worksheet* sheet;
        int drawing;  // number of its drawing part, 0 for none
    };
    std::vector<Sheet> sheets;
    std::vector<ImageKind> media;
    bool has_strings = false;
};

std::string content_types_xml(const PartsList& parts);
std::string root_rels_xml();
std::string app_xml(const Workbook& book, const PartsList& parts);
std::string core_xml(std::time_t created);
std::string workbook_xml(const Workbook& book, const PartsList& parts);
std::string workbook_rels_xml(const PartsList& parts);
std::string styles_xml(const Workbook& book);
std::string sheet_rels_xml(int drawing);
// The one sheet of a workbook that was given none: a package needs a sheet.
std::string empty_sheet_xml();

// The file extension of a media part of this kind; [Content_Types].xml names
// the same one.
const char* media_extension(ImageKind kind);

// A sheet name as formulas and defined names refer to it, quoted when needed.
std::string sheet_reference(const std::string& name);

}  // namespace hvac::io
