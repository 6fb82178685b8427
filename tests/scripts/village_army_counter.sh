# The village shows the army: for each kind, the soldiers still on the field or waiting to march
# in, counted as they march in and as they fall.
source "$(dirname "$0")/lib.bash"

# counters FILE: the four labels; field FILE: the figures of each kind on the field plus those
# still waiting, as the class-wide state has them.
counters() { json "$1" "[[o['text'] for o in d['objects'] if o['name'] == n][0] for n in ('LblVillageLegion', 'LblVillageCent', 'LblVillageCaval', 'LblVillageTurtle')]"; }
field() { json "$1" "[str(sum(1 for o in d['objects'] if o.get('figure', {}).get('type') == k and o['active']) + d['classWide']['Manager.' + w]) for k, w in ((1, 'nlegionair'), (2, 'ncenturion'), (3, 'ncavalry'), (4, 'nturtle'))]"; }
cat > "$WORK/v.txt" <<SCRIPT
set TopManager.step 100
set Manager.tLegion 7
set Manager.tCent 3
set Manager.tCaval 2
set Manager.tTurtle 1
frames 12
dump $WORK/v0.json
call TopManager.CloseLegatusAttack1
frames 30
dump $WORK/v1.json
seconds 6
dump $WORK/v2.json
SCRIPT
"$CASTRA" --headless --scene sc2 --data-dir "$WORK/data" --script "$WORK/v.txt" 2>/dev/null || fail "did not run"
[ "$(json "$WORK/v0.json" "d['classWide']['TopManager.step']")" = 140 ] || fail "not at the advice before the attack"
[ "$(counters "$WORK/v0.json")" = "['7', '3', '2', '1']" ] || fail "before the attack: $(counters "$WORK/v0.json")"
# Marching in: some on the field, some still waiting.
[ "$(json "$WORK/v1.json" "0 < d['classWide']['Manager.nlegionair'] < 7")" = True ] || fail "the march is not half way"
[ "$(counters "$WORK/v1.json")" = "$(field "$WORK/v1.json")" ] || fail "marching in: $(counters "$WORK/v1.json") for $(field "$WORK/v1.json")"
[ "$(counters "$WORK/v2.json")" = "$(field "$WORK/v2.json")" ] || fail "in the battle: $(counters "$WORK/v2.json") for $(field "$WORK/v2.json")"
echo ok
