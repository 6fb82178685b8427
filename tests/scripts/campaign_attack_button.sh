# The advice to attack and the lost war: the lost war is the one dialog shown even when it comes
# under the advice to attack, and the attack's button no longer takes the empty army off; the
# attack's button never leaves a building on the pad behind (dimmed, it says why); and a
# building on the pad is not spent yet, so buying one never loses the war while a cancel would
# give its price back.
source "$(dirname "$0")/lib.bash"

cw() { json "$1" "d['classWide']['$2']"; }
shown() { json "$1" "sorted(o['name'] for o in d['objects'] if o['active'] and o['name'] in ('CampBuild', 'LegatusBuild', 'LegatusBuild2', 'LegatusBuild3', 'LegatusDefend', 'LegatusAttack', 'LegatusExit', 'Result'))"; }
dimmed() { json "$1" "[o.get('dimmed', False) for o in d['objects'] if o['name'] == 'LegatusAttackOK'][0]"; }
said() { json "$1" "[o['text'] for o in d['objects'] if o['name'] == 'UserMessages'][0]"; }
scene() { json "$1" "d['scene']"; }
run() { "$CASTRA" --headless --scene sc1 --data-dir "$WORK/data-$1" --script "$WORK/$1.txt" 2>/dev/null || fail "run $1 did not run"; }
# The advice to attack, shown at once: the rebuilding is over, the gold short, one soldier.
ADVICE='set TopManager.step 30
frames 1
set Stats.gold 2000
set Manager.tLegion 1
frames 2'

# ---- the last soldier is gone and the gold short while the advice to attack is shown
cat > "$WORK/a.txt" <<SCRIPT
$ADVICE
dump $WORK/a0.json
set Manager.tLegion 0
seconds 5.5
dump $WORK/a1.json
call TopManager.Scene2
frames 2
dump $WORK/a2.json
call TopManager.CloseLegatusDefend
frames 3
dump $WORK/a3.json
SCRIPT
run a
[ "$(cw "$WORK/a0.json" TopManager.step)" = 99 ] || fail "no advice to attack"
[ "$(cw "$WORK/a1.json" TopManager.step)" = -999 ] || fail "the war is not lost: $(cw "$WORK/a1.json" TopManager.step)"
[ "$(shown "$WORK/a1.json")" = "['LegatusDefend']" ] || fail "the lost war shows $(shown "$WORK/a1.json")"
[ "$(scene "$WORK/a2.json")" = sc1 ] && [ "$(cw "$WORK/a2.json" TopManager.step)" = -999 ] ||
  fail "the attack's button acted after the war was lost: $(scene "$WORK/a2.json") $(cw "$WORK/a2.json" TopManager.step)"
[ "$(cw "$WORK/a3.json" TopManager.step)" = -9 ] || fail "the lost war's button did not start over"

# ---- the attack's button while a building is on the pad
cat > "$WORK/b.txt" <<SCRIPT
$ADVICE
dump $WORK/b0.json
set Stats.gold 5000
call BuildingCreator.OnBuild4
frames 2
dump $WORK/b1.json
call TopManager.Scene2
frames 2
dump $WORK/b2.json
call BuildingCreator.Cancel
seconds 0.5
dump $WORK/b3.json
call TopManager.Scene2
frames 1
dump $WORK/b7.json
SCRIPT
run b
[ "$(dimmed "$WORK/b0.json")" = False ] || fail "the attack's button is dimmed with an army and an empty pad"
[ "$(dimmed "$WORK/b1.json")" = True ] || fail "the attack's button is not dimmed while a building is on the pad"
[ "$(scene "$WORK/b2.json")" = sc1 ] || fail "the army left with a building on the pad"
[ "$(said "$WORK/b2.json")" = "Place or cancel the building on the pad first." ] || fail "no word why: $(said "$WORK/b2.json")"
[ "$(cw "$WORK/b3.json" Stats.gold)" = 5000.0 ] || fail "the cancel did not give the price back: $(cw "$WORK/b3.json" Stats.gold)"
[ "$(dimmed "$WORK/b3.json")" = False ] || fail "the attack's button stays dimmed once the pad is empty"
[ "$(scene "$WORK/b7.json")" = mapempty ] || fail "the army did not leave: $(scene "$WORK/b7.json")"

# ---- no soldier and little gold: a piece bought and still on the pad could be cancelled for
# its price, so the war goes on; confirming the piece is what spends the gold.
cat > "$WORK/c.txt" <<SCRIPT
frames 2
call BuildingCreator.OnBuild3
frames 2
set Stats.gold 2400
seconds 6
dump $WORK/c0.json
call BuildingCreator.Cancel
seconds 6
dump $WORK/c1.json
call BuildingCreator.OnBuild3
frames 2
call BuildingCreator.OK
frames 2
dump $WORK/c2.json
seconds 5.5
dump $WORK/c3.json
SCRIPT
run c
[ "$(cw "$WORK/c0.json" TopManager.step)" = -9 ] || fail "the war was lost while the piece on the pad could be cancelled"
[ "$(cw "$WORK/c1.json" TopManager.step)" = -9 ] || fail "the war was lost after the cancel"
[ "$(cw "$WORK/c2.json" BuildingCreator.nOnager)" = 1 ] || fail "the second piece was not placed"
[ "$(json "$WORK/c3.json" "d['classWide']['Stats.gold'] < 2500")" = True ] || fail "the placed piece is not spent"
[ "$(cw "$WORK/c3.json" TopManager.step)" = -999 ] || fail "the war is not lost once the piece is placed: $(cw "$WORK/c3.json" TopManager.step)"
echo ok
