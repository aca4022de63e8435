#!/usr/bin/env bash
# Builds the Debian package build/kavel_<version>_amd64.deb: /usr/bin/kavel
# (stripped), its menu entry and icons, its manual page, and in
# /usr/share/doc/kavel the copyright file and the changelog (changelog.gz:
# Kavel's own authors package it, so it is a native package). The files it
# packs live in packaging/deb; the version is KAVEL_VERSION of
# cmake/settings.cmake.
#   scripts/package-deb.sh [--program FILE] [--out DIR]
# Without --program the program is build/kavel: made by scripts/build.sh when
# there is none yet, otherwise only brought up to date. Needs dpkg-dev and
# librsvg2-bin (scripts/install-deps.sh).
set -euo pipefail

# Paths given are taken from the current folder, before the cd below.
program="" out=""
while (($#)); do
  case "$1" in
    --program) program=$(realpath "$2"); shift 2 ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: scripts/package-deb.sh [--program FILE] [--out DIR]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
out=${out:-build}
if [[ -z "$program" ]]; then
  if [[ -x build/kavel ]]; then cmake --build build -j"$(nproc)" --target kavel; else bash scripts/build.sh; fi
  program=build/kavel
fi

command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: run scripts/install-deps.sh" >&2; exit 1; }
version=$(sed -n 's/^set(KAVEL_VERSION "\([^"]*\)".*/\1/p' cmake/settings.cmake)
[[ -n "$version" ]] || { echo "no KAVEL_VERSION in cmake/settings.cmake" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb="$out/kavel_${version}_${arch}.deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
doc=$root/usr/share/doc/kavel
install -d "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/applications" "$root/usr/share/man/man1" \
  "$root/usr/share/lintian/overrides" "$doc"

# The program, stripped as Debian's own packages are.
install -m 0755 "$program" "$root/usr/bin/kavel"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/kavel"

install -m 0644 packaging/deb/kavel.desktop "$root/usr/share/applications/kavel.desktop"
install -m 0644 app/kavel-icon.svg -D "$root/usr/share/icons/hicolor/scalable/apps/kavel.svg"
for size in 16 22 24 32 48 64 128 256; do
  dir=$root/usr/share/icons/hicolor/${size}x${size}/apps
  install -d "$dir"
  rsvg-convert -w "$size" -h "$size" -o "$dir/kavel.png" app/kavel-icon.svg
  chmod 0644 "$dir/kavel.png"
done

# gzip -n: no name or time stamp, so the same files give the same package.
sed "s/@VERSION@/$version/" packaging/deb/kavel.1 | gzip -9n >"$root/usr/share/man/man1/kavel.1.gz"
sed "s/@VERSION@/$version/" packaging/deb/changelog | gzip -9n >"$doc/changelog.gz"
install -m 0644 packaging/deb/copyright "$doc/copyright"
install -m 0644 packaging/deb/lintian-overrides "$root/usr/share/lintian/overrides/kavel"
chmod 0644 "$root"/usr/share/man/man1/kavel.1.gz "$doc/changelog.gz"

# The shared libraries the program needs, as dpkg-shlibdeps finds them; it
# wants a debian/control beside it. libcurl is loaded at run time (dlopen),
# which dpkg-shlibdeps cannot see.
mkdir "$work/debian"
printf 'Source: kavel\n\nPackage: kavel\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O root/usr/bin/kavel | sed -n 's/^shlibs:Depends=//p')
depends="$shlibs, hunspell-ko, libcurl4, xdg-utils"

size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat >"$root/DEBIAN/control" <<EOF
Package: kavel
Version: $version
Architecture: $arch
Maintainer: The Kavel authors <maintainers@users.noreply.c-seed-7c417630.example>
Installed-Size: $size
Depends: $depends
Section: text
Priority: optional
Description: spell checker for Korean subtitles
 Kavel checks the spelling of Korean subtitles (SRT, SMI, Premiere XML and
 Final Cut XML) through a local web page: it sends the subtitle texts to the
 Korean portal's spell-checker service, or checks them offline with its own
 Hunspell-based checker, and shows each line with its suggested correction.
 A save writes a checked copy in the same format; the upload stays as it was.
 .
 "kavel check" does the same from the command line.
EOF
(cd "$root" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
