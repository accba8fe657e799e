/*
 * Turns a folder of JSON documents into filled workbooks in two passes. The checking pass finds
 * the template, loads the documents and builds a request for each: an output path plus rows for
 * the outdoor and the indoor sheet. The writing pass then opens the template anew for each
 * request, fills its cells and saves it under the request's path. The first pass has to end before
 * the second begins, so that a bad document stops the run while no workbook has been written.
 * Failures of both passes are reported in one place, through cfg.put.
 */
#include "exports/side/ZynNetworkSheet.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "exports/side/XlsxTemplateEditor.h"
#include "io/util/Error.h"
#include "io/util/Json.h"
#include "io/util/Paths.h"
#include "io/util/Problems.h"
#include "settings/Config.h"
#include "platform/Files.h"

namespace hvac::ZynNetworkSheet {

namespace {

using side::TemplateValue;

constexpr const char* kTemplateName = "QnZynNetworkSheet.xlsx";
constexpr const char* kOutputSuffix = "_ZynNetworkSheet.xlsx";
constexpr int kFirstDeviceRow = 7;  // counted from 1; rows above belong to the template

struct DeviceList {
    const char* key;          // list in the document
    const char* sheet;        // sheet of the template it fills
    const char* address_key;  // central-control address of one entry
};
constexpr DeviceList kOutdoor{"ODU", "Tridium-QnOduDevice.ntpl", "ODUCentralControlAddress"};
constexpr DeviceList kIndoor{"IDU", "Tridium-QnIduDevice.ntpl", "IDUCentralControlAddress"};

// Parallel to DeviceRow: element c of a row goes to column kRowColumns[c]. A change here needs the
// same change of order in device_rows.
constexpr std::array<const char*, 4> kRowColumns{"A", "B", "G", "H"};

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// A pair of backslashes becomes one, and the scan resumes after the pair: two become one, four
// become two. Forward slashes are left as they are.
std::string collapse_doubled_backslashes(const std::string& path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        out += path[i];
        if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') ++i;
    }
    return out;
}

// The template lies in the folder above the argument's: the argument up to its
// last separator. An argument ending in a separator thus names that folder itself.
std::string template_path_for(const std::string& folder) {
    // Searching backwards finds the last separator of either kind, so mixed slashes work too.
    auto last = std::find_if(folder.rbegin(), folder.rend(), is_separator);
    if (last == folder.rend()) return kTemplateName;  // a bare relative name: its parent is here
    // The reverse iterator's distance to rend() counts the characters up to and including the
    // separator; one less drops it. For "C:\jobs\in" that is 8 - 1 = 7, giving "C:\jobs". A
    // separator at the very start leaves an empty string, and the template is then looked for in
    // the root.
    std::string above = folder.substr(0, static_cast<std::size_t>(folder.rend() - last - 1));
    return above.empty() ? native_path(std::string(1, *last) + kTemplateName)
                         : join_path(above, kTemplateName);
}

// Files named "*.json" (case-sensitive), sorted by name: the file system's own
// order is arbitrary and would make the runs differ from machine to machine.
std::vector<std::string> list_input_files(const std::string& folder) {
    std::error_code error;
    // The error_code form lets an unreadable folder be reported with its full path instead of by
    // the library's own exception.
    std::filesystem::directory_iterator entries(platform::fs_path(native_path(folder)), error);
    if (error) {
        throw Error(fmt::format("cannot list the folder {}: {}", shown_path(absolute_path(folder)),
                                error.message()));
    }
    std::vector<std::string> files;
    for (const auto& entry : entries) {
        std::string name = platform::utf8_of(entry.path().filename());
        // The length test guards the subtraction. read_request relies on this suffix when it cuts
        // five characters off the name.
        bool is_json = name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
        // A folder named like an input is passed over, and so is an entry whose type cannot be
        // read, since the call then yields false.
        if (is_json && entry.is_regular_file(error)) files.push_back(platform::utf8_of(entry.path()));
    }
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return file_name_of(a) < file_name_of(b);
    });
    return files;
}

// Keeps the JSON type of the value: a number stays a number and null becomes the empty
// alternative. An object or array is refused through the reference itself.
TemplateValue value_as_given(const JsonRef& value) {
    if (value.is_string()) return cell_text(value);
    if (value.is_number()) return value.number();
    if (value.is_bool()) return value.boolean();
    if (value.is_null()) return std::monostate{};
    value.fail(fmt::format("expected a text or a number, found {}", json_kind_name(value.raw())));
}

std::vector<DeviceRow> device_rows(const JsonRef& document, const DeviceList& list) {
    std::vector<DeviceRow> rows;
    document[list.key].for_each_element([&](std::size_t, const JsonRef& entry) {
        // The third value is the text "true", not a boolean, and is the same for all devices.
        rows.push_back({value_as_given(entry["NetworkSlotPath"]),
                        value_as_given(entry["DeviceName"]), std::string("true"),
                        value_as_given(entry[list.address_key])});
    });
    return rows;
}

void fill_sheet(side::TemplateSheet& sheet, const std::vector<DeviceRow>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t c = 0; c < kRowColumns.size(); ++c) {
            // Device i = 2 in column index 2 lands in G9, since 7 + 2 = 9.
            std::string address = fmt::format("{}{}", kRowColumns[c], kFirstDeviceRow + i);
            sheet.set_value(address, rows[i][c]);
            // "@" is the spreadsheet format for text; it is set on numeric values as well.
            sheet.set_number_format(address, "@");
        }
    }
}

// Runs its checks separately, so that a collecting Problems can gather several faults of one
// document. An empty output_path in the result tells the caller that the folder member was
// unusable.
SheetRequest read_request(const std::string& input, const ojson& document,
                          Problems& problems) {
    const std::string& file = input;
    const std::string name = file_name_of(input);
    SheetRequest request;
    JsonRef root(document);
    check_path_members(document, DocumentKind::Network, file, problems);
    std::string out_folder;
    const bool have_folder = problems.check(file, [&] {
        out_folder = path_member(root["2_OutFilePath"], parent_folder(input));
        check_output_folder_member("2_OutFilePath", out_folder);
    });
    if (have_folder) {
        // "plant.json" gives "plant_ZynNetworkSheet.xlsx". Names within one folder differ, so the
        // outputs of two inputs do too.
        request.output_path = join_path(out_folder, name.substr(0, name.size() - 5) + kOutputSuffix);
        problems.check(file, [&] { check_output_folder({"2_OutFilePath", request.output_path}); });
    }
    // Runs even when the output folder failed, so that faults in the device lists are still found.
    // An absent list stays unset; an empty one is set but has no rows. Either way the sheet keeps
    // what the template holds.
    problems.check(file, [&] {
        if (root.has(kOutdoor.key)) request.outdoor = device_rows(root, kOutdoor);
        if (root.has(kIndoor.key)) request.indoor = device_rows(root, kIndoor);
    });
    return request;
}

void write_workbook(const std::string& template_path, const SheetRequest& request) {
    // A new editor for each request: rows of an earlier, longer list cannot remain in a later
    // workbook.
    side::XlsxTemplateEditor editor(template_path);
    side::TemplateSheet& outdoor = editor.sheet(kOutdoor.sheet);
    side::TemplateSheet& indoor = editor.sheet(kIndoor.sheet);
    if (request.outdoor) fill_sheet(outdoor, *request.outdoor);
    if (request.indoor) fill_sheet(indoor, *request.indoor);
    fmt::print("{}\n", request.output_path);
    // `check` goes this far and writes nothing.
    if (!cfg.dry_run) editor.save_as(request.output_path);
}

// The template lies above the folder, or inside it when the folder argument
// ends with a separator; a missing one says where it was looked for and why.
void check_template(const std::string& folder, const std::string& template_path) {
    std::error_code ec;
    if (!std::filesystem::exists(platform::fs_path(native_path(template_path)), ec)) {
        const bool inside = !folder.empty() && is_separator(folder.back());
        throw Error(fmt::format(
            "the template {} is missing: it was looked for at {}; {}", kTemplateName,
            shown_path(absolute_path(template_path)),
            inside ? "the path ends with a separator, so the template is looked for inside it"
                   : "the template is looked for in the folder above " + shown_path(folder)));
    }
    // Opened just to prove that the template can be read and has both sheets; this editor is
    // dropped unsaved.
    side::XlsxTemplateEditor editor(template_path);
    editor.sheet(kOutdoor.sheet);
    editor.sheet(kIndoor.sheet);
}

}  // namespace

NetworkInputs check_network_inputs(const std::string& folder_argument, Problems& problems) {
    NetworkInputs in;
    const std::string folder = collapse_doubled_backslashes(folder_argument);
    in.template_path = template_path_for(folder);
    std::vector<std::string> inputs;
    problems.check(folder_argument, [&] {
        inputs = list_input_files(folder);
        if (inputs.empty()) throw Error("the folder holds no input files (*.json)");
    });
    // Gathered before the loop, so an output is compared with the inputs still to come as well as
    // those already read.
    std::vector<NamedPath> read_files{{"the template", in.template_path}};
    for (const auto& input : inputs) read_files.push_back({"the input", input});
    for (const auto& file : inputs) {
        ojson document;
        if (!problems.check_document(file, [&] {
                document = load_command_document(file, DocumentKind::Network);
            }))
            continue;
        fmt::print("{} loaded.\n", file_name_of(file));
        in.documents.push_back({file, document});
        // The reference into `documents` is good until the next push_back, which may move the
        // elements; read_request is done with it by then.
        SheetRequest request = read_request(file, in.documents.back().second, problems);
        if (request.output_path.empty()) continue;
        problems.check(file, [&] {
            check_output_is_no_input({"the output", request.output_path}, read_files);
        });
        // Added whether or not the check above passed: a caller that collects problems must
        // consult them before using the requests.
        in.requests.push_back(std::move(request));
    }
    // The documents are named first: a foreign or broken one is not blamed on the template.
    problems.check(folder_argument, [&] { check_template(folder, in.template_path); });
    return in;
}

void main(const std::string& folder_argument) {
    try {
        // Every input file is read and checked before the first workbook is written.
        Problems first(Problems::Mode::StopAtFirst);
        // `first` is not looked at afterwards; a problem has to arrive here as an exception for
        // the writing below to be skipped.
        const NetworkInputs inputs = check_network_inputs(folder_argument, first);
        // The workbooks share 95 points of progress: four of them advance it by 23.75 each. A
        // failure midway leaves the workbooks already saved in place.
        const double step = 95.0 / static_cast<double>(inputs.requests.size());
        for (const SheetRequest& request : inputs.requests) {
            write_workbook(inputs.template_path, request);
            cfg.Qstep(step);
        }
        fmt::print("saved\n");
        cfg.done();
    } catch (const Error& e) {
        cfg.put(-1, e.what());
    } catch (const std::exception& e) {
        // A library's own text never stands alone.
        cfg.put(-1, fmt::format("{}: {}", folder_argument, e.what()));
    }
}

}  // namespace hvac::ZynNetworkSheet
