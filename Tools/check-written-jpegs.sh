#!/usr/bin/env bash
# Reads the JPEG files that the JPEG writer's tests wrote with the build machine's ImageMagick:
#   check-written-jpegs.sh DIR
# DIR/written.txt names each file with its width and height; each DIR/NAME.jpg must be a JPEG of
# that size whose pixels ImageMagick decodes close to those of DIR/NAME.rgb (3 bytes a pixel,
# top row first): JPEG is lossy, so a root-mean-square difference of up to 6 % passes.
set -euo pipefail
dir=$1
[ -s "$dir/written.txt" ] || { echo "no written.txt in $dir: the writing test did not finish" >&2; exit 1; }
status=0
while read -r name width height; do
    found=$(identify -format '%m %wx%h' "$dir/$name.jpg" 2>&1) || true
    if [ "$found" != "JPEG ${width}x${height}" ]; then
        echo "$name.jpg: ImageMagick finds '$found', not 'JPEG ${width}x${height}'" >&2
        status=1
        continue
    fi
    # compare prints "absolute (normalised)" on standard error and exits 1 for any difference.
    metric=$(compare -metric RMSE -size "${width}x${height}" -depth 8 "rgb:$dir/$name.rgb" "$dir/$name.jpg" null: 2>&1) || true
    normalised=$(sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' <<<"$metric")
    if [ -z "$normalised" ] || ! awk -v d="$normalised" 'BEGIN { exit !(d <= 0.06) }'; then
        echo "$name.jpg: ImageMagick decodes pixels too far from those written ($metric)" >&2
        status=1
    else
        echo "$name.jpg: read back by ImageMagick (RMSE $normalised)"
    fi
done <"$dir/written.txt"
exit $status
