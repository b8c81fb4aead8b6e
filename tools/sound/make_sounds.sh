#!/usr/bin/env bash
# Makes the game's sound effects with sox's synthesiser: 22 050 Hz, mono, 16-bit WAVs in assets/sounds, each
# with the *.sound.json asset that names it. The output is committed; run this again after changing a recipe.
#   bash tools/sound/make_sounds.sh [output folder]
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")/../.." && pwd)/assets/sounds}"
mkdir -p "$out"
command -v sox >/dev/null || { echo "make_sounds: sox is missing (bash scripts/setup.sh installs it)" >&2; exit 1; }

# make NAME SOX-EFFECTS...: synthesises NAME.wav from silence through the effects, normalised to -3 dB.
make() {
  local name="$1"; shift
  sox -n -r 22050 -c 1 -b 16 "$out/$name.wav" "$@" norm -3
  printf '{ "file": "sounds/%s.wav" }\n' "$name" > "$out/$name.sound.json"
}

# A pick on rock: a knock of noise over a low tone, cut short.
make dig_hit      synth 0.14 brownnoise synth 0.14 square mix 190 lowpass 2200 fade q 0.002 0.14 0.12
# Picking an item up: a short rising blip.
make pick_up      synth 0.09 sine 520-880 fade h 0.005 0.09 0.05
# Putting an item down: a short falling blip, softer.
make drop         synth 0.1 sine 640-330 fade h 0.005 0.1 0.06 gain -4
# A cart rolling: rumbling noise with a wheel's tremor.
make cart_roll    synth 0.5 brownnoise lowpass 500 tremolo 14 60 fade h 0.05 0.5 0.15
# The machine pressing a pack: a heavy thump with a hiss.
make machine_press synth 0.25 sine 90-45 synth 0.25 whitenoise mix lowpass 1500 fade q 0.003 0.25 0.2
# A coin: two bright tones, one after the other.
make coin         synth 0.07 square 1320 : synth 0.16 square 1760 fade h 0 0.16 0.14 gain -8
# A shot: a crack of noise falling away quickly.
make shot         synth 0.16 whitenoise synth 0.16 sine mix 160-60 highpass 300 fade p 0.001 0.16 0.15
# A punch: a dull low thud.
make punch        synth 0.12 sine 140-60 synth 0.12 brownnoise mix lowpass 900 fade q 0.002 0.12 0.1
# An enemy falling: a sliding groan that dies away.
make enemy_death  synth 0.45 sawtooth 320-90 lowpass 1200 tremolo 9 40 fade h 0.01 0.45 0.3
# An upgrade: a rising three-note chime.
make upgrade      synth 0.1 sine 660 : synth 0.1 sine 880 : synth 0.25 sine 1320 fade h 0 0.25 0.2
# A staircase step appearing: a wooden knock.
make stair_step   synth 0.1 pinknoise synth 0.1 sine mix 260 bandpass 500 300 fade q 0.002 0.1 0.08
echo "make_sounds: $(ls "$out"/*.wav | wc -l) sounds in $out"
