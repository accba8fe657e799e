#!/usr/bin/env bash
# Configures and builds into the given folder (default build/) with warnings as
# errors; extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
jobs=${HVAC_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$dir" -DHVAC_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
