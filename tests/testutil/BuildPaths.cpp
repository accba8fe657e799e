/*
 * Derives the build folder from the running program's own path and names sibling programs there,
 * borrowing that program's suffix.
 */
#include "testutil/BuildPaths.h"

#include <stdexcept>

#include "platform/Files.h"
#include "platform/Module.h"

namespace hvac::testing_support {

const std::string& build_folder() {
    // Worked out on the first call and kept; if the lambda throws, nothing is stored and the next
    // call tries again.
    static const std::string folder = [] {
        const std::string self = platform::program_path();
        if (self.empty()) throw std::runtime_error("the test program cannot tell where it lies");
        return platform::utf8_of(platform::fs_path(self).parent_path());
    }();
    return folder;
}

std::string built_program(const std::string& name) {
    // The test program's own suffix: ".exe" on Windows, none here.
    const auto self = platform::fs_path(platform::program_path());
    return platform::utf8_of(platform::fs_path(build_folder()) /
                             platform::fs_path(name + platform::utf8_of(self.extension())));
}

}  // namespace hvac::testing_support
