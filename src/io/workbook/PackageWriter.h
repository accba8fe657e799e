#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "io/workbook/Deflate.h"

// The .xlsx package of a workbook model, written by the program itself:
// each sheet is serialized when it is handed over (its text deflated piece by
// piece, in parallel), after which the model may let its cells go; the
// package file is written in one go at the end. The same model gives the same
// bytes.
namespace hvac::io {

class Workbook;
class Worksheet;
struct Image;

class PackageWriter {
  public:
    explicit PackageWriter(const Workbook& book, unsigned workers = usable_cores());
    ~PackageWriter();
    PackageWriter(const PackageWriter&) = delete;
    PackageWriter& operator=(const PackageWriter&) = delete;

    // Serializes the sheet's rows before `end_row` not serialized yet, in
    // order, so that the model may let their cells go. A formula there that
    // reads a cell outside these rows carries no cached value.
    void add_rows(const Worksheet& sheet, int end_row);
    // Serializes the sheet: its remaining rows (texts into the shared
    // strings), merges, columns, print setup, protection and drawing. Reads
    // the model only during the call.
    void add_sheet(const Worksheet& sheet);
    bool has_sheet(const Worksheet& sheet) const;
    // Serializes the sheets not added yet and writes the package to a
    // temporary file beside `path`, which takes its place when complete
    // (AtomicFile's rules).
    void write(const std::string& path);

  private:
    struct SheetPart;
    struct Media;
    class SharedStrings;

    SheetPart& part_of(const Worksheet& sheet);
    void write_rows(const Worksheet& sheet, SheetPart& part, std::size_t end);
    std::size_t media_for(const Image& image);
    std::string drawing_xml(const Worksheet& sheet, SheetPart& part);

    const Workbook& book_;
    DeflatePool pool_;
    std::unique_ptr<SharedStrings> strings_;
    std::unordered_map<const Worksheet*, std::unique_ptr<SheetPart>> sheets_;
    std::vector<Media> media_;
    std::unordered_map<std::string, std::size_t> media_by_path_;
    std::unordered_multimap<std::uint64_t, std::size_t> media_by_hash_;
    int drawings_ = 0;
};

// Writes the whole workbook to `path`, atomically (no check of inputs).
void write_package(const Workbook& book, const std::string& path,
                   unsigned workers = usable_cores());

// The time the package states as its creation: SOURCE_DATE_EPOCH when it is
// set to a number of seconds, otherwise now.
std::time_t document_time();

// The file width Excel stores for a column `width` characters wide, and the
// widths and heights in pixels that place drawings, as Excel measures them
// with its default font (7-pixel digits, 5 pixels of padding).
double column_width_in_file(double width);
int column_pixels(double width);
int row_pixels(double points);

// Excel's 16-bit hash of a sheet protection password, as four hex digits.
std::string protection_hash(const std::string& password);

}  // namespace hvac::io
