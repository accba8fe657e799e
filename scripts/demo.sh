#!/usr/bin/env bash
# Builds the program alone and runs every bundled sample headless, each
# writing into the sample's own out/ folder. Extra arguments (such as --pdf)
# go to every command.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build --target hvac-print -j "${HVAC_JOBS:-$(nproc 2>/dev/null || echo 2)}"
exe=build/hvac-print

listed=$(scripts/run-samples.sh "$root/$exe" "$root/examples" "$@")
mapfile -t written <<<"$listed"

echo
echo "The program is $root/$exe. Workbooks written:"
printf '  examples/%s\n' "${written[@]}"
