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
    } else if (word == "--help" || word == "-h") {
        line.help = true;
    } else if (word == "--version" || word == "-V") {
        line.version = true;
    } else if (word == "--json") {
        line.json = true;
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
    if (!words.empty() && words[0] == kCheckWord) {
        // `check COMMAND PATH`: nothing runs, so nothing is written either.
        line.check = true;
        words.erase(words.begin());
        if (line.error.empty() && line.pdf) line.error = "check writes nothing, so --pdf does not go with it";
    } else if (line.error.empty() && line.json) {
        line.error = "--json goes with check only";
    }
    if (words.size() >= 1) line.command = words[0];
    if (words.size() >= 2) line.path = words[1];
    // Only the exact lower-case word switches debug mode on; later words are ignored.
    line.debug = !line.check && words.size() >= 3 && words[2] == "debug";
    if (line.error.empty() && words.empty()) line.error = "missing COMMAND and PATH";
    if (line.error.empty() && words.size() == 1) line.error = "missing PATH";
    return line;
}

}  // namespace hvac::app
