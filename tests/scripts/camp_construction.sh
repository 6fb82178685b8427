# Constructions end to end: a tent completes after its time, jewels finish a house at the next
# progress step.
source "$(dirname "$0")/lib.bash"

cat > "$WORK/s.txt" <<SCRIPT
frames 5
call BuildingCreator.OnBuild0
frames 3
call BuildingCreator.OK
frames 2
dump $WORK/started.json
seconds 50
dump $WORK/building.json
seconds 10
dump $WORK/done.json
# a house four steps south-east, clear of the tent, finished with jewels
call BuildingCreator.OnBuild1
call BuildingCreator.MoveSE
call BuildingCreator.MoveSE
call BuildingCreator.MoveSE
call BuildingCreator.MoveSE
frames 3
call BuildingCreator.OK
frames 2
call ConstructionSelector.Finish
frames 1
dump $WORK/paid.json
frames 70
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data" --script "$WORK/s.txt" --dump-state "$WORK/end.json" 2>/dev/null ||
  fail "the script did not run"

cw() { json "$1" "d['classWide']['$2']"; }
named() { json "$1" "sum(1 for o in d['objects'] if o['name'] == '$2')"; }

[ "$(cw "$WORK/started.json" BuildingCreator.nBuildingsLegion)" = 0 ] || fail "housing before the tent stands"
[ "$(json "$WORK/started.json" "[o['text'] for o in d['objects'] if o['name'] == 'PriceText']")" = "['2']" ] || fail "tent price"
[ "$(cw "$WORK/building.json" BuildingCreator.nBuildingsLegion)" = 0 ] || fail "done too early"
[ "$(json "$WORK/building.json" "[o['text'] for o in d['objects'] if o['name'] == 'TimeCounter']")" != "[' ']" ] || fail "no countdown"
[ "$(cw "$WORK/done.json" BuildingCreator.nBuildingsLegion)" = 1 ] || fail "the tent did not complete in its time"
[ "$(named "$WORK/done.json" TentSite)" = 0 ] || fail "the site stayed"
[ "$(json "$WORK/done.json" "[(o['active'], o['parent']) for o in d['objects'] if o['name'] == 'RomanTent']")" = "[(True, 'BuildingsGroup')]" ] || fail "the tent is not shown"

[ "$(cw "$WORK/paid.json" BuildingCreator.nBuildings)" = 2 ] || fail "the house was not placed"
[ "$(cw "$WORK/paid.json" Stats.crystals)" = 16 ] || fail "a house costs 4 jewels: $(cw "$WORK/paid.json" Stats.crystals)"
[ "$(cw "$WORK/paid.json" BuildingCreator.nBuildingsCent)" = 0 ] || fail "finished before the next progress step"
[ "$(cw "$WORK/end.json" BuildingCreator.nBuildingsCent)" = 1 ] || fail "the paid house did not complete"
[ "$(cw "$WORK/end.json" Stats.crystals)" = 16 ] || fail "jewels"
echo ok
