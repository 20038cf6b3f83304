#!/usr/bin/env bash
# Regenerates the program's sounds in sounds/ from synthesised tones.
# Needs sox with MP3 support (Debian: apt-get install sox libsox-fmt-mp3).
# Not run by the build or the tests; the generated files are kept in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
out=sounds
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rate=44100

# tone FILE SECONDS FREQUENCY [WAVE] [GAIN_DB]: one tone that starts at once and
# dies away like a struck bar.
tone() {
  sox -n -r $rate -c 1 "$1" synth "$2" "${4:-sine}" "$3" fade l 0.004 "$2" "$2" gain "${5:--6}"
}

# bell: a bright strike with two partials above the fundamental.
tone "$tmp/b1.wav" 1.3 660
tone "$tmp/b2.wav" 1.0 1650 sine -14
tone "$tmp/b3.wav" 0.6 2640 sine -20
sox -m "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav" "$tmp/bell.wav" pad 0 0.05 gain -n -3

# bing: one short high ping.
tone "$tmp/g1.wav" 0.5 1568
tone "$tmp/g2.wav" 0.3 3136 sine -18
sox -m "$tmp/g1.wav" "$tmp/g2.wav" "$tmp/bing.wav" gain -n -3

# ding: a rounder mid tone with its octave.
tone "$tmp/d1.wav" 0.9 1047
tone "$tmp/d2.wav" 0.6 2094 sine -16
sox -m "$tmp/d1.wav" "$tmp/d2.wav" "$tmp/ding.wav" gain -n -3

# lion: a low growl, filtered brown noise shaken by a fast tremolo over a
# falling low hum.
sox -n -r $rate -c 1 "$tmp/l1.wav" synth 1.2 brownnoise lowpass 500 tremolo 28 70 fade q 0.15 1.2 0.4
sox -n -r $rate -c 1 "$tmp/l2.wav" synth 1.2 sawtooth 110:70 lowpass 400 tremolo 28 60 fade q 0.15 1.2 0.4 gain -8
sox -m "$tmp/l1.wav" "$tmp/l2.wav" "$tmp/lion.wav" gain -n -3

# orderorder: a two-tone chime played twice.
for n in 1 2; do
  tone "$tmp/o${n}a.wav" 0.3 784
  tone "$tmp/o${n}b.wav" 0.42 587
done
sox "$tmp/o1a.wav" "$tmp/o1b.wav" "$tmp/o2a.wav" "$tmp/o2b.wav" "$tmp/orderorder.wav" gain -n -3

# alert1: three quick soft beeps.
sox -n -r $rate -c 1 "$tmp/beep.wav" synth 0.12 triangle 1175 fade h 0.01 0.12 0.03 gain -6
sox -n -r $rate -c 1 "$tmp/gap.wav" trim 0 0.08
sox "$tmp/beep.wav" "$tmp/gap.wav" "$tmp/beep.wav" "$tmp/gap.wav" "$tmp/beep.wav" "$tmp/alert1.wav" gain -n -3

# warning: two tones alternating, lower and insistent.
sox -n -r $rate -c 1 "$tmp/w1.wav" synth 0.22 triangle 880 fade h 0.01 0.22 0.03 gain -6
sox -n -r $rate -c 1 "$tmp/w2.wav" synth 0.22 triangle 622 fade h 0.01 0.22 0.03 gain -6
sox "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/warning.wav" gain -n -3

for name in bell bing ding lion orderorder alert1 warning; do
  sox "$tmp/$name.wav" -C 96 "$out/$name.mp3"
done
ls -l "$out"/*.mp3
