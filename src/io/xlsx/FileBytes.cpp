/*
 * Reads a whole file into memory in binary mode, once its path has passed the checks that come
 * first.
 */
#include "io/xlsx/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/util/Error.h"
#include "io/util/Paths.h"

namespace hvac::io {

std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
    std::error_code ec;
    auto native = std::filesystem::u8path(path);
    check_input_file(path);
    // The error_code overload returns false when the status query itself fails, so that case ends
    // in this Error too.
    if (!std::filesystem::is_regular_file(native, ec)) throw Error(path + ": not a regular file");
    std::ifstream in(native, std::ios::binary);
    if (!in) throw Error(path + ": cannot open the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw Error(path + ": cannot read the file");
    return bytes;
}

}  // namespace hvac::io
