#include "app/GuiRun.h"

#include <wx/app.h>
#include <wx/init.h>

#include "app/BoxBroker.h"
#include "app/GuiCore.h"
#include "app/RunOutcome.h"
#include "platform/Desktop.h"

namespace hvac::app {

namespace {
class GuiApp : public wxApp {
  public:
    // The base class would parse the command line, which is ours.
    bool OnInit() override { return true; }
};

// Shuts the toolkit down however the run ends.
struct ToolkitSession {
    ~ToolkitSession() {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
};
}  // namespace

std::optional<int> run_gui(const char* program, const MainOperation& operation,
                           const std::string& path, std::shared_ptr<ProgressQueue> que) {
    wxApp::SetInstance(new GuiApp);
    int argc = 1;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (!wxEntryStart(argc, argv)) return std::nullopt;
    ToolkitSession session;
    wxTheApp->CallOnInit();

    BoxBroker broker;
    RunOutcome outcome;
    desktop::install(std::make_shared<BrokeredDesktop>(broker));
    {
        GUI_Core core(operation, path, std::move(que), broker, outcome);
        wxTheApp->OnRun();
        core.wait_for_worker();
    }
    desktop::install(nullptr);
    return outcome.exit_status();
}

}  // namespace hvac::app
