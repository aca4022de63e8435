#!/usr/bin/env bash
# Builds Kavel and runs it: the work page is http://127.0.0.1:30999
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/kavel "$@"
