#!/usr/bin/env bash
# Times each benchmark script with the build machine's lua5.1 (its Lua 5 form), then runs the benchmark
# program, which times the Lua 4.0 forms and prints the ratios against these times.
# Usage: LuaBenchmark.sh LUA51 EMULATOR PROGRAM SCRIPTS_FOLDER WORK_FOLDER
set -euo pipefail
lua51=$1 emulator=$2 program=$3 scripts=$4 work=$5
mkdir -p "$work"
times=$work/lua51-times.txt
: >"$times"
for file in "$scripts"/Lua51/*.lua; do
    name=$(basename "$file" .lua)
    best=
    # The best of three runs, as the program does for its own.
    for run in 1 2 3; do
        start=$(date +%s%N)
        output=$("$lua51" "$file")
        end=$(date +%s%N)
        elapsed=$(( (end - start) / 1000 ))
        if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
    done
    printf '%s %s %s\n' "$name" "$best" "$output" >>"$times"
done
# Wine shows the build machine's root as drive Z.
TQ_LUA51_TIMES="Z:$times" "$emulator" "$program" --gtest_color=no
