# Killed at any moment of a start or of a scene change, the game never loses the camp: after
# each SIGTERM or SIGKILL a new start reads a save holding the buildings, army and purse of the
# last whole save before it. ctest plays a few kills of each kind; by hand, for the full count:
#   KILLS=200 bash tests/scripts/kill_start.sh build/default/castra tests/scripts
source "$(dirname "$0")/lib.bash"
kills="${KILLS:-6}"
data="$WORK/data"
mkdir -p "$data"
# A camp no fresh start has: two buildings, an army, a purse.
printf '###Buildings###\n1024,-362,0\n###Buildings###\n768,0,3\n###LEGION###\n20\n###CENT###\n5\n###CAVAL###\n0\n###TURTLE###\n1\n###STATS###\n12345,20,2\n###EOF1###\n###EOF2###\n' \
  > "$data/LegatusSave.txt"

# The games run a frame every 10 ms of real time, so that the first second holds the loads.
slow() { for _ in $(seq 1 "$1"); do printf 'frames 1\nwait 0.01\n'; done; }
{ slow 150; } > "$WORK/start.script"
{ printf 'frames 45\ncall TopManager.Scene2\n'; slow 150; } > "$WORK/change.script"
printf 'frames 80\npause\nresume\n' > "$WORK/check.script"

# What a save holds: its buildings, army and purse, or "torn" when it is not whole.
held() {
  python3 - "$1" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
if "###EOF1###" not in lines: print("torn"); sys.exit()
b, army, stats = [], {}, None
for i in range(0, len(lines) - 1, 2):
    m, v = lines[i], lines[i + 1]
    if m == "###EOF1###": break
    if m == "###Buildings###": b.append(v)
    elif m in ("###LEGION###", "###CENT###", "###CAVAL###", "###TURTLE###"): army[m] = v
    elif m == "###STATS###": stats = v.split(",")[0]
print(sorted(b), sorted(army.items()), stats)
PY
}

expected="$(held "$data/LegatusSave.txt")"
n=0
for sig in TERM KILL; do
  for phase in start change; do
    for i in $(seq 1 $(( (kills + 1) / 2 ))); do
      delay_ms=$(( RANDOM % 1000 ))
      "$CASTRA" --headless --data-dir "$data" --script "$WORK/$phase.script" >/dev/null 2>&1 &
      pid=$!
      sleep "$(printf '0.%03d' "$delay_ms")"
      kill -s "$sig" "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      got="$(held "$data/LegatusSave.txt")"
      [ "$got" = "$expected" ] || fail "SIG$sig ${delay_ms} ms into a $phase: the save holds $got, not $expected"
      # The new start reads it, rebuilds the camp and saves again: the next last whole save.
      "$CASTRA" --headless --data-dir "$data" --script "$WORK/check.script" --dump-state "$WORK/dump.json" >/dev/null 2>&1 \
        || fail "the start after SIG$sig failed"
      read -r nb gold legion < <(json "$WORK/dump.json" \
        "d['classWide']['BuildingCreator.nBuildings'], int(d['classWide']['Stats.gold']), d['classWide']['Manager.tLegion']")
      [ "$nb $gold $legion" = "2 12345 20" ] || fail "after SIG$sig ${delay_ms} ms into a $phase the new start holds $nb buildings, $gold gold, $legion legionaries"
      got="$(held "$data/LegatusSave.txt")"
      [ "$got" = "$expected" ] || fail "the new start after SIG$sig saved $got"
      n=$((n + 1))
    done
  done
done
echo "ok: $n kills, every save whole and holding the camp"
