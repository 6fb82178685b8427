# Training in the camp, end to end on the headless binary: three kinds queued from the shop's
# shop tab, the countdown falling, one kind cancelled with its refund, the shop closed while the
# background trainer carries on, the menu opened again with the queue where the trainer left
# it, and the rest finished with jewels.
source "$(dirname "$0")/lib.bash"

text() { json "$1" "[o['text'] for o in d['objects'] if o['name']=='$2'][0]"; }
pos() { json "$1" "[(o['x'], o['y']) for o in d['objects'] if o['name']=='$2'][0]"; }
cw() { json "$1" "d['classWide']['$2']"; }
active() { json "$1" "[o['active'] for o in d['objects'] if o['name']=='$2'][0]"; }

cat > "$WORK/train.txt" <<SCRIPT
frames 2
call MainMenu.OnPurchase
frames 2
# two slingers (time 1, 200 gold), a legionary (time 1, 250 gold), an engineer (mana)
call MenuUnit.OnBuild5
call MenuUnit.OnBuild5
call MenuUnit.OnBuild0
call MenuUnit.OnBuild7
frames 1
dump $WORK/queued.json
seconds 20
dump $WORK/later.json
call MenuUnit.OnCancel0
frames 1
dump $WORK/cancelled.json
call MainMenu.OnCloseShop
frames 1
dump $WORK/closed.json
# the first slinger is trained after about 57 seconds
seconds 50
dump $WORK/waited.json
call Relay.ActivateMenuUnit
frames 1
dump $WORK/reopened.json
call MenuUnit.FinishNow
frames 2
dump $WORK/finished.json
SCRIPT
"$CASTRA" --headless --scene sc1 --data-dir "$WORK/data" --lang en --script "$WORK/train.txt" 2>/dev/null \
  || fail "the training script did not run"

q="$WORK/queued.json"
[ "$(cw "$q" Stats.gold)" = 34350.0 ] || fail "two slingers and a legionary cost 650 gold: $(cw "$q" Stats.gold)"
[ "$(pos "$q" Queue5)" = "(-50.0, 230.0)" ] || fail "the slingers are at the front: $(pos "$q" Queue5)"
[ "$(pos "$q" Queue0)" = "(-200.0, 230.0)" ] || fail "the legionary comes second: $(pos "$q" Queue0)"
[ "$(pos "$q" Queue7)" = "(-350.0, 230.0)" ] || fail "the engineer comes third: $(pos "$q" Queue7)"
[ "$(text "$q" QueueCount5)" = 2 ] || fail "two slingers queued: $(text "$q" QueueCount5)"
[ "$(text "$q" TrainTime)" = "6 m 60 s " ] || fail "six minutes of training: $(text "$q" TrainTime)"
[ "$(text "$q" TrainFinishPrice)" = 1 ] || fail "the price of six minutes: $(text "$q" TrainFinishPrice)"
[ "$(text "$WORK/later.json" TrainTime)" = "5 m 40 s " ] || fail "the countdown falls: $(text "$WORK/later.json" TrainTime)"

c="$WORK/cancelled.json"
[ "$(cw "$c" Stats.gold)" = 34600.0 ] || fail "the legionary's gold comes back: $(cw "$c" Stats.gold)"
[ "$(active "$c" Queue0)" = False ] || fail "the cancelled kind leaves the queue"
[ "$(pos "$c" Queue7)" = "(-200.0, 230.0)" ] || fail "the engineer moves up: $(pos "$c" Queue7)"
[ "$(text "$c" TrainHint)" = "Training canceled." ] || fail "hint: $(text "$c" TrainHint)"

[ "$(active "$WORK/closed.json" UnitProc)" = True ] || fail "the background trainer takes over"
[ "$(active "$WORK/closed.json" TabShop)" = False ] || fail "the menu closes with the shop"

r="$WORK/reopened.json"
[ "$(active "$r" TabShop)" = True ] || fail "the menu opens again with its shop"
[ "$(active "$r" UnitProc)" = False ] || fail "the trainer hands the queue back"
[ "$(text "$r" QueueCount5)" = 1 ] || fail "one slinger was trained while the menu was closed: $(text "$r" QueueCount5)"
[ "$(pos "$r" Queue5)" = "(-50.0, 230.0)" ] || fail "the slinger is still at the front: $(pos "$r" Queue5)"
[ "$(pos "$r" Queue7)" = "(-200.0, 230.0)" ] || fail "the engineer behind it: $(pos "$r" Queue7)"
case "$(text "$r" TrainTime)" in "3 m "*) ;; *) fail "about three minutes left: $(text "$r" TrainTime)" ;; esac

f="$WORK/finished.json"
[ "$(cw "$f" Stats.crystals)" = 19 ] || fail "finishing three minutes costs a jewel: $(cw "$f" Stats.crystals)"
[ "$(active "$f" Queue5)" = False ] && [ "$(active "$f" Queue7)" = False ] || fail "the queue is empty"
[ "$(text "$f" TrainTime)" = "-" ] || fail "the countdown resets: $(text "$f" TrainTime)"
[ "$(cw "$f" Stats.gold)" = 34600.0 ] || fail "finishing refunds nothing: $(cw "$f" Stats.gold)"
echo "camp training: ok"
