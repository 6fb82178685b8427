#!/usr/bin/env bash
# Builds Castra and starts it. Arguments go to the game, e.g. ./run.sh --headless --autoplay
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
if [ "${1:-}" = "--web" ] || [ "${1:-}" = "--web-host" ]; then
  exec web/serve "$@"
fi
cmake --preset default >/dev/null
cmake --build --preset default --target castra -j"$(nproc)" >/dev/null
exec build/default/castra "$@"
