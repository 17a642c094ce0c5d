#!/usr/bin/env bash
# Times each benchmark script with the build machine's lua5.1 (its Lua 5 form), then runs the benchmark
# program, which times the Lua 4.0 forms and prints the ratios against these times.
# Usage: LuaBenchmark.sh LUA51 EMULATOR PROGRAM SCRIPTS_FOLDER WORK_FOLDER
set -euo pipefail
lua51=$1 emulator=$2 program=$3 scripts=$4 work=$5
mkdir -p "$work"
times=$work/lua51-times.txt
: >"$times"
# Processor time (user and system) is what the comparison uses: on a busy machine it varies far less
# than the time on the clock, which is kept beside it.
TIMEFORMAT='%3U %3S %3R'
for file in "$scripts"/Lua51/*.lua; do
    name=$(basename "$file" .lua)
    best_cpu= best_wall=
    # The best of five runs, as the program does for its own.
    for run in 1 2 3 4 5; do
        { time "$lua51" "$file" >"$work/$name.out"; } 2>"$work/$name.time"
        read -r user sys real <"$work/$name.time"
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000000 }')
        wall=$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000000 }')
        if [ -z "$best_cpu" ] || [ "$cpu" -lt "$best_cpu" ]; then best_cpu=$cpu; fi
        if [ -z "$best_wall" ] || [ "$wall" -lt "$best_wall" ]; then best_wall=$wall; fi
    done
    printf '%s %s %s %s\n' "$name" "$best_cpu" "$best_wall" "$(cat "$work/$name.out")" >>"$times"
done
# Wine shows the build machine's root as drive Z.
TQ_LUA51_TIMES="Z:$times" "$emulator" "$program" --gtest_color=no
