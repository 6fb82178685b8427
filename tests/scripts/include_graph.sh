# The include graph between src/ folders: the tree as it is passes, and a copy of it with one
# fault fails naming that fault (a lower folder including a higher one, a room including a window
# backend, a known climb that is gone, a folder the order does not place).
source "$(dirname "$0")/lib.bash"
ROOT="$HERE/../.."
TOOL="$ROOT/tools/include-graph"

"$TOOL" > "$WORK/out.txt" 2> "$WORK/err.txt" || fail "the tree fails its include order: $(cat "$WORK/err.txt")"
grep -q '^  camp  *-> .*platform [0-9]' "$WORK/out.txt" || fail "no graph listed: $(cat "$WORK/out.txt")"
grep -q '^Climbs: ' "$WORK/out.txt" || fail "no climbs counted: $(cat "$WORK/out.txt")"

# One known climb, to take away in a copy (none left: that case has nothing to check).
KNOWN="$(python3 -c "import runpy, sys; k = sorted(runpy.run_path(sys.argv[1])['KNOWN_CLIMBS']); print(*(k[0] if k else ()))" "$TOOL")"

# case_ NAME EXPECTED_RC STDERR_PATTERN MUTATION...: runs the tool on a copy of src/ changed by
# MUTATION; a pattern of - expects nothing on stderr.
case_() {
  local name="$1" rc_want="$2" pattern="$3"; shift 3
  rm -rf "$WORK/src" && cp -r "$ROOT/src" "$WORK/src"
  (cd "$WORK/src" && eval "$*")
  local rc=0
  "$TOOL" --src "$WORK/src" > "$WORK/$name.out" 2> "$WORK/$name.err" || rc=$?
  [ "$rc" = "$rc_want" ] || fail "$name: exit $rc, expected $rc_want: $(cat "$WORK/$name.err")"
  if [ "$pattern" = - ]; then
    [ ! -s "$WORK/$name.err" ] || fail "$name: $(cat "$WORK/$name.err")"
  else
    grep -q -- "$pattern" "$WORK/$name.err" || fail "$name: '$pattern' not said: $(cat "$WORK/$name.err")"
  fi
}

case_ unchanged_copy 0 - 'true'
case_ engine_reaches_up 1 'src/platform/engine.cpp includes camp/grid.h' \
  'echo "#include \"camp/grid.h\"" >> platform/engine.cpp'
case_ state_reaches_up 1 'src/state/classwide.cpp includes economy/stats.h' \
  'echo "#  include \"economy/stats.h\"" >> state/classwide.cpp'
case_ room_takes_a_backend 1 'src/camp/grid.cpp includes platform/sdl/sdl_art.h' \
  'echo "#include \"platform/sdl/sdl_art.h\"" >> camp/grid.cpp'
case_ backend_beside_backend 1 'src/platform/sdl/sdl_art.cpp includes platform/headless/headless_backend.h' \
  'echo "#include \"platform/headless/headless_backend.h\"" >> platform/sdl/sdl_art.cpp'
case_ folder_with_no_place 1 'src/services2 has no place' \
  'mkdir services2 && echo "#include \"platform/behaviour.h\"" > services2/x.h'
if [ -n "$KNOWN" ]; then
  set -- $KNOWN
  case_ known_climb_gone 1 "src/$1 no longer includes $2" \
    "grep -v '#include \"$2\"' '$1' > x.tmp && mv x.tmp '$1'"
fi

# The commented-out and the system includes are no includes of ours.
case_ system_include_ignored 0 - 'echo "#include <camp/grid.h>" >> platform/engine.cpp'
case_ commented_include_ignored 0 - 'echo "// #include \"camp/grid.h\"" >> platform/engine.cpp'

rc=0; "$TOOL" --src "$WORK/nowhere" 2> /dev/null || rc=$?
[ "$rc" = 2 ] || fail "a missing folder: exit $rc, expected 2"
