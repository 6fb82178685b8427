# The back key over every dialog the campaign waits on, in the camp and in the village: the
# exit dialog covers the advice; "stay" (or any close of the exit dialog) brings back exactly
# what was shown, and its button then moves the campaign on.
source "$(dirname "$0")/lib.bash"

step() { json "$1" "d['classWide']['TopManager.step']"; }
shown() { json "$1" "sorted(o['name'] for o in d['objects'] if o['active'] and o['name'] in ('ArrowGold', 'CampBuild', 'LegatusBuild', 'LegatusBuild2', 'LegatusBuild3', 'LegatusDefend', 'LegatusAttack', 'LegatusAttack2', 'LegatusExit'))"; }

# case NAME SCENE SHOWN STAY BUTTON STEP-AFTER WAIT, then the set-up on stdin: the set-up
# leaves SHOWN on screen; back is pressed; STAY closes the exit dialog; SHOWN must be back;
# BUTTON (the dialog's own) is pressed and after WAIT (a script command) the step is STEP-AFTER.
case_() {
  local name=$1 scene=$2 want=$3 stay=$4 button=$5 after=$6 wait=$7
  { cat; cat <<SCRIPT
dump $WORK/$name-0.json
back 3
dump $WORK/$name-1.json
call $stay
frames 1
dump $WORK/$name-2.json
call $button
$wait
dump $WORK/$name-3.json
SCRIPT
  } > "$WORK/$name.txt"
  "$CASTRA" --headless --scene "$scene" --data-dir "$WORK/data-$name" --script "$WORK/$name.txt" 2>/dev/null ||
    fail "$name: did not run"
  [ "$(shown "$WORK/$name-0.json")" = "$want" ] || fail "$name: the set-up shows $(shown "$WORK/$name-0.json"), not $want"
  [ "$(shown "$WORK/$name-1.json")" = "['LegatusExit']" ] || fail "$name: back shows $(shown "$WORK/$name-1.json")"
  local s; s=$(step "$WORK/$name-0.json")
  [ "$(step "$WORK/$name-1.json")" = "$s" ] || fail "$name: the back key moved the step"
  [ "$(shown "$WORK/$name-2.json")" = "$want" ] || fail "$name: after stay $(shown "$WORK/$name-2.json") is shown, not $want"
  [ "$(step "$WORK/$name-3.json")" = "$after" ] || fail "$name: $button left step $(step "$WORK/$name-3.json"), not $after"
}
STAY=TopManager.closeLegatusExit

# ---- the camp
case_ first_advice sc1 "['LegatusBuild2']" $STAY TopManager.CloseLegatusBuild1 -9 "frames 1" <<SCRIPT
frames 2
SCRIPT
case_ camp_panel sc1 "['CampBuild']" $STAY TopManager.CloseCampBuild -9 "frames 1" <<SCRIPT
frames 2
call TopManager.CloseLegatusBuild1
frames 1
SCRIPT
case_ first_warning sc1 "['LegatusBuild3']" $STAY TopManager.CloseLegatusBuild1 -8 "frames 1" <<SCRIPT
frames 2
seconds 91
SCRIPT
case_ second_warning sc1 "['LegatusBuild']" $STAY TopManager.CloseLegatusBuild0 -7 "frames 1" <<SCRIPT
frames 1
set BuildingCreator.nBuildings 6
set Manager.tLegion 29
seconds 136
SCRIPT
case_ return_advice sc1 "['ArrowGold', 'LegatusBuild3']" $STAY TopManager.CloseLegatusBuild1 0 "frames 1" <<SCRIPT
set TopManager.step -20
set Map.sceneIndex 2
frames 2
SCRIPT
case_ raid_announced sc1 "['LegatusDefend']" $STAY TopManager.CloseLegatusDefend 10 "frames 1" <<SCRIPT
frames 1
set Stats.gold 2000
set Manager.tLegion 1
frames 2
SCRIPT
# The map hands over to the village two seconds after it starts (the march); the village has
# no artillery to place, so the advice before the attack follows at once.
case_ attack_advice sc1 "['LegatusAttack']" $STAY TopManager.Scene2 140 "seconds 3" <<SCRIPT
set TopManager.step 30
frames 1
set Stats.gold 2000
set Manager.tLegion 1
frames 2
SCRIPT
# The shop's button closes every advice and the exit dialog with it: the advice to attack,
# which it does not close, comes back all the same.
case_ attack_advice_shop sc1 "['LegatusAttack']" MainMenu.OnShop TopManager.Scene2 140 "seconds 3" <<SCRIPT
set TopManager.step 30
frames 1
set Stats.gold 2000
set Manager.tLegion 1
frames 2
SCRIPT
case_ war_lost sc1 "['LegatusDefend']" $STAY TopManager.CloseLegatusDefend -9 "frames 3" <<SCRIPT
frames 1
set Stats.gold 2000
seconds 5.5
SCRIPT

# ---- the village
case_ artillery_advice sc2 "['LegatusBuild']" $STAY TopManager.CloseLegatusBuild2 130 "frames 1" <<SCRIPT
set TopManager.step 100
set BuildingCreator.nOnager 1
frames 2
SCRIPT
case_ before_attack sc2 "['LegatusAttack2']" $STAY TopManager.CloseLegatusAttack1 150 "frames 1" <<SCRIPT
set TopManager.step 100
frames 3
SCRIPT

# ---- what the step machine changed meanwhile overrules the back key: the first warning comes
# while the exit dialog is up and hides the first advice; stay does not bring that back.
cat > "$WORK/w.txt" <<SCRIPT
frames 2
back 1
seconds 91
call TopManager.closeLegatusExit
frames 1
dump $WORK/w.json
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data-w" --script "$WORK/w.txt" 2>/dev/null || fail "w: did not run"
[ "$(shown "$WORK/w.json")" = "['LegatusBuild3']" ] || fail "a warning under the exit dialog: $(shown "$WORK/w.json") after stay"
echo ok
