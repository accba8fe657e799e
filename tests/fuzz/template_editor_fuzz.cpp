// libFuzzer entry for the .xlsx template editor: any package must either be
// edited and saved or fail with an Error, never crash, hang or exhaust memory.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "exports/side/XlsxTemplateEditor.h"
#include "io/util/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    // One folder per process, removed when the fuzzer exits.
    struct Folder {
        fs::path path = fs::temp_directory_path() /
                        ("template_editor_fuzz." + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Folder scratch;
    const fs::path& folder = scratch.path;
    const fs::path input = folder / "in.xlsx";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        hvac::side::XlsxTemplateEditor editor(input.string());
        for (const char* name : {"Tridium-QnOduDevice.ntpl", "Tridium-QnIduDevice.ntpl"}) {
            if (!editor.has_sheet(name)) continue;
            hvac::side::TemplateSheet& sheet = editor.sheet(name);
            sheet.set_value("B7", std::string("Lobby\xEF\xBF\xBF"));
            sheet.set_value("C8", 2.5);
            sheet.set_number_format("B7", "@");
        }
        editor.save_as((folder / "out.xlsx").string());
    } catch (const hvac::Error&) {
    }
    return 0;
}
