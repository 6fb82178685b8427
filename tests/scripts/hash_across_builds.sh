# The same seed and input give the same state hash on two builds: this binary and a reference
# one (CASTRA_REFERENCE; the sanitizer tree sets it to the default build's binary). A three-turn
# autoplay is compared by its printed hash and its dump's; then one float moved by a single bit
# must move the hash.
source "$(dirname "$0")/lib.bash"

REF="${CASTRA_REFERENCE:-}"
if [ -z "$REF" ]; then
  echo "SKIP: no reference build to compare with (this runs in the sanitizer tree against build/default)"
  exit 77
fi
if [ ! -x "$REF" ]; then
  echo "SKIP: the reference build $REF is not there (build the default preset first)"
  exit 77
fi

run() { # binary, name, args...
  local bin=$1 name=$2; shift 2
  "$bin" --headless --data-dir "$WORK/data-$name" --print-hash --dump-state "$WORK/$name.json" "$@" \
    > "$WORK/$name.out" 2> "$WORK/$name.err" || { cat "$WORK/$name.err" >&2; fail "$name: the run failed"; }
  sed -n 's/^hash \([0-9a-f]\{16\}\)$/\1/p' "$WORK/$name.out" | tail -n 1
}

a=$(run "$CASTRA" this --autoplay --turns 3 --seed 5)
b=$(run "$REF" reference --autoplay --turns 3 --seed 5)
[ -n "$a" ] && [ -n "$b" ] || fail "no hash printed"
[ "$a" = "$(json "$WORK/this.json" "d['hash']")" ] || fail "the printed hash is not the dump's"
[ "$(grep -c '^  turn [0-9]*: steps ' "$WORK/this.out")" = 3 ] || fail "the autoplay did not play three turns"
if [ "$a" != "$b" ]; then
  diff <(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); d.pop("log"); print(json.dumps(d, indent=1, sort_keys=True))' "$WORK/this.json") \
       <(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); d.pop("log"); print(json.dumps(d, indent=1, sort_keys=True))' "$WORK/reference.json") | head -20 >&2 || true
  fail "the builds disagree: $a here, $b in $REF"
fi

# One float a single bit apart: the same script otherwise, on both builds.
script() { printf 'frames 30\nset Stats.gold %s\nframes 30\n' "$1" > "$WORK/$2.txt"; }
script 1000 even
script 1000.00006103515625 odd   # the next float above 1000
e1=$(run "$CASTRA" even1 --scene sc1 --script "$WORK/even.txt")
e2=$(run "$REF" even2 --scene sc1 --script "$WORK/even.txt")
o1=$(run "$CASTRA" odd1 --scene sc1 --script "$WORK/odd.txt")
[ "$e1" = "$e2" ] || fail "the builds disagree over a scripted camp: $e1 and $e2"
[ "$e1" != "$o1" ] || fail "one bit of one float did not move the hash"
echo "ok: $a on both builds"
