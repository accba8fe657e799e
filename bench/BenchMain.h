#pragma once

// A benchmark's main: a failure anywhere (an unreadable output, a full disk)
// ends it with its message and status 1, never with an uncaught exception.
#include <cstdio>
#include <exception>

namespace bench {

template <class Body>
int guarded_main(const char* name, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: failed with an unknown exception\n", name);
    }
    return 1;
}

}  // namespace bench
