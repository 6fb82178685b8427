# The battle in the village, end to end on the headless binary: nobody comes in before the
# attack or after it, the Gauls step out of the houses that still have people (civilians never
# join the soldiers' list), a house with nobody left sends nobody, and the army marches in.
source "$(dirname "$0")/lib.bash"

run() { "$CASTRA" --headless --scene sc2 --data-dir "$WORK/data-$1" --lang en --script "$WORK/$1.txt" 2>/dev/null || fail "the $1 script did not run"; }

# The director lays the village out at step 100; its clock is put far ahead so that it ends no
# attack meanwhile.
{
  echo "set TopManager.step 100"
  echo "frames 5"
  echo "set TopManager.time 100000"
  echo "set Manager.tLegion 10"
  echo "set Manager.nlegionair 10"
  for step in 120 149 151 200; do
    echo "set TopManager.step $step"
    echo "frames 400"
    echo "dump $WORK/quiet$step.json"
  done
  echo "set TopManager.step 150"
  for i in $(seq 1 10); do echo "frames 100"; echo "dump $WORK/attack$i.json"; done
} > "$WORK/steps.txt"
run steps
python3 - "$WORK" <<'PY' || fail "village entries"
import json, sys
def load(n):
    return json.load(open(sys.argv[1] + "/" + n + ".json"))
for step in (120, 149, 151, 200):
    d = load("quiet%d" % step)
    assert d["classWide"]["TopManager.step"] == step, "the step stayed %d" % step
    figures = [o["name"] for o in d["objects"] if "figure" in o]
    assert not figures, "nobody enters the village at step %d: %s" % (step, figures)
    assert d["classWide"]["Manager.nlegionair"] == 10, "the army waits at step %d" % step
    assert d["classWide"]["BuildingCreator.buildingspop"][:15] == [5] * 5 + [4] * 5 + [3] * 5, "the houses keep their people"
civilians = soldiers = 0
for i in range(1, 11):
    d = load("attack%d" % i)
    c = d["classWide"]
    assert c["TopManager.step"] == 150, "the attack goes on"
    for n in c["Manager.GallicSoldiers"]:
        assert n is not None and n.startswith(("GSoldier", "GCavalry")), "only soldiers in the Gallic list: %s" % n
    civilians = max(civilians, sum(1 for o in d["objects"] if o.get("figure", {}).get("type", 0) >= 14))
    soldiers = max(soldiers, len(c["Manager.GallicSoldiers"]))
last = load("attack10")["classWide"]
assert civilians > 0 and soldiers > 0, "Gauls come out of the houses (%d civilians, %d soldiers)" % (civilians, soldiers)
assert last["Manager.nlegionair"] == 0, "the army has marched in"
assert sum(last["BuildingCreator.buildingspop"][:15]) < 60, "soldiers leaving lower the people of their house"
PY

# Houses with nobody left send nobody, not even civilians.
{
  echo "set TopManager.step 100"
  echo "frames 5"
  echo "set TopManager.time 100000"
  for i in $(seq 0 14); do echo "set BuildingCreator.buildingspop[$i] 0"; done
  echo "set TopManager.step 150"
  echo "frames 1500"
  echo "dump $WORK/empty.json"
} > "$WORK/empty.txt"
run empty
[ "$(json "$WORK/empty.json" "len([o for o in d['objects'] if 'figure' in o])")" = 0 ] || fail "an empty house sent somebody out"

# After the results the battle is over: the soldiers still on the field stay in the army
# (none is killed or walks into the sea meanwhile) and march into the camp with it.
{
  echo "set TopManager.step 100"
  echo "set Manager.tLegion 40"
  echo "set Manager.tCent 10"
  echo "set Manager.nlegionair 40"
  echo "set Manager.ncenturion 10"
  echo "frames 5"
  echo "call TopManager.CloseLegatusAttack1"
  for i in $(seq 1 100); do echo "frames 120"; echo "dump $WORK/battle$i.json"; done
  echo "frames 3600"
  echo "dump $WORK/results.json"
  echo "call TopManager.CloseResult"
  echo "frames 30"
  echo "dump $WORK/home.json"
} > "$WORK/results.txt"
run results
python3 - "$WORK" <<'PY' || fail "after the village's results"
import json, sys
def load(n):
    return json.load(open(sys.argv[1] + "/" + n + ".json"))["classWide"]
shown = next((c for c in (load("battle%d" % i) for i in range(1, 101)) if c["TopManager.step"] == 165), None)
assert shown is not None, "the results were shown"
later = load("results")
assert later["TopManager.step"] == 165, "the results are still shown"
army = lambda c: (c["Manager.tLegion"], c["Manager.tCent"])
assert len(shown["Manager.RomanSoldiers"]) > 0, "some soldiers are still on the field at the results"
assert army(later) == army(shown), "the army went from %s to %s after the results" % (army(shown), army(later))
assert len(later["Manager.RomanSoldiers"]) == len(shown["Manager.RomanSoldiers"]), "soldiers left the field"
home = load("home")
assert home["TopManager.step"] < 100, "back in the camp"
assert army(home) == army(shown), "the army at home is %s, not %s" % (army(home), army(shown))
marching = home["Manager.nlegionair"] + home["Manager.ncenturion"] + len(home["Manager.RomanSoldiers"])
assert marching == sum(army(shown)), "%d soldiers march into the camp, not %d" % (marching, sum(army(shown)))
PY
echo ok
