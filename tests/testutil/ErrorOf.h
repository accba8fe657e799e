#pragma once

#include <functional>
#include <string>

#include "io/util/Error.h"

namespace hvac::test_util {

// The message of the Error that `action` throws, or "no error".
inline std::string error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace hvac::test_util
