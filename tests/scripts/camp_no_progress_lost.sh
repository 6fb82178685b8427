# No progress is lost however the player leaves: every way of leaving (the options tab's
# "Leave the game", SIGTERM to the headless game and to the windowed one, going to the
# background and then being killed outright) with every thing that may be under way (a building
# bought and still on the pad, a standing building being moved, a construction running,
# soldiers just hired). Each row runs the game in a new process, leaves it, then a second
# process loads the save: its gold, jewels, standing buildings and army must be what the
# first one had (the pad's price refunded, the moved building where it stood).
source "$(dirname "$0")/lib.bash"

# What each situation does after an onager has been placed at the start point.
situation() {
  case "$1" in
  pad) printf 'call BuildingCreator.OnBuild0\nframes 3\n' ;;
  moving) printf 'call BuildingSelector.ReSelect\ncall BuildingCreator.ActivateMovingPad\ncall BuildingCreator.MoveNE\ncall BuildingCreator.MoveNE\nframes 3\n' ;;
  construction) printf 'call BuildingCreator.OnBuild0\n%s\nframes 3\ncall BuildingCreator.OK\nframes 2\n' "$(printf 'call BuildingCreator.MoveSW\n%.0s' 1 2 3 4)" ;;
  hired) situation construction
    printf 'call ConstructionSelector.Finish\nframes 70\ncall Manager.addLegionair\ncall Manager.addLegionair\nframes 2\n' ;;
  esac
}

# How each way leaves, once the state is dumped to mark.json.
leaving() {
  case "$1" in
  exit) printf 'call Settings.ExitGame\nframes 5\n' ;;
  pause) printf 'wait 60\n' ;;             # after the pause, killed with SIGKILL
  *) printf 'wait 60\n' ;;                 # then SIGTERM
  esac
}

state() { # gold, jewels, standing buildings, army of a dump
  json "$1" "(d['classWide']['Stats.gold'], d['classWide']['Stats.crystals'], sorted((d['classWide']['BuildingCreator.buildingx'][i], d['classWide']['BuildingCreator.buildingy'][i], d['classWide']['BuildingCreator.buildingtype'][i]) for i in range(d['classWide']['BuildingCreator.nBuildings']) if d['classWide']['BuildingCreator.buildingstate'][i] > 0), [d['classWide']['Manager.' + k] for k in ('tLegion', 'tCent', 'tCaval', 'tTurtle')])"
}

wait_for_dump() { # a complete dump file, or fail after 20 s
  for _ in $(seq 200); do
    [ -f "$1" ] && json "$1" "1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

rows=0
for way in exit sigterm sigterm-window pause; do
  for what in pad moving construction hired; do
    dir="$WORK/$way-$what"
    mkdir -p "$dir"
    {
      printf 'frames 5\ncall BuildingCreator.OnBuild3\nframes 3\ncall BuildingCreator.OK\nframes 2\n'
      printf 'dump %s/base.json\n' "$dir"
      situation "$what"
      # Going to the background writes the save at once; the mark follows it, so the kill
      # that the mark allows always comes after the save.
      if [ "$way" = pause ]; then printf 'pause\n'; fi
      printf 'dump %s/mark.json\n' "$dir"
      leaving "$way"
    } > "$dir/s.txt"
    args=(--scene sc1 --data-dir "$dir/data" --script "$dir/s.txt")
    if [ "$way" = sigterm-window ]; then
      # A real window on SDL's dummy display, told to end by a signal: the same save-then-quit
      # (Engine::quit) that closing the window takes.
      SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$CASTRA" "${args[@]}" >"$dir/out.txt" 2>&1 &
    else
      "$CASTRA" --headless "${args[@]}" >"$dir/out.txt" 2>&1 &
    fi
    pid=$!
    wait_for_dump "$dir/mark.json" || { kill -KILL $pid 2>/dev/null; fail "$way/$what: the first run never got going: $(tail -3 "$dir/out.txt")"; }
    case "$way" in
    sigterm*) kill -TERM $pid ;;
    pause) kill -KILL $pid ;;
    esac
    wait $pid 2>/dev/null || true
    [ -f "$dir/data/LegatusSave.txt" ] || fail "$way/$what: no save was written"

    "$CASTRA" --headless --scene sc1 --data-dir "$dir/data" --frames 30 --dump-state "$dir/after.json" 2>/dev/null ||
      fail "$way/$what: the second run did not run"
    expected="$(state "$dir/mark.json")"
    if [ "$what" = pad ]; then
      # The tent on the pad was never placed: its price is back in the purse.
      expected="$(state "$dir/base.json")"
    fi
    got="$(state "$dir/after.json")"
    [ "$got" = "$expected" ] || fail "$way/$what: after loading $got, expected $expected"
    rows=$((rows + 1))
  done
done
echo "ok ($rows rows)"
