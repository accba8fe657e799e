#!/usr/bin/env bash
# Builds and runs every test, then again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then cross-built for Windows under Wine
# (scripts/build-windows.sh, built beside the Linux stages; HVAC_WINDOWS=0
# leaves it out of a local run).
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
windows_log=$(mktemp)
windows_build=
cleanup() {
    # A failed Linux stage ends the Windows build too (its own process group).
    [ -z "$windows_build" ] || kill -- "-$windows_build" 2>/dev/null || true
    rm -rf "$accepted" "$stage_times" "$windows_log"
}
trap cleanup EXIT

# The Windows build compiles from the start at the lowest priority, on the
# processor time the Linux stages leave (their tests wait much of theirs);
# its tests run after the Linux ones.
windows=${HVAC_WINDOWS:-1}
if [ "$windows" != 0 ]; then
    set -m
    (
        start=$SECONDS
        nice -n 19 scripts/build-windows.sh --no-tests
        echo "test.sh: Windows build, beside the Linux stages at low priority:" \
            "$((SECONDS - start)) s" >&2
    ) >"$windows_log" 2>&1 &
    windows_build=$!
    set +m
fi
# The plain build is the optimised one packagers make, so its warnings are caught too.
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
HVAC_ACCEPTED_DOCUMENTS=$accepted run_ctest build
/usr/bin/python3 tools/check_documents.py --accepted "$accepted"
stage "Linux Release build and tests"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:suppressions=$PWD/scripts/asan.supp
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Of the Release type, so that its tests' own code is compiled as the plain
# build's and comes from the compile cache; the product code is instrumented,
# unoptimised and has its assertions whatever the type (CMakeLists.txt).
scripts/build.sh build-sanitize -DHVAC_SANITIZE=ON -DCMAKE_BUILD_TYPE=Release
run_ctest build-sanitize
stage "Linux sanitizer build and tests"

# The Windows tests under Wine, and the eight samples written under Wine
# against this Release build's.
if [ "$windows" != 0 ]; then
    # Waited for, it no longer gives way (where the system lets a process raise
    # its priority again): on a shared machine it would wait for every other.
    renice -n 0 -g "$windows_build" >/dev/null 2>&1 || true
    status=0
    wait "$windows_build" || status=$?
    windows_build=
    cat "$windows_log" >&2
    [ "$status" = 0 ] || exit "$status"
    stage "waiting for the Windows build"
    HVAC_LINUX_EXE=$PWD/build/hvac-print scripts/build-windows.sh
    stage "Windows tests under Wine and sample comparison"
fi
