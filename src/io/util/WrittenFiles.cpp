/*
 * Keeps one process-wide list of paths behind a mutex, so that threads can note files while
 * another takes the list.
 */
#include "io/util/WrittenFiles.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace hvac::written_files {

namespace {
std::mutex mutex;
std::vector<std::string> paths;
}  // namespace

void note(const std::string& path) {
    std::lock_guard lock(mutex);
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

std::vector<std::string> take() {
    std::lock_guard lock(mutex);
    // Returns the list and empties it under one lock.
    return std::exchange(paths, {});
}

}  // namespace hvac::written_files
