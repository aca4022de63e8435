#!/usr/bin/env bash
# Fetches the Debian source packages that are compiled into the program, once:
# each is kept unpacked, with Debian's patches and then ours
# (scripts/patches/NAME-*.patch, in name order) applied, in
# .cache/sources/NAME, beside a stamp of its version and our patches
# (NAME.version), so that later builds need no network. --windows also fetches the libraries that Debian has for Linux
# alone, which the Windows build compiles itself (scripts/build-windows.sh).
# apt-get source runs through a private configuration that reads the system's
# package sources as source entries (deb-src), with lists and cache of its own;
# the system's apt settings stay as they are. Needs dpkg-dev and Debian 12's
# package sources.
#   scripts/fetch-sources.sh [--windows]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/offline.sh

# NAME=VERSION, pinned: the Windows build compiles the same sources. The
# newest security versions' sources are not always served; these are.
# Hunspell is compiled on both, so that the offline checker answers alike.
pinned=(cpp-httplib=0.11.4+ds-1+deb12u1 simdjson=3.0.1-1 hunspell=1.7.1-1)
# uchardet guesses the encoding of uploads that are neither UTF-8 nor CP949.
pinned+=(uchardet=0.0.7-1)
if [[ "${1:-}" == "--windows" ]]; then
  pinned+=(expat=2.5.0-1+deb12u2)
fi

# A package's stamp: NAME=VERSION, then the hashes of our patches to it.
stamp_of() {
  printf '%s\n' "$1"
  local patch
  for patch in scripts/patches/"${1%%=*}"-*.patch; do
    if [[ -f $patch ]]; then sha256sum -- "$patch"; fi
  done
}

cache=$PWD/.cache/sources
missing=()
for package in "${pinned[@]}"; do
  stamp=$cache/${package%%=*}.version
  [[ -f $stamp && "$(<"$stamp")" == "$(stamp_of "$package")" ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0
echo "Fetching ${missing[*]} into .cache/sources"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/cache/archives/partial"
# The system's own package sources, as source entries.
for f in /etc/apt/sources.list.d/*.sources; do
  if [[ -f $f ]]; then sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$work/sources.list.d/${f##*/}"; fi
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  if [[ -f $f ]]; then sed -nE 's/^deb[[:space:]]+/deb-src /p' "$f" >"$work/sources.list.d/${f##*/}"; fi
done
cat >"$work/apt.conf" <<CONF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$work/sources.list.d";
Dir::State::Lists "$work/lists";
Dir::Cache "$work/cache";
CONF
export APT_CONFIG=$work/apt.conf
# A source without source packages only fails here; apt-get source tells.
apt-get update -q >"$work/update.log" 2>&1 || true

mkdir -p "$cache"
for package in "${missing[@]}"; do
  name=${package%%=*}
  rm -f "$cache/$name.version"
  mkdir "$work/$name"
  (cd "$work/$name" && apt-get source -q "$package") >"$work/log" 2>&1 ||
    {
      cat "$work/update.log" "$work/log" >&2
      say_if_no_network "fetching the Debian sources of ${missing[*]}" "$work/update.log" "$work/log"
      exit 1
    }
  for patch in scripts/patches/"$name"-*.patch; do
    if [[ -f $patch ]]; then patch -s -p1 -d "$work/$name/$name"-*/ <"$patch"; fi
  done
  rm -rf "${cache:?}/$name"
  mv "$work/$name/$name"-*/ "$cache/$name"
  stamp_of "$package" >"$cache/$name.version"
done
