/*
 * Reads an image file into memory, recognises its kind by its leading bytes and follows the data
 * to its end: PNG and JPEG are decoded, GIF blocks and EMF records are walked, and a BMP's length
 * is held against its header. validate_image drives this, and a checker that finds a fault throws
 * ImageProblem through problem(), so one that returns has accepted the file. Accepted results are
 * kept in a process-wide map under the path, together with the file's size and time; failures are
 * not kept, so a rejected file is checked afresh on the next call. image_info rewords an
 * ImageProblem as an Error.
 */
#include "io/image/ImageCheck.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>

#include "io/util/Error.h"
#include "platform/Files.h"

namespace hvac::io {

namespace {

// Larger images are refused before they are decoded: beyond any drawing of a
// report, and their decoding alone would take hundreds of megabytes.
constexpr long long kMaxPixels = 200'000'000;
// Needed beside the pixel limit: it keeps both sides well inside int, while 100,000 x 100,000
// passes here and fails there with 10,000,000,000 pixels.
constexpr int kMaxSide = 100'000;

// Being noreturn, it lets a checker such as check_gif end on this call without a return value.
[[noreturn]] void problem(const std::string& path, const std::string& why) {
    throw ImageProblem(path, why);
}

// PNG stores numbers high byte first: 00 00 01 02 gives 258. The caller must have made sure that
// four bytes are there.
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (p[2] << 8) | p[3];
}
std::uint32_t le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
// The last byte is widened before its shift because as an int a value of 0x80 or more would reach
// the sign bit.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}

std::vector<std::uint8_t> read_all(const std::string& path) {
    std::ifstream in = platform::open_input(path);
    if (!in) problem(path, "cannot be opened: " + platform::error_text(errno));
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

// The sides come in as long long so that an unsigned 32-bit PNG size does not turn negative. They
// are tested before the product, which therefore stays at or below 10,000,000,000 and cannot
// overflow.
void check_size(const std::string& path, long long width, long long height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels) {
        problem(path, "implausible size " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels");
    }
}

// PNG: the resolution of its pHYs chunk (in dots per metre) when it has one.
void png_resolution(const std::vector<std::uint8_t>& d, ImageInfo& info) {
    // Starts behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and
    // a 4-byte CRC, hence the 12 in the loop's test and step.
    std::size_t pos = 8;
    while (pos + 12 <= d.size()) {
        const std::uint32_t length = be32(&d[pos]);
        const std::uint8_t* type = &d[pos + 4];
        // PNG requires pHYs to come before the pixel data, so the search can stop here.
        if (std::memcmp(type, "IDAT", 4) == 0) return;
        if (std::memcmp(type, "pHYs", 4) == 0 && length >= 9 && pos + 8 + 9 <= d.size()) {
            const std::uint8_t* p = &d[pos + 8];
            // Unit 1 is the metre: 2835 dots per metre * 0.0254 gives about 72 dpi. Any other unit
            // states only the pixel's proportions, and the default of 96 stays.
            if (p[8] == 1) {
                const double x = be32(p) * 0.0254, y = be32(p + 4) * 0.0254;
                if (x > 0) info.x_dpi = x;
                if (y > 0) info.y_dpi = y;
            }
            return;
        }
        // Must precede the step: a length near the 32-bit limit would wrap 12 + length round to a
        // tiny number.
        if (length > d.size()) return;
        pos += 12 + length;
    }
}

ImageInfo png_header(const std::vector<std::uint8_t>& d, const std::string& path) {
    // 24 bytes hold the signature, the first chunk's length and type, and the width and height
    // read below.
    if (d.size() < 24 || std::memcmp(d.data() + 12, "IHDR", 4) != 0)
        problem(path, "truncated PNG header");
    ImageInfo info;
    info.kind = ImageKind::Png;
    check_size(path, be32(&d[16]), be32(&d[20]));
    info.size.width = static_cast<int>(be32(&d[16]));
    info.size.height = static_cast<int>(be32(&d[20]));
    png_resolution(d, info);
    return info;
}

// Read position of the libpng callback. It only points at the bytes, which must outlive the
// decoding; `at` is the next byte to hand out.
struct PngSource {
    const std::vector<std::uint8_t>* data;
    std::size_t at;
};

// Decodes every row (CRCs, compressed data and the end of the image), one
// row at a time so that a large drawing needs no buffer of its own size.
void decode_png(const std::vector<std::uint8_t>& d, const std::string& path) {
    std::string error;
    // libpng requires that the error callback does not return, so it saves the message and jumps
    // to the setjmp below. The empty second callback drops warnings: unlike in decode_jpeg, they
    // do not count as damage.
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, &error,
        [](png_structp p, png_const_charp message) {
            *static_cast<std::string*>(png_get_error_ptr(p)) = message;
            png_longjmp(p, 1);
        },
        [](png_structp, png_const_charp) {});
    if (!png) problem(path, "PNG decoder unavailable");
    png_infop info = png_create_info_struct(png);
    // Declared before setjmp, so that a jump out of libpng skips no destructor; the buffer is
    // freed when problem() throws.
    std::vector<png_byte> row;
    PngSource source{&d, 0};
    // Zero on the first pass; libpng's errors come back here with a nonzero value. The decoder is
    // released first because problem() leaves by an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        problem(path, "damaged PNG data (" + (error.empty() ? std::string("unreadable") : error) +
                          ")");
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<PngSource*>(png_get_io_ptr(p));
        // Without this test the copy would run past the end of the vector on a truncated file.
        if (s->at + n > s->data->size()) png_error(p, "the file ends early");
        std::memcpy(out, s->data->data() + s->at, n);
        s->at += n;
    });
    png_read_info(png, info);
    // Seven passes for an interlaced image, otherwise one. It has to be called before
    // png_read_update_info, and libpng then expects every row to be read once per pass. All rows
    // share one buffer because only the errors matter, not the pixels.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
    }
    // Reads the chunks after the last row up to IEND, so a file cut off behind its pixels is also
    // found.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

// `mgr` must stay the first member: libjpeg knows only its address, and the handlers cast that
// back to the whole struct.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Decodes every scan line; a warning (data that ends early or is corrupt,
// which libjpeg would paper over with grey) counts as damage.
ImageInfo decode_jpeg(const std::vector<std::uint8_t>& d, const std::string& path) {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = [](j_common_ptr c) {
        auto* e = reinterpret_cast<JpegErrors*>(c->err);
        (*c->err->format_message)(c, e->message);
        std::longjmp(e->jump, 1);
    };
    // Level -1 is a warning and is treated as an error; levels from 0 up are trace messages and
    // are ignored.
    errors.mgr.emit_message = [](j_common_ptr c, int level) {
        if (level >= 0) return;
        auto* e = reinterpret_cast<JpegErrors*>(c->err);
        (*c->err->format_message)(c, e->message);
        std::longjmp(e->jump, 1);
    };
    std::vector<JSAMPLE> row;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        problem(path, std::string("damaged JPEG data (") + errors.message + ")");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, d.data(), static_cast<unsigned long>(d.size()));
    jpeg_read_header(&cinfo, TRUE);
    check_size(path, cinfo.image_width, cinfo.image_height);
    ImageInfo info;
    info.kind = ImageKind::Jpeg;
    info.size.width = static_cast<int>(cinfo.image_width);
    info.size.height = static_cast<int>(cinfo.image_height);
    // JFIF density: 1 dots per inch, 2 dots per centimetre.
    if (cinfo.saw_JFIF_marker && cinfo.X_density > 0 && cinfo.Y_density > 0) {
        if (cinfo.density_unit == 1) {
            info.x_dpi = cinfo.X_density;
            info.y_dpi = cinfo.Y_density;
        } else if (cinfo.density_unit == 2) {
            // For example, 118 dots per centimetre give 299.72 dpi.
            info.x_dpi = cinfo.X_density * 2.54;
            info.y_dpi = cinfo.Y_density * 2.54;
        }
    }
    jpeg_start_decompress(&cinfo);
    // Only after jpeg_start_decompress are the output width and component count settled.
    row.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.output_scanline < cinfo.output_height) jpeg_read_scanlines(&cinfo, rows, 1);
    // Reads on to the end-of-image marker; if that is missing, libjpeg warns, and the handler
    // above turns the warning into damage.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return info;
}

// BMP: the header and the pixel data it announces.
ImageInfo check_bmp(const std::vector<std::uint8_t>& d, const std::string& path) {
    // The 14-byte file header and the smallest, 12-byte, information header together.
    if (d.size() < 26) problem(path, "truncated BMP header");
    const std::uint32_t offset = le32(&d[10]);
    const std::uint32_t header = le32(&d[14]);
    long long width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, image_size = 0;
    // The 12-byte header holds unsigned 16-bit sides; those of 40 bytes or more hold signed 32-bit
    // ones at other offsets.
    if (header == 12) {
        width = le16(&d[18]);
        height = le16(&d[20]);
        bits = le16(&d[24]);
    } else if (header >= 40 && d.size() >= 54) {
        width = static_cast<std::int32_t>(le32(&d[18]));
        // A negative height means that rows run from top to bottom, so only its magnitude counts.
        // Taking it as a long long keeps even the lowest 32-bit value from overflowing.
        height = std::llabs(static_cast<std::int32_t>(le32(&d[22])));
        bits = le16(&d[28]);
        compression = le32(&d[30]);
        image_size = le32(&d[34]);
    } else {
        problem(path, "truncated or unknown BMP header");
    }
    check_size(path, width, height);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        problem(path, "a BMP of " + std::to_string(bits) + " bits per pixel");
    std::size_t needed = 0;
    if (compression == 0 || compression == 3) {
        // Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31)
        // / 32 = 4 groups, so 16 bytes.
        const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
        needed = stride * static_cast<std::size_t>(height);
    } else if (compression == 1 || compression == 2) {
        // Run-length rows have no fixed length, so the size the header states is used.
        needed = image_size;
    } else {
        problem(path, "a BMP compressed in a way drawings are not (" + std::to_string(compression) +
                          ")");
    }
    // The offset is compared with the file size before the subtraction, which could otherwise
    // wrap.
    if (offset < 14 + header || offset > d.size() || d.size() - offset < needed)
        problem(path, "truncated BMP data");
    ImageInfo info;
    info.kind = ImageKind::Bmp;
    info.size.width = static_cast<int>(width);
    info.size.height = static_cast<int>(height);
    return info;
}

// GIF: the header and every block up to the trailer.
ImageInfo check_gif(const std::vector<std::uint8_t>& d, const std::string& path) {
    if (d.size() < 13) problem(path, "truncated GIF header");
    ImageInfo info;
    info.kind = ImageKind::Gif;
    check_size(path, le16(&d[6]), le16(&d[8]));
    info.size.width = static_cast<int>(le16(&d[6]));
    info.size.height = static_cast<int>(le16(&d[8]));
    std::size_t pos = 13;
    // The high bit announces a global colour table of 3-byte entries; the low three bits give its
    // length, so 7 means 256 entries or 768 bytes.
    if (d[10] & 0x80) pos += 3 * (std::size_t{1} << ((d[10] & 7) + 1));
    // Sub-blocks are a length byte and that many bytes each, closed by a zero length. `pos` may
    // end up past the data; the outer loop then stops and the file is reported as truncated.
    const auto skip_sub_blocks = [&] {
        while (pos < d.size() && d[pos] != 0) pos += 1 + d[pos];
        pos += 1;
    };
    while (pos < d.size()) {
        const std::uint8_t block = d[pos];
        // The trailer is the only way to success.
        if (block == 0x3B) return info;
        if (block == 0x21) {
            pos += 2;
            skip_sub_blocks();
        } else if (block == 0x2C) {
            // An image descriptor takes 10 bytes, its flags in the last; they announce a local
            // colour table coded like the global one.
            if (pos + 10 > d.size()) break;
            const std::uint8_t flags = d[pos + 9];
            pos += 10;
            if (flags & 0x80) pos += 3 * (std::size_t{1} << ((flags & 7) + 1));
            pos += 1;  // code size
            skip_sub_blocks();
        } else {
            problem(path, "damaged GIF data");
        }
    }
    problem(path, "truncated GIF data");
}

// EMF: the header's size and record count against the records themselves,
// which must end with the end-of-file record.
ImageInfo check_emf(const std::vector<std::uint8_t>& d, const std::string& path) {
    if (d.size() < 88) problem(path, "truncated EMF header");
    const std::uint32_t total = le32(&d[48]);
    const std::uint32_t count = le32(&d[52]);
    if (total > d.size()) problem(path, "truncated EMF data");
    std::size_t pos = 0;
    std::uint32_t records = 0, last = 0;
    while (pos + 8 <= total) {
        last = le32(&d[pos]);
        const std::uint32_t size = le32(&d[pos + 4]);
        // The minimum of 8 guarantees progress, since a size of 0 would loop for ever. Comparing
        // with total - pos keeps each record inside the stated size without an overflowing sum.
        if (size < 8 || size % 4 != 0 || size > total - pos) problem(path, "damaged EMF record");
        pos += size;
        ++records;
        if (last == 14) break;  // EMR_EOF
    }
    // A stated count of 0 is let through without comparison; any other must equal the records
    // walked, including the end-of-file record.
    if (last != 14 || (count != 0 && records != count)) problem(path, "truncated EMF data");
    // The nominal size comes from the frame, as for placing.
    ImageInfo info;
    info.kind = ImageKind::Emf;
    // Takes the path, not the bytes, so the file is opened again here.
    const PixelSize size = image_size(path);
    info.size.width = size.width;
    info.size.height = size.height;
    return info;
}

// Two equal stamps count as an unchanged file, which lets validate_image answer from the cache.
struct Stamp {
    std::uintmax_t size;
    std::filesystem::file_time_type modified;
    bool operator==(const Stamp&) const = default;
};

// Must be held for every use of cache(); the map itself has no protection.
std::mutex cache_mutex;
std::map<std::string, std::pair<Stamp, ImageInfo>>& cache() {
    static std::map<std::string, std::pair<Stamp, ImageInfo>> checked;
    return checked;
}

}  // namespace

ImageInfo validate_image(const std::string& path) {
    if (path.empty()) problem(path, "no file named");
    std::error_code ec;
    const std::filesystem::path file = platform::fs_path(path);
    const auto status = std::filesystem::status(file, ec);
    // Covers a missing file whether the library reports it through `ec` or only through the
    // status. Other errors, such as denied access, keep the system's own text.
    if (ec || !std::filesystem::exists(status)) {
        const bool missing = !ec || ec == std::errc::no_such_file_or_directory ||
                             ec == std::errc::not_a_directory;
        problem(path, missing ? "no such file" : ec.message());
    }
    if (std::filesystem::is_directory(status)) problem(path, "a folder, not an image file");
    if (!std::filesystem::is_regular_file(status)) problem(path, "not a regular file");
    // Taken before the file is read: if it changes meanwhile, the older stamp is stored and the
    // next call checks it again.
    const Stamp stamp{std::filesystem::file_size(file, ec),
                      std::filesystem::last_write_time(file, ec)};
    {
        // Held only for the lookup, so that a slow decode does not block other threads. Two
        // threads may then check the same new file at once; the later one simply stores its result
        // over the other's.
        std::lock_guard<std::mutex> lock(cache_mutex);
        auto found = cache().find(path);
        if (found != cache().end() && found->second.first == stamp) return found->second.second;
    }
    const std::vector<std::uint8_t> data = read_all(path);
    if (data.empty()) problem(path, "an empty file");
    ImageInfo info;
    switch (image_kind(data)) {
        case ImageKind::Png:
            // The header comes first so that an oversized image is refused before its rows are
            // decoded.
            info = png_header(data, path);
            decode_png(data, path);
            break;
        case ImageKind::Jpeg:
            info = decode_jpeg(data, path);
            break;
        case ImageKind::Bmp:
            info = check_bmp(data, path);
            break;
        case ImageKind::Gif:
            info = check_gif(data, path);
            break;
        case ImageKind::Emf:
            info = check_emf(data, path);
            break;
        case ImageKind::Unknown:
            problem(path, "not a PNG, JPEG, BMP, GIF or EMF image");
    }
    // Reached only when no check threw, so the map holds accepted images only.
    std::lock_guard<std::mutex> lock(cache_mutex);
    cache()[path] = {stamp, info};
    return info;
}

// Goes through validate_image and thus its cache, so an unchanged file that was already accepted
// is not decoded again.
ImageInfo image_info(const std::string& path) {
    try {
        return validate_image(path);
    } catch (const ImageProblem& e) {
        throw Error("image " + shown_path(path) + ": " + e.reason);
    }
}

}  // namespace hvac::io
