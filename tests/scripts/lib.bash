# Shared by the end-to-end scripts: $CASTRA is the binary, $WORK a fresh folder.
set -euo pipefail
CASTRA="$1"
HERE="$2"
WORK="$(mktemp -d)"
[ -n "${KEEP_WORK:-}" ] || trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# json FILE EXPR: evaluates a Python expression over the dump as d.
json() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($2)" "$1"; }
# paused_script FILE FRAMES: writes a script that buys a tent with taps, drags from the middle
# of the screen, pauses and resumes between frames (the pause writes the save), taps the tick,
# then runs FRAMES more.
paused_script() {
  cat > "$1" <<SCRIPT
frames 40
tap 1208 645
tap 320 590
frames 5
drag 640 360 500 300 12
pause
resume
tap 80 248
frames $2
SCRIPT
}
