#!/usr/bin/env bash
# The Windows build's tests under wine64, all inside one X server (Xvfb):
# a wineserver started without a display breaks the windows of every later
# wine process. First the unit tests through ctest (CMake runs them with
# wine), then the end-to-end test of the real KAVEL.exe with its tray.
# REQUIRES: scripts/build-windows.sh --test (build-win64) and scripts/build.sh
# --test (build/kavel, the Linux program the saved files are compared with).
#   tests/windows/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ -z "${KAVEL_UNDER_XVFB:-}" ]]; then
  export KAVEL_UNDER_XVFB=1
  exec xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" "$@"
fi

build=$PWD/build-win64
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all LANG=C.UTF-8
# A start that fails tells it on standard error, never in a message box
# that would wait for a click.
export KAVEL_NO_DIALOGS=1
# No Mono or Gecko install prompt when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
mkdir -p "$build/artifacts"
# One wineserver for every step, kept until the end: each wine start then
# takes a fraction of a second instead of seconds.
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1
# Korean text in wine's menus: its Tahoma lacks Hangul, so link Nanum Gothic to it.
for face in Tahoma 'Wine Tahoma'; do
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" \
    /t REG_MULTI_SZ /d 'NanumGothic.ttf,NanumGothic' /f >/dev/null
done

# The unit tests run in the build folder: its "dict" is the dictionary
# folder of the Windows program.
ln -sfn /usr/share/hunspell "$build/dict"

echo "-- unit tests under wine"
ctest --test-dir "$build" --output-on-failure -j2 -L unit

echo "-- KAVEL.exe under wine"
KAVEL_WINE=$wine KAVEL_WIN_BUILD=$build node --test --test-concurrency=1 --test-reporter=spec \
  tests/windows/kavel_exe.test.mjs
