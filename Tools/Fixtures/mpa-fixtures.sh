#!/usr/bin/env bash
# Makes the MPEG audio test files and their reference PCM on the build machine:
#   mpa-fixtures.sh OUT_DIR HOST_TOOLS_DIR
# Sources are synthesised by ffmpeg; Layer III files are written by lame, Layer II by ffmpeg, Layer I
# by the project's MpaLayer1Maker; every file is decoded by mpg123 into NAME.pcm (signed 16-bit,
# native channels). OUT_DIR/manifest.txt lists "NAME CHANNELS RATE LAYER", one file a line;
# OUT_DIR/bench.mp3 is a minute of music for the benchmark.
set -euo pipefail
out=$1
tools=$2
mkdir -p "$out"
cd "$out"
rm -f manifest.txt.part

ff() { ffmpeg -nostdin -v error -y "$@"; }

# Tones, a slow chirp and pink noise; and a quiet signal broken by clicks, which makes the encoders
# switch to short blocks.
ff -f lavfi -i "aevalsrc='0.3*sin(2*PI*440*t)+0.2*sin(2*PI*(200+150*t)*t)|0.25*sin(2*PI*660*t)+0.1*sin(2*PI*3000*t)':s=44100:d=3" \
   -f lavfi -i "anoisesrc=d=3:c=pink:r=44100:a=0.05:seed=7" -filter_complex "[0][1]amix=inputs=2:normalize=0" music.wav
ff -f lavfi -i "aevalsrc='0.5*sin(2*PI*440*t)*lt(mod(t,0.5),0.05)+0.6*(random(0)-0.5)*lt(mod(t,0.37),0.01)|0.4*sin(2*PI*880*t)*lt(mod(t,0.3),0.02)':s=44100:d=3" clicks.wav

add() {   # NAME CHANNELS RATE LAYER
    mpg123 -q -s "$1" >"$1.pcm"
    echo "$1 $2 $3 $4" >>manifest.txt.part
}

mp3() {   # NAME SOURCE CHANNELS RATE LAME-OPTIONS...
    local name=$1 src=$2 ch=$3 rate=$4
    shift 4
    lame --quiet "$@" "$src" "$name"
    add "$name" "$ch" "$rate" 3
}

mp3 l3-44-joint-128.mp3 music.wav 2 44100 -b 128
mp3 l3-44-stereo-192.mp3 music.wav 2 44100 -m s -b 192
mp3 l3-44-mono-64.mp3 music.wav 1 44100 -m m -b 64
mp3 l3-44-dual-128.mp3 music.wav 2 44100 -m d -b 128
mp3 l3-44-crc-128.mp3 music.wav 2 44100 -p -b 128
mp3 l3-44-short-128.mp3 clicks.wav 2 44100 -b 128
mp3 l3-48-vbr.mp3 music.wav 2 48000 --resample 48 -V 2
mp3 l3-32-short-96.mp3 clicks.wav 2 32000 --resample 32 -b 96
mp3 l3-22-joint-64.mp3 music.wav 2 22050 --resample 22.05 -b 64
mp3 l3-16-mono-32.mp3 music.wav 1 16000 --resample 16 -m m -b 32
mp3 l3-22-mono-32.mp3 music.wav 1 22050 --resample 22.05 -m m -b 32
mp3 l3-24-short-48.mp3 clicks.wav 2 24000 --resample 24 -b 48
mp3 l3-11-joint-24.mp3 music.wav 2 11025 --resample 11.025 -b 24
mp3 l3-8-mono-16.mp3 music.wav 1 8000 --resample 8 -m m -b 16
mp3 l3-12-short-32.mp3 clicks.wav 2 12000 --resample 12 -b 32
mp3 l3-44-free-400.mp3 music.wav 2 44100 --freeformat -b 400
mp3 l3-44-id3.mp3 music.wav 2 44100 -b 96 --resample 44.1 --add-id3v2 --pad-id3v2-size 600 --tt "Tavren" --ta "Test" --tl "Fixtures"
mp3 l3-44-plain-96.mp3 music.wav 2 44100 -b 96 --resample 44.1 -t

# No encoder here writes intensity stereo: these copies switch it on in every frame header. Layer III
# side information does not depend on it, so the copies stay valid streams; mpg123 reads short
# blocks with intensity stereo otherwise than the standard, so ffmpeg decodes these.
forced() {   # NAME SOURCE MODE-BITS CHANNELS RATE
    python3 - "$2" "$1" "$3" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
rates = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
kbits = {3: (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320),
         2: (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)}
pos = 0
while pos + 4 <= len(data) and data[pos] == 0xFF and data[pos + 1] & 0xE0 == 0xE0:
    version = (data[pos + 1] >> 3) & 3
    rate = rates[version][(data[pos + 2] >> 2) & 3]
    bits = kbits[3 if version == 3 else 2][data[pos + 2] >> 4] * 1000
    data[pos + 3] = (data[pos + 3] & 0x0F) | int(sys.argv[3], 0)
    pos += (144 if version == 3 else 72) * bits // rate + ((data[pos + 2] >> 1) & 1)
open(sys.argv[2], 'wb').write(data)
PY
    ff -i "$1" -f s16le "$1.pcm"
    echo "$1 $4 $5 3" >>manifest.txt.part
}

forced l3-44-intensity-short.mp3 l3-44-short-128.mp3 0x70 2 44100
forced l3-44-intensity-long.mp3 l3-44-joint-128.mp3 0x50 2 44100
forced l3-12-intensity-short.mp3 l3-12-short-32.mp3 0x70 2 12000

mp2() {   # NAME CHANNELS RATE KBITS SOURCE
    ff -i "$5" -ac "$2" -ar "$3" -c:a mp2 -b:a "$4k" -f mp2 "$1"
    add "$1" "$2" "$3" 2
}

mp2 l2-44-stereo-192.mp2 2 44100 192 music.wav
mp2 l2-48-stereo-384.mp2 2 48000 384 music.wav
mp2 l2-44-mono-48.mp2 1 44100 48 music.wav
mp2 l2-32-mono-32.mp2 1 32000 32 clicks.wav
mp2 l2-48-mono-64.mp2 1 48000 64 music.wav
mp2 l2-22-stereo-96.mp2 2 22050 96 music.wav
mp2 l2-16-mono-32.mp2 1 16000 32 clicks.wav

mp1() {   # NAME CHANNELS RATE KBITS [BOUND]
    ff -i music.wav -ac "$2" -ar "$3" -f s16le "$1.src"
    "$tools/MpaLayer1Maker" "$1.src" "$1" "$3" "$2" "$4" ${5:-}
    rm -f "$1.src"
    add "$1" "$2" "$3" 1
}

mp1 l1-44-stereo-384.mp1 2 44100 384
mp1 l1-44-joint-256.mp1 2 44100 256 8
mp1 l1-48-joint-192.mp1 2 48000 192 4
mp1 l1-22-mono-64.mp1 1 22050 64

# A minute of music for the benchmark.
ff -f lavfi -i "aevalsrc='0.3*sin(2*PI*440*t)+0.2*sin(2*PI*(200+5*t)*t)|0.25*sin(2*PI*660*t)+0.1*sin(2*PI*3000*t)':s=44100:d=60" \
   -f lavfi -i "anoisesrc=d=60:c=pink:r=44100:a=0.05:seed=9" -filter_complex "[0][1]amix=inputs=2:normalize=0" bench.wav
lame --quiet -b 192 bench.wav bench.mp3

rm -f music.wav clicks.wav bench.wav
mv manifest.txt.part manifest.txt
