#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Files.h"

namespace hvac::app {

// The window needs a display; scripts/test.sh runs the suite under xvfb-run.
// Window tests run in parallel on that one display would cover each other's
// windows, so they take turns through a lock file per display.
class ProgramWindow : public testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display) GTEST_SKIP() << "no display";
        std::string name = std::string("hvac_window_tests") + display + ".lock";
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == ':' || c == '/'; }, '_');
        lock_ = std::make_unique<platform::FileLock>(
            platform::utf8_of(std::filesystem::temp_directory_path() / name));
        ASSERT_TRUE(lock_->locked());
    }
    void TearDown() override { lock_.reset(); }

  private:
    std::unique_ptr<platform::FileLock> lock_;
};

}  // namespace hvac::app
