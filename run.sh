#!/usr/bin/env bash
# Builds Castra and starts it. Arguments go to the game, e.g. ./run.sh --headless --autoplay
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
if [ "${1:-}" = "--web" ] || [ "${1:-}" = "--web-host" ]; then
  exec web/serve "$@"
fi
cmake --preset default >/dev/null
# The first build takes a minute or so: its progress shows, one line per step it finishes.
if [ ! -x build/default/castra ]; then echo "Building Castra (the first build takes about a minute)..."; fi
set +e
cmake --build --preset default --target castra -j"$(nproc)" 2>&1 | grep --line-buffered -E '^\[ *[0-9]+%\]|error'
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || { echo "run.sh: the build failed (cmake --build --preset default shows why)" >&2; exit 1; }
exec build/default/castra "$@"
