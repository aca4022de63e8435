#!/usr/bin/env bash
# Installs what Kavel needs on Debian 12. Runs apt as root, or through sudo
# for the install step alone when started by a normal user.
#   scripts/install-deps.sh          build and run the program
#   scripts/install-deps.sh --test   also tests: clang-19 sanitizers, fuzzing, Chromium,
#                                    lintian and desktop-file-validate for the package
#   scripts/install-deps.sh --windows  the Windows cross build and its tests:
#                                      MinGW-w64, wine64, Xvfb
set -euo pipefail
source "$(dirname "$0")/offline.sh"

# dpkg-dev: apt-get source, for the sources compiled in (scripts/fetch-sources.sh),
# and dpkg-shlibdeps; librsvg2-bin: the package's icons (scripts/package-deb.sh).
packages=(build-essential cmake pkg-config git
  dpkg-dev librsvg2-bin libcurl4-openssl-dev libssl-dev zlib1g-dev libexpat1-dev
  nlohmann-json3-dev hunspell-ko nodejs npm)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang-19 libclang-rt-19-dev
    llvm-19 chromium fonts-nanum openssl curl hunspell lintian desktop-file-utils)
fi
if [[ "${1:-}" == "--windows" ]]; then
  packages+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libgtest-dev
    libgmock-dev zip openssl wine wine64 xvfb xauth xdotool x11-utils imagemagick fonts-nanum)
fi

missing=()
for p in "${packages[@]}"; do
  # nodejs from other sources ships npm itself.
  if [[ "$p" == npm ]] && command -v npm >/dev/null; then continue; fi
  if [[ "$p" == nodejs ]] && command -v node >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  # apt's output goes to the terminal and to the log, which says whether a
  # failure was the network's.
  if ! { "${sudo[@]}" apt-get update -q &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
    2>&1 | tee "$log"; then
    say_if_no_network "installing the Debian packages ${missing[*]}" "$log"
    exit 1
  fi
fi
