# The campaign autoplay recorded and replayed without the autoplayer: its presses, handler calls
# and taps are in the record, so the replay in a fresh data folder reaches every hash of the
# run, pauses and all; one press changed (its frame or its button) is caught at the first hash
# after it, and a damaged action is refused with its line.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/replay_lib.bash"

# The campaign autoplay of two turns, the application in the background three times (as the
# game plays today: while the camp is built, in the first raid and in the first village),
# replayed in a fresh data folder without the autoplayer: every hash checked, the end's too.
# (A seed whose two turns are both played to the end, with the raid and the village battle
# under way at those frames.)
record auto --seed 3 --autoplay --turns 2 --pause-at 900:120 --pause-at 17000:45 --pause-at 30000:30
grep -q '^  outcome: 2 of 2 turns completed' "$WORK/auto.out" || fail "the autoplay did not play two turns: $(tail -3 "$WORK/auto.out")"
read -r frames acts hashes pauses <<< "$(python3 - "$WORK/auto.rec" <<'PY'
import json, sys
js = [json.loads(l) for l in open(sys.argv[1])]
acts = sum(isinstance(a, dict) for j in js for a in j.get("before", []))
pauses = [(j["f"], e) for j in js for e in j.get("in", [])]
print(js[-1]["end"], acts, sum("hash" in j for j in js), ",".join(f"{f}{e[0]}" for f, e in pauses))
PY
)"
[ "$pauses" = "900p,1020r,17000p,17045r,30000p,30030r" ] || fail "the pauses in the record: $pauses"
[ "$hashes" = $((frames / 600 + 1)) ] || fail "$hashes hashes in a record of $frames frames"
grep -q '"act":"press"' "$WORK/auto.rec" && grep -q '"act":"call"' "$WORK/auto.rec" || fail "no presses or calls recorded"
replay "$WORK/auto.rec" auto
[ "$code" = 0 ] || fail "the autoplay's replay: $(tail -3 "$WORK/auto.err")"
grep -q "^replay: $frames frames, $acts actions, $hashes hashes checked\$" "$WORK/auto.play" \
  || fail "the autoplay's replay checked less: $(cat "$WORK/auto.play") of $frames frames, $acts actions, $hashes hashes"
same_hash auto auto
grep -q 'replay: the action' "$WORK/auto.err" && fail "an action of the faithful replay was not taken: $(grep -m1 'replay: the action' "$WORK/auto.err")"

# The careless player's turn replays hash for hash too.
record careless --autoplay --autoplay-style careless --turns 1
replay "$WORK/careless.rec" careless
[ "$code" = 0 ] || fail "the careless autoplay's replay: $(tail -3 "$WORK/careless.err")"
same_hash careless careless

# One press of the autoplayer changed: its first hire a frame later, or the shop closed in its
# place (the place of the close button read from a later press of it); and every action left
# out, as the record of an autoplayer that pressed handlers behind the record's back. Each is
# caught at the first hash after it (the records are cut there: reading the rest takes long
# under the sanitizer).
hire_at=$(python3 - "$WORK/auto.rec" <<'PY'
import json, sys
for l in open(sys.argv[1]):
    j = json.loads(l)
    if any(isinstance(a, dict) and a["act"] == "press" and a["object"].startswith("Hire") for a in j.get("before", [])):
        print(j["f"]); break
PY
)
[ -n "$hire_at" ] || fail "the autoplay hired nobody"
caught=$(( (hire_at / 600 + 1) * 600 ))
first_hire='j, a = next((j, a) for j, a in actions("press") if a["object"].startswith("Hire"))'
edit "$WORK/auto.rec" "$WORK/later.rec" "$first_hire"'
j["before"].remove(a); frame[j["f"] + 1]["before"].insert(0, a); del js['$((caught + 1))':]'
edit "$WORK/auto.rec" "$WORK/other.rec" "$first_hire"'
_, close = next(actions("press", "CloseShop")); a["object"], a["at"] = close["object"], close["at"]; del js['$((caught + 1))':]'
edit "$WORK/auto.rec" "$WORK/none.rec" '
del js[1201:]
for j, a in list(actions()): j["before"].remove(a)'
# And the first pause and resume of the window left out: caught at 1200, the first hash after
# the resume (the pause restarts the director's clocks).
edit "$WORK/auto.rec" "$WORK/nopause.rec" 'frame[900]["in"] = []; frame[1020]["in"] = []; del js[1201:]'
for broken in later:$caught other:$caught none:600 nopause:1200; do
  name=${broken%:*} at=${broken#*:}
  replay "$WORK/$name.rec" "$name"
  [ "$code" = 3 ] || fail "$name: the changed record must stop the replay with exit 3, not $code"
  grep -q "differs from the record at frame $at " "$WORK/$name.err" || fail "$name: not caught at $at: $(tail -2 "$WORK/$name.err")"
done
grep -q "replay: the action before frame $hire_at:" "$WORK/other.err" && fail "the close button was not pressed: $(grep -m1 'replay: the action' "$WORK/other.err")"

# The end is checked too: in a run cut short at frame 1000, the application sent to the
# background and back before frame 900 (after 600, the last hash before the end; the pause
# restarts the director's clocks) is caught after its last frame.
record short --autoplay --turns 2 --frames 1000
edit "$WORK/short.rec" "$WORK/noend.rec" 'frame[900]["before"][:0] = ["pause", "resume"]'
replay "$WORK/noend.rec" noend
[ "$code" = 3 ] && grep -q "differs from the record at the end of the run, after frame 1000 " "$WORK/noend.err" \
  || fail "a pause put in after the last hash: $code $(tail -1 "$WORK/noend.err")"

# A damaged action.
line=$(grep -n -m1 '"act":"press"' "$WORK/short.rec" | cut -d: -f1)
sed "${line}s/\"act\":\"press\"/\"act\":\"kick\"/" "$WORK/short.rec" > "$WORK/badact.rec"
replay "$WORK/badact.rec" badact
[ "$code" = 2 ] && grep -q "badact.rec:$line: an action is a press, a call or a tap" "$WORK/badact.err" \
  || fail "a damaged action: $code $(cat "$WORK/badact.err")"

echo ok
