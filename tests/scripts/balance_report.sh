# The balance report: campaigns played by worker processes, one line per run, the summary, and
# the plots made from them. A run in the report plays the same turns as the same seed played
# alone (the workers share nothing). Bad requests are refused with exit 2, nothing written.
source "$(dirname "$0")/lib.bash"
TOOLS="$HERE/../../tools"

"$CASTRA" --headless --autoplay --turns 2 --runs 3 --first-seed 4 --workers 2 --report "$WORK/r" \
  > "$WORK/out.txt" 2> "$WORK/progress.txt" || { cat "$WORK/progress.txt" >&2; fail "the report run failed"; }
grep -q 'runs 3/3 ' "$WORK/progress.txt" || fail "no progress shown: $(cat "$WORK/progress.txt")"
grep -q 'runs/s' "$WORK/progress.txt" && grep -q 's left' "$WORK/progress.txt" || fail "no rate or time left shown"
[ "$(wc -l < "$WORK/r/runs.jsonl")" = 3 ] || fail "one line per run expected"
[ -z "$(find "$WORK/r" -name '*.part' -o -name '.runs')" ] || fail "temporary files left behind"
python3 - "$WORK/r" <<'PY' || fail "the report's contents"
import json, sys
d = sys.argv[1]
runs = [json.loads(l) for l in open(d + "/runs.jsonl")]
assert [r["seed"] for r in runs] == [4, 5, 6], [r["seed"] for r in runs]
for r in runs:
    assert r["outcome"]["completed"], r["outcome"]
    assert len(r["turns"]) == 2, r["seed"]
    for t in r["turns"]:
        for k in ("gold", "jewels", "army", "buildings", "raid", "village", "warLost", "frames", "seconds"):
            assert k in t, (k, t)
        assert set(t["army"]) == {"legionaries", "centurions", "cavalry", "turtles"}
    assert sum(t["raid"]["frames"] for t in r["turns"]) > 0, "no raid measured"
s = json.load(open(d + "/summary.json"))
assert s["runs"] == 3 and s["workers"] == 2 and s["failedRuns"] == 0 and s["runsPerSecond"] > 0, s
PY

# Seed 5 alone, one worker: the same turns as beside other runs (the workers share nothing).
"$CASTRA" --headless --autoplay --turns 2 --runs 1 --first-seed 5 --workers 1 --report "$WORK/s" 2> /dev/null \
  || fail "the one-run report failed"
python3 - "$WORK/r/runs.jsonl" "$WORK/s/runs.jsonl" <<'PY' || fail "seed 5 played differently beside other runs"
import json, sys
def played(line):
    r = json.loads(line)
    for t in r["turns"]:
        t.pop("seconds")
    return r["turns"], r["outcome"]["frames"]
beside = played(open(sys.argv[1]).read().splitlines()[1])
alone = played(open(sys.argv[2]).read().splitlines()[0])
assert beside == alone, (beside, alone)
PY

# The plots.
/usr/bin/python3 "$TOOLS/balance-report" "$WORK/r" > /dev/null || fail "tools/balance-report failed"
for f in report.html gold.png army.png losses.png wars_lost.png time.png; do
  [ -s "$WORK/r/$f" ] || fail "no $f"
done
grep -q '<img src="gold.png"' "$WORK/r/report.html" || fail "the page does not show the plots"
# Beside the careless style's report: the army, the buildings burnt and the wars lost, a column
# a style, each named by its report's style.
"$CASTRA" --headless --autoplay --autoplay-style careless --turns 2 --runs 2 --first-seed 4 --workers 2 --report "$WORK/c" \
  > /dev/null 2>&1 || fail "the careless report run failed"
[ "$(json "$WORK/c/summary.json" "d['style']")" = careless ] && [ "$(json "$WORK/r/summary.json" "d['style']")" = good ] \
  || fail "the summaries do not name their style"
/usr/bin/python3 "$TOOLS/balance-report" "$WORK/r" "$WORK/c" > /dev/null || fail "tools/balance-report of two styles failed"
for f in compare_army.png compare_buildings_lost.png compare_wars_lost.png; do
  [ -s "$WORK/r/$f" ] && grep -q "<img src=\"$f\"" "$WORK/r/report.html" || fail "no $f in the page"
done
/usr/bin/python3 "$TOOLS/balance-report" "$WORK/r" "$WORK/nowhere" > /dev/null 2>&1 && fail "a missing second folder was not refused"

# Bad requests.
touch "$WORK/a-file"
bad() { # expected message, args...
  local want=$1; shift
  set +e
  "$CASTRA" --headless --autoplay --turns 1 "$@" > /dev/null 2> "$WORK/err.txt"; local code=$?
  set -e
  [ "$code" = 2 ] && grep -q -- "$want" "$WORK/err.txt" || fail "$*: exit $code, $(cat "$WORK/err.txt")"
}
bad "--runs must be 1 to 100000" --runs 0 --report "$WORK/r0"
bad "--first-seed must be 0 or more" --runs 2 --first-seed -3 --report "$WORK/r1"
bad "cannot write the report folder" --runs 1 --report "$WORK/a-file/sub"
bad "--runs needs --report" --runs 2
bad "--seed: Value -5 not in range" --seed -5
[ ! -e "$WORK/r0" ] && [ ! -e "$WORK/r1" ] || fail "a refused request left a folder"
echo ok
