#!/usr/bin/env bash
# Reads the BMP files that the image tests wrote with the build machine's ImageMagick:
#   check-written-images.sh DIR
# DIR/written.txt names each file and the class ImageMagick must find ("PseudoClass" for a
# palette); each DIR/NAME.bmp must be a BMP with the 40-byte information header ("BMP3") and
# decode to the pixels of DIR/NAME.rgb (3 bytes a pixel).
set -euo pipefail
dir=$1
[ -s "$dir/written.txt" ] || { echo "no written.txt in $dir: the writing test did not finish" >&2; exit 1; }
status=0
while read -r name class; do
    # The class comes with a space after it.
    found=$(identify -format '%m %r' "$dir/$name.bmp" | sed 's/ *$//')
    if [ "$found" != "BMP3 $class sRGB" ]; then
        echo "$name.bmp: ImageMagick finds '$found', not 'BMP3 $class sRGB'" >&2
        status=1
    elif ! convert "$dir/$name.bmp" -depth 8 rgb:- | cmp -s - "$dir/$name.rgb"; then
        echo "$name.bmp: ImageMagick decodes other pixels than were written" >&2
        status=1
    else
        echo "$name.bmp: read back by ImageMagick"
    fi
done <"$dir/written.txt"
exit $status
