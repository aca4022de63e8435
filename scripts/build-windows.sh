#!/usr/bin/env bash
# Cross-builds the Windows program on Debian 12: build-win/KAVEL.exe (32-bit,
# GUI subsystem: the tray program; statically linked, Windows' own DLLs only,
# the page compiled in), build-win/KAVEL.com (the same program for the
# console subsystem: the command line) and the release
# build-win/KAVEL-win32.zip, which holds both, a folder dict with Hunspell's
# Korean dictionary and a folder licenses with the licence of everything it
# ships.
# Installs what is missing first (MinGW-w64, wine, Xvfb; apt through sudo
# when not root). Libraries that Debian has for Linux alone are cross-built
# from Debian's source packages, once, into .cache/win32.
#   scripts/build-windows.sh [--test]   --test also builds build-win64: the
#                                       program and its unit tests, 64-bit
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cached.sh

bash scripts/install-deps.sh --windows
bash scripts/fetch-sources.sh --windows
cached_step node_modules/.kavel-lock.sha256 package.json package-lock.json -- \
  npm ci --no-audit --no-fund --loglevel=error

# expat with its own CMake build, once per architecture. Debian's security
# patches test "XML_DTD == 1", which expat's CMake template leaves empty.
build_expat() {  # toolchain prefix
  local tmp
  tmp=$(mktemp -d)
  cp -r .cache/sources/expat/expat "$tmp/expat"
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$tmp/expat/expat_config.h.cmake"
  cmake -S "$tmp/expat" -B "$tmp/build" -DCMAKE_TOOLCHAIN_FILE="$1" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$2" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
  cmake --build "$tmp/build" -j2 >/dev/null
  cmake --install "$tmp/build" >/dev/null
  rm -rf "$tmp"
}

# build ARCH FOLDER TESTS [TARGET...]: the program (and the tests) for one
# architecture in FOLDER.
build() {
  local toolchain=$PWD/cmake/mingw-$1.cmake deps=$PWD/.cache/win-$1
  cached_step "$deps/.expat.sha256" .cache/sources/expat.version cmake/mingw.cmake "$toolchain" -- \
    build_expat "$toolchain" "$deps"
  # Optimised for size (-Os): KAVEL.exe stays within its budget of 3 MiB
  # (with the page files packed, www/CMakeLists.txt), and the program waits
  # on the network, not the CPU. LTO is no help here: GCC 12's MinGW build
  # fails inside the compiler on this code.
  cmake -S . -B "$2" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKAVEL_WIN_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DKAVEL_TESTS="$3" >/dev/null
  cmake --build "$2" -j2 ${4:+--target "${@:4}"}
}

build i686 build-win OFF kavel kavel_console
# KAVEL.exe's budget: 3 MiB.
size=$(stat -c %s build-win/KAVEL.exe)
echo "build-win/KAVEL.exe: $size bytes (budget 3145728)"
if ((size > 3145728)); then
  echo "build-win/KAVEL.exe is over its budget" >&2
  exit 1
fi

# The release: the two programs and the dictionary beside them.
release=$(mktemp -d)
trap 'rm -rf "$release"' EXIT
mkdir "$release/dict"
cp build-win/KAVEL.exe build-win/KAVEL.com "$release/"
cp -L /usr/share/hunspell/ko.aff /usr/share/hunspell/ko.dic "$release/dict/"
# The licence of everything the release holds: the program's own, what is
# linked into it, what its page carries and the dictionary. A missing file
# fails the build.
licenses=(
  kavel.txt=LICENSE
  hunspell.txt=.cache/sources/hunspell/debian/copyright
  hunspell-MPL-1.1.txt=.cache/sources/hunspell/COPYING.MPL
  hunspell-LGPL-2.1.txt=.cache/sources/hunspell/COPYING.LESSER
  hunspell-ko.txt=/usr/share/doc/hunspell-ko/copyright
  expat.txt=.cache/sources/expat/COPYING
  cpp-httplib.txt=.cache/sources/cpp-httplib/LICENSE
  simdjson.txt=.cache/sources/simdjson/LICENSE
  zlib.txt=/usr/share/doc/libz-mingw-w64/copyright
  mingw-w64-runtime.txt=/usr/share/doc/mingw-w64-common/copyright
  gcc-runtime.txt=/usr/share/doc/gcc-mingw-w64-base/copyright
  jquery.txt=node_modules/jquery/LICENSE.txt
  spectre.css.txt=node_modules/spectre.css/LICENSE
  dompurify.txt=node_modules/dompurify/LICENSE
)
mkdir "$release/licenses"
for entry in "${licenses[@]}"; do
  cp -L "${entry#*=}" "$release/licenses/${entry%%=*}"
done
rm -f build-win/KAVEL-win32.zip
(cd "$release" && zip -q -r -X "$OLDPWD/build-win/KAVEL-win32.zip" KAVEL.exe KAVEL.com dict licenses)
echo "Built build-win/KAVEL.exe, build-win/KAVEL.com and build-win/KAVEL-win32.zip"

# The tests run a 64-bit build of the same sources under wine64: the
# machines this is built on (CI's among them) may run no 32-bit programs.
if [[ "${1:-}" == "--test" ]]; then
  build x86_64 build-win64 ON
fi
