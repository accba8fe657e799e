#pragma once

#include <string>

#include "io/workbook/Workbook.h"
#include "settings/StyleNames.h"

namespace hvac {

// The named cell formats of the report and the equipment schedules, one field
// each; a part of the settings record.
struct StyleCatalogue {
#define HVAC_DECLARE_STYLE(name) const io::Format* name = nullptr;
    HVAC_STYLE_NAMES(HVAC_DECLARE_STYLE)
#undef HVAC_DECLARE_STYLE

    // Creates every format on `book`, money with `currency`, into its field.
    void create_styles(io::Workbook& book, const std::string& currency);
    // `base` with the number format of `form` (General: `base` itself); an
    // Error when the catalogue has no such variant of `base`.
    const io::Format* number_style(const io::Format* base, NumberForm form) const;
    // The catalogue format of that name; an unknown name is an Error.
    const io::Format* style_by_name(const std::string& name) const;
};

}  // namespace hvac
