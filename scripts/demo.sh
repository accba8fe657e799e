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

written=()
# run COMMAND INPUT OUTPUT...: runs one sample and checks that it wrote its workbooks.
run() {
    local command=$1 input=$2
    shift 2
    echo "== hvac-print $command ${input#"$root"/} --headless $*"
    "$exe" "$command" "$input" --headless "${extra[@]}"
    for output in "$@"; do
        if [ ! -e "$output" ]; then
            echo "demo: $command reported success but $output is missing" >&2
            exit 1
        fi
        written+=("${output#"$root"/}")
    done
}

extra=("$@")
ex=$root/examples
run report "$ex/demo/report.json" "$ex/demo/out/HarborView_Report.xlsx"
run EquipmentList "$ex/equipment/equipment.json" "$ex/equipment/out/EquipmentSchedule.xlsx"
run EquipmentList "$ex/equipment/equipment_na.json" "$ex/equipment/out/EquipmentSchedule_NA.xlsx"
run VORN "$ex/vorn/vorn.json" "$ex/vorn/out/HarborView_VORN.xlsx"
run VORN "$ex/vorn/vorn_na.json" "$ex/vorn/out/HarborView_VORN_NA.xlsx"
run ZynNetworkSheet "$ex/network/sites" "$ex/network/out/HarborView_1F_ZynNetworkSheet.xlsx" \
    "$ex/network/out/HarborView_2F_ZynNetworkSheet.xlsx" \
    "$ex/network/out/HarborView_Annex_ZynNetworkSheet.xlsx"

echo
echo "The program is $root/$exe. Workbooks written:"
printf '  %s\n' "${written[@]}"
