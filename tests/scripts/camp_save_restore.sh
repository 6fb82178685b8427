# Pausing saves the camp; a new process with the same data folder rebuilds the same camp with
# the same counters.
source "$(dirname "$0")/lib.bash"

DATA="$WORK/data"
cat > "$WORK/s.txt" <<SCRIPT
frames 5
call BuildingCreator.OnBuild0
frames 3
call BuildingCreator.OK
frames 2
call ConstructionSelector.Finish
frames 70
# each new building starts on free ground beside the others
call BuildingCreator.OnBuild3
frames 3
call BuildingCreator.OK
call BuildingCreator.OnBuild2
frames 3
call BuildingCreator.OK
frames 2
dump $WORK/before.json
pause
resume
frames 2
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$DATA" --script "$WORK/s.txt" --dump-state "$WORK/first.json" 2>/dev/null ||
  fail "the first run did not run"
[ -f "$DATA/LegatusSave.txt" ] || fail "pausing wrote no save"
[ "$(json "$WORK/before.json" "d['classWide']['BuildingCreator.nBuildings']")" = 3 ] || fail "three buildings expected before saving"

"$CASTRA" --headless --scene sc1 --data-dir "$DATA" --frames 60 --dump-state "$WORK/second.json" 2>/dev/null ||
  fail "the second run did not run"

camp() {
  json "$1" "[(d['classWide']['BuildingCreator.buildingx'][i], d['classWide']['BuildingCreator.buildingy'][i], d['classWide']['BuildingCreator.buildingtype'][i], d['classWide']['BuildingCreator.buildingstate'][i]) for i in range(d['classWide']['BuildingCreator.nBuildings'])]"
}
[ "$(camp "$WORK/second.json")" = "$(camp "$WORK/before.json")" ] ||
  fail "a different camp: $(camp "$WORK/second.json") instead of $(camp "$WORK/before.json")"
# The stable was still being built: rebuilt from the save it stands finished.
[ "$(json "$WORK/second.json" "[d['classWide']['BuildingCreator.' + k] for k in ('nBuildingsLegion', 'nBuildingsCent', 'nBuildingsCaval', 'nOnager', 'nBallista')]")" = "[1, 0, 1, 1, 0]" ] ||
  fail "counters: $(json "$WORK/second.json" "[d['classWide']['BuildingCreator.' + k] for k in ('nBuildingsLegion', 'nBuildingsCent', 'nBuildingsCaval', 'nOnager')]")"
[ "$(json "$WORK/second.json" "sum(1 for o in d['objects'] if o['name'].endswith('Site'))")" = 0 ] || fail "a rebuilt camp has no construction sites"
[ "$(json "$WORK/second.json" "d['classWide']['Stats.crystals']")" = "$(json "$WORK/before.json" "d['classWide']['Stats.crystals']")" ] || fail "jewels"
[ "$(json "$WORK/second.json" "d['classWide']['Stats.gold']")" = "$(json "$WORK/before.json" "d['classWide']['Stats.gold']")" ] || fail "gold"
echo ok
