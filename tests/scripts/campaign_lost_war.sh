# No soldier and less than 2500 gold for more than 5 s: the war is lost, and its dialog starts a
# new game in turn 1 with 35000 gold and 20 jewels and an empty camp, wholly new: the houses'
# count, the one-time hints and the advice flags start as in a first game.
source "$(dirname "$0")/lib.bash"

cw() { json "$1" "d['classWide']['$2']"; }
cat > "$WORK/s.txt" <<SCRIPT
frames 1
call BuildingCreator.OnBuild0
frames 3
call BuildingCreator.OK
frames 2
set BuildingCreator.ArtiMessDone true
set TopManager.warn1Done true
set TopManager.warn2Done true
set TopManager.campBuildDone true
set Stats.gold 2400
set Stats.crystals 3
set Map.sceneIndex 7
seconds 4.8
dump $WORK/a.json
seconds 0.4
dump $WORK/b.json
call TopManager.CloseLegatusDefend
frames 3
dump $WORK/c.json
call BuildingCreator.OnBuild0
frames 3
call BuildingCreator.OK
frames 2
dump $WORK/d.json
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data" --script "$WORK/s.txt" 2>/dev/null || fail "did not run"
[ "$(cw "$WORK/a.json" TopManager.step)" = -9 ] || fail "the war was lost before 5 s"
[ "$(cw "$WORK/b.json" TopManager.step)" = -999 ] || fail "the war is not lost: $(cw "$WORK/b.json" TopManager.step)"
[ "$(json "$WORK/b.json" "[o['text'] for o in d['objects'] if o['name'] in ('LegatusDefendText1', 'LegatusDefendText2')]")" = \
  "['unfortunately the war is lost. you dont have any soldier left and not enough gold to conquer Gaul.', 'lets start over and this time win the war.']" ] ||
  fail "the lost war's texts"
[ "$(json "$WORK/c.json" "sum(1 for l in d['log'] if l == 'CloseLegatusDefend>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>-999')")" = 1 ] || fail "the close is not logged with -999"
[ "$(json "$WORK/c.json" "sum(1 for l in d['log'] if l == 'Scene loaded: sc1')")" = 2 ] || fail "the camp is not loaded again"
[ "$(cw "$WORK/c.json" Map.sceneIndex)" = 1 ] || fail "turn"
[ "$(cw "$WORK/c.json" Stats.gold)" = 35000.0 ] || fail "gold"
[ "$(cw "$WORK/c.json" Stats.crystals)" = 20 ] || fail "jewels"
[ "$(cw "$WORK/c.json" BuildingCreator.nBuildings)" = 0 ] || fail "the new camp is not empty"
[ "$(cw "$WORK/c.json" TopManager.step)" = -9 ] || fail "the new game's first advice: $(cw "$WORK/c.json" TopManager.step)"
[ "$(cw "$WORK/a.json" BuildingCreator.nBuildingsHouse)" = 1 ] || fail "the first game's tent is not counted"
for f in BuildingCreator.nBuildingsHouse BuildingCreator.nOnager BuildingCreator.nBuildingsDestroyed; do
  [ "$(cw "$WORK/c.json" $f)" = 0 ] || fail "the new game starts with $f $(cw "$WORK/c.json" $f)"
done
for f in BuildingCreator.ArtiMessDone TopManager.warn1Done TopManager.warn2Done TopManager.campBuildDone TopManager.loading; do
  [ "$(cw "$WORK/c.json" $f)" = False ] || fail "the new game starts with $f set"
done
# The new game's first tent gives the hint about finishing with jewels, as in a first game.
[ "$(json "$WORK/d.json" "[o['active'] for o in d['objects'] if o['name'] == 'BuildFast'][0]")" = True ] ||
  fail "the new game's first tent shows no jewels hint"
echo ok
