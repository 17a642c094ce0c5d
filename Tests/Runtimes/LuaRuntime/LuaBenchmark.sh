#!/usr/bin/env bash
# Times the benchmark scripts with the build machine's lua5.1 (their Lua 5 form) and with luaruntime
# (their Lua 4.0 form, through the benchmark program) in alternating rounds, so that both meet the same
# load on a busy machine; the program's last round prints the best times and the ratios.
# Usage: LuaBenchmark.sh LUA51 EMULATOR PROGRAM SCRIPTS_FOLDER WORK_FOLDER
set -euo pipefail
lua51=$1 emulator=$2 program=$3 scripts=$4 work=$5
rounds=5
mkdir -p "$work"
baseline=$work/lua51-times.txt
own=$work/luaruntime-times.txt
: >"$baseline"
: >"$own"
TIMEFORMAT='%3U %3S %3R'
for round in $(seq $rounds); do
    for file in "$scripts"/Lua51/*.lua; do
        name=$(basename "$file" .lua)
        { time "$lua51" "$file" >"$work/$name.out"; } 2>"$work/$name.time"
        read -r user sys real <"$work/$name.time"
        awk -v n="$name" -v u="$user" -v s="$sys" -v r="$real" -v o="$(cat "$work/$name.out")" \
            'BEGIN { printf "%s %d %d %s\n", n, (u + s) * 1000000, r * 1000000, o }' >>"$baseline"
    done
    report=
    [ "$round" -eq "$rounds" ] && report=1
    # Wine shows the build machine's root as drive Z.
    TQ_LUA51_TIMES="Z:$baseline" TQ_LUA_TIMES="Z:$own" TQ_LUA_REPORT=$report "$emulator" "$program" --gtest_color=no
done
