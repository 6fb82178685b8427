# The player's own folder and the command line's limits: what is refused, where the game
# writes, and what it leaves alone.
source "$(dirname "$0")/lib.bash"

home="$WORK/home"
mkdir -p "$home"
player="$home/.local/share/castra"
run() { HOME="$home" XDG_DATA_HOME= "$CASTRA" "$@"; }

# A run that saves nothing makes no folder of the player's (a folder named with --data-dir
# holds that run's castra.log, and only that one is made).
run --headless --frames 5 --data-dir "$WORK/named" >/dev/null 2>&1
[ -f "$WORK/named/castra.log" ] || fail "the named folder has no log"
[ ! -e "$player" ] || fail "a run with --data-dir made the player's folder"
run --headless --frames 5 >/dev/null 2>&1
[ ! -e "$player" ] || fail "a run that never saved made the player's folder"

# An empty XDG_DATA_HOME is unset: the save goes to ~/.local/share/castra, never to /castra.
cat > "$WORK/pause.script" <<SCRIPT
frames 80
pause
resume
frames 2
SCRIPT
run --headless --script "$WORK/pause.script" >/dev/null 2>&1
[ -f "$player/LegatusSave.txt" ] || fail "an empty XDG_DATA_HOME did not save in ~/.local/share/castra"

# A replay never touches the player's save: it plays in a folder of its own.
cp "$player/LegatusSave.txt" "$WORK/before.txt"
echo garbage > "$WORK/marker"
run --headless --record "$WORK/r.jsonl" --script "$WORK/pause.script" --data-dir "$WORK/rec" >/dev/null 2>&1
printf '###STATS###\n4242,1,1\n###EOF1###\n###EOF2###\n' > "$player/LegatusSave.txt"
run --replay "$WORK/r.jsonl" >/dev/null 2>&1 || fail "the replay failed"
[ "$(cat "$player/LegatusSave.txt")" = "$(printf '###STATS###\n4242,1,1\n###EOF1###\n###EOF2###')" ] \
  || fail "the replay rewrote the player's save: $(head -c 200 "$player/LegatusSave.txt")"

# The log never follows a link left at its name (the window's log goes to castra.log).
mkdir -p "$WORK/linked"
ln -s "$WORK/marker" "$WORK/linked/castra.log"
run --headless --verbose --frames 5 --data-dir "$WORK/linked" >/dev/null 2>&1 || true
[ "$(cat "$WORK/marker")" = garbage ] || fail "the log was written through a link"

# Under a file-size limit a save fails with a word in the log and the game goes on (no SIGXFSZ).
# (The log goes through a pipe, which the limit does not bound.)
code=0
(ulimit -f 0; run --headless --verbose --script "$WORK/pause.script" --data-dir "$WORK/limited" 2>&1) | cat >"$WORK/limited.log" \
  || code=$?
[ "$code" = 0 ] || fail "under a file-size limit the game ended with $code"
grep -q "^Game not saved: writing .*File too large" "$WORK/limited.log" \
  || fail "no failed save in the log: $(grep -i save "$WORK/limited.log" | head -n 3)"

# Bounds on the command line and on the files it names: exit 2 with a reason.
mkdir -p "$WORK/a-folder"
for args in "--headless --script $WORK/a-folder" "--headless --script /dev/zero" "--replay /dev/zero" \
            "--replay $WORK/a-folder" "--headless --autoplay --runs 4000000000 --report $WORK/rep" \
            "--headless --autoplay --runs 2 --workers 100000 --report $WORK/rep"; do
  code=0
  # shellcheck disable=SC2086
  timeout 20 "$CASTRA" $args >/dev/null 2>"$WORK/err" || code=$?
  [ "$code" = 2 ] || fail "castra $args: exit $code, not 2"
  grep -q "^castra: " "$WORK/err" || fail "castra $args: no reason given"
done
echo ok
