# Hiring in the camp, end to end on the headless binary: full batches, the last places at the
# unit price with their message in both languages, no room, too little gold, the turtle's
# housing, the counters, and the shop's army tab pressed with real taps.
source "$(dirname "$0")/lib.bash"

text() { json "$1" "[o['text'] for o in d['objects'] if o['name']=='$2'][0]"; }
cw() { json "$1" "d['classWide']['$2']"; }
active() { json "$1" "[o['active'] for o in d['objects'] if o['name']=='$2'][0]"; }

# Two frames before each dump: on a frame when a soldier marches in, the counters are only
# refreshed on the next one.
cat > "$WORK/hire.txt" <<SCRIPT
frames 2
set BuildingCreator.nBuildingsLegion 2
call Manager.addLegionair
frames 2
dump $WORK/full.json
set Manager.tLegion 12
call Manager.addLegionair
frames 2
dump $WORK/partial.json
call Manager.addLegionair
frames 2
dump $WORK/noroom.json
set BuildingCreator.nBuildingsLegion 3
call Manager.addTurtle
frames 2
dump $WORK/turtle.json
call Manager.addTurtle
frames 2
dump $WORK/noturtle.json
set Stats.gold 2499
set BuildingCreator.nBuildingsCent 1
call Manager.addCenturion
frames 2
dump $WORK/poor.json
set Stats.gold 2500
set BuildingCreator.nBuildingsCaval 1
# the shop, opened on the army tab; the hire buttons are pressed with taps
call MainMenu.OnShopArmy
frames 2
# page 2 (cavalry, turtle): the right arrow, then the cavalry's button
tap 1120 440
tap 465 590
frames 2
dump $WORK/tapped.json
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data" --lang en --script "$WORK/hire.txt" 2>/dev/null \
  || fail "the hiring script did not run"

[ "$(cw "$WORK/full.json" Manager.tLegion)" = 10 ] || fail "a full batch: $(cw "$WORK/full.json" Manager.tLegion) legionaries"
[ "$(cw "$WORK/full.json" Manager.nlegionair)" = 10 ] || fail "the batch waits to march in"
[ "$(cw "$WORK/full.json" Stats.gold)" = 32500.0 ] || fail "a batch costs 2500"
[ "$(text "$WORK/full.json" LblMaxLegion)" = "10/20" ] || fail "counter after a batch: $(text "$WORK/full.json" LblMaxLegion)"

[ "$(cw "$WORK/partial.json" Manager.tLegion)" = 20 ] || fail "the last 8 places"
[ "$(cw "$WORK/partial.json" Stats.gold)" = 30500.0 ] || fail "8 legionaries cost 2000"
[ "$(text "$WORK/partial.json" UserMessages)" = "8 legionairs added for a cost of 2000. Max allowed" ] \
  || fail "partial batch message: $(text "$WORK/partial.json" UserMessages)"

[ "$(cw "$WORK/noroom.json" Manager.tLegion)" = 20 ] || fail "no room must hire nobody"
[ "$(text "$WORK/noroom.json" UserMessages)" = "not enough tents for 10 more legionairs." ] || fail "no-room message"

[ "$(cw "$WORK/turtle.json" Manager.tTurtle)" = 1 ] || fail "a turtle fits in 10 free places"
[ "$(cw "$WORK/turtle.json" Stats.gold)" = 28000.0 ] || fail "a turtle costs 2500"
[ "$(text "$WORK/turtle.json" LblMaxLegion)" = "29/30" ] || fail "a turtle counts as 9: $(text "$WORK/turtle.json" LblMaxLegion)"
[ "$(cw "$WORK/noturtle.json" Manager.tTurtle)" = 1 ] || fail "no second turtle in 1 place"
[ "$(text "$WORK/noturtle.json" UserMessages)" = "not enough tents for 1 more turtle (9 legionairs)." ] || fail "turtle message"

[ "$(cw "$WORK/poor.json" Manager.tCent)" = 0 ] || fail "2499 gold hires no centurions"
[ "$(text "$WORK/poor.json" UserMessages)" = "not enough gold to hire 5 more centurions. Get more gold." ] || fail "gold message"
[ "$(active "$WORK/poor.json" ArrowGold)" = True ] || fail "the gold arrow must show"
[ "$(cw "$WORK/poor.json" Stats.gold)" = 2499.0 ] || fail "a refusal keeps the gold"

[ "$(active "$WORK/tapped.json" MenuScreen)" = True ] || fail "the shop must be open"
[ "$(cw "$WORK/tapped.json" Manager.tCaval)" = 4 ] || fail "the tapped cavalry button: $(cw "$WORK/tapped.json" Manager.tCaval)"
[ "$(cw "$WORK/tapped.json" Stats.gold)" = 0.0 ] || fail "exactly 2500 gold is enough"
[ "$(text "$WORK/tapped.json" LblMaxCaval)" = "4/4" ] || fail "cavalry counter"

# The same partial batch in French.
cat > "$WORK/fr.txt" <<SCRIPT
frames 2
set BuildingCreator.nBuildingsLegion 2
set Manager.tLegion 17
call Manager.addLegionair
frames 2
dump $WORK/fr.json
call Manager.addCavalry
frames 2
dump $WORK/fr2.json
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data2" --lang fr --script "$WORK/fr.txt" 2>/dev/null || fail "French run"
[ "$(text "$WORK/fr.json" UserMessages)" = "3 legionairs ajoutes pur un cout de 750. Max autorise." ] \
  || fail "French partial message: $(text "$WORK/fr.json" UserMessages)"
[ "$(cw "$WORK/fr.json" Manager.ilang)" = 1 ] || fail "Manager.ilang in French"
[ "$(text "$WORK/fr2.json" UserMessages)" = "pas assez d'écuries pour 4 cavaliers de plus." ] || fail "French stable message"
echo ok
