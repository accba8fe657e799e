#include <iostream>
#include <memory>

#include "app/CommandLine.h"
#include "app/CommandTable.h"
#include "app/GuiRun.h"
#include "app/HeadlessRun.h"
#include "app/PdfExport.h"
#include "io/util/Error.h"
#include "platform/System.h"
#include "settings/Config.h"

namespace {

using namespace hvac::app;

int usage_error(const std::string& what) {
    std::cerr << "hvac-print: " << what << "\n\n" << usage_text();
    return kExitUsage;
}

void print_current_dir() {
    std::cout << "Currentdir is " << hvac::platform::current_folder() << std::endl;
}

int run(int argc, char** argv) {
    hvac::platform::prepare_console();
    CommandLine line = parse_command_line(hvac::platform::arguments(argc, argv));
    if (line.help) {
        std::cout << usage_text();
        return kExitSuccess;
    }
    if (line.version) {
        std::cout << "hvac-print " << HVAC_VERSION << "\n";
        return kExitSuccess;
    }
    print_current_dir();
    if (!line.error.empty()) return usage_error(line.error);
    const MainOperation* operation = find_command(line.command);
    if (!operation) return usage_error("unknown command " + hvac::quote_value(line.command));
    const MainOperation command = line.pdf ? with_pdf(*operation) : *operation;

    hvac::cfg.DEBUG = line.debug;
    auto que = std::make_shared<hvac::ProgressQueue>();
    hvac::cfg.Que = que;

    if (!line.headless && hvac::platform::display_configured()) {
        if (auto status = run_gui(argv[0], command, line.path, que)) return *status;
        std::cerr << "hvac-print: no display could be opened; running headless\n";
    }
    return run_headless(command, line.path, que, std::cerr,
                        hvac::platform::is_terminal(hvac::platform::Stream::error));
}

}  // namespace

int main(int argc, char** argv) {
    // Commands report their own failures; this catches what escapes the shell
    // around them (no memory, a broken console), so the run never aborts.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "hvac-print: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "hvac-print: failed with an unknown error\n";
    }
    return kExitFailure;
}
