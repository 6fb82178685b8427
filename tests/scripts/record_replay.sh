# A recorded run played back ends in the same state, dump for dump; a damaged record is refused
# with its line.
source "$(dirname "$0")/lib.bash"

DATA="$WORK/data"
same_end() { # name, extra args of the recorded run
  local name=$1; shift
  rm -rf "$DATA"
  "$CASTRA" --headless --data-dir "$DATA" --record "$WORK/$name.rec" --dump-state "$WORK/$name-a.json" "$@" >/dev/null 2>&1
  rm -rf "$DATA"
  "$CASTRA" --headless --data-dir "$DATA" --replay "$WORK/$name.rec" --dump-state "$WORK/$name-b.json" >/dev/null 2>&1 \
    || fail "$name: the replay did not run"
  cmp -s "$WORK/$name-a.json" "$WORK/$name-b.json" || {
    diff <(python3 -m json.tool "$WORK/$name-a.json") <(python3 -m json.tool "$WORK/$name-b.json") | head -20 >&2
    fail "$name: the replay ends elsewhere"
  }
}

# Random taps, drags, pinches and back presses from the intro through the camp.
same_end monkey --monkey --seed 41 --frames 1500
[ "$(json "$WORK/monkey-a.json" 'd["scene"]')" = sc1 ] || fail "the monkey run never reached the camp"

# A script's input, and a pause and a resume between frames (the pause writes the save).
paused_script "$WORK/s.txt" 30
same_end script --scene sc1 --script "$WORK/s.txt"
[ "$(json "$WORK/script-a.json" 'd["classWide"]["BuildingCreator.nBuildings"]')" = 1 ] || fail "the scripted taps built nothing"

# Damaged records.
head -n 3 "$WORK/script.rec" > "$WORK/bad.rec"
sed -n 4p "$WORK/script.rec" | python3 -c '
import json, sys
line = json.loads(sys.stdin.read())
line["input"]["touches"] = [[0, 9, 1, 1, 0, 0]]
print(json.dumps(line))' >> "$WORK/bad.rec"
set +e
"$CASTRA" --headless --data-dir "$DATA" --replay "$WORK/bad.rec" 2> "$WORK/err.txt"; code=$?
printf 'not json\n' > "$WORK/bad2.rec"
"$CASTRA" --headless --data-dir "$DATA" --replay "$WORK/bad2.rec" 2> "$WORK/err2.txt"; code2=$?
"$CASTRA" --headless --replay "$WORK/script.rec" --monkey 2>/dev/null; code3=$?
set -e
[ "$code" = 2 ] && grep -q "bad.rec:4: phase must be 0 to 4" "$WORK/err.txt" || fail "a bad phase: $(cat "$WORK/err.txt")"
[ "$code2" = 2 ] && grep -q "bad2.rec:1:" "$WORK/err2.txt" || fail "not a record: $(cat "$WORK/err2.txt")"
[ "$code3" = 2 ] || fail "--replay with --monkey must be refused"
echo ok
