#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# for SECONDS (default 180), seeded with the bundled samples and the test
# workbooks. Needs the Debian package clang. Corpora and any crash, leak or
# timeout inputs stay under build-fuzz/runs/TARGET/; the script fails when a
# target found one.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xlsx_reader_fuzz xls_reader_fuzz biff_stream_fuzz template_editor_fuzz)
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ not found (apt-get install clang)" >&2; exit 2; }

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DHVAC_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "${FUZZ_JOBS:-3}" --target "${targets[@]}"

root=$PWD
runs=$root/build-fuzz/runs
seeds() {  # seeds TARGET: the seed folder of a target, filled once
    local dir=$runs/$1/seed
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir"
        case $1 in
            xls_reader_fuzz)
                find tests examples -name '*.xls' -not -path '*/out/*' -size -600k \
                    -exec sh -c 'cp "$1" "$2/$(echo "$1" | tr / _)"' _ {} "$dir" \; ;;
            biff_stream_fuzz)
                find tests examples -name '*.xls' -not -path '*/out/*' -size -600k -print0 |
                    xargs -0 /usr/bin/python3 tools/workbook_stream.py "$dir" 2>/dev/null ;;
            *)
                find tests examples -name '*.xlsx' -not -path '*/out/*' -size -600k \
                    -exec sh -c 'cp "$1" "$2/$(echo "$1" | tr / _)"' _ {} "$dir" \; ;;
        esac
    fi
    echo "$dir"
}

failed=0
for t in "${targets[@]}"; do
    seed=$(seeds "$t")
    mkdir -p "$runs/$t/corpus"
    echo "== $t for ${seconds}s (log: $runs/$t/log)"
    # The same suppressions as the sanitizer test run, for leaks in system libraries.
    if ! (cd "$runs/$t" && ASAN_OPTIONS=detect_leaks=1:suppressions=$root/scripts/asan.supp \
            LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "$root/build-fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
            -max_len=300000 corpus "$seed" >log 2>&1); then
        echo "   FAILED: $(grep -m1 -E 'ERROR|SUMMARY' "$runs/$t/log" || tail -n 1 "$runs/$t/log")"
        ls "$runs/$t" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | sed 's/^/   input: /' || true
        failed=1
    else
        tail -n 1 "$runs/$t/log" | sed 's/^/   /'
    fi
done
exit $failed
