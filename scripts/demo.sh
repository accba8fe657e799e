#!/usr/bin/env bash
# Builds the program and runs its main job, the project report, headless on the
# bundled sample project. Until the report command is built, the commands that
# are built run on their own bundled samples instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/build.sh build
exe=build/hvac-print
available=" $("$exe" --help | sed -n 's/^Commands: //p' | tr -d ',') "

built() { [[ $available == *" $1 "* ]]; }

# run COMMAND INPUT OUTPUT: runs one command and names the workbook it wrote.
run() {
    echo "== hvac-print $1 $2 --headless"
    "$exe" "$1" "$2" --headless
    if [ ! -e "$3" ]; then
        echo "demo: $1 reported success but $3 is missing" >&2
        exit 1
    fi
    echo "Workbook written to: $3"
}

if built report; then
    run report "$root/examples/demo/report.json" "$root/examples/demo/out/HarborView_Report.xlsx"
    exit 0
fi

ran=0
if built EquipmentList; then
    run EquipmentList "$root/examples/equipment/equipment.json" \
        "$root/examples/equipment/out/EquipmentSchedule.xlsx"
    ran=1
fi
if built VORN; then
    run VORN "$root/examples/vorn/vorn.json" "$root/examples/vorn/out/HarborView_VORN.xlsx"
    ran=1
fi
if built ZynNetworkSheet; then
    run ZynNetworkSheet "$root/examples/network/sites" \
        "$root/examples/network/out/HarborView_1F_ZynNetworkSheet.xlsx"
    ran=1
fi
if [ "$ran" -eq 0 ]; then
    echo "demo: no command is built yet; the program is at $root/$exe"
fi
