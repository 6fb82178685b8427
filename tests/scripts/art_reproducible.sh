# The pictures in content/art are the drawing tools' output, committed: drawing them again into a
# fresh folder gives the same files byte for byte (a change to tools/art/ comes with its pictures),
# and the tools leave nothing behind in the source tree.
source "$(dirname "$0")/lib.bash"
ROOT="$HERE/../.."

# Without PYTHONDONTWRITEBYTECODE from the caller: the tools themselves keep tools/ clean.
env -u PYTHONDONTWRITEBYTECODE python3 "$ROOT/tools/make-art.py" --out "$WORK/art" > "$WORK/out.txt" || fail "make-art failed: $(cat "$WORK/out.txt")"
grep -q '^make-art: [0-9]* pictures' "$WORK/out.txt" || fail "no summary: $(cat "$WORK/out.txt")"
diff -r -q -x preview.png "$ROOT/content/art" "$WORK/art" > "$WORK/diff.txt" \
  || fail "content/art is not what tools/make-art.py draws (run python3 tools/make-art.py):
$(head -20 "$WORK/diff.txt")"
[ -z "$(find "$ROOT/tools" -name __pycache__)" ] || fail "the art tools left __pycache__ in tools/"
