#!/usr/bin/env bash
# Makes Castra's ten sound effects and its music loop with sox.
#
#   make-sounds.sh OUTPUT_DIR
#
# Writes build_finished.wav, move.wav, click.wav, close.wav, catapult.wav, death.wav,
# fire.wav, sword_building.wav, sword_shield1.wav, sword_shield2.wav (mono, 44.1 kHz, 16 bit,
# each under 1.5 s, peaks at -3 dB) and music.ogg (a 30 s loop that joins end to start).
# Needs sox with its Ogg Vorbis format (Debian: sox and libsox-fmt-base); writes music.wav
# instead when sox cannot write Ogg Vorbis. Runs in repeatable mode: the same sox gives the
# same files.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: make-sounds.sh OUTPUT_DIR" >&2
  exit 2
fi
out=$1
command -v sox >/dev/null || { echo "make-sounds: sox is not installed (Debian package sox)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

RATE=44100
SOX=(sox -R -V2)

# calc EXPRESSION: floating-point arithmetic
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }

# tone FILE LENGTH SYNTH-ARGS... [-- EFFECTS...]: one synthesised voice
tone() {
  local file=$1 len=$2
  shift 2
  local synth=() effects=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do synth+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  effects=("$@")
  # voices start 10 dB down so that filters and mixes keep clear of clipping
  "${SOX[@]}" -n -r $RATE -c 1 -e floating-point -b 32 "$work/$file" \
    synth "$len" "${synth[@]}" gain -10 "${effects[@]}"
}

# mix OUT IN[:VOLUME]...: sums the voices, each at its volume (default 1)
mix() {
  local dest=$1
  shift
  local args=()
  for note in "$@"; do
    local f=${note%%:*} v=1
    [ "$note" != "$f" ] && v=${note#*:}
    args+=(-v "$v" "$work/$f")
  done
  if [ ${#args[@]} -eq 2 ]; then
    "${SOX[@]}" "${args[@]}" "$work/$dest"
  else
    "${SOX[@]}" -m "${args[@]}" "$work/$dest"
  fi
}

# finish IN NAME [EFFECTS...]: peak at -3 dB, short fades at both ends, into the output folder
finish() {
  local src=$1 name=$2
  shift 2
  "${SOX[@]}" "$work/$src" -r $RATE -c 1 -b 16 -e signed-integer "$out/$name" "$@" \
    fade t 0.003 reverse fade t 0.02 reverse gain -n -3
}

# --- buildingFinished: a short bright fanfare, two horns a third apart -----------------------
note_len=0.16
i=0
for f in 392 523.25 659.25; do
  tone "bf_a$i.wav" $note_len sawtooth $f -- lowpass 2400 fade t 0.01 $note_len 0.04
  tone "bf_b$i.wav" $note_len square $(calc "$f * 1.5") -- lowpass 1800 fade t 0.01 $note_len 0.04
  mix "bf_$i.wav" "bf_a$i.wav:0.7" "bf_b$i.wav:0.25"
  i=$((i + 1))
done
tone bf_la.wav 0.7 sawtooth 783.99 -- lowpass 2600 tremolo 6 20 fade t 0.02 0.7 0.35
tone bf_lb.wav 0.7 square 1046.5 -- lowpass 2000 fade t 0.02 0.7 0.35
tone bf_lc.wav 0.7 sine 523.25 -- fade t 0.02 0.7 0.35
mix bf_l.wav bf_la.wav:0.6 bf_lb.wav:0.2 bf_lc.wav:0.4
"${SOX[@]}" "$work/bf_0.wav" "$work/bf_1.wav" "$work/bf_2.wav" "$work/bf_l.wav" "$work/bf.wav"
finish bf.wav build_finished.wav reverb 30 50 60

# --- move: a light wooden tock with a small slide -----------------------------------------
tone mv_a.wav 0.12 sine 520:380 -- fade p 0 0.12 0.11
tone mv_b.wav 0.05 brownnoise -- highpass 600 lowpass 3000 fade p 0 0.05 0.045
mix mv.wav mv_a.wav:0.8 mv_b.wav:0.5
finish mv.wav move.wav pad 0 0.05

# --- click: the ring of a coin paid for a quick finish ------------------------------------
tone ck_a.wav 0.45 sine 2093 -- fade p 0 0.45 0.44
tone ck_b.wav 0.45 sine 3136 -- fade p 0 0.3 0.29 pad 0 0.15
tone ck_c.wav 0.02 whitenoise -- highpass 3000 fade p 0 0.02 0.02 pad 0 0.43
mix ck.wav ck_a.wav:0.6 ck_b.wav:0.35 ck_c.wav:0.4
finish ck.wav click.wav

# --- close: a soft low thump and a paper swish ---------------------------------------------
tone cl_a.wav 0.18 sine 180:90 -- fade p 0 0.18 0.17
tone cl_b.wav 0.18 pinknoise -- bandpass 2500 1.5q fade t 0.04 0.18 0.12
mix cl.wav cl_a.wav:0.8 cl_b.wav:0.35
finish cl.wav close.wav pad 0 0.05

# --- catapult: the creak, the thwack of the arm on its bar, the stone whistling away ---------
tone ct_creak.wav 0.25 sawtooth 70:55 -- bandpass 900 4q tremolo 28 80 fade t 0.05 0.25 0.05
tone ct_hit_a.wav 0.35 sine 95:45 -- fade p 0 0.35 0.34
tone ct_hit_b.wav 0.08 brownnoise -- lowpass 1200 fade p 0 0.08 0.08
tone ct_whoosh.wav 0.6 pinknoise -- bandpass 1800 2q fade t 0.05 0.6 0.45
mix ct_hit.wav ct_hit_a.wav:0.9 ct_hit_b.wav:0.7
"${SOX[@]}" "$work/ct_hit.wav" "$work/ct_hit_d.wav" pad 0.22 0.45
"${SOX[@]}" "$work/ct_whoosh.wav" "$work/ct_whoosh_d.wav" pad 0.3 0.12
"${SOX[@]}" "$work/ct_creak.wav" "$work/ct_creak_d.wav" pad 0 0.77
mix ct.wav ct_creak_d.wav:0.5 ct_hit_d.wav:0.9 ct_whoosh_d.wav:0.5
finish ct.wav catapult.wav

# --- death: a falling groan -----------------------------------------------------------------
tone dt_a.wav 0.7 sawtooth 190:85 -- lowpass 1400 bandpass 650 1.2q tremolo 7 35 fade t 0.03 0.7 0.4
tone dt_b.wav 0.7 sawtooth 285:128 -- lowpass 1000 fade t 0.03 0.7 0.4
tone dt_c.wav 0.15 brownnoise -- lowpass 800 fade p 0 0.15 0.14
mix dt.wav dt_a.wav:0.8 dt_b.wav:0.3 dt_c.wav:0.5
finish dt.wav death.wav

# --- fire: flames catching with a rush and a crackle ----------------------------------------
tone fr_rush.wav 1.4 brownnoise -- lowpass 700 tremolo 3 40 fade t 0.35 1.4 0.5
tone fr_hiss.wav 1.4 pinknoise -- highpass 2500 fade t 0.5 1.4 0.6
crackles=()
for t in 0.12 0.31 0.38 0.55 0.71 0.77 0.93 1.08 1.17; do
  tone "fr_c$t.wav" 0.015 whitenoise -- highpass 1500 fade p 0 0.015 0.014 pad "$t" 0
  crackles+=("fr_c$t.wav:0.9")
done
mix fr_cr.wav "${crackles[@]}"
"${SOX[@]}" "$work/fr_cr.wav" "$work/fr_crp.wav" pad 0 0.3 trim 0 1.4
mix fr.wav fr_rush.wav:0.9 fr_hiss.wav:0.2 fr_crp.wav:1.2
finish fr.wav fire.wav

# --- swordbuilding: a blade biting into timber, twice ----------------------------------------
tone sb_wood.wav 0.22 sine 210:150 -- fade p 0 0.22 0.21
tone sb_bite.wav 0.05 brownnoise -- lowpass 2500 fade p 0 0.05 0.05 pad 0 0.17
tone sb_ring.wav 0.22 sine 1750 -- fade p 0 0.12 0.11 pad 0 0.1
mix sb_hit.wav sb_wood.wav:0.8 sb_bite.wav:0.9 sb_ring.wav:0.12
"${SOX[@]}" "$work/sb_hit.wav" "$work/sb_hit2.wav" vol 0.7 pad 0.24 0
"${SOX[@]}" "$work/sb_hit.wav" "$work/sb_hit1.wav" pad 0 0.24
mix sb.wav sb_hit1.wav sb_hit2.wav
finish sb.wav sword_building.wav

# --- swordshield1 and 2: steel on a bossed shield, two different clangs ---------------------
clang() {
  local name=$1 len=$2
  shift 2
  local parts=() k=0
  for f in "$@"; do
    local l
    l=$(calc "$len / (1 + $k * 0.35)")
    tone "${name}_p$k.wav" "$len" sine "$f" -- fade p 0 "$l" "$l"
    parts+=("${name}_p$k.wav:$(calc "0.5 / (1 + $k * 0.5)")")
    k=$((k + 1))
  done
  tone "${name}_n.wav" 0.04 whitenoise -- highpass 1200 fade p 0 0.04 0.04
  "${SOX[@]}" "$work/${name}_n.wav" "$work/${name}_np.wav" pad 0 "$(calc "$len - 0.04")"
  parts+=("${name}_np.wav:0.6")
  mix "$name.wav" "${parts[@]}"
}
clang ss1 0.6 1213 1847 2654 3911 5230
tone ss1_body.wav 0.6 sine 240:200 -- fade p 0 0.2 0.2 pad 0 0.4
mix ss1m.wav ss1.wav:1 ss1_body.wav:0.4
finish ss1m.wav sword_shield1.wav
clang ss2a 0.45 947 1512 2291 3327
clang ss2b 0.45 1103 1779 2602
"${SOX[@]}" "$work/ss2b.wav" "$work/ss2bd.wav" vol 0.6 pad 0.16 0
"${SOX[@]}" "$work/ss2a.wav" "$work/ss2ad.wav" pad 0 0.16
mix ss2.wav ss2ad.wav ss2bd.wav
finish ss2.wav sword_shield2.wav

# --- music: a lyre tune in D dorian over a drone, with a frame drum and a reed pipe ---------
# 96 beats a minute, 12 bars of 4: 30 seconds. The drone's pitches make whole cycles in 30 s
# (73.4 Hz, 110 Hz and their overtones), and the piece is played twice through the reverb and the second pass
# kept, so the end runs into the start without a seam.
BEAT=0.625
LOOP=30
declare -A HZ=([C4]=261.63 [D4]=293.66 [E4]=329.63 [F4]=349.23 [G4]=392.00 [A4]=440.00
               [B4]=493.88 [C5]=523.25 [D5]=587.33 [E5]=659.25 [R]=0)
MELODY="D4:1 F4:1 G4:1 A4:1  A4:1.5 G4:0.5 F4:1 E4:1  D4:1 E4:1 F4:1 G4:1  A4:3 R:1
        C5:1 B4:1 A4:1 G4:1  A4:1.5 B4:0.5 C5:1 A4:1  G4:1 F4:1 E4:1 G4:1  D4:3 R:1
        D5:1 C5:1 A4:1 C5:1  B4:1 G4:1 A4:2  F4:1 G4:1 E4:1 C4:1  D4:3 R:1"
PIPE="R:16 A4:4 G4:4 E4:4 F4:4  A4:4 C5:4 B4:2 A4:2 D4:4"

# voice NAME TIMBRE SEQUENCE: a track of notes end to end
voice() {
  local name=$1 timbre=$2 seq=$3 files=() n=0
  for item in $seq; do
    local note=${item%%:*} beats=${item#*:} len f
    len=$(calc "$beats * $BEAT")
    f="${name}_$n.wav"
    if [ "$note" = R ]; then
      "${SOX[@]}" -n -r $RATE -c 1 -e floating-point -b 32 "$work/$f" trim 0 "$len"
    elif [ "$timbre" = lyre ]; then
      tone "$f" "$len" pluck "${HZ[$note]}" -- lowpass 3200 fade t 0.002 "$len" 0.06
    else
      tone "$f" "$len" triangle "${HZ[$note]}" -- lowpass 1800 tremolo 5 12 fade h 0.12 "$len" 0.2
    fi
    files+=("$work/$f")
    n=$((n + 1))
  done
  "${SOX[@]}" "${files[@]}" "$work/$name.wav"
}
voice lyre lyre "$MELODY"
voice pipe pipe "$PIPE"
# the drone is built of plain sines (no filter, so nothing to settle at the start of a pass)
tone drone_a.wav $LOOP sine 73.4
tone drone_b.wav $LOOP sine 146.8
tone drone_c.wav $LOOP sine 110
tone drone_d.wav $LOOP sine 220
tone drone_e.wav $LOOP sine 293.6
mix drone.wav drone_a.wav:0.5 drone_b.wav:0.3 drone_c.wav:0.3 drone_d.wav:0.15 drone_e.wav:0.08

# the frame drum: dum on beats 1 and 2-and, tek on the off-beats; a fill in the last bar
tone dum.wav 0.3 sine 110:55 -- fade p 0 0.3 0.29
tone tek.wav 0.07 pinknoise -- bandpass 2200 1q fade p 0 0.07 0.07
half=$(calc "$BEAT / 2")
drums=()
for bar in $(seq 0 11); do
  if [ "$bar" -eq 11 ]; then pattern="D t D t D D t t"; else pattern="D . t D t . t ."; fi
  k=0
  for hit in $pattern; do
    at=$(calc "($bar * 4 * $BEAT) + ($k * $half)")
    if [ "$hit" = D ]; then src=dum.wav; vol=0.9; elif [ "$hit" = t ]; then src=tek.wav; vol=0.5; else src=; fi
    if [ -n "$src" ]; then
      f="drum_${bar}_$k.wav"
      "${SOX[@]}" "$work/$src" "$work/$f" pad "$at" 0
      drums+=("$f:$vol")
    fi
    k=$((k + 1))
  done
done
# mix the drum hits in small groups (sox opens every input at once), each over 30 s of silence
"${SOX[@]}" -n -r $RATE -c 1 -e floating-point -b 32 "$work/silence.wav" trim 0 $LOOP
groups=()
g=0
while [ ${#drums[@]} -gt 0 ]; do
  chunk=("${drums[@]:0:16}")
  drums=("${drums[@]:16}")
  mix "drums_$g.wav" "${chunk[@]}"
  "${SOX[@]}" -m -v 1 "$work/silence.wav" -v 1 "$work/drums_$g.wav" "$work/drums_${g}p.wav" trim 0 $LOOP
  groups+=("drums_${g}p.wav:1")
  g=$((g + 1))
done
mix drums.wav "${groups[@]}"

for t in lyre pipe; do
  "${SOX[@]}" -m -v 1 "$work/silence.wav" -v 1 "$work/$t.wav" "$work/${t}_l.wav" trim 0 $LOOP
done
mix piece.wav lyre_l.wav:0.9 pipe_l.wav:0.4 drone.wav:0.4 drums.wav:1.6
"${SOX[@]}" "$work/piece.wav" "$work/piece.wav" "$work/twice.wav"
"${SOX[@]}" "$work/twice.wav" -b 16 -e signed-integer "$work/loop.wav" reverb 40 50 70 \
  trim $LOOP gain -n -3.6
if "${SOX[@]}" "$work/loop.wav" -C 5 "$work/music.ogg" 2>/dev/null; then
  mv "$work/music.ogg" "$out/music.ogg"
  rm -f "$out/music.wav"
else
  echo "make-sounds: sox cannot write Ogg Vorbis (Debian package libsox-fmt-base); writing music.wav" >&2
  cp "$work/loop.wav" "$out/music.wav"
  rm -f "$out/music.ogg"
fi
