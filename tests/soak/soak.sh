#!/usr/bin/env bash
# A bounded soak: seed after seed, the monkey from the intro through the camp, then the
# autoplayer through whole campaign turns, each on a fresh data folder, until the time is up
# (CASTRA_SOAK_SECONDS, default 120). Every run must end cleanly (a sanitizer build aborts on a
# fault) and its end state must keep the campaign's invariants.
#   tests/soak/soak.sh BINARY
set -euo pipefail
CASTRA="$1"
SECONDS_WANTED="${CASTRA_SOAK_SECONDS:-120}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "soak: FAIL: $*" >&2; exit 1; }

check() { # dump, what
  python3 - "$1" "$2" <<'PY' || fail "$2: an invariant does not hold"
import json, sys
d = json.load(open(sys.argv[1]))
c = d["classWide"]
what = sys.argv[2]
steps = {-999, -20, -19, -10, -9, -8, -7, 0, 5, 10, 20, 25, 30, 99, 100, 110, 120, 130, 140, 150, 160, 165, 170}
bad = []
if c["TopManager.step"] not in steps: bad.append("step %s" % c["TopManager.step"])
if not 1 <= c["Map.sceneIndex"] <= 12: bad.append("turn %s" % c["Map.sceneIndex"])
if c["Stats.gold"] is None or c["Stats.gold"] < 0: bad.append("gold %s" % c["Stats.gold"])
if c["Stats.crystals"] < 0: bad.append("jewels %s" % c["Stats.crystals"])
n = c["BuildingCreator.nBuildings"]
if not 0 <= n <= 100: bad.append("registry %s" % n)
if not 0 <= c["TopManager.nBuildingsRemaining"] <= 100: bad.append("snapshot %s" % c["TopManager.nBuildingsRemaining"])
if c["BuildingCreator.nBuildingsDestroyed"] > n: bad.append("more destroyed than built")
names = {o["name"] for o in d["objects"]}
for key in ("Manager.RomanSoldiers", "Manager.GallicSoldiers"):
    for r in c[key]:
        if r is None or r not in names: bad.append("%s holds a figure that is gone" % key)
figures = [o["figure"] for o in d["objects"] if "figure" in o and o["active"]]
for f in figures:
    if f["health"] is None: bad.append("a figure's health is not a number")
if d["scene"] == "sc1" and c["TopManager.step"] < 100:
    for t in range(n):
        if not 0 <= c["BuildingCreator.buildingtype"][t] <= 4: bad.append("entry %d kind %s" % (t, c["BuildingCreator.buildingtype"][t]))
for o in d["objects"]:
    for k in ("x", "y", "z"):
        if o[k] is None: bad.append("%s: %s is not a number" % (o["name"], k))
if bad:
    print(what + ": " + "; ".join(sorted(set(bad))[:10]), file=sys.stderr)
    sys.exit(1)
PY
}

start=$(date +%s)
seed=1 runs=0
while [ $(( $(date +%s) - start )) -lt "$SECONDS_WANTED" ]; do
  rm -rf "$WORK/data"
  "$CASTRA" --headless --monkey --seed "$seed" --frames 4000 --data-dir "$WORK/data" \
    --dump-state "$WORK/monkey-$seed.json" > /dev/null 2> "$WORK/err.txt" || { tail -30 "$WORK/err.txt" >&2; fail "the monkey, seed $seed"; }
  check "$WORK/monkey-$seed.json" "the monkey, seed $seed"
  runs=$((runs + 1))
  [ $(( $(date +%s) - start )) -lt "$SECONDS_WANTED" ] || break
  rm -rf "$WORK/data"
  "$CASTRA" --headless --autoplay --turns 2 --seed "$seed" --data-dir "$WORK/data" \
    --dump-state "$WORK/campaign-$seed.json" > "$WORK/out.txt" 2> "$WORK/err.txt" || { tail -30 "$WORK/err.txt" >&2; fail "the campaign, seed $seed"; }
  grep -q '^  outcome: 2 of 2 turns completed' "$WORK/out.txt" || { cat "$WORK/out.txt" >&2; fail "the campaign, seed $seed, was cut short"; }
  check "$WORK/campaign-$seed.json" "the campaign, seed $seed"
  runs=$((runs + 1))
  rm -f "$WORK"/*.json
  seed=$((seed + 1))
done
echo "soak: $runs runs (up to seed $seed) in $(( $(date +%s) - start )) s, every one clean"
