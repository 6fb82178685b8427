# Shared by the replay tests (sourced after lib.bash): recording a run, replaying it in a fresh
# data folder, and editing a record line by line.

record() { # name, args...
  local name=$1; shift
  "$CASTRA" --headless --data-dir "$WORK/rec-$name" --record "$WORK/$name.rec" --print-hash "$@" > "$WORK/$name.out" 2>/dev/null \
    || fail "$name: the recorded run failed"
}
replay() { # record file, name -> sets code
  set +e
  "$CASTRA" --headless --data-dir "$WORK/play-$2" --replay "$1" --print-hash > "$WORK/$2.play" 2> "$WORK/$2.err"
  code=$?
  set -e
}
same_hash() { # recorded name, replayed name
  [ "$(grep '^hash ' "$WORK/$2.play")" = "$(grep '^hash ' "$WORK/$1.out")" ] || fail "$2: the replay ends on another hash"
}
# edit IN OUT PYTHON: rewrites a record line by line; PYTHON sees the lines as js (parsed), may
# change them, and leaves them in js.
edit() {
  python3 - "$1" "$2" "$3" <<'PY'
import json, sys
js = [json.loads(l) for l in open(sys.argv[1]).read().splitlines()]
frame = {j["f"]: j for j in js if "f" in j}
def actions(kind=None, name=None):
    for j in js:
        for a in j.get("before", []):
            if isinstance(a, dict) and (kind is None or a["act"] == kind) and (name is None or a["object"] == name):
                yield j, a
exec(sys.argv[3])
open(sys.argv[2], "w").write("\n".join(json.dumps(j, separators=(",", ":")) for j in js) + "\n")
PY
}
