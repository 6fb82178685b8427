# The monkey on the game binary: 20,000 frames of random gestures on the camp end normally, and
# the registry and counters in the dump stay within their bounds.
source "$(dirname "$0")/lib.bash"

"$CASTRA" --headless --scene sc1 --monkey --frames 20000 --seed 5 --data-dir "$WORK/data" \
  --dump-state "$WORK/end.json" >/dev/null 2>&1 || fail "the monkey run failed"
check() { [ "$(json "$WORK/end.json" "$1")" = True ] || fail "$2"; }
check 'd["frame"] == 20000' "the run ended early at frame $(json "$WORK/end.json" 'd["frame"]')"
check '0 <= d["classWide"]["BuildingCreator.nBuildings"] <= 100' "registry count"
check 'all(d["classWide"][k] >= 0 for k in ["BuildingCreator.nBuildingsLegion","BuildingCreator.nBuildingsCent","BuildingCreator.nBuildingsCaval","BuildingCreator.nOnager","BuildingCreator.nBallista","Manager.tLegion","Manager.tCent","Manager.tCaval","Manager.tTurtle","Stats.crystals"])' "a negative count"
check 'd["classWide"]["Stats.gold"] >= 0' "negative gold"
# Each standing entry is a building of the scene: one object with a building tag per entry,
# and at most one more on the pad (the monkey's taps may lead the army on to the village, whose
# registry holds the Gallic houses and the engines brought there).
check '(lambda n, tagged: n <= tagged <= n + 1)(sum(1 for i in range(d["classWide"]["BuildingCreator.nBuildings"]) if d["classWide"]["BuildingCreator.buildingstate"][i] > 0), sum(1 for o in d["objects"] if o["tag"] in (("buildRomanTent","buildRomanHouse","buildRomanStable","doneOnager","doneBallista") if d["scene"] == "sc1" else ("buildGallicHouse","doneOnager","doneBallista"))))' \
  "registry and buildings disagree"
echo ok
