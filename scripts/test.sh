#!/usr/bin/env bash
# Builds and runs every test, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then cross-built for Windows under Wine
# (scripts/build-windows.sh; HVAC_WINDOWS=0 leaves that out of a local run).
# GUI tests need a display: the suite runs under xvfb-run when none is set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${HVAC_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Tests wait more than they compute (window tests take turns on the display,
# PDF tests wait for LibreOffice, Windows tests for Wine): twice as many tests
# as processors keep them busy. HVAC_JOBS, where set, holds for both.
test_jobs=${HVAC_TEST_JOBS:-${HVAC_JOBS:-$((jobs * 2))}}
export HVAC_TEST_JOBS=$test_jobs
# CI builds a fresh clone three times over: compilations are cached beside the
# Windows dependency cache, keyed relative to the clone, unless the caller
# chose a compiler launcher of its own.
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/hvac-print/ccache}
    export CCACHE_BASEDIR=$PWD
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi

# How long each stage took, and the processor time of all so far, for keeping
# CI inside its time.
stage_start=$SECONDS
stage_times=$(mktemp)
trap 'rm -f "$stage_times"' EXIT
stage() {
    # `times` in this shell: a subshell would count only its own children.
    times >"$stage_times"
    echo "test.sh: $1: $((SECONDS - stage_start)) s (processor time so far, user and" \
        "system: $(tail -n 1 "$stage_times"))" >&2
    stage_start=$SECONDS
}

if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import xlwt, openpyxl, PIL' 2>/dev/null \
    && [ -f tools/make_fixtures.py ]; then
    /usr/bin/python3 tools/make_fixtures.py --check
fi
# The samples against the published document schemas.
/usr/bin/python3 tools/check_documents.py
stage "dependencies and document checks"

run_ctest() {
    local dir=$1
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --output-on-failure \
            -j "$test_jobs"
    else
        ctest --test-dir "$dir" --output-on-failure -j "$test_jobs"
    fi
}

# Every document a test runs to completion is kept, then checked against its schema.
accepted=$(mktemp -d)
trap 'rm -rf "$accepted" "$stage_times"' EXIT
# The plain build is the optimised one packagers make, so its warnings are caught too.
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
HVAC_ACCEPTED_DOCUMENTS=$accepted run_ctest build
/usr/bin/python3 tools/check_documents.py --accepted "$accepted"
stage "Linux Release build and tests"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:suppressions=$PWD/scripts/asan.supp
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Line tables are all a sanitizer's report needs, and full debug information
# costs the build time.
scripts/build.sh build-sanitize -DHVAC_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
run_ctest build-sanitize
stage "Linux sanitizer build and tests"

# The Windows build, its tests under Wine, and the eight samples written under
# Wine against this Release build's.
if [ "${HVAC_WINDOWS:-1}" != 0 ]; then
    HVAC_LINUX_EXE=$PWD/build/hvac-print scripts/build-windows.sh
    stage "Windows build, tests under Wine and sample comparison"
fi
