# The autoplayer plays three whole turns from the intro through the advisor's dialogs: each turn
# goes from the raid through the village back home, and the summary says so turn by turn.
source "$(dirname "$0")/lib.bash"

"$CASTRA" --headless --autoplay --turns 3 --data-dir "$WORK/data" --dump-state "$WORK/end.json" > "$WORK/out.txt" 2>"$WORK/err.txt" ||
  { cat "$WORK/err.txt" >&2; fail "the autoplay run failed"; }
grep -q '^Autoplay summary$' "$WORK/out.txt" || { cat "$WORK/out.txt" >&2; fail "no summary, or the run was cut short"; }
grep -q '^  outcome: [0-3] of 3 turns completed, ' "$WORK/out.txt" || { cat "$WORK/out.txt" >&2; fail "no outcome of three turns"; }
[ "$(grep -c '^  turn [0-9]*: steps ' "$WORK/out.txt")" = 3 ] || fail "one line per turn expected"
# The outcome counts what the turn lines say: the turns completed, the wars lost and where.
python3 - "$WORK/out.txt" <<'PY' || fail "the outcome does not count the turns"
import re, sys
text = open(sys.argv[1]).read()
turns = re.findall(r'^  turn (\d+): steps .*$', text, re.M)
lost = [t for t, line in zip(turns, re.findall(r'^  turn \d+: steps .*$', text, re.M)) if 'the war was lost' in line]
m = re.search(r'^  outcome: (\d+) of 3 turns completed, (\d+) wars? lost(?: \(in turns? ([\d, ]+)\))?;', text, re.M)
assert m, text
assert int(m.group(1)) == 3 - len(lost), (m.group(0), lost)
assert int(m.group(2)) == len(lost), (m.group(0), lost)
assert (m.group(3) or '').split(', ') == (lost or ['']), (m.group(0), lost)
PY
# A stage line as each stage starts, in order, for each turn that went round.
grep -q '^ *[0-9]*:[0-9][0-9]  turn 1: building$' "$WORK/out.txt" || fail "no building stage line"
[ "$(grep -c ': raid$' "$WORK/out.txt")" -ge 1 ] || fail "no raid stage line"
# Each turn: the raid announced and fought, its results, the attack, the village, its results,
# home and its advice closed (or the next raid announced there); or a lost war and a new game.
python3 - "$WORK/out.txt" <<'PY' || fail "a turn did not go round"
import re, sys
turns = [l for l in open(sys.argv[1]) if re.match(r'  turn \d+: steps ', l)]
for n, line in enumerate(turns):
    steps = [int(s) for s in re.search(r'steps ([-0-9>]+);', line).group(1).split('>')]
    if 'the war was lost' in line:
        assert -999 in steps, line
        continue
    first = lambda s: steps.index(s)
    last = lambda s: len(steps) - 1 - steps[::-1].index(s)
    # Short of gold, the advice to attack follows the closed results within the same frame, so
    # step 30 may pass between two looks.
    through30 = [(25, 30), (30, 99)] if 30 in steps else [(25, 99)]
    for a, b in [(5, 10), (10, 25)] + through30 + [(99, 100), (100, 140), (140, 150), (150, 165), (165, -20)]:
        assert first(a) < last(b), (a, b, line)
    # Home: the advice read (step 0), or, short of gold, the next raid announced at once.
    assert steps[-1] in (0, 5), line
    assert re.search(r'next turn %d$' % (int(re.match(r'  turn (\d+)', line).group(1)) % 12 + 1), line.strip()), line
PY
[ "$(json "$WORK/end.json" "d['scene']")" = sc1 ] || fail "not back in the camp"
# The state the run ends in is the one the outcome names: turn 4, or after a lost war the new
# game's turn; the camp waiting for its raid (or, after a lost war, its first advice shown).
outcome="$(sed -n 's/^  outcome: .* now turn \([0-9]*\) at step \(-*[0-9]*\)$/\1 \2/p' "$WORK/out.txt")"
[ "$(json "$WORK/end.json" "'%d %d' % (d['classWide']['Map.sceneIndex'], d['classWide']['TopManager.step'])")" = "$outcome" ] ||
  fail "the dump's turn and step are not the outcome's ($outcome)"
if grep -q 'the war was lost' "$WORK/out.txt"; then
  [ "$(json "$WORK/end.json" "d['classWide']['TopManager.step'] in (-10, -9, -8, -7, 0, 5)")" = True ] || fail "the new game's step"
else
  [ "$outcome" = "4 0" ] || [ "$outcome" = "4 5" ] || fail "three turns end in turn 4 waiting for the raid, not $outcome"
fi
[ "$(json "$WORK/end.json" "d['classWide']['Stats.gold'] >= 0 and d['classWide']['Stats.crystals'] >= 0")" = True ] || fail "the purse"
echo ok
