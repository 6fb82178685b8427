# The careless autoplayer plays the camp to its end from the intro (no campaign turn): a building of every kind placed and
# registered, jewels paid for some, soldiers hired within the housing, and its summary printed.
source "$(dirname "$0")/lib.bash"

"$CASTRA" --headless --autoplay --autoplay-style careless --turns 0 --data-dir "$WORK/data" --dump-state "$WORK/end.json" > "$WORK/out.txt" 2>"$WORK/err.txt" \
  || { cat "$WORK/err.txt" >&2; fail "the autoplay run failed"; }
cw() { json "$WORK/end.json" "d['classWide']['$1']"; }

grep -q '^Autoplay summary$' "$WORK/out.txt" || { cat "$WORK/out.txt" >&2; fail "no summary, or the run was cut short"; }
grep -q 'buildings: 6 standing (tents 2, officers.* houses 1, stables 1, onagers 1, ballistas 1); 3 finished with jewels' "$WORK/out.txt" \
  || { cat "$WORK/out.txt" >&2; fail "buildings line"; }
[ "$(json "$WORK/end.json" 'd["scene"]')" = sc1 ] || fail "not in the camp"
# The registry: six standing entries, each kind at least once.
[ "$(json "$WORK/end.json" 'sum(1 for i in range(d["classWide"]["BuildingCreator.nBuildings"]) if d["classWide"]["BuildingCreator.buildingstate"][i] == 1)')" = 6 ] \
  || fail "six standing registry entries"
[ "$(json "$WORK/end.json" 'sorted(set(d["classWide"]["BuildingCreator.buildingtype"][:d["classWide"]["BuildingCreator.nBuildings"]]))')" = "[0, 1, 2, 3, 4]" ] \
  || fail "every kind registered"
# Housing: two tents, a house and a stable finished; the army fits in it.
[ "$(cw BuildingCreator.nBuildingsLegion)" = 2 ] || fail "two finished tents"
[ "$(cw BuildingCreator.nBuildingsCent)" = 1 ] || fail "a finished house"
[ "$(cw BuildingCreator.nBuildingsCaval)" = 1 ] || fail "a finished stable"
[ "$(cw BuildingCreator.nOnager)" = 1 ] && [ "$(cw BuildingCreator.nBallista)" = 1 ] || fail "the artillery"
[ "$(json "$WORK/end.json" 'd["classWide"]["Manager.tLegion"] + 9 * d["classWide"]["Manager.tTurtle"] <= 20 and d["classWide"]["Manager.tLegion"] > 0')" = True ] \
  || fail "legionaries within the tents"
[ "$(cw Manager.tCent)" = 5 ] && [ "$(cw Manager.tCaval)" = 4 ] || fail "centurions and cavalrymen"
# Jewels: 20 less a tent's 2, a house's 4 and a stable's 6.
[ "$(cw Stats.crystals)" = 8 ] || fail "jewels: $(cw Stats.crystals)"
[ "$(json "$WORK/end.json" 'd["classWide"]["Stats.gold"] >= 0')" = True ] || fail "gold"
grep -q "gold: $(json "$WORK/end.json" 'int(d["classWide"]["Stats.gold"])')   jewels: 8" "$WORK/out.txt" || fail "the summary's purse"
echo ok
