#pragma once

#include <memory>

#include "app/ProgressWindow.h"

namespace hvac::app {

// The progress window of the test variant: the real one, with what it does
// printed on stderr for the tests to read, boxes that close by themselves
// after HVAC_TEST_CLOSE_BOXES_MS, the window closed as if by the user after
// HVAC_TEST_CLOSE_WINDOW_MS, and files named instead of opened.
std::unique_ptr<ProgressWindow> test_window(std::unique_ptr<ProgressWindow> inner);

}  // namespace hvac::app
