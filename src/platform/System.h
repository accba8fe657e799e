#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

// The process and its surroundings where they differ between systems: the
// command line, the environment, the console, the display and the clock.
namespace hvac::platform {

// The command line's words after the program name, as UTF-8. On Windows they
// are taken from the wide command line, so no word passes through the ANSI
// code page; elsewhere argv is UTF-8 already.
std::vector<std::string> arguments(int argc, char** argv);

// Makes the console show UTF-8 output as such (Windows); nothing elsewhere.
void prepare_console();

// An environment variable as UTF-8; nothing when unset. An empty value is
// returned as it is.
std::optional<std::string> environment(const std::string& name);
// Sets (or, with no value, removes) a variable of this process and the
// processes it starts.
void set_environment(const std::string& name, const std::optional<std::string>& value);

enum class Stream { output, error };
// Whether the stream goes to a terminal or console window (not a file or pipe).
bool is_terminal(Stream stream);

// Whether a window can be shown: on Windows always (the program runs on a
// desktop); elsewhere when DISPLAY or WAYLAND_DISPLAY names a display.
bool display_configured();

// While it lives, what the process writes to its standard output and error
// (the C and C++ streams alike) is dropped: for output that must stand alone,
// such as a JSON list, while library code prints its trace lines.
class SilencedOutput {
  public:
    SilencedOutput();
    ~SilencedOutput();
    SilencedOutput(const SilencedOutput&) = delete;
    SilencedOutput& operator=(const SilencedOutput&) = delete;

  private:
    int null_ = -1;
    int saved_out_ = -1;
    int saved_err_ = -1;
};

// The current folder, as UTF-8; empty when it cannot be told.
std::string current_folder();

int process_id();

// The processors this process may run on (its affinity where the system
// tells it), at least 1.
unsigned usable_cores();

// The local time of `when`.
std::tm local_time(std::time_t when);

// Asks the desktop to open `path` with the application associated with its
// type, without waiting for it. False when no application could be started.
bool open_with_associated_application(const std::string& path);

}  // namespace hvac::platform
