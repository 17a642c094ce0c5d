#!/usr/bin/env bash
# Times the build machine's unzip on the benchmark archive, then has the engine read the same archive.
# Usage: ZipBenchmark.sh UNZIP EMULATOR PROGRAM FOLDER
set -euo pipefail
unzip=$1 emulator=$2 program=$3 folder=$4
start=$(date +%s%N)
"$unzip" -p "$folder/bench.zip" >/dev/null
end=$(date +%s%N)
# Wine shows the build machine's root as drive Z.
"$emulator" "$program" "Z:$folder" $(( (end - start) / 1000 ))
