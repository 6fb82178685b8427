# The advisor in turn 1: the first advice at once, the two warnings at their times and counts,
# the raid at its delay once the whole army has entered, and nothing while a building is on the
# pad or a menu is open (the back key and the lost war still act).
source "$(dirname "$0")/lib.bash"

step() { json "$1" "d['classWide']['TopManager.step']"; }
shown() { json "$1" "[o['name'] for o in d['objects'] if o['active'] and o['name'] in ('LegatusBuild', 'LegatusBuild2', 'LegatusBuild3', 'LegatusDefend', 'LegatusExit', 'CampBuild')]"; }
text() { json "$1" "[o['text'] for o in d['objects'] if o['name'] == '$2'][0]"; }
run() { "$CASTRA" --headless --scene sc1 --data-dir "$WORK/data-$1" --script "$WORK/$1.txt" 2>/dev/null || fail "run $1 did not run"; }

# ---- a camp with nothing in it: the first warning at 90 s moves the raid to 200 s
cat > "$WORK/a.txt" <<SCRIPT
frames 2
dump $WORK/a0.json
seconds 89
dump $WORK/a1.json
seconds 2
dump $WORK/a2.json
seconds 107.9
dump $WORK/a3.json
seconds 2
dump $WORK/a4.json
call TopManager.CloseLegatusDefend
frames 1
dump $WORK/a5.json
SCRIPT
run a
[ "$(step "$WORK/a0.json")" = -9 ] || fail "the first advice is not shown at once"
[ "$(shown "$WORK/a0.json")" = "['LegatusBuild2']" ] || fail "first advice: $(shown "$WORK/a0.json")"
[ "$(text "$WORK/a0.json" LegatusBuild2Text1)" = "Your are the head of this Roman Camp. Start to build tents for legionairs, Officers houses for centurions and Stables for calvalrymen." ] || fail "first advice text"
[ "$(text "$WORK/a0.json" LegatusBuild2Text3)" = "The soldiers amount you can hire depends on habitations amount you have for them. We need many soldiers to defend camp and attack gallic villages." ] || fail "first advice, third text"
[ "$(step "$WORK/a1.json")" = -9 ] || fail "a warning before 90 s"
[ "$(step "$WORK/a2.json")" = -8 ] || fail "no first warning at 90 s"
[ "$(shown "$WORK/a2.json")" = "['LegatusBuild3']" ] || fail "first warning: $(shown "$WORK/a2.json")"
[ "$(text "$WORK/a2.json" LegatusBuild3Text1)" = "hurry up to purchase buildings and hire your soldiers, Gallics can attack any time." ] || fail "warning text"
[ "$(text "$WORK/a2.json" LegatusBuild3Text3)" = "" ] || fail "the warning's third text is empty"
# No soldier and no building: five per building is met, so no second warning; the raid waits 200 s.
[ "$(step "$WORK/a3.json")" = 0 ] || fail "step before 200 s: $(step "$WORK/a3.json")"
[ "$(step "$WORK/a4.json")" = 5 ] || fail "no raid at 200 s"
[ "$(shown "$WORK/a4.json")" = "['LegatusDefend']" ] || fail "raid: $(shown "$WORK/a4.json")"
[ "$(text "$WORK/a4.json" LegatusDefendText1)" = "Becarefull, felon gallic are now attacking." ] || fail "raid text"
[ "$(step "$WORK/a5.json")" = 10 ] || fail "closing the raid's dialog starts it"
[ "$(json "$WORK/a5.json" "sum(1 for l in d['log'] if l == 'CloseLegatusDefend>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>5')")" = 1 ] ||
  fail "the close of the raid's dialog is not logged with its step"

# ---- six buildings and 29 legionaries with ten turtles: no first warning, the second at 135 s
# (turtles are not counted); the raid waits at 200 s until every hired soldier has entered
cat > "$WORK/b.txt" <<SCRIPT
frames 1
set BuildingCreator.nBuildings 6
set Manager.tLegion 29
set Manager.tTurtle 10
seconds 91
dump $WORK/b0.json
seconds 43.9
dump $WORK/b1.json
seconds 0.2
dump $WORK/b2.json
set Manager.nlegionair 200
seconds 66
dump $WORK/b3.json
set Manager.nlegionair 0
frames 1
dump $WORK/b4.json
SCRIPT
run b
[ "$(step "$WORK/b0.json")" = -8 ] || fail "six buildings: step $(step "$WORK/b0.json") at 91 s"
[ "$(shown "$WORK/b0.json")" = "['LegatusBuild2']" ] || fail "six buildings need no warning: $(shown "$WORK/b0.json")"
[ "$(step "$WORK/b1.json")" = -8 ] || fail "a second warning before 135 s"
[ "$(step "$WORK/b2.json")" = -7 ] || fail "no second warning with 29 soldiers for 6 buildings"
[ "$(shown "$WORK/b2.json")" = "['LegatusBuild']" ] || fail "second warning: $(shown "$WORK/b2.json")"
[ "$(text "$WORK/b2.json" LegatusBuildText1)" = "its time to hire more soldiers to defend your camp." ] || fail "second warning text"
[ "$(step "$WORK/b3.json")" = -7 ] || fail "the raid came while soldiers were still to enter"
[ "$(step "$WORK/b4.json")" = 5 ] || fail "the raid did not come once the army had entered"

# ---- thirty soldiers for six buildings: no second warning
sed -e 's/tLegion 29/tLegion 30/; s/b\([0-9]\)\.json/c\1.json/' "$WORK/b.txt" > "$WORK/c.txt"
run c
[ "$(step "$WORK/c2.json")" = 0 ] || fail "a second warning with five soldiers per building"
[ "$(shown "$WORK/c2.json")" = "['LegatusBuild2']" ] || fail "no dialog expected: $(shown "$WORK/c2.json")"

# ---- a menu open, then a building on the pad: no advice, no raid; the back key and the war
# still act; the raid comes on the first free frame when the gold is short
cat > "$WORK/d.txt" <<SCRIPT
call MainMenu.OnShop
frames 60
dump $WORK/d0.json
back 1
dump $WORK/d1.json
call TopManager.closeLegatusExit
set Stats.gold 2000
set Manager.tLegion 1
frames 30
dump $WORK/d2.json
call MainMenu.OnCloseShop
frames 1
dump $WORK/d3.json
SCRIPT
run d
[ "$(step "$WORK/d0.json")" = -10 ] || fail "advice while the shop is open"
[ "$(shown "$WORK/d0.json")" = "[]" ] || fail "a dialog over the shop: $(shown "$WORK/d0.json")"
[ "$(shown "$WORK/d1.json")" = "['LegatusExit']" ] || fail "the back key over the shop: $(shown "$WORK/d1.json")"
[ "$(step "$WORK/d1.json")" = -10 ] || fail "the back key changed the step"
[ "$(text "$WORK/d1.json" LegatusExitText)" = "Are you sure you want to exit. game will be automatically saved" ] || fail "exit text"
[ "$(step "$WORK/d2.json")" = -10 ] || fail "a raid while the shop is open"
[ "$(step "$WORK/d3.json")" = 5 ] || fail "no raid on the first free frame with little gold and a soldier"

# The purse counts what a cancel of the piece on the pad would give back, so the cheapest piece
# is bought with nothing left: even with its price back the purse is short.
cat > "$WORK/e.txt" <<SCRIPT
frames 1
call BuildingCreator.OnBuild4
set Stats.gold 0
set Manager.tLegion 1
frames 30
dump $WORK/e0.json
set Manager.tLegion 0
seconds 4.5
dump $WORK/e1.json
seconds 0.6
dump $WORK/e2.json
SCRIPT
run e
[ "$(json "$WORK/e0.json" "[o['name'] for o in d['objects'] if o['active'] and o['name'] == '_MovingPad']")" = "['_MovingPad']" ] || fail "no building on the pad"
[ "$(step "$WORK/e0.json")" = -9 ] || fail "a raid while a building is on the pad"
[ "$(step "$WORK/e1.json")" = -9 ] || fail "the war was lost within 5 s"
[ "$(step "$WORK/e2.json")" = -999 ] || fail "the war is not lost while a building is on the pad: $(step "$WORK/e2.json")"
# ---- the exit dialog's leave button saves the game, then ends the run
cat > "$WORK/f.txt" <<SCRIPT
frames 2
set Stats.gold 12345
back 1
call TopManager.Exit
frames 100
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data-f" --script "$WORK/f.txt" --dump-state "$WORK/f.json" 2>/dev/null || fail "run f did not run"
grep -qx '12345,20,1' "$WORK/data-f/LegatusSave.txt" || fail "leaving did not save the game"
[ "$(json "$WORK/f.json" "d['frame']")" -lt 10 ] || fail "leaving did not end the run"
echo ok
