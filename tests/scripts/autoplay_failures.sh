# The autoplayer's run fails (exit 1, one line saying why) when the game does not get through
# what was asked: here a village scene that cannot be loaded leaves the army on the map. Bad
# options are refused with exit 2 and the allowed values, and nothing is written.
source "$(dirname "$0")/lib.bash"

# The content with a village scene that does not parse.
cp -r "$HERE/../../content" "$WORK/content"
printf '<Scene>\n  <Object name="broken"\n' > "$WORK/content/scenes/sc2.xml"
set +e
"$CASTRA" --headless --autoplay --turns 1 --content-dir "$WORK/content" --data-dir "$WORK/data" \
  > "$WORK/out.txt" 2> "$WORK/err.txt"
code=$?
set -e
[ "$code" = 1 ] || fail "a campaign that cannot reach its village exits $code: $(tail -3 "$WORK/out.txt")"
grep -q '^  failed: the scene "sc2" did not load: ' "$WORK/out.txt" || fail "no failure line: $(tail -3 "$WORK/out.txt")"
[ "$(grep -c '^  failed: ' "$WORK/out.txt")" = 1 ] || fail "one failure line expected"
grep -q 'turn 1: march$' "$WORK/out.txt" || fail "the march did not start: $(cat "$WORK/out.txt")"
grep -q 'turn 1: village$' "$WORK/out.txt" && fail "a village was told although none loaded"
grep -q '^  outcome: 0 of 1 turns completed, 0 wars lost' "$WORK/out.txt" || fail "the outcome: $(grep outcome "$WORK/out.txt")"

# Bad options: exit 2, the allowed values named, no folder made.
bad() { # expected message, args...
  local want=$1; shift
  set +e
  "$CASTRA" --headless --autoplay --data-dir "$WORK/never" --dump-state "$WORK/never.json" "$@" > /dev/null 2> "$WORK/err.txt"
  local code=$?
  set -e
  [ "$code" = 2 ] && grep -q -- "$want" "$WORK/err.txt" || fail "$*: exit $code, $(cat "$WORK/err.txt")"
}
bad "careful not in {good,careless}" --autoplay-style careful
bad "--turns: Value 1001 not in range 0 to 1000" --turns 1001
bad "--turns: Value -1 not in range 0 to 1000" --turns -1
bad "--runs must be 1 to 100000" --runs 100001 --report "$WORK/never-report"
bad "--runs must be 1 to 100000" --runs 0 --report "$WORK/never-report"
[ ! -e "$WORK/never" ] && [ ! -e "$WORK/never.json" ] && [ ! -e "$WORK/never-report" ] || fail "a refused run wrote something"
echo ok
