#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "io/image/Image.h"

// Checks of the images a report places: every image is read to its end (and
// decoded where the format allows) before it is placed, so a missing,
// truncated or damaged file is named with its reason instead of reaching the
// workbook.
namespace hvac::io {

// Why an image cannot be placed; `what()` is the reason alone ("no such
// file", "truncated PNG data", ...), `path` the file.
class ImageProblem : public std::exception {
  public:
    ImageProblem(std::string file, std::string why) : path(std::move(file)), reason(std::move(why)) {}
    const char* what() const noexcept override { return reason.c_str(); }
    std::string path;
    std::string reason;
};

// Reads the whole image (PNG, JPEG, BMP, GIF or EMF) and gives its size and
// resolution; throws ImageProblem when it is missing, a folder, of another
// kind, truncated or damaged. A file checked before with the same size and
// time is not read again.
ImageInfo validate_image(const std::string& path);

// Size and resolution from the header alone, for an image already validated;
// throws an Error naming the file when the header cannot be read.
ImageInfo image_info(const std::string& path);

}  // namespace hvac::io
