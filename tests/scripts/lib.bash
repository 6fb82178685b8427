# Shared by the end-to-end scripts: $CASTRA is the binary, $WORK a fresh folder.
set -euo pipefail
CASTRA="$1"
HERE="$2"
WORK="$(mktemp -d)"
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# json FILE EXPR: evaluates a Python expression over the dump as d.
json() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($2)" "$1"; }
