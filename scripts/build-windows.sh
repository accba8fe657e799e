#!/usr/bin/env bash
# Cross-builds hvac-print.exe and its tests for 64-bit Windows with Debian's
# MinGW-w64, and runs the tests under Wine.
#
#   scripts/build-windows.sh [BUILD_DIR] [--no-tests] [--deps-only]
#
# The libraries the program links come from Debian's source packages of this
# machine's suite (apt-get source through a private APT configuration, nothing
# fetched from anywhere else), built as static libraries into a cache outside
# the clone: HVAC_MINGW_CACHE, default ~/.cache/hvac-print/mingw. A library is
# rebuilt only when its source version, the compiler or its recipe changes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build_dir=build-windows
run_tests=1
deps_only=0
for arg in "$@"; do
    case $arg in
        --no-tests) run_tests=0 ;;
        --deps-only) deps_only=1 ;;
        -*) echo "build-windows.sh: unknown option $arg" >&2; exit 2 ;;
        *) build_dir=$arg ;;
    esac
done

jobs=${HVAC_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Tests under Wine mostly wait (for Wine, for the display): twice as many as
# processors, unless HVAC_JOBS says otherwise.
test_jobs=${HVAC_TEST_JOBS:-${HVAC_JOBS:-$((jobs * 2))}}
triple=x86_64-w64-mingw32
cache=${HVAC_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hvac-print/mingw}
prefix=$cache/prefix
mkdir -p "$cache" "$prefix"

scripts/install-deps.sh --windows

# --- Debian source packages through a private APT configuration -------------
apt_dir=$cache/apt
# The deb-src twins of this machine's own deb lines: same archives, same suites.
apt_sources() {
    local suites keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    suites=$(. /etc/os-release && echo "${VERSION_CODENAME}")
    for s in "$suites" "$suites-updates"; do
        echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $s main"
    done
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $suites-security main"
}
apt_config() {
    cat <<EOF
Dir::Etc::sourcelist "$apt_dir/etc/sources.list";
Dir::Etc::sourceparts "$apt_dir/etc/sources.list.d";
Dir::Etc::preferencesparts "$apt_dir/etc/preferences.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
EOF
}
# Lists older than a day are refreshed.
apt_lists_fresh() {
    [ -n "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null)" ]
}
# Whether the private APT configuration is in place and its lists fresh: read only.
apt_ready() {
    [ "$(cat "$apt_dir/etc/sources.list" 2>/dev/null)" = "$(apt_sources)" ] &&
        [ "$(cat "$apt_dir/apt.conf" 2>/dev/null)" = "$(apt_config)" ] && apt_lists_fresh
}
# Writes the configuration and refreshes the lists: under the exclusive lock only.
setup_apt() {
    mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/etc/preferences.d" \
        "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    apt_sources >"$apt_dir/etc/sources.list"
    apt_config >"$apt_dir/apt.conf"
    # A failed refresh keeps the old lists.
    if ! apt_lists_fresh; then
        APT_CONFIG=$apt_dir/apt.conf apt-get update -qq ||
            [ -n "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*')" ]
    fi
}

# The versions of source package $1 that the lists offer, newest first; APT's
# binary caches stay in memory, so that this writes nothing under a shared lock.
source_versions() {
    APT_CONFIG=$apt_dir/apt.conf apt-cache -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= \
        showsrc --only-source "$1" 2>/dev/null |
        awk '/^Version:/ {print $2}' | sort -Vr | uniq
}

# Unpacks source package $1 at version $2 into $cache/src; fails when the
# archive no longer serves it.
fetch_source() {
    local pkg=$1 version=$2
    local work=$cache/src/$pkg-$version
    if [ ! -f "$work/.unpacked" ]; then
        rm -rf "$work"
        mkdir -p "$work"
        (cd "$work" && APT_CONFIG=$apt_dir/apt.conf apt-get source -qq "$pkg=$version" \
            >/dev/null 2>&1) || { rm -rf "$work"; return 1; }
        touch "$work/.unpacked"
    fi
}

source_folder() {
    find "$cache/src/$1-$2" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

compiler_id=$($triple-g++-posix --version | head -n 1)
cmake_cross=(
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
    -DHVAC_MINGW_PREFIX="$prefix"
    -DCMAKE_INSTALL_PREFIX="$prefix"
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)

cmake_dep() {
    local src=$1
    shift
    local b=$cache/build/$(basename "$src")
    rm -rf "$b"
    mkdir -p "$cache/build"
    cmake -S "$src" -B "$b" "${cmake_cross[@]}" "$@" >"$b.log" 2>&1 ||
        { tail -n 30 "$b.log"; return 1; }
    cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 || { tail -n 30 "$b.log"; return 1; }
    cmake --install "$b" >>"$b.log" 2>&1 || { tail -n 30 "$b.log"; return 1; }
    rm -rf "$b"
}

build_fmtlib() { cmake_dep "$1" -DFMT_DOC=OFF -DFMT_TEST=OFF -DFMT_INSTALL=ON; }
build_nlohmann_json3() { cmake_dep "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON; }
build_pugixml() { cmake_dep "$1" -DPUGIXML_BUILD_TESTS=OFF; }
build_expat() {
    local src=$1
    # The Debian source keeps the library in a subfolder.
    [ -f "$src/expat/CMakeLists.txt" ] && src=$src/expat
    # Debian's security patches test "#if XML_DTD == 1", which the CMake
    # template defines empty (its own build uses autotools).
    sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/; s/^#cmakedefine XML_NS$/#cmakedefine XML_NS 1/' \
        "$src/expat_config.h.cmake"
    cmake_dep "$src" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
        -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF
}
build_libjpeg_turbo() {
    # Its version carries an epoch ("1:"), and make cannot build in a folder
    # whose name holds a colon.
    local src=$cache/src/libjpeg-turbo
    rm -rf "$src"
    cp -r "$1" "$src"
    cmake_dep "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
        -DWITH_JPEG8=OFF
    rm -rf "$src"
}
build_libpng1_6() { cmake_dep "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON; }
build_googletest() { cmake_dep "$1" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON; }
build_libzip() {
    cmake_dep "$1" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
        -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}
build_minizip() {
    local src=$1
    # Debian builds zlib's contrib/minizip with autotools; its sources build
    # as they are, against Debian's MinGW zlib.
    local b=$cache/build/minizip
    rm -rf "$b"
    mkdir -p "$b" "$prefix/lib/pkgconfig" "$prefix/include/minizip"
    local f
    for f in ioapi mztools unzip zip iowin32; do
        "$triple-gcc-posix" -O2 -c "$src/$f.c" -o "$b/$f.o"
    done
    rm -f "$prefix/lib/libminizip.a"
    "$triple-ar" rcs "$prefix/lib/libminizip.a" "$b"/*.o
    install -m 644 "$src"/{crypt,ioapi,mztools,unzip,zip,iowin32}.h "$prefix/include/minizip/"
    cat >"$prefix/lib/pkgconfig/minizip.pc" <<EOF
prefix=$prefix
Name: minizip
Description: Minizip zip file manipulation library
Version: 1.1
Libs: -L\${prefix}/lib -lminizip
Libs.private: -lz
Cflags: -I\${prefix}/include/minizip
EOF
    rm -rf "$b"
}
build_libdeflate() {
    local src=$1
    if [ -f "$src/CMakeLists.txt" ]; then
        cmake_dep "$src" -DLIBDEFLATE_BUILD_SHARED_LIB=OFF -DLIBDEFLATE_BUILD_GZIP=OFF
        return
    fi
    # Versions before CMake support build with their Makefile.
    # Its Makefile names the static library libdeflatestatic.lib for MinGW.
    make -C "$src" -j "$jobs" CC="$triple-gcc-posix" AR="$triple-ar" libdeflatestatic.lib >/dev/null
    install -D -m 644 "$src/libdeflate.h" "$prefix/include/libdeflate.h"
    install -D -m 644 "$src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
    local version
    version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[[:space:]]*"\(.*\)"/\1/p' "$src/libdeflate.h")
    mkdir -p "$prefix/lib/pkgconfig"
    cat >"$prefix/lib/pkgconfig/libdeflate.pc" <<EOF
prefix=$prefix
Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $version
Libs: -L\${prefix}/lib -ldeflate
Cflags: -I\${prefix}/include
EOF
    make -C "$src" clean >/dev/null
}

# Source packages, in build order (libpng and libzip need zlib, which Debian
# ships built: libz-mingw-w64-dev).
deps=(fmtlib nlohmann-json3 pugixml expat libpng1.6 libjpeg-turbo libzip googletest libdeflate)
# The package writer's zip container.
deps+=(minizip)

# The recipe of package $1: its build function and the common cross settings,
# wherever the clone is (CI builds in a fresh one).
recipe_of() {
    (declare -f "build_${1//[.-]/_}" cmake_dep; echo "${cmake_cross[*]//"$root"/}"
        cat "$root/cmake/mingw-w64-x86_64.cmake") | sha256sum | cut -c1-16
}

# Listed versions whose source the archive did not serve are marked, and not
# asked for again for a day.
unserved=$cache/unserved
unserved_lately() {
    [ -n "$(find "$unserved/$1=$2" -mmin -1440 2>/dev/null)" ]
}

# Whether every library is built from the newest source the lists offer (or
# the newest served lately), with this compiler and recipe: read only, so that
# builds can ask it together.
deps_current() {
    apt_ready || return 1
    local pkg candidate stamp
    for pkg in "${deps[@]}"; do
        stamp=$(cat "$cache/stamps/$pkg" 2>/dev/null) || return 1
        for candidate in $(source_versions "$pkg") ''; do
            [ -n "$candidate" ] || return 1
            [ "$stamp" != "$candidate $compiler_id $(recipe_of "$pkg")" ] || break
            unserved_lately "$pkg" "$candidate" || return 1
        done
    done
}

# Builds that share the cache use it together; one that must rebuild a library
# (or refresh the lists) holds it alone, and looks again once it does: another
# build may have done the work meanwhile.
exec 9>"$cache/.lock"
flock -s 9
if ! deps_current; then
    flock 9
    setup_apt
    for pkg in "${deps[@]}"; do
        builder=build_${pkg//[.-]/_}
        recipe=$(recipe_of "$pkg")
        # The newest version the archive still serves (a security update may be
        # listed before its files reach the mirror).
        version=
        for candidate in $(source_versions "$pkg"); do
            stamp="$candidate $compiler_id $recipe"
            if [ "$(cat "$cache/stamps/$pkg" 2>/dev/null)" = "$stamp" ] ||
                fetch_source "$pkg" "$candidate"; then
                version=$candidate
                break
            fi
            mkdir -p "$unserved"
            touch "$unserved/$pkg=$candidate"
        done
        if [ -z "$version" ]; then
            echo "build-windows.sh: the source of $pkg cannot be fetched through the private APT lists" >&2
            exit 1
        fi
        stamp_file=$cache/stamps/$pkg
        if [ "$(cat "$stamp_file" 2>/dev/null)" = "$stamp" ]; then continue; fi
        echo "Building $pkg $version for Windows"
        "$builder" "$(source_folder "$pkg" "$version")"
        mkdir -p "$cache/stamps"
        echo "$stamp" >"$stamp_file"
    done
    flock -s 9
fi
[ "$deps_only" = 1 ] && exit 0

# --- The program and its tests ----------------------------------------------
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX=${WINEPREFIX:-$cache/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# Ninja for a new folder, as in scripts/build.sh (the libraries above are
# built with CMake's default generator).
(
    if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
        export CMAKE_GENERATOR=Ninja
    fi
    cmake -S . -B "$build_dir" "${cmake_cross[@]}" -DCMAKE_INSTALL_PREFIX="$PWD/$build_dir/install" \
        -DHVAC_WINE="$wine" -DHVAC_WERROR=ON >/dev/null
)
cmake --build "$build_dir" -j "$jobs"
[ "$run_tests" = 1 ] || exit 0

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "$wineserver" -w || true
fi

# The Linux build whose samples the Windows ones must equal.
linux_exe=${HVAC_LINUX_EXE:-$root/build/hvac-print}
if [ ! -x "$linux_exe" ]; then
    cmake -S . -B build >/dev/null
    cmake --build build --target hvac-print -j "$jobs"
fi
samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT
for side in linux windows; do
    cp -r examples "$samples/$side"
    find "$samples/$side" -path '*/out/*' ! -name .gitkeep -delete
done

# Under one display and one wine server that stays up between programs: a
# program started under a running server starts in a fraction of a second,
# a cold start takes seconds, and the tests start hundreds. Wine's own
# services are started first, with no output to hold: started by a test, they
# would keep its output open and ctest would wait for them. The tests, then
# the eight samples written under Wine against the Linux build's, part for
# part; both at one fixed time, so that the times written in the packages agree.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1700000000}
export build_dir test_jobs wine wineserver linux_exe samples
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    "$wineserver" -p
    trap "\"\$wineserver\" -k 2>/dev/null || true" EXIT
    "$wine" wineboot </dev/null >/dev/null 2>&1
    ctest --test-dir "$build_dir" --output-on-failure -j "$test_jobs"
    listed=$(scripts/run-samples.sh "$linux_exe" "$samples/linux")
    HVAC_RUNNER=$wine scripts/run-samples.sh "$PWD/$build_dir/hvac-print.exe" "$samples/windows" \
        >/dev/null
    mapfile -t written <<<"$listed"
    /usr/bin/python3 tools/compare_packages.py "$samples/linux" "$samples/windows" "${written[@]}"
'
