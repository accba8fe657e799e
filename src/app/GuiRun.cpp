/*
 * Sets up the broker, the outcome and the desktop handler around one GUI_Core, whose scope closes
 * before the handler is removed, so that the worker has been joined by then and its boxes are
 * served to the end.
 */
#include "app/GuiRun.h"

#include "app/BoxBroker.h"
#include "app/GuiCore.h"
#include "app/RunOutcome.h"
#include "platform/Desktop.h"

namespace hvac::app {

int run_gui(ProgressWindow& window, const MainOperation& operation, const std::string& path,
            std::shared_ptr<ProgressQueue> que, std::ostream& console) {
    BoxBroker broker;
    RunOutcome outcome;
    desktop::install(std::make_shared<BrokeredDesktop>(broker));
    {
        GUI_Core core(window, operation, path, std::move(que), broker, outcome, console);
        window.run_loop();
        core.wait_for_worker();
    }
    desktop::install(nullptr);
    return outcome.exit_status();
}

}  // namespace hvac::app
