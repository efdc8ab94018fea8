#!/usr/bin/env bash
# Seeds each fuzzer's corpus with real files of the kind it reads: the
# game's own images and sounds, replays of runs played by key scripts, and
# short Ogg files (one stream, a chain of two, mono at another rate).
# Usage: fuzz-seeds.sh BUILD_FOLDER. Seeds already there are kept.
set -eu
build=$1
corpus=$build/corpus
mkdir -p "$corpus"/{png_fuzz,wav_fuzz,wav_file_fuzz,replay_fuzz,music_fuzz,league_submission_fuzz}
cp -n "$build"/img/*.png "$corpus/png_fuzz/"
cp -n "$build"/snd/*.wav "$corpus/wav_fuzz/"
cp -n "$build"/snd/*.wav "$corpus/wav_file_fuzz/"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs that tap at different paces, then leave the board to fill.
for pace in 23 41 67 97; do
  run=$work/run-$pace
  mkdir -p "$run"
  {
    echo "1 1"; echo "2 0"
    for ((f = 40; f < 3000; f += pace)); do echo "$f 1"; echo "$((f + 6)) 0"; done
  } > "$run/keys"
  "$build/morvandel-sim" --dir "$run" --keys "$run/keys" --frames 30000 > /dev/null
  [ -f "$run/replay.dat" ] && cp -n "$run/replay.dat" "$corpus/replay_fuzz/run-$pace.dat"
  # A submission: a split byte of 0 (no name, no secret), then the file.
  [ -f "$run/replay.dat" ] && { printf '\0'; cat "$run/replay.dat"; } > "$corpus/league_submission_fuzz/run-$pace.dat"
done

# The music target reads one byte (the loop section) before the file.
sox -q -n -r 44100 -c 2 -b 16 -e signed-integer "$work/a.wav" synth 0.6 sine 440 sine 660
sox -q -n -r 44100 -c 2 -b 16 -e signed-integer "$work/b.wav" synth 0.4 square 220
sox -q -n -r 22050 -c 1 -b 16 -e signed-integer "$work/c.wav" synth 0.5 sawtooth 330
oggenc -Q -q 0 --serial 1 -o "$work/a.ogg" "$work/a.wav"
oggenc -Q -q 0 --serial 2 -o "$work/b.ogg" "$work/b.wav"
oggenc -Q -q 0 --serial 3 -o "$work/c.ogg" "$work/c.wav"
{ printf '\001'; cat "$work/a.ogg"; } > "$corpus/music_fuzz/stereo.ogg"
{ printf '\012'; cat "$work/a.ogg" "$work/b.ogg"; } > "$corpus/music_fuzz/chained.ogg"
{ printf '\005'; cat "$work/c.ogg"; } > "$corpus/music_fuzz/mono.ogg"
