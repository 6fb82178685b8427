# The saved game end to end: a camp saved on pause is the file the format describes, byte for
# byte, and a new run reads it, resumes the campaign step and loads the camp a second time.
source "$(dirname "$0")/lib.bash"

DATA="$WORK/data"
cat > "$WORK/save.txt" <<'SCRIPT'
frames 2
set BuildingCreator.nBuildings 3
set BuildingCreator.buildingx[0] 1024
set BuildingCreator.buildingy[0] -362
set BuildingCreator.buildingtype[0] 0
set BuildingCreator.buildingstate[0] 1
# a burnt building is not saved
set BuildingCreator.buildingx[1] 50
set BuildingCreator.buildingstate[1] -1
set BuildingCreator.buildingx[2] 768
set BuildingCreator.buildingy[2] 0
set BuildingCreator.buildingtype[2] 3
set BuildingCreator.buildingstate[2] 1
set Manager.tLegion 20
set Manager.tCent 5
set Manager.tCaval 0
set Manager.tTurtle 1
set Stats.gold 35000
set Stats.crystals 20
set Map.sceneIndex 2
pause
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$DATA" --script "$WORK/save.txt" --dump-state "$WORK/first.json" 2>/dev/null
printf '%s\n' '###Buildings###' '1024,-362,0' '###Buildings###' '768,0,3' '###LEGION###' '20' '###CENT###' '5' \
  '###CAVAL###' '0' '###TURTLE###' '1' '###STATS###' '35000,20,2' '###EOF1###' '###EOF2###' > "$WORK/expected.txt"
cmp "$DATA/LegatusSave.txt" "$WORK/expected.txt" || { diff "$DATA/LegatusSave.txt" "$WORK/expected.txt" >&2; fail "the save file is not the documented layout"; }
[ "$(json "$WORK/first.json" 'any(l.startswith("GameSaved:") and l.endswith("/LegatusSave.txt") for l in d["log"])')" = True ] || fail "no GameSaved line"
# The first start found no file and said so.
[ "$(json "$WORK/first.json" '[o["text"] for o in d["objects"] if o["name"]=="UserMessages"][0]')" = "Previous saved game not found" ] || fail "missing-file message"

# A new run from the intro: the camp starts, reads the file, resumes at -20 (turn 2) and loads the camp again;
# the director gives the return advice (-20 -> -19) once, in the reloaded camp.
"$CASTRA" --headless --data-dir "$DATA" --frames 90 --dump-state "$WORK/second.json" 2>/dev/null
[ "$(json "$WORK/second.json" 'd["scene"]')" = sc1 ] || fail "not in the camp"
[ "$(json "$WORK/second.json" 'd["classWide"]["TopManager.step"]')" = -19 ] || fail "step after reading: $(json "$WORK/second.json" 'd["classWide"]["TopManager.step"]')"
advice_after_reload() { # the log lines after the last camp load that give the advice
  json "$1" "(lambda L: sum(1 for l in L[max(i for i, l in enumerate(L) if l == 'Scene loaded: sc1'):] if l == '$2'))(d['log'])"
}
[ "$(json "$WORK/second.json" "sum(1 for l in d['log'] if l.startswith('Campaign step'))")" = 1 ] || fail "the director acted in the camp that was thrown away"
[ "$(advice_after_reload "$WORK/second.json" 'Campaign step -20 -> -19')" = 1 ] || fail "no return advice in the reloaded camp"
[ "$(json "$WORK/second.json" 'd["classWide"]["Manager.tLegion"]')" = 20 ] || fail "legionaries"
[ "$(json "$WORK/second.json" 'd["classWide"]["Manager.tTurtle"]')" = 1 ] || fail "turtles"
[ "$(json "$WORK/second.json" 'd["classWide"]["Map.sceneIndex"]')" = 2 ] || fail "turn"
[ "$(json "$WORK/second.json" 'd["classWide"]["TopManager.nBuildingsRemaining"]')" = 2 ] || fail "snapshot size"
[ "$(json "$WORK/second.json" 'd["classWide"]["TopManager.buildingx"][:2]')" = "[1024.0, 768.0]" ] || fail "snapshot x"
[ "$(json "$WORK/second.json" 'sum(1 for l in d["log"] if l == "Scene loaded: sc1")')" = 2 ] || fail "the camp must be loaded twice"

# Turn 1 resumes with the first advice: step -10.
sed -i 's/^35000,20,2$/35000,20,1/' "$DATA/LegatusSave.txt"
"$CASTRA" --headless --data-dir "$DATA" --frames 90 --dump-state "$WORK/third.json" 2>/dev/null
[ "$(json "$WORK/third.json" 'd["classWide"]["TopManager.step"]')" = -9 ] || fail "turn 1 must resume at -10 and give the first advice"
[ "$(advice_after_reload "$WORK/third.json" 'Campaign step -10 -> -9')" = 1 ] || fail "no first advice in the reloaded camp"
[ "$(json "$WORK/third.json" "sum(1 for l in d['log'] if l.startswith('Campaign step'))")" = 1 ] || fail "the director acted in the camp that was thrown away"

# A damaged file never crashes the game, and what can be read is read.
printf '###LEGION###\nlots\n###CENT###\n7\n###Buildings###\n1,2\n###STATS###\n500\n' > "$DATA/LegatusSave.txt"
"$CASTRA" --headless --data-dir "$DATA" --frames 90 --dump-state "$WORK/fourth.json" 2>/dev/null
[ "$(json "$WORK/fourth.json" 'd["classWide"]["Manager.tCent"]')" = 7 ] || fail "a good pair after a bad one"
[ "$(json "$WORK/fourth.json" 'd["classWide"]["Stats.gold"]')" = 500.0 ] || fail "a one-part stats line"
echo ok
