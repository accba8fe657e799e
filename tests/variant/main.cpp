// The test variant of the program: the product with the scripted command and
// the observable window that the program tests drive.
#include "TestCommands.h"
#include "TestWindow.h"
#include "app/ProgramMain.h"

int main(int argc, char** argv) {
    using namespace hvac::app;
    ProgramVariant variant;
    variant.extra_commands.emplace_back(std::string(kTestScriptCommand), run_test_script);
    variant.wrap_window = test_window;
    return program_main(argc, argv, variant);
}
