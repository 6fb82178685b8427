# A whole turn through the director's dialogs: the raid announced, ended at its formulas and
# paid, the attack proposed, the snapshot taken, the map, the village laid out, its results paid
# in gold and jewels, a save made in the village, and home to the camp for the next turn.
source "$(dirname "$0")/lib.bash"

cw() { json "$1" "d['classWide']['$2']"; }
text() { json "$1" "[o['text'] for o in d['objects'] if o['name'] == '$2'][0]"; }
active() { json "$1" "[o['name'] for o in d['objects'] if o['active'] and o['name'] == '$2'] == ['$2']"; }
DATA="$WORK/data"

# ---- the raid: a poor camp with one soldier is raided at once. The raiders are called off
# before they enter, so the raid ends when three quarters of its time are gone with fewer than
# 7 raiders on the field; the retreat ends at once with at most 3 left, and the results follow.
# Five registry entries, three standing: the snapshot keeps three.
cat > "$WORK/raid.txt" <<SCRIPT
frames 1
set Stats.gold 2000
set Manager.tLegion 1
set BuildingCreator.nBuildings 5
set BuildingCreator.buildingstate[0] 1
set BuildingCreator.buildingstate[1] -1
set BuildingCreator.buildingstate[2] 1
set BuildingCreator.buildingstate[3] -10
set BuildingCreator.buildingstate[4] 1
set BuildingCreator.buildingx[0] 1024
set BuildingCreator.buildingy[0] -362
set BuildingCreator.buildingx[2] 768
set BuildingCreator.buildingtype[2] 3
set BuildingCreator.buildingx[4] -512
set BuildingCreator.buildingy[4] 181
set BuildingCreator.buildingtype[4] 1
frames 1
dump $WORK/r0.json
call TopManager.CloseLegatusDefend
set Manager.nGSoldier1 0
set Manager.nGSoldier2 0
set Manager.nGCavalry 0
set Manager.nGSoldier1Killed 3
set Manager.nGSoldier2Killed 1
set Manager.nGSoldier3Killed 0
seconds 44.9
dump $WORK/r1.json
seconds 0.2
dump $WORK/r2.json
call TopManager.CloseResult
frames 1
dump $WORK/r3.json
call TopManager.Scene2
frames 1
dump $WORK/m0.json
frames 118
dump $WORK/m1.json
frames 4
dump $WORK/v0.json
frames 1
dump $WORK/v1.json
frames 1
dump $WORK/v2.json
pause
resume
call TopManager.CloseLegatusAttack1
set Manager.nGSoldier1Killed 0
set Manager.nGSoldier2Killed 0
set Manager.nGSoldier3Killed 0
set BuildingCreator.nBuildingsGhouse1Destroyed 2
set BuildingCreator.nBuildingsGhouse2Destroyed 0
set BuildingCreator.nBuildingsGhouse3Destroyed 1
set BuildingCreator.nBuildingsDestroyed 12
frames 1
dump $WORK/v3.json
call TopManager.CloseResult
frames 1
dump $WORK/v4.json
frames 2
dump $WORK/c0.json
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$DATA" --script "$WORK/raid.txt" 2>/dev/null || fail "the turn did not run"

[ "$(cw "$WORK/r0.json" TopManager.step)" = 5 ] || fail "no raid with little gold and a soldier"
[ "$(cw "$WORK/r1.json" TopManager.step)" = 10 ] || fail "the raid ended before 45 s"
[ "$(cw "$WORK/r2.json" TopManager.step)" = 25 ] || fail "the raid and its retreat did not end: $(cw "$WORK/r2.json" TopManager.step)"
[ "$(active "$WORK/r2.json" Result)" = True ] || fail "no results panel"
[ "$(text "$WORK/r2.json" ResultR1)" = "X 3 = 300" ] || fail "R1: $(text "$WORK/r2.json" ResultR1)"
[ "$(text "$WORK/r2.json" ResultR2)" = "X 1 = 125" ] || fail "R2"
[ "$(text "$WORK/r2.json" ResultR3)" = "X 0 = 0" ] || fail "R3"
[ "$(text "$WORK/r2.json" ResultText)" = "Ok, lets clean the camp from fires and ashes. Use the coins you collected by beating the gallic to rebuild the houses and hire more soldiers. We will soon attack back the gallic village" ] || fail "R4"
[ "$(cw "$WORK/r2.json" Stats.gold)" = 2425.0 ] || fail "the raid credited $(cw "$WORK/r2.json" Stats.gold) - 2000"
# Still short of gold and the army has entered: the advice to attack at once.
[ "$(cw "$WORK/r3.json" TopManager.step)" = 99 ] || fail "no attack advice: $(cw "$WORK/r3.json" TopManager.step)"
[ "$(text "$WORK/r3.json" LegatusAttackText1)" = "Now it is time to give a lesson to gallics they wont forget." ] || fail "attack advice"
# The map, the march shown two seconds with its route drawn, then the village.
[ "$(json "$WORK/m0.json" "d['scene']")" = mapempty ] || fail "no map"
[ "$(cw "$WORK/m0.json" TopManager.loading)" = True ] || fail "loading not raised"
[ "$(cw "$WORK/m0.json" TopManager.nBuildingsRemaining)" = 3 ] || fail "snapshot of $(cw "$WORK/m0.json" TopManager.nBuildingsRemaining)"
[ "$(json "$WORK/m0.json" "list(zip(d['classWide']['TopManager.buildingx'][:3], d['classWide']['TopManager.buildingtype'][:3]))")" = "[(1024.0, 0), (768.0, 3), (-512.0, 1)]" ] ||
  fail "snapshot: $(json "$WORK/m0.json" "d['classWide']['TopManager.buildingx'][:4]")"
[ "$(json "$WORK/m1.json" "d['scene']")" = mapempty ] || fail "the march was shown under two seconds"
[ "$(json "$WORK/v0.json" "d['scene']")" = sc2 ] || fail "no village two seconds after the map"
[ "$(cw "$WORK/v0.json" TopManager.step)" = 100 ] || fail "the map did not set 100"
[ "$(json "$WORK/v0.json" "[l for l in d['log'] if l.startswith('Scene loaded')][-2:]")" = "['Scene loaded: mapempty', 'Scene loaded: sc2']" ] || fail "scene order"
# No artillery: the village laid out, then the attack advice in the next frame.
[ "$(cw "$WORK/v1.json" TopManager.step)" = 130 ] || fail "village start: $(cw "$WORK/v1.json" TopManager.step)"
[ "$(cw "$WORK/v1.json" BuildingCreator.nBuildings)" -ge 3 ] || fail "no village laid out"
[ "$(cw "$WORK/v2.json" TopManager.step)" = 140 ] || fail "no attack advice in the next frame: $(cw "$WORK/v2.json" TopManager.step)"
[ "$(text "$WORK/v2.json" LegatusAttack2Text3)" = "Avoid shooting your soldiers and please spare the civilians." ] || fail "attack text"
# The save made in the village holds the camp, not the village.
[ "$(grep -c '^###Buildings###$' "$DATA/LegatusSave.txt")" = 3 ] || fail "the village save does not hold the camp's 3 buildings"
grep -qx '1024,-362,0' "$DATA/LegatusSave.txt" && grep -qx '768,0,3' "$DATA/LegatusSave.txt" && grep -qx -- '-512,181,1' "$DATA/LegatusSave.txt" ||
  fail "the village save: $(cat "$DATA/LegatusSave.txt")"
# Four fifths of the village destroyed: the attack ends; nobody is left, so the results follow.
[ "$(cw "$WORK/v3.json" TopManager.step)" = 165 ] || fail "village results: $(cw "$WORK/v3.json" TopManager.step)"
[ "$(text "$WORK/v3.json" ResultR5)" = "X 2 = 600" ] || fail "R5: $(text "$WORK/v3.json" ResultR5)"
[ "$(text "$WORK/v3.json" ResultR6)" = "X 0 = 0" ] || fail "R6"
[ "$(text "$WORK/v3.json" ResultR7)" = "X 1 = 500" ] || fail "R7"
[ "$(text "$WORK/v3.json" ResultR52)" = 2 ] || fail "R52"
[ "$(text "$WORK/v3.json" ResultR62)" = 0 ] || fail "R62"
[ "$(text "$WORK/v3.json" ResultR72)" = 3 ] || fail "R72"
[ "$(cw "$WORK/v3.json" Stats.gold)" = 3125.0 ] || fail "the houses credited $(cw "$WORK/v3.json" Stats.gold) - 2425"
[ "$(cw "$WORK/v3.json" Stats.crystals)" = 25 ] || fail "the houses credited $(cw "$WORK/v3.json" Stats.crystals) - 20 jewels"
# Home: turn 2, the camp rebuilt from the snapshot, the advice to expand with the gold arrow.
[ "$(cw "$WORK/v4.json" Map.sceneIndex)" = 2 ] || fail "turn after the village"
[ "$(json "$WORK/c0.json" "d['scene']")" = sc1 ] || fail "not home"
[ "$(cw "$WORK/c0.json" TopManager.step)" = -19 ] || fail "no return advice: $(cw "$WORK/c0.json" TopManager.step)"
[ "$(text "$WORK/c0.json" LegatusBuild3Text1)" = "After this great victory, it is time to use the coins and jewels gained to expand the camp so we can hire more soldiers." ] || fail "return advice"
[ "$(active "$WORK/c0.json" ArrowGold)" = True ] || fail "no gold arrow"
[ "$(cw "$WORK/c0.json" BuildingCreator.nBuildings)" = 3 ] || fail "the camp rebuilt with $(cw "$WORK/c0.json" BuildingCreator.nBuildings)"

# A new process from the village's save: the camp as the army left it.
"$CASTRA" --headless --data-dir "$DATA" --frames 90 --dump-state "$WORK/n0.json" 2>/dev/null || fail "no second run"
[ "$(json "$WORK/n0.json" "[(d['classWide']['BuildingCreator.buildingx'][i], d['classWide']['BuildingCreator.buildingtype'][i]) for i in range(d['classWide']['BuildingCreator.nBuildings'])]")" = "[(1024.0, 0), (768.0, 3), (-512.0, 1)]" ] ||
  fail "the camp read back: $(json "$WORK/n0.json" "d['classWide']['BuildingCreator.nBuildings']")"

# ---- the raid's other two ends. Nine raiders (turn 1, nobody on the field: 3 + 6) in a camp
# with no building: the raid lasts 60 + 2 x 9 seconds from the close of its dialog. And three
# quarters of a camp of ten destroyed: at once.
cat > "$WORK/ends.txt" <<SCRIPT
frames 1
set Stats.gold 2000
set Manager.tLegion 1
frames 1
call TopManager.CloseLegatusDefend
seconds 77.4
dump $WORK/e0.json
seconds 0.8
dump $WORK/e1.json
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data3" --script "$WORK/ends.txt" 2>/dev/null || fail "the raid's time did not run"
[ "$(json "$WORK/e0.json" "len(d['classWide']['Manager.GallicSoldiers'])")" = 9 ] || fail "nine raiders expected"
[ "$(cw "$WORK/e0.json" TopManager.step)" = 10 ] || fail "the raid ended before 78 s"
[ "$(json "$WORK/e1.json" "d['classWide']['TopManager.step'] in (20, 25)")" = True ] || fail "the raid did not end at 78 s"
cat > "$WORK/burnt.txt" <<SCRIPT
frames 1
set TopManager.step 10
set BuildingCreator.nBuildings 10
set BuildingCreator.nBuildingsDestroyed 7
frames 1
dump $WORK/b0.json
set BuildingCreator.nBuildingsDestroyed 8
frames 1
dump $WORK/b1.json
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data4" --script "$WORK/burnt.txt" 2>/dev/null || fail "the burnt camp did not run"
[ "$(cw "$WORK/b0.json" TopManager.step)" = 10 ] || fail "7 of 10 destroyed ended the raid"
[ "$(json "$WORK/b1.json" "d['classWide']['TopManager.step'] in (20, 25)")" = True ] || fail "8 of 10 destroyed did not end the raid"

# ---- the map shows the march for two seconds from its start, then hands over on the next frame
cat > "$WORK/map.txt" <<SCRIPT
frames 119
dump $WORK/p0.json
frames 3
dump $WORK/p1.json
SCRIPT
"$CASTRA" --headless --scene mapempty --data-dir "$WORK/data5" --script "$WORK/map.txt" 2>/dev/null || fail "the map did not run"
[ "$(json "$WORK/p0.json" "d['scene']")" = mapempty ] || fail "the map handed over before two seconds"
[ "$(json "$WORK/p1.json" "d['scene']")" = sc2 ] || fail "the map did not hand over after two seconds"
[ "$(cw "$WORK/p1.json" TopManager.step)" -ge 100 ] || fail "the map did not set the step to 100"

# ---- turn 12 is followed by turn 1
cat > "$WORK/wrap.txt" <<SCRIPT
set Map.sceneIndex 12
set TopManager.step 170
frames 3
dump $WORK/w0.json
SCRIPT
"$CASTRA" --headless --scene sc2 --data-dir "$WORK/data2" --script "$WORK/wrap.txt" 2>/dev/null || fail "the wrap did not run"
[ "$(cw "$WORK/w0.json" Map.sceneIndex)" = 1 ] || fail "turn after 12: $(cw "$WORK/w0.json" Map.sceneIndex)"
[ "$(json "$WORK/w0.json" "d['scene']")" = sc1 ] || fail "not home after turn 12"
echo ok
