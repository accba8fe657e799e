/*
 * Runs a ';'-separated script of progress values, failures, boxes and waits through the cfg and
 * desktop calls, and reads delays for closing boxes and the window from the environment. Steps run
 * in order on the calling thread, and one that throws ends the script there. The delays count only
 * while test_commands_enabled() holds.
 */
#include "app/TestCommands.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "io/util/Error.h"
#include "io/util/PyNum.h"
#include "settings/Config.h"
#include "platform/Desktop.h"

namespace hvac::app {

namespace {
double number_of(std::string_view step, std::string_view text) {
    auto value = parse_number(text);
    if (!value) throw Error("test script: not a number in step " + quote_value(step));
    return *value;
}

// Unset, non-numeric or out-of-range values (0 to 600000 is accepted) all read as no delay; a
// fraction is cut, so 1500.9 gives 1500.
std::optional<int> test_delay_ms(const char* variable) {
    const char* ms = std::getenv(variable);
    if (!test_commands_enabled() || !ms) return std::nullopt;
    auto value = parse_number(ms);
    if (!value || *value < 0 || *value > 600000) return std::nullopt;
    return static_cast<int>(*value);
}

void run_step(std::string_view step) {
    // Only the first colon splits, so "info:a:b" has the verb "info" and the argument "a:b".
    // Without a colon the whole step is the verb, and unless it is "debug" it must be a number.
    auto colon = step.find(':');
    std::string_view verb = step.substr(0, colon);
    std::string arg(colon == std::string_view::npos ? std::string_view{} : step.substr(colon + 1));
    if (colon == std::string_view::npos && verb == "debug") {
        std::cout << (cfg.DEBUG ? "debug on" : "debug off") << std::endl;
    } else if (colon == std::string_view::npos) {
        const double value = number_of(step, step);
        if (value == 100) {
            cfg.done();
        } else {
            cfg.put(value);
        }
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

bool test_commands_enabled() {
    const char* flag = std::getenv("HVAC_ENABLE_TEST_COMMANDS");
    return flag && std::string_view(flag) == "1";
}

std::optional<int> test_box_close_ms() {
    return test_delay_ms("HVAC_TEST_CLOSE_BOXES_MS");
}

std::optional<int> test_window_close_ms() {
    return test_delay_ms("HVAC_TEST_CLOSE_WINDOW_MS");
}

void run_test_script(const std::string& script) {
    std::string_view rest = script;
    while (!rest.empty()) {
        auto end = rest.find(';');
        std::string_view step = rest.substr(0, end);
        // Empty steps are skipped, so "10;;100;" runs two steps.
        if (!step.empty()) run_step(step);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
}

}  // namespace hvac::app
