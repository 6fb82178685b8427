# The game installs like a desktop program: cmake --install lays out the binary, its content,
# the desktop file, icon and metainfo; the installed binary reads its content from beside itself
# and saves in the user's data folder; cpack makes a Debian package that unpacks into a temporary
# root and runs there headless.
source "$(dirname "$0")/lib.bash"
BUILD="$(cd "$(dirname "$CASTRA")" && pwd)"

cmake --install "$BUILD" --prefix "$WORK/prefix" > "$WORK/install.log" || fail "cmake --install failed"
for f in bin/castra share/castra/content/scenes/intro.xml share/applications/castra.desktop \
         share/icons/hicolor/scalable/apps/castra.svg share/metainfo/io.github.castra.Castra.metainfo.xml; do
  [ -e "$WORK/prefix/$f" ] || fail "not installed: $f"
done

# No --data-dir: the save goes to the user's data folder.
mkdir -p "$WORK/home"
# (The folder is made by the first save: the pause writes it.)
mkdir -p "$WORK/home"
printf 'frames 5\npause\nresume\n' > "$WORK/save.script"
env -u XDG_DATA_HOME HOME="$WORK/home" "$WORK/prefix/bin/castra" --headless --scene sc1 --script "$WORK/save.script" \
  --dump-state "$WORK/installed.json" > /dev/null 2> "$WORK/installed.err" || { cat "$WORK/installed.err" >&2; fail "the installed game did not run"; }
[ "$(json "$WORK/installed.json" "d['scene']")" = sc1 ] || fail "the installed game is not in the camp"
[ -f "$WORK/home/.local/share/castra/LegatusSave.txt" ] || fail "no save in the user's data folder"

# It reads the installed content, not the source tree's: without its camp scene it cannot start there.
rm "$WORK/prefix/share/castra/content/scenes/sc1.xml"
set +e
env HOME="$WORK/home" "$WORK/prefix/bin/castra" --headless --scene sc1 --frames 1 > /dev/null 2> "$WORK/missing.err"; code=$?
set -e
[ "$code" = 2 ] || fail "the installed game found a camp scene it does not have (exit $code)"

# The Debian package, unpacked into a temporary root and run from there for one frame.
(cd "$BUILD" && cpack -G DEB -B "$WORK/pkg" > "$WORK/cpack.log" 2>&1) || { tail -20 "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$WORK"/pkg/castra_*.deb)
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -c "$deb" > "$WORK/contents.txt"
grep -q './usr/share/applications/castra.desktop' "$WORK/contents.txt" || fail "no desktop file in the package"
dpkg-deb -x "$deb" "$WORK/root"
env -u XDG_DATA_HOME HOME="$WORK/home2" "$WORK/root/usr/bin/castra" --headless --frames 1 --dump-state "$WORK/deb.json" \
  > /dev/null 2> "$WORK/deb.err" || { cat "$WORK/deb.err" >&2; fail "the packaged game did not run"; }
[ "$(json "$WORK/deb.json" "d['scene'] + ' ' + str(d['frame'])")" = "intro 1" ] || fail "the packaged game did not play its first frame"
echo ok
