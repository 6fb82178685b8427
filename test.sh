#!/usr/bin/env bash
# The one test command: installs what is missing, builds with warnings as errors, runs every
# test, then the sanitizer build of the tests, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
jobs="$(nproc)"
tools/install-deps

echo "== build (default)"
cmake --preset default
cmake --build --preset default -j"$jobs"
echo "== tests (default)"
ctest --preset default -j"$jobs"

echo "== build (asan)"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
echo "== tests (asan)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j"$jobs"

echo "== soak (asan, ${CASTRA_SOAK_SECONDS:-120} s)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  tests/soak/soak.sh build/asan/castra

echo "== fuzz"
cmake --preset fuzz
cmake --build --preset fuzz -j"$jobs"
echo "-- the fuzz build's state hash against the default build's"
CASTRA_REFERENCE="$PWD/build/default/castra" bash tests/scripts/hash_across_builds.sh build/fuzz/castra tests/scripts
fuzz_seconds="${CASTRA_FUZZ_SECONDS:-30}"
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="build/fuzz/corpus-${name}"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "-- $name for ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 "${args[@]}" 2>&1 | tail -n 12
done
echo "== web"
# The browser build made as a fresh clone makes it, with no build/ folder (the tracked files
# as they are now, the libraries from their cache outside the tree): ./run.sh --web must serve
# the page there. Then that build played in headless Chromium (bounded; leaves no browser
# running).
clone="$(mktemp -d "${TMPDIR:-/tmp}/castra-clone.XXXXXX")"
trap 'rm -rf "$clone"' EXIT
git ls-files -z | xargs -0 -I{} sh -c '[ -e "$1" ] && printf "%s\0" "$1" || true' _ {} |
  tar --null -T - -cf - | tar -xf - -C "$clone"
# The browser test's npm packages as installed here: the clone fetches nothing.
if [ -d web/node_modules ]; then
  cp -al web/node_modules "$clone/web/node_modules" 2>/dev/null || cp -a web/node_modules "$clone/web/node_modules"
fi
bash tests/web/fresh_clone_serves.sh "$clone"
(cd "$clone" && web/test "$OLDPWD/build/web/test")

echo "== all tests passed"
