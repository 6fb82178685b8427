# The command line's manners: --help names the program and says where saves go; a headless run
# with nothing to do says so; a bad --window is refused; a game in a window keeps its log in the
# data folder and the terminal quiet, unless --verbose; so does a headless run.
source "$(dirname "$0")/lib.bash"

help="$("$CASTRA" --help)"
echo "$help" | grep -q "^Usage: castra " || fail "--help does not name the program castra"
echo "$help" | grep -q "Saved games go to .*--data-dir" || fail "--help does not say where saves go"

out="$("$CASTRA" --headless --data-dir "$WORK/h" 2>/dev/null)"
echo "$out" | grep -q "headless with nothing to do" || fail "a headless run with nothing to do says nothing: $out"

code=0
"$CASTRA" --headless --window 12x12 >/dev/null 2>"$WORK/err.txt" || code=$?
[ "$code" = 2 ] || fail "--window 12x12 exited $code"
grep -q "WIDTHxHEIGHT" "$WORK/err.txt" || fail "--window 12x12 did not say why"

# A window on SDL's dummy display: the log goes to castra.log, not to the terminal.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$CASTRA" --scene sc1 --data-dir "$WORK/w" --frames 5 \
  >"$WORK/out.txt" 2>"$WORK/err.txt" || fail "the windowed run failed: $(cat "$WORK/err.txt")"
grep -q "Scene loaded: sc1" "$WORK/w/castra.log" || fail "the window's log is not in the data folder"
[ ! -s "$WORK/err.txt" ] || fail "the window's terminal got: $(head -3 "$WORK/err.txt")"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$CASTRA" --scene sc1 --data-dir "$WORK/v" --frames 5 --verbose \
  >/dev/null 2>"$WORK/err.txt" || fail "the verbose windowed run failed"
grep -q "Scene loaded: sc1" "$WORK/err.txt" || fail "--verbose does not show the log"
grep -q "Scene loaded: sc1" "$WORK/v/castra.log" || fail "--verbose does not keep the log in the data folder"

# Headless: the log is in the data folder's castra.log and in the dump, on the terminal only
# with --verbose.
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/hq" --frames 5 --dump-state "$WORK/hq.json" \
  >/dev/null 2>"$WORK/err.txt" || fail "the headless run failed: $(cat "$WORK/err.txt")"
[ ! -s "$WORK/err.txt" ] || fail "the headless terminal got: $(head -3 "$WORK/err.txt")"
grep -q "Scene loaded: sc1" "$WORK/hq/castra.log" || fail "the headless log is not in the data folder"
[ "$(json "$WORK/hq.json" "'Scene loaded: sc1' in d['log']")" = True ] || fail "the dump's log lacks the scene"
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/hv" --frames 5 --verbose >/dev/null 2>"$WORK/err.txt" \
  || fail "the verbose headless run failed"
grep -q "Scene loaded: sc1" "$WORK/err.txt" || fail "--verbose does not show the headless log"
echo ok
