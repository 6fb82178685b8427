# Artillery in a raid, end to end: a camp rebuilt with an onager, a ballista and two tents in
# their line of fire; during the raid the stone and the bolt strike the tents, which burn,
# fall into ruins that keep their footprints, and are counted; at the results step the fires
# and ruins are cleared.
source "$(dirname "$0")/lib.bash"

{
  # The camp the director left: kind, x, y of each entry.
  i=0
  for b in "3 -640 90" "4 -256 -181.5" "0 128 633" "0 512 361.5" "1 -896 905" "2 1152 905"; do
    set -- $b
    echo "set TopManager.buildingtype[$i] $1"
    echo "set TopManager.buildingx[$i] $2"
    echo "set TopManager.buildingy[$i] $3"
    i=$((i + 1))
  done
  echo "set TopManager.nBuildingsRemaining $i"
  echo "frames 10"
  echo "dump $WORK/camp.json"
  # A tap on an engine outside a battle shoots nothing.
  echo "call Onager.Shoot"
  echo "frames 60"
  echo "dump $WORK/peace.json"
  # The raid, with the director's clock far off so that it does not end it.
  echo "set TopManager.step 10"
  echo "set TopManager.time 1000000"
  echo "tap 264 620"
  echo "frames 3"
  echo "dump $WORK/tapped.json"
  echo "frames 30"
  echo "dump $WORK/flying.json"
  echo "frames 10"
  for n in $(seq 5); do echo "call Onager.Shoot"; echo "call Ballista.Shoot"; echo "frames 32"; done
  echo "frames 60"
  echo "dump $WORK/burning.json"
  for n in $(seq 16); do echo "call Onager.Shoot"; echo "call Ballista.Shoot"; echo "frames 32"; done
  echo "frames 90"
  echo "dump $WORK/ruins.json"
  echo "set TopManager.step 25"
  echo "frames 2"
  echo "dump $WORK/cleared.json"
} > "$WORK/s.txt"

"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data" --script "$WORK/s.txt" 2>"$WORK/err.txt" ||
  { cat "$WORK/err.txt" >&2; fail "the script did not run"; }

cw() { json "$1" "d['classWide']['$2']"; }
named() { json "$1" "sum(1 for o in d['objects'] if o['name'] == '$2')"; }
fires() { json "$1" "sum(1 for o in d['objects'] if o['name'] in ('FireSmall', 'FireBig'))"; }
states() { json "$1" "d['classWide']['BuildingCreator.buildingstate'][:6]"; }

[ "$(cw "$WORK/camp.json" BuildingCreator.nBuildings)" = 6 ] || fail "the camp was not rebuilt"
[ "$(cw "$WORK/camp.json" BuildingCreator.nBuildingsLegion)" = 2 ] || fail "two tents house legionaries"
[ "$(named "$WORK/peace.json" Stone)" = 0 ] || fail "a stone flew outside a battle"

# The tap on the onager: its shooting clip, then its stone.
[ "$(json "$WORK/tapped.json" "[o['name'] for o in d['objects'] if o['name'] == 'Stone']")" = "[]" ] || fail "the stone left before the clip ended"
[ "$(json "$WORK/flying.json" "[(o['x'] > -440, o['y'] > 290, o['z']) for o in d['objects'] if o['name'] == 'Stone']")" = "[(True, True, -1.25)]" ] ||
  fail "the tap threw no stone to the north-east of the onager"

# Five stones and five bolts (and the tapped stone): the tents burn.
[ "$(fires "$WORK/burning.json")" -ge 3 ] || fail "fires: $(fires "$WORK/burning.json")"
[ "$(states "$WORK/burning.json")" = "[1, 1, 1, 1, 1, 1]" ] || fail "fell too early: $(states "$WORK/burning.json")"
[ "$(json "$WORK/burning.json" "all(o['z'] == -3.5 for o in d['objects'] if o['name'] in ('FireSmall', 'FireBig'))")" = True ] || fail "fire depth"

# Twenty stones, ten bolts: both tents are ruins, with their footprints.
[ "$(states "$WORK/ruins.json")" = "[1, 1, -1, -1, 1, 1]" ] || fail "states: $(states "$WORK/ruins.json")"
[ "$(named "$WORK/ruins.json" RomanTentRuin)" = 2 ] || fail "two ruins"
[ "$(named "$WORK/ruins.json" RomanTent)" = 0 ] || fail "a tent still stands"
[ "$(json "$WORK/ruins.json" "sorted(o['parent'] for o in d['objects'] if o['name'] == 'Grass3x')")" = "['Ballista', 'Onager', 'RomanTentRuin', 'RomanTentRuin']" ] || fail "footprints"
[ "$(fires "$WORK/ruins.json")" = 0 ] || fail "a ruin's fires are put out"
[ "$(cw "$WORK/ruins.json" BuildingCreator.nBuildingsDestroyed)" = 2 ] || fail "destroyed count"
[ "$(cw "$WORK/ruins.json" BuildingCreator.nBuildingsRhouse1Destroyed)" = 2 ] || fail "tents destroyed"
[ "$(cw "$WORK/ruins.json" BuildingCreator.nBuildingsLegion)" = 0 ] || fail "housing of the burnt tents"
[ "$(json "$WORK/ruins.json" "sum(1 for r in d['classWide']['BuildingCreator.buildingsDestroyed'] if r == 'RomanTentRuin')")" = 2 ] || fail "the ruin list"
[ "$(cw "$WORK/ruins.json" BuildingCreator.nOnager)" = 1 ] || fail "the onager"

# The results step clears the ruins; the standing buildings stay.
[ "$(states "$WORK/cleared.json")" = "[1, 1, -10, -10, 1, 1]" ] || fail "cleared states: $(states "$WORK/cleared.json")"
[ "$(named "$WORK/cleared.json" RomanTentRuin)" = 0 ] || fail "ruins stayed"
[ "$(named "$WORK/cleared.json" Grass3x)" = 2 ] || fail "the ruins' footprints stayed"
[ "$(named "$WORK/cleared.json" RomanHouse)" = 1 ] && [ "$(named "$WORK/cleared.json" RomanStable)" = 1 ] || fail "a standing building went"
echo ok
