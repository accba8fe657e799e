/*
 * Reads single parts out of an open zip container and saves an altered copy of it. Reading goes
 * straight to the open package. Saving copies the container's bytes to a temporary file, lets
 * libzip swap the replaced parts in that copy, and commits it over the target last, so an error on
 * the way throws before the commit.
 */
#include "exports/side/XlsxPackage.h"

#include <fmt/format.h>
#include <zip.h>

#include <fstream>
#include <span>
#include <optional>

#include "io/util/ByteSource.h"
#include "io/util/Error.h"
#include "io/util/Paths.h"
#include "io/workbook/AtomicFile.h"
#include "platform/Files.h"

namespace hvac::side {

namespace {

std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Copies the package as it was opened, in pieces, to `path`.
void write_copy(const std::string& path, const io::ByteSource& source, const std::string& target) {
    // The atomic writer's new, empty, hidden file: opened without recreating it.
    std::ofstream out = platform::open_output(path, std::ios::in);
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    // The last piece is cut to what is left: 2,500,000 bytes go out as 1,048,576, 1,048,576 and
    // 402,848.
    for (std::uint64_t at = 0; at < source.size() && out; at += buffer.size()) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), source.size() - at));
        source.read(at, std::span(buffer).first(n));
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(n));
    }
    // Closing flushes the stream, so a write that fails only then is still seen by the check
    // below.
    out.close();
    if (!out) throw Error(fmt::format("{}: cannot write the file", shown_path(target)));
}

// Replaces (or adds) the parts in the archive at `path` and commits it.
void apply_replacements(const std::string& path, const std::map<std::string, std::string>& replaced,
                        const std::string& target) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), 0, &code);
    if (!archive)
        throw Error(fmt::format("{}: cannot write the package: {}", shown_path(target),
                                zip_error_text(code)));
    // The message is built before the discard, because libzip's error text belongs to the archive.
    auto fail = [&](const std::string& what) {
        std::string message =
            fmt::format("{}: {}: {}", shown_path(target), what, zip_strerror(archive));
        zip_discard(archive);
        throw Error(message);
    };
    for (const auto& [name, content] : replaced) {
        // The final 0 means libzip neither copies nor frees the buffer, so `replaced` must stay
        // alive until zip_close has read it.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source) fail("cannot store part " + name);
        // Ignoring case makes "xl/Styles.xml" replace a stored "xl/styles.xml" and not add a
        // second entry.
        zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_NOCASE);
        bool ok = index >= 0
                      ? zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0) == 0
                      : zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) >= 0;
        if (!ok) {
            // libzip owns the source only after a successful replace or add; until then it must be
            // freed here.
            zip_source_free(source);
            fail("cannot store part " + name);
        }
    }
    // The changes are written only here; when this fails the archive is still open, so `fail` can
    // discard it.
    if (zip_close(archive) != 0) fail("cannot write the package");
}

}  // namespace

XlsxPackage::XlsxPackage(std::string path) : path_(std::move(path)) {
    zip_ = std::make_unique<io::ZipPackage>(std::make_unique<io::FileSource>(path_));
}

XlsxPackage::~XlsxPackage() = default;

bool XlsxPackage::has_part(const std::string& name) const { return zip_->has(name); }

std::string XlsxPackage::read_part(const std::string& name) const {
    std::optional<std::string> content = zip_->read(name);
    if (!content) throw Error(fmt::format("{}: the package has no part {}", path_, name));
    return std::move(*content);
}

void XlsxPackage::save_as(const std::string& target,
                          const std::map<std::string, std::string>& replaced) const {
    io::AtomicFile file(target);
    write_copy(file.temp_path(), zip_->source(), target);
    apply_replacements(file.temp_path(), replaced, target);
    file.commit();
}

}  // namespace hvac::side
