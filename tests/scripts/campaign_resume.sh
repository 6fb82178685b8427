# A quit does not replay the turn: beside the save the game keeps where the campaign had got to,
# and the next start resumes there. After the raid's results: at the rebuilding; after leaving
# for the village: at the advice to attack; after the village's results: home in the next turn.
# A damaged stage, or one written for another save, means "as the save says".
source "$(dirname "$0")/lib.bash"

cw() { json "$1" "d['classWide']['$2']"; }
active() { json "$1" "[o['name'] for o in d['objects'] if o['active'] and o['name'] == '$2'] == ['$2']"; }
logged() { json "$1" "sum(1 for l in d['log'] if l.startswith('$2'))"; }
DATA="$WORK/data"
run() { "$CASTRA" --headless --scene sc1 --data-dir "$DATA" --script "$WORK/$1.txt" 2>/dev/null || fail "run $1 did not run"; }
STAGE="$DATA/LegatusStage.txt"

# ---- a raid fought and paid, then the game goes to the background and is closed
cat > "$WORK/raid.txt" <<SCRIPT
frames 1
set Stats.gold 2000
set Manager.tLegion 1
frames 1
call TopManager.CloseLegatusDefend
set Manager.nGSoldier1 0
set Manager.nGSoldier2 0
set Manager.nGCavalry 0
set Manager.nGSoldier1Killed 3
set Manager.nGSoldier2Killed 1
seconds 45.1
dump $WORK/raid.json
pause
SCRIPT
run raid
[ "$(cw "$WORK/raid.json" TopManager.step)" = 25 ] || fail "no raid results: $(cw "$WORK/raid.json" TopManager.step)"
[ "$(sed -n 2p "$STAGE"; sed -n 4p "$STAGE")" = "$(printf '1\n1')" ] || fail "the stage after the raid's results: $(cat "$STAGE" 2>&1)"

# ---- the next start: the rebuilding, then the advice to attack (the gold is short); no raid
cat > "$WORK/again.txt" <<SCRIPT
frames 3
dump $WORK/again0.json
seconds 5
dump $WORK/again1.json
SCRIPT
run again
[ "$(logged "$WORK/again0.json" 'Campaign stage 1 resumed')" = 1 ] || fail "the stage was not resumed"
[ "$(cw "$WORK/again0.json" TopManager.step)" = 30 ] || fail "the next start is at step $(cw "$WORK/again0.json" TopManager.step), not the rebuilding"
[ "$(cw "$WORK/again0.json" Stats.gold)" = 2425.0 ] || fail "the raid's pay: $(cw "$WORK/again0.json" Stats.gold)"
[ "$(cw "$WORK/again1.json" TopManager.step)" = 99 ] || fail "no advice to attack after the rebuilding: $(cw "$WORK/again1.json" TopManager.step)"
[ "$(logged "$WORK/again1.json" 'Campaign step 0 -> 5')" = 0 ] || fail "raided again"

# ---- off to the village, closed there before the attack: back at the advice to attack
cat > "$WORK/away.txt" <<SCRIPT
seconds 5
call TopManager.Scene2
seconds 3
dump $WORK/away.json
pause
SCRIPT
run away
[ "$(json "$WORK/away.json" "d['scene']")" = sc2 ] || fail "not in the village"
[ "$(sed -n 2p "$STAGE")" = 2 ] || fail "the stage in the village: $(cat "$STAGE")"
cat > "$WORK/back.txt" <<SCRIPT
frames 3
dump $WORK/back.json
SCRIPT
run back
[ "$(json "$WORK/back.json" "d['scene']")" = sc1 ] || fail "not in the camp"
[ "$(cw "$WORK/back.json" TopManager.step)" = 99 ] || fail "not at the advice to attack: $(cw "$WORK/back.json" TopManager.step)"
[ "$(active "$WORK/back.json" LegatusAttack)" = True ] || fail "the advice to attack is not shown"
[ "$(cw "$WORK/back.json" TopManager.nBuildingsRemaining)" = 0 ] || fail "the camp"

# ---- the village's results paid, closed before the march home: home in turn 2
cat > "$WORK/won.txt" <<SCRIPT
frames 3
call TopManager.Scene2
seconds 3
call TopManager.CloseLegatusAttack1
set BuildingCreator.nBuildingsGhouse1Destroyed 2
set BuildingCreator.nBuildingsDestroyed 12
frames 2
dump $WORK/won.json
pause
SCRIPT
run won
[ "$(cw "$WORK/won.json" TopManager.step)" = 165 ] || fail "no village results: $(cw "$WORK/won.json" TopManager.step)"
[ "$(sed -n 2p "$STAGE")" = 3 ] || fail "the stage after the village's results: $(cat "$STAGE")"
cat > "$WORK/home.txt" <<SCRIPT
frames 3
dump $WORK/home.json
SCRIPT
run home
[ "$(cw "$WORK/home.json" Map.sceneIndex)" = 2 ] || fail "the turn at home: $(cw "$WORK/home.json" Map.sceneIndex)"
[ "$(cw "$WORK/home.json" TopManager.step)" = -19 ] || fail "no return advice: $(cw "$WORK/home.json" TopManager.step)"
[ "$(cw "$WORK/home.json" Stats.gold)" = "$(cw "$WORK/won.json" Stats.gold)" ] || fail "the village's pay"

# ---- a damaged stage, and a stage that another save has overtaken: as the save says, one line
printf '###STAGE###\n1\n###TURN###\nx\n' > "$STAGE"
run home
[ "$(cw "$WORK/home.json" TopManager.step)" = -9 ] || fail "a damaged stage: step $(cw "$WORK/home.json" TopManager.step)"
[ "$(logged "$WORK/home.json" 'The campaign stage ')" = 1 ] || fail "the damaged stage is not told once"
printf '###STAGE###\n1\n###TURN###\n1\n###SAVE###\n0123456789abcdef\n###EOF###\n' > "$STAGE"
run home
[ "$(cw "$WORK/home.json" TopManager.step)" = -9 ] || fail "a stage of another save: step $(cw "$WORK/home.json" TopManager.step)"
[ "$(logged "$WORK/home.json" 'The campaign stage ')" = 1 ] || fail "the stale stage is not told once"
rm "$STAGE"
run home
[ "$(cw "$WORK/home.json" TopManager.step)" = -9 ] || fail "no stage: step $(cw "$WORK/home.json" TopManager.step)"
[ "$(logged "$WORK/home.json" 'No campaign stage read')" = 1 ] || fail "the missing stage is not told once"
echo ok
