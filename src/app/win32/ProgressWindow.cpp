// Interim Windows front end: until the native progress window is built in,
// no window opens and a Windows run goes on headless (progress and failures on
// the console).
#include "app/WindowModule.h"

namespace hvac::app {

OpenedWindow open_progress_window(const char*) {
    return {nullptr, "this Windows build has no progress window yet"};
}

}  // namespace hvac::app
