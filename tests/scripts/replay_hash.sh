# A record holds the state hash every 600 frames and at the end of the run, and a replay checks
# each one: a faithful replay checks them all; one input changed is caught at the first hashed
# frame after it (exit 3, the frame named); records of versions 1 and 2 still replay; a record
# of another version or with a damaged line is refused (exit 2, the line named). The autoplayer's
# records: replay_autoplay.sh.
source "$(dirname "$0")/lib.bash"

source "$(dirname "$0")/replay_lib.bash"

# A script with a pause and a resume between frames (the pause writes the save), 1365 frames in all.
paused_script "$WORK/s.txt" 1300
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

# One input changed: the tap that opens the shop lands elsewhere (frame 41 is its finger down).
edit "$WORK/script.rec" "$WORK/broken.rec" '
for f in (41, 42):
    assert frame[f]["input"]["touches"], frame[f]
    for t in frame[f]["input"]["touches"]: t[2], t[3] = 20.0, 20.0'
replay "$WORK/broken.rec" broken
[ "$code" = 3 ] || fail "a changed input must stop the replay with exit 3, not $code"
grep -q "differs from the record at frame 600 " "$WORK/broken.err" || fail "the frame is not named: $(cat "$WORK/broken.err")"

# Bad records: another version, a damaged hash.
sed '1s/"version":3/"version":9/' "$WORK/script.rec" > "$WORK/v9.rec"
replay "$WORK/v9.rec" v9
[ "$code" = 2 ] && grep -q "v9.rec:1: a record of version 9" "$WORK/v9.err" || fail "another version: $code $(cat "$WORK/v9.err")"
sed '601s/"hash":"\([0-9a-f]*\)"/"hash":"zz\1"/' "$WORK/script.rec" > "$WORK/badhash.rec"
grep -q '"hash":"zz' "$WORK/badhash.rec" || fail "the test did not damage the hash line"
replay "$WORK/badhash.rec" badhash
[ "$code" = 2 ] && grep -q "badhash.rec:601: hash must be 16 hex digits" "$WORK/badhash.err" || fail "a damaged hash: $code $(cat "$WORK/badhash.err")"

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
