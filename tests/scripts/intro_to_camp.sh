# The run starts in the intro, which writes the memory line and opens the camp half a second
# later, once: 30 frames in it is still the intro, after 60 frames it is the camp.
source "$(dirname "$0")/lib.bash"

"$CASTRA" --headless --frames 1 --data-dir "$WORK/data" --dump-state "$WORK/first.json" 2>/dev/null
[ "$(json "$WORK/first.json" 'd["scene"]')" = intro ] || fail "the first scene is $(json "$WORK/first.json" 'd["scene"]')"
[ "$(json "$WORK/first.json" 'sum(1 for l in d["log"] if l.startswith("RAM:") and l.endswith(" MB") and l[4:-3].isdigit())')" = 1 ] \
  || fail "no RAM line"

"$CASTRA" --headless --frames 30 --data-dir "$WORK/data" --dump-state "$WORK/early.json" 2>/dev/null
[ "$(json "$WORK/early.json" 'd["scene"]')" = intro ] || fail "the camp opened before half a second"

"$CASTRA" --headless --frames 60 --data-dir "$WORK/data" --dump-state "$WORK/camp.json" 2>/dev/null
[ "$(json "$WORK/camp.json" 'd["scene"]')" = sc1 ] || fail "not in the camp after 60 frames: $(json "$WORK/camp.json" 'd["scene"]')"
[ "$(json "$WORK/camp.json" '[l for l in d["log"] if l.startswith("Scene loaded: ")]')" = "['Scene loaded: intro', 'Scene loaded: sc1']" ] \
  || fail "scene loads: $(json "$WORK/camp.json" '[l for l in d["log"] if l.startswith("Scene loaded: ")]')"
[ "$(json "$WORK/camp.json" 'sum(1 for l in d["log"] if l.startswith("RAM:"))')" = 1 ] || fail "the intro ran twice"
[ "$(json "$WORK/camp.json" 'any(o["name"] == "SoundFX" for o in d["objects"])')" = True ] || fail "no SoundFX in the camp"

# Without a camp scene the request shows as one refused load, the intro stays, and the run
# ends at once with exit 1 and a plain message instead of waiting in the intro for ever.
CONTENT="$HERE/../../content"
cp -r "$CONTENT" "$WORK/content"
rm "$WORK/content/scenes/sc1.xml"
code=0
"$CASTRA" --headless --frames 240 --content-dir "$WORK/content" --data-dir "$WORK/data" \
  --dump-state "$WORK/nocamp.json" 2>"$WORK/nocamp.err" || code=$?
[ "$code" = 1 ] || fail "a camp that cannot load ended the run with exit $code"
grep -q '^castra: the scene "sc1" cannot be loaded: ' "$WORK/nocamp.err" || fail "no plain message: $(tail -n 3 "$WORK/nocamp.err")"
[ "$(json "$WORK/nocamp.json" 'd["frame"]')" -lt 60 ] || fail "the run went on after the failed load"
[ "$(json "$WORK/nocamp.json" 'd["scene"]')" = intro ] || fail "the intro did not stay"
[ "$(json "$WORK/nocamp.json" 'sum(1 for l in d["log"] if l.startswith("Scene \"sc1\" not loaded"))')" = 1 ] \
  || fail "the camp was asked for $(json "$WORK/nocamp.json" 'sum(1 for l in d["log"] if l.startswith("Scene \"sc1\" not loaded"))') times"
echo ok
