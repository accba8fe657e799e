// Writes a large report-like workbook (pages of 44 rows by 40 columns, one
// merged range per three cells, a few hundred images) through the workbook
// model in a child process, so that its peak resident size is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "io/workbook/Workbook.h"

namespace fs = std::filesystem;
using namespace hvac::io;

namespace {

constexpr int kCols = 40;
constexpr int kRowsPerPage = 44;
constexpr int kRows = 12500;  // 500,000 cells
constexpr int kFormats = 12;
constexpr int kImageEvery = 42;  // rows; about 300 images

struct Workload {
    fs::path folder;
    std::vector<std::string> images;
};

// Value of the first cell of the merge group starting at (row, col).
bool is_text(int row, int col) {
    // Merge groups start at multiples of 3, so the parity flips from group to group and from row
    // to row: text and numbers alternate in both directions.
    return (row + col) % 2 == 0;
}
std::string text_at(int row, int col) {
    // At most 500 different strings come out, so texts repeat across the sheet: row 100, column 3
    // gives 703 % 500, "Item 203".
    return "Item " + std::to_string((row * 7 + col) % 500);
}
double number_at(int row, int col) {
    return row * 0.5 + col;
}
int format_at(int row, int col) {
    // Row 50, column 6 gives 1 + 6 = 7. As merge groups start at multiples of 3, they use four of
    // the twelve formats on a page, and the next page shifts the choice by one.
    return (row / kRowsPerPage + col) % kFormats;
}

// The size cycles through 7 to 10 and shrink follows its parity, so only the fill adds variety:
// indices 1 and 5 give equal specs, and the twelve indices describe eight different looks.
FormatSpec spec_number(int i) {
    FormatSpec look;
    look.font_name = "QN스마트체2.0 Regular";
    look.font_size = 7 + i % 4;
    look.halign = HAlign::Center;
    look.valign = VAlign::Center;
    look.top.weight = look.bottom.weight = look.left.weight = look.right.weight = 1;
    look.shrink = i % 2 == 0;
    if (i % 3 == 0) look.fill = 0xD9D9D9;
    return look;
}

ImageOptions image_options(int i) {
    ImageOptions options;
    // Five widths, 0.5 to 0.9, run against the six drawings, so a pairing of drawing and scale
    // comes back after 30 images.
    options.x_scale = 0.5 + 0.1 * (i % 5);
    options.y_scale = 0.5;
    options.x_offset = 8;
    return options;
}

void run_model(const Workload& w, const std::string& out) {
    Workbook book(out);
    std::vector<const Format*> formats;
    for (int i = 0; i < kFormats; ++i) formats.push_back(book.add_format(spec_number(i)));
    Worksheet& s = book.add_worksheet("VELTO Z");
    for (int row = 0; row < kRows; ++row) {
        // The last group starts at column 36 and ends at 38, since one at 39 would pass the edge.
        // Column 39 is left for the single write below.
        for (int col = 0; col + 3 <= kCols; col += 3) {
            CellInput value =
                is_text(row, col) ? CellInput{text_at(row, col)} : CellInput{number_at(row, col)};
            s.merge_range(row, col, row, col + 2, value, formats[format_at(row, col)]);
        }
        s.write(row, kCols - 1, number_at(row, kCols - 1), formats[0]);
        if (row % kImageEvery == 0) {
            int i = row / kImageEvery;
            s.insert_image(row, 2, w.images[static_cast<std::size_t>(i) % w.images.size()],
                           image_options(i));
        }
        s.set_row_height(row, 17.75);
    }
    s.set_column_width(0, kCols, 1.25);
    std::vector<int> breaks;
    // Row 0 gets no break. The breaks run from 44 to 12496, 284 in all, and the last one leaves
    // four rows.
    for (int row = kRowsPerPage; row < kRows; row += kRowsPerPage) breaks.push_back(row);
    s.set_h_pagebreaks(breaks);
    book.close();
}

struct Figures {
    double seconds = 0;
    double peak_mib = 0;
    std::uintmax_t bytes = 0;
};

// The time covers the fork, the work and the child's exit. `work` changes only the child's memory,
// so the file at `out` is its one result the parent can use.
Figures measure(const std::function<void()>& work, const std::string& out) {
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(1);
        }
        // _exit skips the stdio flush, so text the parent had buffered before the fork is not
        // printed a second time by the child.
        _exit(0);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    Figures f;
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux gives ru_maxrss in KiB.
    f.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A child killed by a signal has no exit code, so WIFEXITED is tested first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "run failed\n");
        std::exit(1);
    }
    f.bytes = fs::file_size(out);
    return f;
}

Workload prepare() {
    Workload w;
    // The process id keeps runs at the same time out of each other's folder.
    w.folder = fs::temp_directory_path() / ("hvac-workbook-bench-" + std::to_string(getpid()));
    fs::create_directories(w.folder);
    for (int i = 0; i < 6; ++i) {
        const int width = 300 + 40 * i, height = 200;
        std::vector<std::uint8_t> pixels;
        for (int p = 0; p < width * height; ++p) {
            // The largest green value is 5 * 40 = 200, which fits a byte. Red wraps at 251, so the
            // second row of the first drawing starts at 300 % 251 = 49.
            pixels.insert(pixels.end(), {std::uint8_t(p % 251), std::uint8_t(i * 40), 0x80, 0xFF});
        }
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(width);
        png.height = static_cast<png_uint_32>(height);
        png.format = PNG_FORMAT_RGBA;
        // This is an upper bound for the encoded size. The write call takes it as the buffer's
        // capacity and replaces it with the bytes used, to which the buffer is then cut.
        png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
        std::vector<std::uint8_t> bytes(size);
        png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
        bytes.resize(size);
        w.images.push_back((w.folder / ("drawing" + std::to_string(i) + ".png")).string());
        std::FILE* f = std::fopen(w.images.back().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return w;
}

}  // namespace

int run() {
    Workload w = prepare();
    std::string model_out = (w.folder / "model.xlsx").string();
    std::printf("workload: %d cells (%d rows x %d columns), %d merged ranges, %d images\n",
                kRows * kCols, kRows, kCols, kRows * (kCols / 3),
                (kRows + kImageEvery - 1) / kImageEvery);
    Figures model = measure([&] { run_model(w, model_out); }, model_out);
    std::printf("%-34s %8s %10s %10s\n", "", "wall s", "peak MiB", "file KiB");
    std::printf("%-34s %8.2f %10.1f %10ju\n", "workbook model", model.seconds,
                model.peak_mib, model.bytes / 1024);
    fs::remove_all(w.folder);
    return 0;
}

int main() { return bench::guarded_main("workbook_bench", run); }
