#!/usr/bin/env bash
# Runs every bundled sample headless with the program EXE on the examples
# folder EXAMPLES, each writing into the sample's own out/ folder, and checks
# that each wrote its workbooks. Extra arguments (such as --pdf) go to every
# command; HVAC_RUNNER (such as wine64) is put before the program.
#   scripts/run-samples.sh EXE EXAMPLES [ARGS...]
# Prints the workbooks written, relative to EXAMPLES, one per line on stdout.
set -euo pipefail
exe=$1
ex=$2
shift 2
extra=("$@")
read -r -a runner <<<"${HVAC_RUNNER:-}"

# run COMMAND INPUT OUTPUT...: runs one sample and checks that it wrote its workbooks.
run() {
    local command=$1 input=$2
    shift 2
    echo "== hvac-print $command ${input#"$ex"/} --headless ${extra[*]}" >&2
    "${runner[@]}" "$exe" "$command" "$input" --headless "${extra[@]}" >&2
    for output in "$@"; do
        if [ ! -e "$ex/$output" ]; then
            echo "samples: $command reported success but $output is missing" >&2
            exit 1
        fi
        echo "$output"
    done
}

run report "$ex/demo/report.json" demo/out/HarborView_Report.xlsx
run report "$ex/demo/report_unpriced.json" demo/out/HarborView_Tenant_Quotation.xlsx
run EquipmentList "$ex/equipment/equipment.json" equipment/out/EquipmentSchedule.xlsx
run EquipmentList "$ex/equipment/equipment_na.json" equipment/out/EquipmentSchedule_NA.xlsx
run VORN "$ex/vorn/vorn.json" vorn/out/HarborView_VORN.xlsx
run VORN "$ex/vorn/vorn_na.json" vorn/out/HarborView_VORN_NA.xlsx
run ZynNetworkSheet "$ex/network/sites" network/out/HarborView_1F_ZynNetworkSheet.xlsx \
    network/out/HarborView_2F_ZynNetworkSheet.xlsx \
    network/out/HarborView_Annex_ZynNetworkSheet.xlsx
