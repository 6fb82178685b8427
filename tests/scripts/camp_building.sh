# Buying, confirming and cancelling buildings in the camp, end to end through the dump.
source "$(dirname "$0")/lib.bash"

CAT="$HERE/../../content/catalogues/buildings.xml"
TENT=$(python3 -c "import xml.etree.ElementTree as E,sys; print(int(E.parse(sys.argv[1]).getroot().findall('.//Building')[0].find('ResCost').text))" "$CAT")

cat > "$WORK/s.txt" <<SCRIPT
frames 5
set Stats.gold 35000
call BuildingCreator.OnBuild0
frames 3
dump $WORK/onpad.json
call BuildingCreator.OK
frames 2
dump $WORK/placed.json
# a second tent starts on free ground beside the first (0, 364), and is dragged onto the
# first one's ground: the confirm waits (the view is at 300, 800, 0.4 px a unit)
call BuildingCreator.OnBuild0
frames 3
dump $WORK/beside.json
# (the advisor's greeting, over the camp since the start, is closed first)
call TopManager.CloseAll
drag 520 534 622 390 8
frames 3
call BuildingCreator.OK
frames 2
dump $WORK/blocked.json
call BuildingCreator.Cancel
frames 6
dump $WORK/waiting.json
frames 12
dump $WORK/cancelled.json
# nothing is chosen: demolish and keep act on nothing
call MainMenu.OnDestBuilding
call MainMenu.OnCancelDestBuilding
call BuildingCreator.Cancel
frames 30
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data" --script "$WORK/s.txt" --dump-state "$WORK/end.json" 2>/dev/null ||
  fail "the script did not run"

cw() { json "$1" "d['classWide']['$2']"; }
obj() { json "$1" "[(o['active'], o['x'], o['y'], o['z']) for o in d['objects'] if o['name'] == '$2']"; }

# Paid at once, registered only when confirmed.
[ "$(cw "$WORK/onpad.json" Stats.gold)" = "$((35000 - TENT)).0" ] || fail "the tent's price was not taken: $(cw "$WORK/onpad.json" Stats.gold)"
[ "$(cw "$WORK/onpad.json" BuildingCreator.nBuildings)" = 0 ] || fail "registered before OK"
[ "$(obj "$WORK/onpad.json" _MovingPad)" = "[(True, 256.0, 724.0, -5.900000095367432)]" ] || fail "pad: $(obj "$WORK/onpad.json" _MovingPad)"
[ "$(obj "$WORK/onpad.json" RomanTent)" = "[(True, 256.0, 724.0, -3.0)]" ] || fail "tent on the pad: $(obj "$WORK/onpad.json" RomanTent)"

# OK: at the middle of the view on the grid (300, 800 snaps to 256, 724), state 1, a construction site.
[ "$(cw "$WORK/placed.json" BuildingCreator.nBuildings)" = 1 ] || fail "OK did not register"
[ "$(json "$WORK/placed.json" "(d['classWide']['BuildingCreator.buildingx'][0], d['classWide']['BuildingCreator.buildingy'][0], d['classWide']['BuildingCreator.buildingtype'][0], d['classWide']['BuildingCreator.buildingstate'][0])")" = "(256.0, 724.0, 0, 1)" ] ||
  fail "registry entry: $(json "$WORK/placed.json" "d['classWide']['BuildingCreator.buildingx'][:1]")"
[ "$(obj "$WORK/placed.json" TentSite)" = "[(True, 256.0, 724.0, -1.0)]" ] || fail "no construction site"
[ "$(obj "$WORK/placed.json" _MovingPad | cut -c3-7)" = False ] || fail "the pad stays shown"

# The next tent starts clear of the first; carried over its footprint, OK does nothing.
[ "$(obj "$WORK/beside.json" _MovingPad)" = "[(True, 0.0, 364.0, -5.900000095367432)]" ] || fail "second tent: $(obj "$WORK/beside.json" _MovingPad)"
[ "$(obj "$WORK/blocked.json" _MovingPad)" = "[(True, 256.0, 724.0, -5.900000095367432)]" ] || fail "not dragged onto the first: $(obj "$WORK/blocked.json" _MovingPad)"
[ "$(cw "$WORK/blocked.json" BuildingCreator.nBuildings)" = 1 ] || fail "placed over another building"
[ "$(obj "$WORK/blocked.json" _MovingPad | cut -c3-6)" = True ] || fail "the blocked tent left the pad"
[ "$(cw "$WORK/blocked.json" Stats.gold)" = "$((35000 - 2 * TENT)).0" ] || fail "second tent not paid"

# Cancel: the gold comes back a quarter second later, and only once.
[ "$(cw "$WORK/waiting.json" Stats.gold)" = "$((35000 - 2 * TENT)).0" ] || fail "refunded before 0.25 s"
[ "$(cw "$WORK/cancelled.json" Stats.gold)" = "$((35000 - TENT)).0" ] || fail "not refunded: $(cw "$WORK/cancelled.json" Stats.gold)"
[ "$(json "$WORK/cancelled.json" "sum(1 for l in d['log'] if l == 'CancelObject')")" = 1 ] || fail "CancelObject"
[ "$(cw "$WORK/end.json" Stats.gold)" = "$((35000 - TENT)).0" ] || fail "gold changed after"
[ "$(cw "$WORK/end.json" BuildingCreator.nBuildings)" = 1 ] || fail "registry changed after"
[ "$(json "$WORK/end.json" "sum(1 for l in d['log'] if l == 'CancelObject')")" = 1 ] || fail "a cancel with nothing chosen acted"
echo ok
