/*
 * Cuts rows out of a drawing and encodes them as PNG. One decoder per format fills the same
 * Decoded structure with a size, a colour type and a table of row pointers, and the encoder works
 * from that alone, so it needs to know no source format. Where a bitmap's memory layout differs
 * from PNG's, flags tell the encoder which transform to ask of libpng. The source is decoded once
 * when it is opened and not changed after that; cutting a band just selects a run of row pointers.
 * The cache keeps finished PNG bytes, not decoded pixels.
 */
#include "io/image/Bands.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "io/image/Bitmap.h"
#include "io/image/JpegDecode.h"
#include "io/util/Error.h"
#include "platform/Files.h"

namespace hvac::io {

namespace {

// Larger drawings are refused rather than decoded into gigabytes.
constexpr std::size_t kMaxDecodedBytes = std::size_t{1} << 30;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw Error("image " + shown_path(path) + ": " + what);
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in = platform::open_input(path);
    if (!in) fail(path, "cannot be opened");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // Reading to the end sets eof, which is normal; only bad() marks a real read failure.
    if (in.bad()) fail(path, "cannot be read");
    return bytes;
}

// libpng reports errors through these; the text is kept for the Error.
void on_error(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng requires that an error handler does not return. This jumps to the setjmp branch of
    // decode_png or encode, which frees the structs and throws.
    png_longjmp(png, 1);
}
// Installed in place of libpng's default handler, which prints warnings to stderr.
void on_warning(png_structp, png_const_charp) {}

// A view of bytes owned elsewhere. `pos` never exceeds `size`, which keeps the subtraction in
// read_memory from wrapping.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void read_memory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Asks what is left instead of adding n to pos, as the sum could overflow. png_error does not
    // return, so the copy is not reached.
    if (n > r->size - r->pos) png_error(png, "the file ends inside the image");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void append_memory(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Nothing is buffered, yet the function is needed: given a null pointer, libpng would install its
// own flush, which treats the io pointer as a FILE.
void flush_memory(png_structp) {}

}  // namespace

// `rows` owns nothing: it points into `file` for a bitmap and into `pixels` otherwise. Neither
// buffer may be resized or replaced once the rows are set.
struct BandSource::Decoded {
    int width = 0, height = 0;
    int bit_depth = 8, color_type = PNG_COLOR_TYPE_RGB;
    std::vector<png_color> palette;
    std::vector<png_byte> alpha;  // tRNS entries of a palette
    bool has_trans_color = false;
    png_color_16 trans_color{};
    bool bgr = false;                        // rows hold blue, green, red
    bool strip_filler = false;               // and a fourth byte that is no colour
    std::vector<std::uint8_t> file;          // a bitmap's bytes, its rows in place
    std::unique_ptr<std::uint8_t[]> pixels;  // a PNG's or JPEG's decoded rows
    std::vector<const std::uint8_t*> rows;   // top to bottom
};

namespace {

void decode_bmp(const std::string& path, BandSource::Decoded& d) {
    d.file = read_file(path);
    const BmpLayout l = read_bmp_layout(path, d.file);
    d.width = l.width;
    d.height = l.height;
    if (l.bits <= 8) {
        // Indexes packed from the high bits, as PNG packs them.
        d.color_type = PNG_COLOR_TYPE_PALETTE;
        // The index rows are passed on still packed, so the depth must remain the bitmap's own.
        d.bit_depth = l.bits;
        // Entries lie as blue, green, red, spare, while png_color wants red first, hence the
        // offsets 2, 1, 0.
        for (std::size_t i = 0; i + 3 < l.palette.size(); i += 4)
            d.palette.push_back({l.palette[i + 2], l.palette[i + 1], l.palette[i]});
        // An indexed PNG must have a palette, and encode leaves the chunk out when this vector is
        // empty.
        if (d.palette.empty()) d.palette.push_back({0, 0, 0});
    } else {
        d.color_type = PNG_COLOR_TYPE_RGB;
        d.bit_depth = 8;
        d.bgr = true;
        // The fourth byte of 32-bit bitmaps is mostly unused padding.
        d.strip_filler = l.bits == 32;
    }
    d.rows.resize(static_cast<std::size_t>(d.height));
    // Row pointers put the image upright: for bottom-up files they run backwards through the
    // buffer. Padding at a row's end does no harm, since libpng reads as many bytes as the width
    // needs.
    for (int y = 0; y < d.height; ++y)
        d.rows[static_cast<std::size_t>(y)] = d.file.data() + l.row_offset(y);
}

void decode_png(const std::string& path, BandSource::Decoded& d) {
    const std::vector<std::uint8_t> file = read_file(path);
    std::string message = "corrupt PNG";
    MemoryReader reader{file.data(), file.size(), 0};
    std::vector<png_bytep> rows;  // before setjmp, so that a longjmp skips no destructor
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        fail(path, "the PNG decoder is not available");
    }
    // Errors raised by libpng from here on land in this branch. The structs are freed before fail
    // throws.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fail(path, message);
    }
    png_set_read_fn(png, &reader, read_memory);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &color, &interlace, nullptr, nullptr);
    // Makes libpng merge the passes into full rows. No conversion of depth or colour is requested,
    // so samples stay as stored.
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowbytes = png_get_rowbytes(png, info);
    // Dividing the limit avoids overflow in rowbytes * height, and the zero test comes first to
    // protect the division. A 20000 x 20000 RGB image has 60000 bytes a row; 2^30 / 20000 is
    // 53687, so it is refused.
    if (rowbytes == 0 || height == 0 || rowbytes > kMaxDecodedBytes / height)
        png_error(png, "too large to cut into bands");
    d.width = static_cast<int>(width);
    d.height = static_cast<int>(height);
    d.bit_depth = depth;
    d.color_type = color;
    d.pixels.reset(new std::uint8_t[rowbytes * height]);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = d.pixels.get() + rowbytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_colorp palette = nullptr;
    int palette_size = 0;
    // The palette and transparency pointers belong to `info`, so their contents are copied before
    // the structs are destroyed.
    if (png_get_PLTE(png, info, &palette, &palette_size) && palette)
        d.palette.assign(palette, palette + palette_size);
    png_bytep alpha = nullptr;
    int alpha_size = 0;
    png_color_16p trans = nullptr;
    if (png_get_tRNS(png, info, &alpha, &alpha_size, &trans)) {
        // Transparency has two forms: an alpha value per palette entry, or one colour that counts
        // as transparent in grey and RGB images.
        if (color == PNG_COLOR_TYPE_PALETTE && alpha) d.alpha.assign(alpha, alpha + alpha_size);
        if (color != PNG_COLOR_TYPE_PALETTE && trans) {
            d.has_trans_color = true;
            d.trans_color = *trans;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    d.rows.assign(rows.begin(), rows.end());
}

void decode_jpeg(const std::string& path, BandSource::Decoded& d) {
    JpegPixels jpeg = decode_jpeg_file(path, kMaxDecodedBytes);
    d.width = jpeg.width;
    d.height = jpeg.height;
    d.color_type = jpeg.components == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB;
    d.rows.resize(static_cast<std::size_t>(d.height));
    // The pointers are taken before the buffer is moved below. Moving a unique_ptr does not move
    // the memory, so they stay valid.
    for (int y = 0; y < d.height; ++y)
        d.rows[static_cast<std::size_t>(y)] =
            jpeg.pixels.get() + jpeg.row_bytes() * static_cast<std::size_t>(y);
    d.pixels = std::move(jpeg.pixels);
}

// Writes `count` rows from `top` as a complete PNG of that height. The caller must keep the range
// inside the image, as nothing here checks it.
std::vector<std::uint8_t> encode(const BandSource::Decoded& d, int top, int count) {
    std::vector<std::uint8_t> out;
    std::string message = "PNG encoding failed";
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw Error("the PNG encoder is not available");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw Error(message);
    }
    png_set_write_fn(png, &out, append_memory, flush_memory);
    png_set_IHDR(png, info, static_cast<png_uint_32>(d.width), static_cast<png_uint_32>(count),
                 d.bit_depth, d.color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!d.palette.empty()) {
        png_set_PLTE(png, info, const_cast<png_colorp>(d.palette.data()),
                     static_cast<int>(d.palette.size()));
    }
    if (!d.alpha.empty()) {
        png_set_tRNS(png, info, const_cast<png_bytep>(d.alpha.data()),
                     static_cast<int>(d.alpha.size()), nullptr);
    } else if (d.has_trans_color) {
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16p>(&d.trans_color));
    }
    // Bands of large drawings are many; speed matters more than a few bytes.
    // Indexed and sub-byte rows do not gain from filters.
    png_set_compression_level(png, 3);
    if (d.color_type == PNG_COLOR_TYPE_PALETTE || d.bit_depth < 8)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // The transforms follow png_write_info because the filler setting depends on the colour type
    // stored there. The header declares three channels; the fourth byte in memory is dropped on
    // writing.
    if (d.bgr) png_set_bgr(png);
    if (d.strip_filler) png_set_filler(png, 0, PNG_FILLER_AFTER);
    // libpng copies each row before it transforms it; the source stays as it is.
    png_write_rows(png, const_cast<png_bytepp>(d.rows.data() + top),
                   static_cast<png_uint_32>(count));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

BandSource::BandSource(const std::string& path) : path_(path), image_(std::make_unique<Decoded>()) {
    // The kind comes from the file's leading bytes, not its extension. A file that cannot be
    // opened counts as unknown, so the default branch tells a missing file from an unsupported
    // format.
    switch (image_kind_of_file(path)) {
        case ImageKind::Png:
            decode_png(path, *image_);
            break;
        case ImageKind::Bmp:
            decode_bmp(path, *image_);
            break;
        case ImageKind::Jpeg:
            decode_jpeg(path, *image_);
            break;
        default:
            if (!file_exists(path)) fail(path, "cannot be opened");
            fail(path, "only PNG, JPEG and BMP images can be cut into bands");
    }
}

// Defined here because unique_ptr can only destroy Decoded where that type is complete.
BandSource::~BandSource() = default;

PixelSize BandSource::size() const {
    return {image_->width, image_->height};
}

std::vector<std::uint8_t> BandSource::band_png(int top, int bottom) const {
    // Clamping top first keeps the bounds of the second clamp in order. With 100 rows, 80 to 150
    // becomes 80 to 100, while 120 to 150 becomes 100 to 100 and is refused as empty. A bottom
    // above the top also ends up empty.
    top = std::clamp(top, 0, image_->height);
    bottom = std::clamp(bottom, top, image_->height);
    if (bottom == top) {
        fail(path_, "the band of rows " + std::to_string(top) + " to " + std::to_string(bottom) +
                        " is empty");
    }
    try {
        return encode(*image_, top, bottom - top);
    } catch (const Error& e) {
        // Errors from encode do not know the file; they are thrown again with its name.
        fail(path_, e.what());
    }
}

const std::vector<std::vector<std::uint8_t>>& BandCache::bands(
    const std::string& path, const std::vector<std::pair<int, int>>& rows) {
    // The whole list of rows is part of the key: the same file with other bands is decoded again.
    auto key = std::make_pair(path, rows);
    if (auto found = cut_.find(key); found != cut_.end()) return found->second;
    const BandSource source(path);
    std::vector<std::vector<std::uint8_t>> pieces;
    for (auto [top, bottom] : rows) pieces.push_back(source.band_png(top, bottom));
    // Reached only when all bands were cut, so a failure caches nothing. Map elements stay put on
    // insertion, so the returned reference holds until clear().
    return cut_.emplace(std::move(key), std::move(pieces)).first->second;
}

}  // namespace hvac::io
