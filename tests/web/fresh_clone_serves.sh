#!/usr/bin/env bash
# ./run.sh --web in a copy of the tree that has never been built (no build/ folder): it says
# what it builds as it goes, then serves the page, its worker and the compressed wasm on
# 127.0.0.1. The port is one the system picks, found free just before.
#   tests/web/fresh_clone_serves.sh CLONE_DIR
set -euo pipefail
clone="$1"
[ ! -e "$clone/build" ] || { echo "fresh clone: $clone already has a build/ folder" >&2; exit 1; }
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
log="$clone/run-web.log"
(cd "$clone" && exec ./run.sh --web "$port") >"$log" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
trap stop EXIT
fail() { echo "fresh clone: $1" >&2; tail -n 30 "$log" >&2; exit 1; }
for _ in $(seq 1 600); do
  grep -q "open http://127.0.0.1:$port/" "$log" && break
  kill -0 "$pid" 2>/dev/null || fail "./run.sh --web stopped before serving"
  sleep 1
done
grep -q "open http://127.0.0.1:$port/" "$log" || fail "./run.sh --web did not serve within 10 minutes"
for step in "web build: configuring" "web build: compiling and linking the game" "web build: making the site"; do
  grep -q "$step" "$log" || fail "the build did not say \"$step\""
done
page="$(curl -fsS "http://127.0.0.1:$port/")" || fail "no page at /"
grep -q 'rel="manifest"' <<<"$page" || fail "the page names no manifest"
wasm="$(grep -o 'castra\.[0-9a-f]\{10\}\.wasm' <<<"$page" | head -n 1)"
[ -n "$wasm" ] || fail "the page names no hashed wasm"
headers="$(curl -fsS -o /dev/null -D - -H 'Accept-Encoding: br, gzip' "http://127.0.0.1:$port/$wasm")" ||
  fail "no $wasm"
grep -qi '^content-encoding: br' <<<"$headers" || fail "the wasm is not sent compressed: $headers"
grep -qi '^cache-control: .*immutable' <<<"$headers" || fail "the wasm is not kept for good: $headers"
curl -fsS -o /dev/null -D - "http://127.0.0.1:$port/sw.js" | grep -qi '^cache-control: no-cache' ||
  fail "the worker may be cached"
echo "fresh clone: ./run.sh --web built and served the site"
