#include "report/framework/TitleText.h"

namespace hvac::report {

std::string title_less(const std::string& title, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < title.size(); ++i) {
        ++pos;
        // Skip the continuation bytes of a multi-byte character.
        while (pos < title.size() && (static_cast<unsigned char>(title[pos]) & 0xC0) == 0x80) ++pos;
    }
    return title.substr(pos);
}

}  // namespace hvac::report
