/*
 * Takes the program from its arguments to an exit status. Help, version and check requests are
 * answered at once; otherwise the command is looked up, wrapped if PDFs are wanted, and given a
 * new progress queue through cfg. It then runs under a progress window, or headless when that was
 * asked for or no window can be had. Exceptions that get past this are turned into a failure
 * status by program_main.
 */
#include "app/ProgramMain.h"

#include <iostream>

#include "app/Check.h"
#include "app/CommandLine.h"
#include "app/CommandTable.h"
#include "app/GuiRun.h"
#include "app/HeadlessRun.h"
#include "app/PdfExport.h"
#include "app/WindowModule.h"
#include "app/help/Help.h"
#include "io/util/DocumentSchemas.h"
#include "io/util/Error.h"
#include "platform/System.h"
#include "settings/Config.h"

namespace hvac::app {

namespace {

// Message and usage go to stderr, which leaves stdout to real output. The status is returned so
// that a caller can report and leave in one statement.
int usage_error(const std::string& what) {
    std::cerr << "hvac-print: " << what << "\n\n" << help::usage_text();
    return kExitUsage;
}

// `check COMMAND PATH`: prints what keeps the command from running, nothing else.
int check(const CommandLine& line) {
    if (!line.error.empty()) return usage_error(line.error);
    if (!document_kind_of_command(line.command))
        return usage_error("unknown command " + hvac::quote_value(line.command));
    try {
        return print_check(line.path, check_input(line.command, line.path), line.json, std::cout);
    } catch (const std::exception& e) {
        std::cerr << "hvac-print: the check failed: " << e.what() << '\n';
        return kExitFailure;
    }
}

void print_current_dir() {
    std::cout << "Currentdir is " << platform::current_folder() << std::endl;
}

// The window, or null with a notice on stderr: the run then goes on headless.
std::unique_ptr<ProgressWindow> progress_window(const char* program,
                                                const ProgramVariant& variant) {
    if (!platform::display_configured()) {
        std::cerr << "hvac-print: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "running headless\n";
        return nullptr;
    }
    OpenedWindow opened = open_progress_window(program);
    if (!opened.window) {
        std::cerr << "hvac-print: " << opened.why_not << "; running headless\n";
        return nullptr;
    }
    // The wrapper takes over the window and its result is used instead; if that is null, run()
    // goes on headless.
    if (variant.wrap_window) return variant.wrap_window(std::move(opened.window));
    return std::move(opened.window);
}

int run(int argc, char** argv, const ProgramVariant& variant) {
    platform::prepare_console();
    CommandLine line = parse_command_line(platform::arguments(argc, argv));
    // Help, version and check come before print_current_dir, so their output starts without the
    // "Currentdir" line, which would spoil the JSON of a check. Help and version also come before
    // line.error is looked at and are answered even beside a bad argument; check() tests the error
    // itself.
    if (line.help) {
        if (line.command.empty() && !line.check) {
            std::cout << help::usage_text();
            return kExitSuccess;
        }
        // With `check`, its own help is shown, whatever command was named. An empty text marks a
        // command that has no help and becomes a usage error.
        const std::string text = help::command_text(line.check ? kCheckWord : line.command);
        if (text.empty()) return usage_error("unknown command " + hvac::quote_value(line.command));
        std::cout << text;
        return kExitSuccess;
    }
    if (line.version) {
        std::cout << "hvac-print " << HVAC_VERSION << "\n";
        return kExitSuccess;
    }
    if (line.check) return check(line);
    print_current_dir();
    if (!line.error.empty()) return usage_error(line.error);
    const MainOperation* operation = find_command(line.command, variant.extra_commands);
    if (!operation) return usage_error("unknown command " + hvac::quote_value(line.command));
    // A copy in both cases, so the entry in the command table stays as it is.
    const MainOperation command = line.pdf ? with_pdf(*operation) : *operation;

    cfg.DEBUG = line.debug;
    auto que = std::make_shared<ProgressQueue>();
    // The same queue is also handed to the front end below: with_pdf writes through cfg while the
    // poller reads `que`. It has to be set before the worker starts.
    cfg.Que = que;

    if (!line.headless) {
        if (auto window = progress_window(argv[0], variant)) {
            return run_gui(*window, command, line.path, que, std::cerr);
        }
    }
    const bool terminal = platform::is_terminal(platform::Stream::error);
    // Trace lines on the same terminal must not run into the bar line.
    std::ostream* shared_out =
        terminal && platform::is_terminal(platform::Stream::output) ? &std::cout : nullptr;
    return run_headless(command, line.path, que, std::cerr, terminal, shared_out);
}

}  // namespace

int program_main(int argc, char** argv, const ProgramVariant& variant) {
    // Commands report their own failures; this catches what escapes the shell
    // around them (no memory, a broken console), so the run never aborts.
    try {
        return run(argc, argv, variant);
    } catch (const std::exception& e) {
        std::cerr << "hvac-print: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "hvac-print: failed with an unknown error\n";
    }
    return kExitFailure;
}

}  // namespace hvac::app
