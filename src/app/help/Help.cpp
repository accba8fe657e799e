/*
 * Keeps the help as tables of text and renders them as a usage summary, the help of one command,
 * or a roff manual page. The tables are static lists shared by the renderers, so an edited entry
 * changes in each place that shows it. Plain text is broken into lines by wrapped() and aligned by
 * table(), while manual text only goes through roff(), since the formatter fills its lines itself.
 * The help for check stands apart from commands() and each renderer adds it, because its syntax
 * takes a command name before the path.
 */
#include "app/help/Help.h"

#include <algorithm>

namespace hvac::app::help {

namespace {

// `names` is printed as it stands, so several spellings share one string, as in "-h, --help".
// `text` carries no closing full stop, because man_page() adds one.
struct OptionHelp {
    std::string names;
    std::string text;
};

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// The order here is the order shown in both the usage text and the manual page.
const std::vector<OptionHelp>& options() {
    static const std::vector<OptionHelp> list = {
        {"debug",
         "third word, exactly this lower-case word: open the finished workbook with "
         "its default application"},
        {"--headless",
         "report progress on stderr instead of a window (the default when no "
         "display is available or the window module is not installed)"},
        {"--pdf",
         "also write each workbook as a PDF beside it, through LibreOffice; the run "
         "ends once the PDFs are written and prints their paths"},
        {"--json",
         "with check: print the problems as a JSON list for the design tool, nothing else on "
         "stdout"},
        {"-h, --help", "this text; after a command, that command's help"},
        {"-V, --version", "the program's version"},
    };
    return list;
}

// Serves usage_text() only. command_text() and man_page() spell out their own synopsis, so a new
// option has to be added there as well.
constexpr const char* kSynopsis = "hvac-print COMMAND PATH [debug] [--headless] [--pdf]";

// Shared by the usage text and the manual page. It ends with its own full stop, so man_page() adds
// none here, unlike for the options.
constexpr const char* kExitStatus =
    "0 when the command finished (and its PDFs, with --pdf); 1 when it reported a failure, "
    "the progress window was closed before it ended, or a PDF asked for is missing; 2 for a "
    "wrong command line.";

// A text as long as the column or longer still gets two spaces, so it never runs into what
// follows: width 6 turns "ab" into "ab" and four spaces, and "abcdef" into "abcdef" and two.
std::string pad(const std::string& text, std::size_t width) {
    return text.size() >= width ? text + "  " : text + std::string(width - text.size(), ' ');
}

// Words of `text` on lines of at most `width` characters, each after `indent`.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width = 79) {
    // `indent` is written only before the second and later lines. The caller has already put that
    // many characters in front of the first line, and the length test below counts them there too.
    std::string out;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        // The 1 is the space before the word. With indent 4 and 70 characters on the line, a word
        // of 4 makes 79 and fits, while one of 5 makes 80 and moves down. The check for an empty
        // line lets an overlong word stand alone instead of putting out a blank line before it.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(indent, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still pending when the loop ends. An empty text therefore gives a single
    // newline.
    return out + line + "\n";
}

// A list of names and texts, the texts aligned in a column.
std::string table(const std::vector<std::pair<std::string, std::string>>& rows) {
    // A first pass finds the longest name, since the column must be known before any row is
    // written. If that name has 10 characters, the width becomes 12 and the texts start after 14,
    // counting the two leading spaces.
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    width += 2;
    std::string out;
    for (const auto& [name, text] : rows) {
        // The indent of 2 + width repeats what stands before the text, so wrapped lines begin
        // under its first word.
        out += "  " + pad(name, width) + wrapped(text, 2 + width);
    }
    return out;
}

// Text for roff: backslashes and hyphens escaped, and no line may start with
// a control character.
std::string roff(const std::string& text) {
    // Built into a new string in one pass, so a backslash added by one replacement is not escaped
    // again by another.
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            // A bare backslash would start a roff escape; \e prints one instead.
            out += "\\e";
        } else if (c == '-') {
            // Escaped, a hyphen comes out as a plain minus sign, which keeps options such as --pdf
            // fit for copying and searching.
            out += "\\-";
        } else {
            out += c;
        }
    }
    // The zero-width \& keeps a text such as ".json" from being read as a request. Only the first
    // character is tested, so a text with line breaks inside would need the same care at each new
    // line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

// The renderers build sentences from these fields: the summary follows the command name and the
// path follows "PATH: " or "PATH is ", so both start in lower case and have no full stop. A detail
// paragraph that begins with "- " becomes a bullet, without the marker; the others are plain
// paragraphs and carry their own punctuation.
const std::vector<CommandHelp>& commands() {
    // One entry per command of the command table (CommandTable.cpp), in its
    // order; a new command adds its entry here.
    static const std::vector<CommandHelp> list = {
        {"report",
         "the report document (.json)",
         "writes the project report",
         {"A paged workbook of up to fourteen worksheets (proposal, one sheet per system "
          "family, communication-kit guide, project cost estimate, pipe summary) with running "
          "page numbers and live cost formulas.",
          "- Reads the report document (schema report.schema.json). The template workbook "
          "ORVO_HVAC.xls and the logo report_qnw.bmp are looked for beside it; drawings where "
          "the document names them.",
          "- Reads the unit price workbook UnitCostTemplate when bUnitCost is on.",
          "- Writes Common.ProjectPath/Common.FileName.xlsx, creating the folder when missing. "
          "Missing unit prices are listed in an information box at the end."},
         "hvac-print report examples/demo/report.json"},
        {"EquipmentList",
         "the equipment schedule document (.json)",
         "writes the equipment schedule",
         {"One table sheet per kind of equipment, its head, column widths and number formats "
          "copied from the schedule template.",
          "- Reads the equipment schedule document (schema equipment.schema.json) and the .xls "
          "template that its TemplatePath names.",
          "- Writes FilePath; its folder must exist."},
         "hvac-print EquipmentList examples/equipment/equipment.json"},
        {"VORN",
         "the order list document (.json)",
         "writes the VORN order list",
         {"The rows of the order list, priced from the unit price workbook when asked, in "
          "fixed column formats, stamped with the time and the e-mail and protected against "
          "editing.",
          "- Reads the order list document (schema vorn.schema.json) and, when bUnitCost is "
          "true, the unit price workbook UnitCostTemplate.",
          "- Writes DirPath/FileName; DirPath must be an existing folder. HVAC_SHEET_PASSWORD "
          "sets the password of the sheet protection."},
         "hvac-print VORN examples/vorn/vorn.json"},
        {"ZynNetworkSheet",
         "a folder of network documents (.json)",
         "writes controller network device sheets",
         {"For every .json file in the folder, a copy of the template QnZynNetworkSheet.xlsx "
          "with one row per outdoor and indoor unit.",
          "- Reads every file ending in .json in the folder (schema network.schema.json), and "
          "the template in the folder above it.",
          "- Writes NAME_ZynNetworkSheet.xlsx for each NAME.json into the folder its "
          "2_OutFilePath names."},
         "hvac-print ZynNetworkSheet examples/network/sites"},
    };
    return list;
}

// Has the same shape as a command's entry, so the renderers can treat it alike. They print
// "COMMAND PATH" for it where a command has "PATH".
const CommandHelp& check_help() {
    static const CommandHelp help = {
        "check",
        "the path COMMAND would take",
        "checks the input of COMMAND without writing anything",
        {"Lists every problem that would keep COMMAND from running, each with its file and the "
         "JSON path of its member.",
         "- First the document against its JSON Schema (built into the program), then what the "
         "command refuses before its work: path members with control characters, documents of "
         "another command, templates and their sheets and heads, the unit price workbook, "
         "drawings, the logo, output folders and outputs.",
         "- When those pass, the command runs up to where it would write its files; nothing is "
         "written.",
         "- Exit status 0 when the command would run, 1 when it would not; what the run goes on "
         "from is listed without changing it. With "
         "--json: [{\"file\", \"member\", \"message\", \"severity\"}]."},
        "hvac-print check VORN examples/vorn/vorn.json"};
    return help;
}

// Like the option texts, these have no closing full stop, since man_page() adds it. Variables with
// a common meaning share one row.
const std::vector<EnvironmentHelp>& environment() {
    static const std::vector<EnvironmentHelp> list = {
        {"HVAC_SOFFICE", "the LibreOffice program that --pdf runs (default: soffice on PATH)"},
        {"HVAC_PDF_TIMEOUT",
         "the longest time one PDF conversion may take, in seconds (default 180)"},
        {"HVAC_SHEET_PASSWORD",
         "the password of the VORN order list's sheet protection (default: the built-in one)"},
        {"DISPLAY, WAYLAND_DISPLAY",
         "the display of the progress window; without either the run is headless"},
    };
    return list;
}

std::string usage_text() {
    // COMMAND and PATH are put in front here and not in options(), because the manual page lists
    // that table under its OPTIONS heading.
    std::vector<std::pair<std::string, std::string>> option_rows = {
        {"COMMAND", "one of the commands below, case-sensitive"},
        {"PATH", "the command's input document (a folder for ZynNetworkSheet)"},
    };
    for (const auto& o : options()) option_rows.emplace_back(o.names, o.text);
    std::vector<std::pair<std::string, std::string>> command_rows;
    // Gives rows such as "writes the VORN order list; PATH: the order list document (.json)".
    for (const auto& c : commands())
        command_rows.emplace_back(c.name, c.summary + "; PATH: " + c.path);
    command_rows.emplace_back("check COMMAND", check_help().summary);
    std::vector<std::pair<std::string, std::string>> environment_rows;
    for (const auto& e : environment()) environment_rows.emplace_back(e.name, e.text);
    // Starts from a std::string because two character pointers cannot be added. Each table aligns
    // its own column, so a long variable name does not push the options to the right. The 13 at
    // the end is the length of "Exit status: ", which lines up the wrapped lines after it.
    return std::string("usage: ") + kSynopsis +
           "\n"
           "       hvac-print check COMMAND PATH [--json]\n"
           "       hvac-print COMMAND --help\n"
           "       hvac-print --help | --version\n"
           "\n"
           "Writes the Excel workbooks of the HVAC design tool, showing the progress in a\n"
           "window.\n"
           "\n" +
           table(option_rows) + "\nCommands:\n" + table(command_rows) + "\nEnvironment:\n" +
           table(environment_rows) + "\nExit status: " + wrapped(kExitStatus, 13);
}

// Gives an empty string for an unknown name, which a caller can tell from real help, as that is
// never empty. Names must match in case: "vorn" is not found.
std::string command_text(std::string_view name) {
    const auto& list = commands();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const CommandHelp& c) { return c.name == name; });
    const bool check = name == check_help().name;
    // For check the search ends at list.end() too, so both conditions are needed, and the iterator
    // is dereferenced below only when it points at an entry.
    if (it == list.end() && !check) return {};
    const CommandHelp& c = check ? check_help() : *it;
    // For VORN the sentence reads "hvac-print VORN writes the VORN order list. PATH: the order
    // list document (.json)."
    std::string out =
        (check ? std::string("usage: hvac-print check COMMAND PATH [--json]\n\n")
               : "usage: hvac-print " + c.name + " PATH [debug] [--headless] [--pdf]\n\n") +
        wrapped("hvac-print " + c.name + " " + c.summary + ". " + (check ? "COMMAND PATH" : "PATH") +
                    ": " + c.path + ".",
                0) +
        "\n";
    for (const auto& paragraph : c.details) {
        // The new marker "  - " is four characters wide, which matches the indent of 4. Only plain
        // paragraphs get an extra newline, so a blank line follows them while bullets stay close
        // together.
        out += paragraph.starts_with("- ") ? "  - " + wrapped(paragraph.substr(2), 4)
                                           : wrapped(paragraph, 0) + "\n";
    }
    return out + "\nExample: " + c.example + "\n";
}

// Each roff request must begin its own line, so every piece added ends with a newline before the
// next one starts. The fixed text is escaped by hand, with backslashes doubled for C++, and the
// table entries go through roff().
std::string man_page(std::string_view version) {
    std::string out = ".TH HVAC\\-PRINT 1 \"\" \"hvac-print " + std::string(version) +
                      "\" \"User Commands\"\n"
                      ".SH NAME\n"
                      "hvac\\-print \\- write the Excel workbooks of the HVAC design tool\n"
                      ".SH SYNOPSIS\n"
                      ".B hvac\\-print\n"
                      ".I COMMAND PATH\n"
                      ".RB [ debug ]\n"
                      ".RB [ \\-\\-headless ]\n"
                      ".RB [ \\-\\-pdf ]\n"
                      ".br\n"
                      ".B hvac\\-print check\n"
                      ".I COMMAND PATH\n"
                      ".RB [ \\-\\-json ]\n"
                      ".br\n"
                      ".B hvac\\-print\n"
                      ".I COMMAND\n"
                      ".B \\-\\-help\n"
                      ".br\n"
                      ".B hvac\\-print \\-\\-help\n"
                      "|\n"
                      ".B \\-\\-version\n"
                      ".SH DESCRIPTION\n"
                      "The design tool describes a project in a JSON document and starts\n"
                      ".B hvac\\-print\n"
                      "with a command name and the path of that document; the command writes "
                      "Microsoft Excel (.xlsx) workbooks from it. While a command runs, a "
                      "small window shows its progress; without a display the progress goes "
                      "to stderr instead. The JSON Schemas of the documents are installed in "
                      "the program's data folder (share/hvac\\-print/schema).\n"
                      ".SH OPTIONS\n";
    for (const auto& o : options()) {
        // .TP takes the next line as the tag and what follows as its indented text, so the name
        // must stay on one line.
        out += ".TP\n.B " + roff(o.names) + "\n" + roff(o.text) + ".\n";
    }
    out += ".SH COMMANDS\n";
    // A copy, so that check can be appended without changing the shared static list.
    std::vector<CommandHelp> all = commands();
    all.push_back(check_help());
    for (const auto& c : all) {
        // Check is recognised by its address as the last element. This needs the loop to go by
        // reference and check to stay at the end; with a copied `c` the addresses would never
        // match.
        out += ".SS " + roff(c.name) + "\n.B hvac\\-print " + roff(c.name) + "\n.I " +
               (&c == &all.back() ? "COMMAND PATH" : "PATH") + "\n\\- " +
               roff(c.summary) + "; PATH is " + roff(c.path) + ".\n";
        for (const auto& paragraph : c.details) {
            // The marker is cut off before roff() sees the text, and .IP sets a bullet with an
            // indent of 2 in its place.
            if (paragraph.starts_with("- ")) {
                out += ".IP \\(bu 2\n" + roff(paragraph.substr(2)) + "\n";
            } else {
                out += ".PP\n" + roff(paragraph) + "\n";
            }
        }
        // The .PP returns to the normal margin after the last bullet, so the example does not hang
        // under it.
        out += ".PP\nExample:\n.B " + roff(c.example) + "\n";
    }
    out += ".SH ENVIRONMENT\n";
    for (const auto& e : environment())
        out += ".TP\n.B " + roff(e.name) + "\n" + roff(e.text) + ".\n";
    out += ".SH EXIT STATUS\n" + roff(kExitStatus) + "\n";
    return out;
}

}  // namespace hvac::app::help
