# A record holds the state hash every 600 frames and at the end of the run, and a replay checks
# each one: a faithful replay checks them all; one input or one of the autoplayer's presses
# changed is caught at the first hashed frame after it (exit 3, the frame named); records of
# versions 1 and 2 still replay; a record of another version or with a damaged line is refused
# (exit 2, the line named).
source "$(dirname "$0")/lib.bash"

record() { # name, args...
  local name=$1; shift
  "$CASTRA" --headless --data-dir "$WORK/rec-$name" --record "$WORK/$name.rec" --print-hash "$@" > "$WORK/$name.out" 2>/dev/null \
    || fail "$name: the recorded run failed"
}
replay() { # record file, name -> sets code
  set +e
  "$CASTRA" --headless --data-dir "$WORK/play-$2" --replay "$1" --print-hash > "$WORK/$2.play" 2> "$WORK/$2.err"
  code=$?
  set -e
}
same_hash() { # recorded name, replayed name
  [ "$(grep '^hash ' "$WORK/$2.play")" = "$(grep '^hash ' "$WORK/$1.out")" ] || fail "$2: the replay ends on another hash"
}
# edit IN OUT PYTHON: rewrites a record line by line; PYTHON sees the lines as js (parsed), may
# change them, and leaves them in js.
edit() {
  python3 - "$1" "$2" "$3" <<'PY'
import json, sys
js = [json.loads(l) for l in open(sys.argv[1]).read().splitlines()]
frame = {j["f"]: j for j in js if "f" in j}
def actions(kind=None, name=None):
    for j in js:
        for a in j.get("before", []):
            if isinstance(a, dict) and (kind is None or a["act"] == kind) and (name is None or a["object"] == name):
                yield j, a
exec(sys.argv[3])
open(sys.argv[2], "w").write("\n".join(json.dumps(j, separators=(",", ":")) for j in js) + "\n")
PY
}

# A script with a pause and a resume between frames (the pause writes the save), 1365 frames in all.
cat > "$WORK/s.txt" <<'SCRIPT'
frames 40
tap 1208 645
tap 320 590
frames 5
drag 640 360 500 300 12
pause
resume
tap 80 248
frames 1300
SCRIPT
record script --scene sc1 --script "$WORK/s.txt"
[ "$(grep -c '"hash":"[0-9a-f]\{16\}"' "$WORK/script.rec")" = 3 ] || fail "a hash every 600 frames and one at the end expected (600, 1200, 1365)"
[ "$(tail -n 1 "$WORK/script.rec" | python3 -c 'import json,sys; print(json.load(sys.stdin)["end"])')" = 1365 ] || fail "the end line"
[ "$(head -n 1 "$WORK/script.rec" | python3 -c 'import json,sys; print(json.load(sys.stdin)["version"])')" = 3 ] || fail "the record's version"
replay "$WORK/script.rec" script
[ "$code" = 0 ] || fail "the faithful replay: $(cat "$WORK/script.err")"
grep -q '^replay: 1365 frames, 0 actions, 3 hashes checked$' "$WORK/script.play" || fail "not every hash checked: $(cat "$WORK/script.play")"
same_hash script script

# Saved records of the versions before: no end line (2), and no hashes either (1).
edit "$WORK/script.rec" "$WORK/v2.rec" 'js[0]["version"] = 2; js.pop()'
replay "$WORK/v2.rec" v2
[ "$code" = 0 ] && grep -q '^replay: 1365 frames, 0 actions, 2 hashes checked$' "$WORK/v2.play" || fail "a version 2 record: $(cat "$WORK/v2.err" "$WORK/v2.play" | tail -3)"
same_hash script v2
edit "$WORK/v2.rec" "$WORK/v1.rec" '
js[0]["version"] = 1
for j in js: j.pop("hash", None)'
replay "$WORK/v1.rec" v1
[ "$code" = 0 ] && grep -q '^replay: 1365 frames, 0 actions, 0 hashes checked$' "$WORK/v1.play" || fail "a version 1 record: $(cat "$WORK/v1.err" "$WORK/v1.play" | tail -3)"
same_hash script v1

# The monkey from the intro through the camp, fresh data folders on both sides.
record monkey --monkey --seed 41 --frames 2400
replay "$WORK/monkey.rec" monkey
[ "$code" = 0 ] && grep -q '^replay: 2400 frames, 0 actions, 5 hashes checked$' "$WORK/monkey.play" \
  || fail "the monkey replay: $(cat "$WORK/monkey.err" "$WORK/monkey.play" | tail -3)"
same_hash monkey monkey

# The campaign autoplay of two turns, the application in the background three times (while the
# camp is built, during the first raid and in the first village), replayed in a fresh data
# folder without the autoplayer: every hash checked, the end's too.
record auto --autoplay --turns 2 --pause-at 900:120 --pause-at 20000:45 --pause-at 30000:30
grep -q '^  outcome: 2 of 2 turns played' "$WORK/auto.out" || fail "the autoplay did not play two turns: $(tail -3 "$WORK/auto.out")"
read -r frames acts hashes pauses <<< "$(python3 - "$WORK/auto.rec" <<'PY'
import json, sys
js = [json.loads(l) for l in open(sys.argv[1])]
acts = sum(isinstance(a, dict) for j in js for a in j.get("before", []))
pauses = [(j["f"], e) for j in js for e in j.get("in", [])]
print(js[-1]["end"], acts, sum("hash" in j for j in js), ",".join(f"{f}{e[0]}" for f, e in pauses))
PY
)"
[ "$pauses" = "900p,1020r,20000p,20045r,30000p,30030r" ] || fail "the pauses in the record: $pauses"
[ "$hashes" = $((frames / 600 + 1)) ] || fail "$hashes hashes in a record of $frames frames"
grep -q '"act":"press"' "$WORK/auto.rec" && grep -q '"act":"call"' "$WORK/auto.rec" || fail "no presses or calls recorded"
replay "$WORK/auto.rec" auto
[ "$code" = 0 ] || fail "the autoplay's replay: $(tail -3 "$WORK/auto.err")"
grep -q "^replay: $frames frames, $acts actions, $hashes hashes checked\$" "$WORK/auto.play" \
  || fail "the autoplay's replay checked less: $(cat "$WORK/auto.play") of $frames frames, $acts actions, $hashes hashes"
same_hash auto auto
grep -q 'replay: the action' "$WORK/auto.err" && fail "an action of the faithful replay was not taken: $(grep -m1 'replay: the action' "$WORK/auto.err")"

# One input changed: the tap that opens the shop lands elsewhere (frame 41 is its finger down).
edit "$WORK/script.rec" "$WORK/broken.rec" '
for f in (41, 42):
    assert frame[f]["input"]["touches"], frame[f]
    for t in frame[f]["input"]["touches"]: t[2], t[3] = 20.0, 20.0'
replay "$WORK/broken.rec" broken
[ "$code" = 3 ] || fail "a changed input must stop the replay with exit 3, not $code"
grep -q "differs from the record at frame 600 " "$WORK/broken.err" || fail "the frame is not named: $(cat "$WORK/broken.err")"

# One press of the autoplayer changed: the first hire a frame later, or on the centurions'
# button (its place read from a later press of it); and every action left out, as the record of
# an autoplayer that pressed handlers behind the record's back. Each is caught at frame 600.
first_hire='j, a = next(actions("press", "HireLegionButton")); assert j["f"] < 600, j["f"]'
edit "$WORK/auto.rec" "$WORK/later.rec" "$first_hire"'
j["before"].remove(a); frame[j["f"] + 1]["before"].insert(0, a)'
edit "$WORK/auto.rec" "$WORK/other.rec" "$first_hire"'
_, cent = next(actions("press", "HireCentButton")); a["object"], a["at"] = cent["object"], cent["at"]'
edit "$WORK/auto.rec" "$WORK/none.rec" '
for j, a in list(actions()): j["before"].remove(a)'
for broken in later other none; do
  replay "$WORK/$broken.rec" "$broken"
  [ "$code" = 3 ] || fail "$broken: a changed press must stop the replay with exit 3, not $code"
  grep -q "differs from the record at frame 600 " "$WORK/$broken.err" || fail "$broken: not caught at 600: $(tail -2 "$WORK/$broken.err")"
done
grep -q 'replay: the action' "$WORK/other.err" && fail "the centurions' button was not pressed: $(grep -m1 'replay: the action' "$WORK/other.err")"

# The end checked too: the last action left out is caught after the last frame.
edit "$WORK/auto.rec" "$WORK/noend.rec" '
j, a = list(actions())[-1]; j["before"].remove(a)'
replay "$WORK/noend.rec" noend
last=$(python3 -c 'import json,sys; js=[json.loads(l) for l in open(sys.argv[1])]; print(next(j["f"] for j in reversed(js) if any(isinstance(a, dict) for a in j.get("before", []))))' "$WORK/auto.rec")
want=$(( (last + 599) / 600 * 600 )); [ "$want" -lt "$frames" ] || want="the end of the run, after frame $frames"
[ "$code" = 3 ] && grep -q "differs from the record at \(frame \)\?$want " "$WORK/noend.err" \
  || fail "the last action left out: $code $(tail -1 "$WORK/noend.err") (wanted $want)"

# Bad records: another version, a damaged hash, a damaged action.
sed '1s/"version":3/"version":9/' "$WORK/script.rec" > "$WORK/v9.rec"
replay "$WORK/v9.rec" v9
[ "$code" = 2 ] && grep -q "v9.rec:1: a record of version 9" "$WORK/v9.err" || fail "another version: $code $(cat "$WORK/v9.err")"
sed '601s/"hash":"\([0-9a-f]*\)"/"hash":"zz\1"/' "$WORK/script.rec" > "$WORK/badhash.rec"
grep -q '"hash":"zz' "$WORK/badhash.rec" || fail "the test did not damage the hash line"
replay "$WORK/badhash.rec" badhash
[ "$code" = 2 ] && grep -q "badhash.rec:601: hash must be 16 hex digits" "$WORK/badhash.err" || fail "a damaged hash: $code $(cat "$WORK/badhash.err")"
line=$(grep -n -m1 '"act":"call"' "$WORK/auto.rec" | cut -d: -f1)
sed "${line}s/\"act\":\"call\"/\"act\":\"kick\"/" "$WORK/auto.rec" > "$WORK/badact.rec"
replay "$WORK/badact.rec" badact
[ "$code" = 2 ] && grep -q "badact.rec:$line: an action is a press, a call or a tap" "$WORK/badact.err" \
  || fail "a damaged action: $code $(cat "$WORK/badact.err")"

# --pause-at takes FRAME:FRAMES on a headless run, and nothing else.
for bad in "--headless --pause-at 0:5" "--headless --pause-at 5" "--headless --pause-at 5:x" "--headless --pause-at 5:0" \
           "--pause-at 5:5" "--headless --pause-at 5:5 --replay $WORK/script.rec"; do
  set +e
  # shellcheck disable=SC2086
  "$CASTRA" $bad --frames 1 --data-dir "$WORK/bad" > /dev/null 2> "$WORK/pause.err"; code=$?
  set -e
  [ "$code" = 2 ] && grep -q -- "--pause-at" "$WORK/pause.err" || fail "$bad: $code $(cat "$WORK/pause.err")"
done
echo ok
