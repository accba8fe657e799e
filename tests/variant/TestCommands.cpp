/*
 * Runs a test script one step at a time on the calling thread. The script is cut at semicolons,
 * each step is split into a verb and an argument, and the step then acts on the shared cfg, on the
 * desktop functions or on standard output. An Error thrown by a step leaves the loop, so the steps
 * after it do not run.
 */
#include "TestCommands.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "io/util/Error.h"
#include "io/util/PyNum.h"
#include "settings/Config.h"
#include "platform/Desktop.h"
#include "ScreenReadback.h"

namespace hvac::app {

namespace {
// The whole step is quoted in the error, not just the bad number, so the place in the script can
// be found.
double number_of(std::string_view step, std::string_view text) {
    auto value = parse_number(text);
    if (!value) throw Error("test script: not a number in step " + quote_value(step));
    return *value;
}

void run_step(std::string_view step) {
    // The first colon alone splits the step: "print:a:b" prints "a:b". A semicolon cannot be part
    // of an argument, as the script is cut there first.
    auto colon = step.find(':');
    std::string_view verb = step.substr(0, colon);
    std::string arg(colon == std::string_view::npos ? std::string_view{} : step.substr(colon + 1));
    if (colon == std::string_view::npos && verb == "debug") {
        std::cout << (cfg.DEBUG ? "debug on" : "debug off") << std::endl;
    } else if (colon == std::string_view::npos && verb == "windows") {
        std::cout << "Progress windows on screen: " << progress_windows_on_screen() << std::endl;
    } else if (colon == std::string_view::npos) {
        const double value = number_of(step, step);
        // The step "100" ends the progress through done() instead of put().
        if (value == 100) {
            cfg.done();
        } else {
            cfg.put(value);
        }
    } else if (verb == "phase") {
        cfg.Que->announce(arg);
    } else if (verb == "print") {
        std::cout << arg << std::endl;
    } else if (verb == "step") {
        cfg.Qstep(number_of(step, arg));
    } else if (verb == "fail") {
        cfg.put(-1, arg);
    } else if (verb == "throw") {
        throw Error(arg);
    } else if (verb == "info") {
        desktop::show_info("Info", arg);
    } else if (verb == "warn") {
        desktop::show_warning("Warning", arg);
    } else if (verb == "open") {
        desktop::open_with_default_app(arg);
    } else if (verb == "sleep") {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(truncate_toward_zero(number_of(step, arg))));
    } else {
        throw Error("test script: unknown step " + quote_value(step));
    }
}
}  // namespace

void run_test_script(const std::string& script) {
    std::string_view rest = script;
    while (!rest.empty()) {
        auto end = rest.find(';');
        std::string_view step = rest.substr(0, end);
        // Empty steps, as from a closing semicolon or two in a row, are skipped.
        if (!step.empty()) run_step(step);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
}

}  // namespace hvac::app
