#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a reader sees of a written .xlsx package, normalised so that two
// writers' packages of the same workbook compare equal: cells with their
// values, formulas and resolved styles, merged ranges, column widths and
// styles, row heights, print setup, protection, print names and drawings.
namespace hvac::testing_support {

struct CellContents {
    char type = ' ';  // n number, s text, b bool, f formula, - styled blank
    double number = 0;
    std::string text;              // text, or formula without "="
    std::optional<double> cached;  // a formula's stored result
    std::string style;             // resolved, as a description
};

struct SheetContents {
    std::string name;
    std::map<std::pair<int, int>, CellContents> cells;
    std::vector<std::string> merges;                        // sorted A1 ranges
    std::map<int, std::pair<double, std::string>> columns;  // width in file units, style
    std::map<int, double> row_heights;                      // rows present in the part
    double default_row_height = 15;
    std::map<std::string, std::string> setup;  // print setup and protection, by key
    std::vector<std::string> drawings;         // anchor, size and picture of each
};

struct PackageContents {
    std::vector<SheetContents> sheets;
    std::map<std::string, std::string> defined_names;  // name@sheet -> formula
};

// Throws std::runtime_error when the package cannot be read.
PackageContents read_contents(const std::string& path);

// Differences, each a line naming sheet and cell or setting; at most `limit`.
std::vector<std::string> compare_contents(const PackageContents& expected,
                                          const PackageContents& actual, std::size_t limit = 40);

}  // namespace hvac::testing_support
