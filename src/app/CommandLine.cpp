#include "app/CommandLine.h"

#include "app/CommandTable.h"
#include "io/util/Error.h"

namespace hvac::app {

namespace {
// Returns false for a word that looks like an option but is none of ours.
bool take_option(const std::string& word, CommandLine& line) {
    if (word == "--headless") {
        line.headless = true;
    } else if (word == "--pdf") {
        line.pdf = true;
    } else if (word == "--help") {
        line.help = true;
    } else if (word == "--version") {
        line.version = true;
    } else {
        return false;
    }
    return true;
}

bool is_option_like(const std::string& word) {
    return word.size() > 2 && word.starts_with("--");
}
}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    std::vector<std::string> words;
    for (const auto& word : args) {
        if (take_option(word, line)) continue;
        if (!is_option_like(word)) {
            words.push_back(word);
        } else if (line.error.empty()) {
            line.error = "unknown option " + shown_text(word);
        }
    }
    if (words.size() >= 1) line.command = words[0];
    if (words.size() >= 2) line.path = words[1];
    // Only the exact lower-case word switches debug mode on; later words are ignored.
    line.debug = words.size() >= 3 && words[2] == "debug";
    if (line.error.empty() && words.empty()) line.error = "missing COMMAND and PATH";
    if (line.error.empty() && words.size() == 1) line.error = "missing PATH";
    return line;
}

std::string usage_text() {
    std::string commands;
    for (const auto& name : command_names()) {
        commands += (commands.empty() ? "" : ", ") + name;
    }
    if (commands.empty()) commands = "(none built yet)";
    return "usage: hvac-print COMMAND PATH [debug] [--headless] [--pdf] [--help] [--version]\n"
           "\n"
           "Writes the Excel workbooks of the HVAC design tool.\n"
           "\n"
           "  COMMAND     one of the commands below, case-sensitive\n"
           "  PATH        the command's input document (a folder for ZynNetworkSheet)\n"
           "  debug       open the finished workbook with its default application\n"
           "  --headless  report progress on stderr instead of a window (the default\n"
           "              when no display is available)\n"
           "  --pdf       also write each workbook as a PDF beside it, through LibreOffice\n"
           "\n"
           "Commands: " +
           commands +
           "\n"
           "Exit status: 0 done, 1 failed or window closed, 2 usage error.\n";
}

}  // namespace hvac::app
