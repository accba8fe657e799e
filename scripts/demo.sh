#!/usr/bin/env bash
# Builds the program and writes the report of the bundled sample project.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
build/hvac-print report examples/demo/report.json --headless
echo "Report written to: $(pwd)/examples/demo/out/"
