#!/usr/bin/env bash
# Cross-builds the Windows program on Debian 12: build-win/KAVEL.exe (32-bit,
# console subsystem, statically linked, Windows' own DLLs only, the page
# compiled in) and the release build-win/KAVEL-win32.zip, which holds
# KAVEL.exe and a folder dict with Hunspell's Korean dictionary.
# Installs what is missing first (MinGW-w64, wine, Xvfb; apt through sudo
# when not root). Libraries that Debian has for Linux alone are cross-built
# from Debian's source packages, once, into .cache/win32.
#   scripts/build-windows.sh [--test]   --test also builds the unit tests
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cached.sh

bash scripts/install-deps.sh --windows
bash scripts/fetch-sources.sh --windows
cached_step node_modules/.kavel-lock.sha256 package.json package-lock.json -- \
  npm ci --no-audit --no-fund --loglevel=error

# expat with its own CMake build. Debian's security patches test
# "XML_DTD == 1", which expat's CMake template leaves empty.
deps=$PWD/.cache/win32
toolchain=$PWD/cmake/mingw-i686.cmake
build_expat() {
  local src=$PWD/.cache/sources/expat/expat tmp
  tmp=$(mktemp -d)
  cp -r "$src" "$tmp/expat"
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$tmp/expat/expat_config.h.cmake"
  cmake -S "$tmp/expat" -B "$tmp/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
    -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
  cmake --build "$tmp/build" -j2 >/dev/null
  cmake --install "$tmp/build" >/dev/null
  rm -rf "$tmp"
}
cached_step "$deps/.expat.sha256" .cache/sources/expat.version "$toolchain" -- build_expat

tests=OFF
[[ "${1:-}" == "--test" ]] && tests=ON
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKAVEL_WIN_DEPS="$deps" \
  -DCMAKE_BUILD_TYPE=Release -DKAVEL_TESTS=$tests >/dev/null
cmake --build build-win -j2

# The release: the program and the dictionary beside it.
release=$(mktemp -d)
trap 'rm -rf "$release"' EXIT
mkdir "$release/dict"
cp build-win/KAVEL.exe "$release/"
cp -L /usr/share/hunspell/ko.aff /usr/share/hunspell/ko.dic "$release/dict/"
rm -f build-win/KAVEL-win32.zip
(cd "$release" && zip -q -r -X "$OLDPWD/build-win/KAVEL-win32.zip" KAVEL.exe dict)
echo "Built build-win/KAVEL.exe and build-win/KAVEL-win32.zip"
