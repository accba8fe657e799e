#include "io/workbook/EmfEmbedder.h"

#include <png.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "io/image/Image.h"
#include "io/util/Error.h"
#include "platform/Files.h"

namespace hvac::io {

namespace {

constexpr const char* kMarker = "hvac-emf:";

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in = platform::open_input(path);
    if (!in) throw Error("image " + shown_path(path) + ": cannot be opened");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw Error("image " + shown_path(path) + ": cannot be read");
    return bytes;
}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A one-bit white PNG of the given size whose text chunk carries `marker`.
std::vector<std::uint8_t> blank_png(PixelSize size, const std::string& marker) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw Error("PNG encoder unavailable");
    }
    std::vector<png_byte> row((static_cast<std::size_t>(size.width) + 7) / 8, 0xFF);
    std::string key = "Comment";
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = key.data();
    std::string value = marker;
    text.text = value.data();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw Error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, append_bytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.width),
                 static_cast<png_uint_32>(size.height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    for (int y = 0; y < size.height; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

std::string read_entry(zip_t* zip, zip_uint64_t index, zip_uint64_t limit) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, index, 0, &st) != 0) return {};
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip, index, 0),
                                                           zip_fclose);
    if (!file) return {};
    std::string text(std::min<zip_uint64_t>(st.size, limit), '\0');
    zip_int64_t got = zip_fread(file.get(), text.data(), text.size());
    text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return text;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}

}  // namespace

bool EmfEmbedder::is_emf(const std::string& path) {
    return image_kind_of_file(path) == ImageKind::Emf;
}

const std::vector<std::uint8_t>& EmfEmbedder::placeholder(const std::string& emf_path) {
    for (const auto& entry : entries_) {
        if (entry.path == emf_path) return entry.png;
    }
    Entry entry{emf_path, read_file(emf_path), {}};
    PixelSize size = image_size(emf_path);
    entry.png = blank_png(size, kMarker + std::to_string(entries_.size()) + ";");
    entries_.push_back(std::move(entry));
    return entries_.back().png;
}

void EmfEmbedder::embed(const std::string& package_path) {
    if (entries_.empty()) return;
    int error_code = 0;
    ZipPtr zip(zip_open(package_path.c_str(), 0, &error_code));
    auto fail = [&](const std::string& what) {
        throw Error("cannot embed EMF drawings in " + package_path + ": " + what);
    };
    if (!zip) fail("the package cannot be reopened");

    // Placeholder media part name -> EMF media part name.
    std::map<std::string, std::string> renamed;
    zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        std::string name = zip_get_name(zip.get(), index, 0);
        if (!name.starts_with("xl/media/") || !name.ends_with(".png")) continue;
        std::string head = read_entry(zip.get(), index, 256);
        auto at = head.find(kMarker);
        if (at == std::string::npos) continue;
        std::size_t id = std::stoul(head.substr(at + std::string(kMarker).size()));
        if (id >= entries_.size()) fail("unknown placeholder in " + name);
        const auto& emf = entries_[id].emf;
        zip_source_t* source = zip_source_buffer(zip.get(), emf.data(), emf.size(), 0);
        std::string emf_name = name.substr(0, name.size() - 4) + ".emf";
        if (!source || zip_file_replace(zip.get(), index, source, 0) != 0) {
            if (source) zip_source_free(source);
            fail(zip_strerror(zip.get()));
        }
        if (zip_file_rename(zip.get(), index, emf_name.c_str(), 0) != 0)
            fail(zip_strerror(zip.get()));
        renamed[name.substr(3)] = emf_name.substr(3);  // targets are relative to xl/drawings
    }

    // Texts stay alive until zip_close() has read them.
    std::vector<std::unique_ptr<std::string>> texts;
    auto rewrite = [&](zip_uint64_t index, std::string text) {
        texts.push_back(std::make_unique<std::string>(std::move(text)));
        zip_source_t* source =
            zip_source_buffer(zip.get(), texts.back()->data(), texts.back()->size(), 0);
        if (!source || zip_file_replace(zip.get(), index, source, 0) != 0) {
            if (source) zip_source_free(source);
            fail(zip_strerror(zip.get()));
        }
    };
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        std::string name = zip_get_name(zip.get(), index, 0);
        if (name.starts_with("xl/drawings/_rels/")) {
            std::string text = read_entry(zip.get(), index, 64 << 20);
            std::string before = text;
            for (const auto& [from, to] : renamed)
                replace_all(text, "\"../" + from + "\"", "\"../" + to + "\"");
            if (text != before) rewrite(index, std::move(text));
        } else if (name == "[Content_Types].xml") {
            std::string text = read_entry(zip.get(), index, 64 << 20);
            auto at = text.find("<Default ");
            if (at == std::string::npos) fail("no content types in the package");
            text.insert(at, "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>");
            rewrite(index, std::move(text));
        }
    }
    zip_t* raw = zip.release();
    if (zip_close(raw) != 0) {
        std::string message = zip_strerror(raw);
        zip_discard(raw);
        fail(message);
    }
}

}  // namespace hvac::io
