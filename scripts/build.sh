#!/usr/bin/env bash
# Installs what is missing, fetches the page assets and builds build/kavel.
#   scripts/build.sh [--test]   --test also installs and builds what the tests need
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cached.sh
bash scripts/install-deps.sh "$@"
# The page's packages, again only when package-lock.json has changed: a
# later build needs no network.
cached_step node_modules/.kavel-lock.sha256 package.json package-lock.json -- \
  npm ci --no-audit --no-fund --loglevel=error
tests=OFF
[[ "${1:-}" == "--test" ]] && tests=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_TESTS=$tests -DKAVEL_BENCH=$tests >/dev/null
cmake --build build -j"$(nproc)"
