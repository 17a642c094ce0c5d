#!/usr/bin/env bash
# Makes the image reader test files on the build machine with ImageMagick, each with the pixels
# ImageMagick decodes from it:
#   image-fixtures.sh OUT_DIR
# NAME.rgb holds 3 bytes a pixel (red, green, blue), NAME.rgba 4, top row first. The sources are
# ImageMagick's own patterns; the made files' header fields are checked here, so that each file is
# the variant its test means.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"
rm -f made.txt

# Odd sizes, so that rows need padding; the large one fills the GIF code table more than once.
convert -size 37x21 -seed 7 plasma:fractal small.png
convert -size 131x97 -seed 11 plasma:fractal large.png
# Alpha from a gradient, and one with a hole cut through it.
convert -size 37x21 gradient:white-black alpha.png
convert small.png alpha.png -alpha off -compose CopyOpacity -composite small-alpha.png

raw() {   # FILE FORMAT [OPTIONS...]: the pixels ImageMagick reads from FILE
    local file=$1 format=$2
    shift 2
    convert "$file" "$@" -depth 8 "$format:${file%.*}.$format"
}

byte() {   # FILE OFFSET: one byte of the file, as a decimal number
    od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '
}

expect() {   # WHAT ACTUAL EXPECTED
    [ "$2" = "$3" ] || { echo "image-fixtures: $1 is $2, not $3" >&2; exit 1; }
}

# BMP: 8 and 24 bits with the 40-byte information header, and an 8-bit one with ImageMagick's
# longer header, whose palette follows it further on.
convert small.png -colors 200 -type Palette -compress None BMP3:bmp8.bmp
convert small.png -colors 200 -type Palette -compress None bmp8-long.bmp
convert small.png -type TrueColor BMP3:bmp24.bmp
expect "bmp8.bmp depth" "$(byte bmp8.bmp 28)" 8
expect "bmp8-long.bmp depth" "$(byte bmp8-long.bmp 28)" 8
expect "bmp8-long.bmp header" "$(byte bmp8-long.bmp 14)" 124
expect "bmp24.bmp depth" "$(byte bmp24.bmp 28)" 24
expect "bmp8.bmp compression" "$(byte bmp8.bmp 30)" 0
expect "bmp8-long.bmp compression" "$(byte bmp8-long.bmp 30)" 0
for f in bmp8 bmp8-long bmp24; do raw $f.bmp rgb; done

# GIF: plain and interlaced, a frame smaller than the screen with a transparent colour, and two
# frames on one colour table.
convert large.png -colors 256 gif-plain.gif
convert large.png -colors 256 -interlace GIF gif-interlaced.gif
convert small.png -colors 64 -interlace GIF gif-small-interlaced.gif
convert small-alpha.png -channel A -threshold 50% +channel -colors 32 -crop 20x11+9+6 gif-transparent.gif
convert small.png \( small.png -flop \) -colors 48 +remap -loop 0 gif-two.gif
expect "gif-interlaced.gif interlace" "$(identify -format %[interlace] gif-interlaced.gif)" GIF
for f in gif-plain gif-interlaced gif-small-interlaced; do raw $f.gif rgb; done
convert gif-transparent.gif -background none -flatten -depth 8 rgba:gif-transparent.rgba
convert gif-two.gif -scene 0 -depth 8 rgb:gif-two-%d.rgb

# PCX: one plane of 8 bits, rows of an odd length.
convert small.png -colors 200 -type Palette pcx8.pcx
expect "pcx8.pcx planes" "$(byte pcx8.pcx 65)" 1
raw pcx8.pcx rgb

# TGA: 32 bits from the bottom-left and the top-left corner, and run-length encoded. ImageMagick
# keeps a TGA file's origin as the picture's orientation, which -auto-orient applies.
convert small-alpha.png tga-bottom.tga
convert small-alpha.png -orient TopLeft tga-top.tga
convert small-alpha.png -compress RLE tga-rle.tga
expect "tga-bottom.tga descriptor" "$(byte tga-bottom.tga 17)" 8
expect "tga-top.tga descriptor" "$(byte tga-top.tga 17)" 40
expect "tga-rle.tga type" "$(byte tga-rle.tga 2)" 10
for f in tga-bottom tga-top tga-rle; do
    expect "$f.tga depth" "$(byte $f.tga 16)" 32
    raw $f.tga rgba -auto-orient
done

# JPEG: baseline with full and halved colour resolution, and progressive.
convert large.png -quality 90 -sampling-factor 1x1 jpg-full.jpg
convert large.png -quality 90 -sampling-factor 2x2 jpg-halved.jpg
convert small.png -quality 85 -interlace JPEG jpg-progressive.jpg
expect "jpg-progressive.jpg interlace" "$(identify -format %[interlace] jpg-progressive.jpg)" JPEG
for f in jpg-full jpg-halved jpg-progressive; do raw $f.jpg rgb; done

touch made.txt
