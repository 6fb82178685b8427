# The battle in the camp, end to end on the headless binary: the raid sized from the Romans on
# the field and the turn, the army and the raiders coming in one at a time from the gate, and
# raiders leaving by the door at the retreat. A raid is started as the director would, with
# the director's own clock put far ahead so that it does not end the raid meanwhile.
source "$(dirname "$0")/lib.bash"

cw() { json "$1" "d['classWide']['$2']"; }
run() { "$CASTRA" --headless --scene sc1 --data-dir "$WORK/data-$1" --lang en --script "$WORK/$1.txt" 2>/dev/null || fail "the $1 script did not run"; }

# 20 legionaries on the field in turn 1: 5 horsemen and 14 + 14 foot soldiers.
cat > "$WORK/sized.txt" <<SCRIPT
frames 2
set BuildingCreator.nBuildingsLegion 2
call Manager.addLegionair
call Manager.addLegionair
frames 1200
dump $WORK/before.json
call Manager.GallicAttack
dump $WORK/sized.json
SCRIPT
run sized
[ "$(json "$WORK/before.json" "len(d['classWide']['Manager.RomanSoldiers'])")" = 20 ] || fail "the 20 legionaries must all be on the field"
[ "$(cw "$WORK/before.json" Manager.nlegionair)" = 0 ] || fail "nobody may be left waiting"
[ "$(cw "$WORK/sized.json" Manager.nGCavalry)" = 5 ] || fail "20 Romans in turn 1: 5 horsemen, got $(cw "$WORK/sized.json" Manager.nGCavalry)"
[ "$(cw "$WORK/sized.json" Manager.nGSoldier1)" = 14 ] || fail "20 Romans in turn 1: 14 of the first kind"
[ "$(cw "$WORK/sized.json" Manager.nGSoldier2)" = 14 ] || fail "20 Romans in turn 1: 14 of the second kind"

# Nobody on the field in turn 12: 8 horsemen and 21 + 21.
cat > "$WORK/turn12.txt" <<SCRIPT
frames 2
set Map.sceneIndex 12
call Manager.GallicAttack
dump $WORK/turn12.json
SCRIPT
run turn12
[ "$(cw "$WORK/turn12.json" Manager.nGCavalry)" = 8 ] || fail "turn 12: 8 horsemen"
[ "$(cw "$WORK/turn12.json" Manager.nGSoldier1)" = 21 ] || fail "turn 12: 21 of the first kind"
[ "$(cw "$WORK/turn12.json" Manager.nGSoldier2)" = 21 ] || fail "turn 12: 21 of the second kind"

# The army and a raid come in together; a dump every 40 frames catches every figure (none can
# come and go within 40 frames: each stands 40 frames at the gate first).
{
  echo "frames 2"
  echo "set Stats.gold 1000000"
  echo "set BuildingCreator.nBuildingsLegion 3"
  echo "set BuildingCreator.nBuildingsCent 1"
  echo "set BuildingCreator.nBuildingsCaval 1"
  echo "call Manager.addLegionair"
  echo "call Manager.addLegionair"
  echo "call Manager.addTurtle"
  echo "call Manager.addCenturion"
  echo "call Manager.addCavalry"
  echo "set TopManager.time 100000"
  echo "set TopManager.step 10"
  echo "call Manager.GallicAttack"
  for i in $(seq 1 60); do echo "frames 40"; echo "dump $WORK/e$i.json"; done
} > "$WORK/entries.txt"
run entries
python3 - "$WORK" <<'PY' || fail "camp entries"
import glob, json, sys
seen = {}
for f in glob.glob(sys.argv[1] + "/e*.json"):
    d = json.load(open(f))
    for o in d["objects"]:
        if "figure" in o:
            seen[(o["name"], o["figure"]["born"])] = o["figure"]["type"]
last = json.load(open(sys.argv[1] + "/e60.json"))["classWide"]
waiting = [last["Manager." + k] for k in ("nlegionair", "ncenturion", "ncavalry", "nturtle", "nGSoldier1", "nGSoldier2", "nGCavalry")]
assert waiting == [0] * 7, "everybody should have come in: %s" % waiting
types = sorted(seen.values())
romans = [t for t in types if t <= 4]
assert len(romans) == 20 + 1 + 5 + 4, "the whole army came in: %d" % len(romans)
assert len(types) - len(romans) == 9, "turn 1 with nobody on the field: 9 raiders, saw %d" % (len(types) - len(romans))
frames = {}
for (name, born), t in seen.items():
    frames.setdefault(born, []).append(t)
order = sorted(frames)
for prev, cur in zip(order, order[1:]):
    kinds = sorted(frames[cur])
    assert cur - prev >= 35, "entries %d and %d are %d frames apart" % (prev, cur, cur - prev)
    if any(t <= 4 for t in kinds):
        assert cur - prev >= 36, "a soldier of the army came in %d frames after the last entry" % (cur - prev)
for f in order:
    kinds = sorted(frames[f])
    rom = [t for t in kinds if t <= 4]
    gal = [t for t in kinds if t >= 11]
    assert len(gal) == len(set(gal)), "two raiders of one kind in frame %d: %s" % (f, kinds)
    if len(rom) > 1:
        assert rom in ([2, 3], [2, 4]), "only a centurion may be followed in its frame: %s" % rom
    # a centurion keeps the raiders out of its frame; the others end the frame's entries
    assert not (rom and gal), "no raider comes in with a soldier of the army: %s" % kinds
PY

# The retreat: the raiders head for the door and leave there; leaving is not dying.
{
  echo "frames 2"
  echo "set TopManager.time 100000"
  echo "set TopManager.step 10"
  echo "set Map.sceneIndex 4"
  echo "call Manager.GallicAttack"
  echo "frames 700"
  echo "dump $WORK/raid.json"
  echo "set TopManager.step 20"
  for i in $(seq 1 30); do echo "frames 100"; echo "dump $WORK/r$i.json"; done
} > "$WORK/retreat.txt"
run retreat
python3 - "$WORK" <<'PY' || fail "the retreat"
import json, sys
def load(n):
    return json.load(open(sys.argv[1] + "/" + n + ".json"))["classWide"]
start = load("raid")
live = lambda c: c["Manager.tGSoldier1"] + c["Manager.tGSoldier2"] + c["Manager.tGCaval"]
kills = lambda c: c["Manager.nGSoldier1Killed"] + c["Manager.nGSoldier2Killed"] + c["Manager.nGSoldier3Killed"]
assert live(start) == len(start["Manager.GallicSoldiers"]) > 0, "the raiders are in the camp"
left = False
for i in range(1, 31):
    c = load("r%d" % i)
    if c["TopManager.step"] != 20:
        break  # the director has closed the retreat
    assert kills(c) == 0, "nobody fights during the retreat"
    assert live(c) == len(c["Manager.GallicSoldiers"]), "the live count follows the raiders on the field"
    left = left or live(c) < live(start)
assert left, "raiders leave by the door at the retreat"
PY

# After the raid's results the raid is over and paid: a small army against a raid that the
# director ends and pays by its own clock; from the results on nobody is killed, the army keeps
# its count, and the raiders left on the field walk out by the door.
for seed in 1 2; do
  {
    i=0
    for b in "0 128 633" "0 512 361.5" "1 -896 905" "2 1152 905"; do
      set -- $b
      echo "set TopManager.buildingtype[$i] $1"
      echo "set TopManager.buildingx[$i] $2"
      echo "set TopManager.buildingy[$i] $3"
      i=$((i + 1))
    done
    echo "set TopManager.nBuildingsRemaining $i"
    echo "set TopManager.step 0"
    echo "set Stats.gold 1000000"
    echo "set Manager.tLegion 4"
    echo "set Manager.tCent 1"
    echo "set Manager.nlegionair 4"
    echo "set Manager.ncenturion 1"
    echo "frames 3000"
    echo "set TopManager.step 5"
    echo "call TopManager.CloseLegatusDefend"
    for i in $(seq 1 120); do echo "frames 60"; echo "dump $WORK/paid$seed-$i.json"; done
  } > "$WORK/paid$seed.txt"
  "$CASTRA" --headless --scene sc1 --seed $seed --data-dir "$WORK/data-paid$seed" --lang en --script "$WORK/paid$seed.txt" 2>/dev/null ||
    fail "the paid raid's script did not run"
  python3 - "$WORK" $seed <<'PY' || fail "after the raid's results, seed $seed"
import json, sys
dumps = [json.load(open("%s/paid%s-%d.json" % (sys.argv[1], sys.argv[2], i)))["classWide"] for i in range(1, 121)]
shown = next((c for c in dumps if c["TopManager.step"] == 25), None)
assert shown is not None, "the results were shown"
last = dumps[-1]
assert last["TopManager.step"] == 25, "the results are still shown"
army = lambda c: tuple(c["Manager." + k] for k in ("tLegion", "tCent", "tCaval", "tTurtle"))
killed = lambda c: tuple(c["Manager.n%sSoldier%dKilled" % (s, n)] for s, n in (("R", 1), ("R", 2), ("R", 3), ("R", 4), ("G", 1), ("G", 2), ("G", 3)))
assert sum(army(shown)) > 0, "some soldiers are left at the results"
assert army(last) == army(shown), "the army went from %s to %s after the results" % (army(shown), army(last))
assert killed(last) == killed(shown), "killed after the results: %s, then %s" % (killed(shown), killed(last))
assert last["BuildingCreator.nBuildingsDestroyed"] == shown["BuildingCreator.nBuildingsDestroyed"], "a building fell after the results"
assert last["Manager.GallicSoldiers"] == [], "raiders still on the field: %d" % len(last["Manager.GallicSoldiers"])
PY
done
echo ok
