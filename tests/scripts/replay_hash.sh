# A record holds the state hash every 600 frames and a replay checks each one: a faithful replay
# checks them all; one input changed is caught at the first hashed frame after it (exit 3, the
# frame named); a record of another version or with a damaged hash is refused (exit 2).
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
[ "$(grep -c '"hash":"[0-9a-f]\{16\}"' "$WORK/script.rec")" = 2 ] || fail "a hash every 600 frames expected (600, 1200)"
[ "$(head -n 1 "$WORK/script.rec" | python3 -c 'import json,sys; print(json.load(sys.stdin)["version"])')" = 2 ] || fail "the record's version"
replay "$WORK/script.rec" script
[ "$code" = 0 ] || fail "the faithful replay: $(cat "$WORK/script.err")"
grep -q '^replay: 1365 frames, 2 hashes checked$' "$WORK/script.play" || fail "not every hash checked: $(cat "$WORK/script.play")"
[ "$(grep '^hash ' "$WORK/script.play")" = "$(grep '^hash ' "$WORK/script.out")" ] || fail "the replay ends on another hash"

# The monkey from the intro through the camp, fresh data folders on both sides.
record monkey --monkey --seed 41 --frames 2400
replay "$WORK/monkey.rec" monkey
[ "$code" = 0 ] && grep -q '^replay: 2400 frames, 4 hashes checked$' "$WORK/monkey.play" \
  || fail "the monkey replay: $(cat "$WORK/monkey.err" "$WORK/monkey.play" | tail -3)"

# One input changed: the tap that opens the shop lands elsewhere (frame 41 is its finger down).
python3 - "$WORK/script.rec" "$WORK/broken.rec" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
out = []
for l in lines:
    j = json.loads(l)
    if j.get("f") in (41, 42):
        assert j["input"]["touches"], j
        for t in j["input"]["touches"]:
            t[2], t[3] = 20.0, 20.0
    out.append(json.dumps(j, separators=(",", ":")))
open(sys.argv[2], "w").write("\n".join(out) + "\n")
PY
replay "$WORK/broken.rec" broken
[ "$code" = 3 ] || fail "a changed input must stop the replay with exit 3, not $code"
grep -q "differs from the record at frame 600 " "$WORK/broken.err" || fail "the frame is not named: $(cat "$WORK/broken.err")"

# Bad records: another version, a damaged hash.
sed '1s/"version":2/"version":9/' "$WORK/script.rec" > "$WORK/v9.rec"
replay "$WORK/v9.rec" v9
[ "$code" = 2 ] && grep -q "v9.rec:1: a record of version 9" "$WORK/v9.err" || fail "another version: $code $(cat "$WORK/v9.err")"
sed '601s/"hash":"\([0-9a-f]*\)"/"hash":"zz\1"/' "$WORK/script.rec" > "$WORK/badhash.rec"
grep -q '"hash":"zz' "$WORK/badhash.rec" || fail "the test did not damage the hash line"
replay "$WORK/badhash.rec" badhash
[ "$code" = 2 ] && grep -q "badhash.rec:601: hash must be 16 hex digits" "$WORK/badhash.err" || fail "a damaged hash: $code $(cat "$WORK/badhash.err")"
echo ok
