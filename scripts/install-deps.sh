#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the fixture tools
# need; with --windows, also what the Windows cross-build and its tests under
# Wine need (scripts/build-windows.sh). Does nothing when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    libzip-dev libpugixml-dev libexpat1-dev nlohmann-json3-dev
    libpng-dev libjpeg-dev zlib1g-dev libdeflate-dev libminizip-dev libfmt-dev libwxgtk3.2-dev libx11-dev
    libgtest-dev libgmock-dev
    xvfb xauth
    python3 python3-xlwt python3-openpyxl python3-pil python3-jsonschema
    libreoffice-calc-nogui gnumeric poppler-utils fonts-crosextra-carlito
    # Hangul and Japanese glyphs for the PDFs, which otherwise print empty boxes.
    fonts-noto-cjk
    # cpack's package dependencies (dpkg-shlibdeps) and the manual page check.
    dpkg-dev groff-base
)
if [ "${1:-}" = "--windows" ]; then
    packages+=(
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        mingw-w64-x86-64-dev libz-mingw-w64-dev wine64 dpkg-dev
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
