# A bad script stops the run with exit 2 and names its line.
source "$(dirname "$0")/lib.bash"

check() { # expected-line text-of-script
  local want="$1"; shift
  printf '%b' "$1" > "$WORK/bad.txt"
  set +e
  "$CASTRA" --headless --data-dir "$WORK/data" --script "$WORK/bad.txt" 2> "$WORK/err.txt" >/dev/null
  local code=$?
  set -e
  [ "$code" = 2 ] || fail "exit $code for: $1"
  grep -q "bad.txt:$want:" "$WORK/err.txt" || fail "no line $want in: $(cat "$WORK/err.txt")"
}

check 2 "frames 1\njump 3\n"                   # unknown command
check 3 "# comment\n\nframes\n"                # missing argument
check 1 "frames ten\n"                          # not a number
check 2 "frames 1\nset Nobody.field 3\n"        # unknown field
check 1 "set Stats.gold lots\n"                 # bad value
check 1 "set BuildingCreator.buildingx[100] 1\n" # outside the array
check 1 "set TopManager.step[2] 1\n"             # not an array
check 3 "frames 1\nframes 2\ncall NoSuchBehaviour.Handler\n" # nothing answers the call
check 1 "tap 10\n"
check 1 "drag 1 2 3 4 0\n"

set +e
"$CASTRA" --headless --script "$WORK/does-not-exist.txt" 2>/dev/null; code=$?
"$CASTRA" --headless --frames -3 2>/dev/null; code2=$?
"$CASTRA" --headless --lang de 2>/dev/null; code3=$?
set -e
[ "$code" = 2 ] || fail "a missing script must exit 2"
[ "$code2" = 2 ] || fail "bad --frames must exit 2"
[ "$code3" = 2 ] || fail "bad --lang must exit 2"
echo ok
