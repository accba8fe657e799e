// Interim Windows front end: until the native progress window is built in,
// a Windows run reports no display and goes on headless (progress and
// failures on the console).
#include "app/GuiRun.h"

namespace hvac::app {
std::optional<int> run_gui(const char*, const MainOperation&, const std::string&,
                           std::shared_ptr<ProgressQueue>) {
    return std::nullopt;
}
}  // namespace hvac::app
