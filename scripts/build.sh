#!/usr/bin/env bash
# Configures and builds into the given folder (default build/) with warnings as
# errors; extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
jobs=${HVAC_JOBS:-$(nproc 2>/dev/null || echo 2)}
# A new folder is made for Ninja, which compiles a target's sources while the
# libraries it links are still being built and so keeps every processor busy;
# a folder keeps the generator it was made with.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
    export CMAKE_GENERATOR=Ninja
fi
cmake -S . -B "$dir" -DHVAC_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
