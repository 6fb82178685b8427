# The dump holds every class-wide field with its initial value, and two runs with the same
# seed and script give the same dump.
source "$(dirname "$0")/lib.bash"

"$CASTRA" --headless --frames 10 --data-dir "$WORK/data" --dump-state "$WORK/d.json" 2>/dev/null
[ "$(json "$WORK/d.json" 'd["frame"]')" = 10 ] || fail "frame count"
[ "$(json "$WORK/d.json" 'd["classWide"]["TopManager.step"]')" = -10 ] || fail "TopManager.step"
[ "$(json "$WORK/d.json" 'd["classWide"]["Stats.gold"]')" = 35000.0 ] || fail "Stats.gold"
[ "$(json "$WORK/d.json" 'd["classWide"]["Stats.crystals"]')" = 20 ] || fail "Stats.crystals"
[ "$(json "$WORK/d.json" 'd["classWide"]["Map.sceneIndex"]')" = 1 ] || fail "Map.sceneIndex"
[ "$(json "$WORK/d.json" 'd["classWide"]["BuildingCreator.buildingx"] == [0]*100')" = True ] || fail "buildingx"
[ "$(json "$WORK/d.json" 'd["classWide"]["SaveLoad.oneLoad"]')" = True ] || fail "SaveLoad.oneLoad"
[ "$(json "$WORK/d.json" 'len(d["classWide"]["BuildingCreator.buildingsDestroyed"])')" = 50 ] || fail "buildingsDestroyed"
for key in scene frame realtime classWide objects log; do
  [ "$(json "$WORK/d.json" "'$key' in d")" = True ] || fail "dump has no $key"
done

cat > "$WORK/s.txt" <<'SCRIPT'
# a little of everything
frames 5
set Stats.gold 1234
set BuildingCreator.buildingx[3] 17.5
tap 640 360
drag 100 100 300 200 10
pinch 100 300 5
back 2
pause
resume
seconds 0.5
dump WORKDIR/mid.json
frames 3
SCRIPT
sed -i "s|WORKDIR|$WORK|" "$WORK/s.txt"
# The same fresh data folder each time (the pause in the script writes a save into it).
for run in a b; do
  rm -rf "$WORK/data-run"
  "$CASTRA" --headless --seed 9 --data-dir "$WORK/data-run" --script "$WORK/s.txt" --dump-state "$WORK/$run.json" 2>/dev/null
done
cmp -s "$WORK/a.json" "$WORK/b.json" || fail "two runs with the same seed and script differ"
[ "$(json "$WORK/a.json" 'd["classWide"]["Stats.gold"]')" = 1234.0 ] || fail "set Stats.gold"
[ "$(json "$WORK/a.json" 'd["classWide"]["BuildingCreator.buildingx"][3]')" = 17.5 ] || fail "set an array element"
# 5 + tap 2 + drag 12 + pinch 7 + back 3 + 30 + 3
[ "$(json "$WORK/a.json" 'd["frame"]')" = 62 ] || fail "frames run by the script: $(json "$WORK/a.json" 'd["frame"]')"
[ "$(json "$WORK/mid.json" 'd["frame"]')" = 59 ] || fail "dump in the middle of the script"
echo ok
