# Shared by the test and run commands: installs what the Windows build needs on Debian, and starts
# (and at exit stops) the Wine prefix, the X display, the sound sink and the wine server.
# Source it, then call tq_install, tq_start_services; everything started is stopped at exit.

tq_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tq_build=$tq_root/build

tq_packages=(
    cmake ninja-build g++ g++-multilib pkg-config
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
    wine wine64 wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386 libgnutls30:i386
    xvfb xauth x11-utils xdotool imagemagick pulseaudio
    googletest libucl-dev liblzo2-dev libssl-dev sox zip unzip
    lame ffmpeg mpg123 python3 python3-cryptography lua5.1 dpkg-dev
)

# Outside libraries built for Windows from Debian's source packages, unpacked under /usr/src.
tq_source_packages=(libjpeg-turbo)

tq_log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*"; }

# The unpacked source folder of a source package, e.g. /usr/src/libjpeg-turbo-2.1.5; empty when missing.
tq_source_dir() {
    local dir
    for dir in /usr/src/"$1"-[0-9]*/; do
        [ -f "$dir/CMakeLists.txt" ] && { echo "${dir%/}"; return 0; }
    done
    return 1
}

# A deb-src entry beside each of the machine's Debian entries, so that apt-get source finds them.
tq_add_source_entries() {
    local list=/etc/apt/sources.list.d/tq-deb-src.sources
    [ -f "$list" ] && return 0
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && [ "$file" != "$list" ] || continue
        # Whole paragraphs whose types are exactly "deb" and whose URIs are Debian's archives.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types: deb(\n|$)/ && /(^|\n)URIs: [^\n]*\/debian(-security)?\/?(\n| |$)/ {
                 sub(/(^|\n)Types: deb(\n|$)/, "\nTypes: deb-src\n"); sub(/^\n/, ""); print }' "$file"
    done >"$list.part"
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb [^#]*/debian(-security)?/? ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"${list%.sources}.list"
    fi
    mv "$list.part" "$list"
}

tq_install() {
    local missing=()
    local sources=()
    local pkg
    for pkg in "${tq_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    for pkg in "${tq_source_packages[@]}"; do
        tq_source_dir "$pkg" >/dev/null || sources+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && [ ${#sources[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages (run as root to install them): ${missing[*]} ${sources[*]}" >&2
        return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    if [ ${#missing[@]} -gt 0 ]; then
        tq_log "installing: ${missing[*]}"
        dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || return 1
    fi
    if [ ${#sources[@]} -gt 0 ]; then
        tq_log "fetching the sources of: ${sources[*]}"
        tq_add_source_entries && apt-get update -qq || return 1
        (cd /usr/src && apt-get source -qq "${sources[@]}" >/dev/null) || return 1
        for pkg in "${sources[@]}"; do
            tq_source_dir "$pkg" >/dev/null || { echo "no source folder of $pkg under /usr/src" >&2; return 1; }
        done
    fi
}

tq_pids=()

tq_slot_prefixes=()

tq_stop_services() {
    local prefix
    for prefix in "${tq_slot_prefixes[@]}"; do
        WINEPREFIX=$prefix wineserver -k 2>/dev/null
    done
    for prefix in "${tq_slot_prefixes[@]}"; do
        WINEPREFIX=$prefix wineserver -w 2>/dev/null
    done
    tq_slot_prefixes=()
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    fi
    local pid
    for pid in "${tq_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    tq_pids=()
}

# Starts an Xvfb of the given depth; its display number goes to tq_xvfb_display.
tq_start_xvfb() {
    local fdfile=$tq_build/xvfb$1-$$-${#tq_pids[@]}.display
    : >"$fdfile"
    Xvfb -displayfd 5 -screen 0 1280x1024x$1 -nolisten tcp -ac 5>"$fdfile" >/dev/null 2>&1 &
    tq_pids+=($!)
    local i
    for i in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.1
    done
    [ -s "$fdfile" ] || { echo "Xvfb at depth $1 did not start" >&2; return 1; }
    tq_xvfb_display=:$(tr -d '\n' <"$fdfile")
    rm -f "$fdfile"
}

tq_start_display() {
    tq_start_xvfb 24 || return 1
    export DISPLAY=$tq_xvfb_display
    # A second display at 16 bits per pixel, for the 565 path of the 2D canvas.
    tq_start_xvfb 16 && export TQ_DISPLAY16=$tq_xvfb_display
}

tq_start_sound() {
    export PULSE_RUNTIME_PATH=$tq_build/pulse
    rm -rf "$PULSE_RUNTIME_PATH" && mkdir -p "$PULSE_RUNTIME_PATH"
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --load="module-null-sink sink_name=nullsink" --load=module-native-protocol-unix \
        --load=module-always-sink >"$tq_build/pulse.log" 2>&1 &
    tq_pids+=($!)
    local i
    for i in $(seq 100); do
        [ -S "$PULSE_RUNTIME_PATH/native" ] && return 0
        sleep 0.1
    done
    echo "pulseaudio did not start (see build/pulse.log); sound tests will fail" >&2
}

# Makes a new Wine prefix (by default build/wine) and starts its persistent wine server.
tq_start_wine() {
    export WINEPREFIX=${1:-$tq_build/wine}
    export WINEARCH=win64
    export WINEDEBUG=-all
    rm -rf "$WINEPREFIX"
    # No mono or gecko installer dialogs on a new prefix.
    WINEDLLOVERRIDES="mscoree=d;mshtml=d" wineboot --init >/dev/null 2>&1
    wineserver -w
    # A crash ends the program at once instead of waiting on the debugger's dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    wineserver -p >/dev/null 2>&1
}

# Slots are named after their displays, which change from run to run: a run removes the last run's
# once, before its first tq_start_slots, or each run would leave its prefixes behind.
tq_clear_slots() {
    rm -rf "$tq_build/slots"
}

# Device test slots for CTest: each an X display of the given depth (24 or 16 bits per pixel) with a
# Wine prefix of its own, so that programs with windows, input and full-screen modes run side by
# side without meeting. Call after tq_start_services. Writes the CTest resource spec file (resources
# "display" and "display16") and, per slot, the environment that Tools/wine-run takes from it.
#   tq_start_slots <spec file> <slots at 24 bits> <slots at 16 bits>
tq_start_slots() {
    local spec=$1 count24=$2 count16=$3
    local slots=$tq_build/slots
    mkdir -p "$slots"
    local kind count i id entries24=() entries16=() warming=()
    for kind in 24 16; do
        count=$count24
        [ "$kind" = 16 ] && count=$count16
        for ((i = 0; i < count; i++)); do
            tq_start_xvfb "$kind" || return 1
            id=x${tq_xvfb_display#:}
            local prefix=$slots/$id
            rm -rf "$prefix"
            # A copy of the main prefix that shares its files; Wine replaces the registry files
            # it writes, so the copies do not reach each other. The first program of a prefix
            # takes its display's depth.
            cp -al "$WINEPREFIX" "$prefix" || return 1
            local own
            for own in "$prefix"/*.reg "$prefix"/drive_c/windows/*.ini "$prefix/drive_c/users"; do
                rm -rf "$own" && cp -a "$WINEPREFIX/${own#"$prefix"/}" "$own" || return 1
            done
            printf 'export DISPLAY=%s WINEPREFIX=%s\n' "$tq_xvfb_display" "$prefix" >"$slots/$id.env"
            # Its server stays for the run, and so does its desktop: Wine's desktop process ends
            # soon after a prefix's last program, and the next program with a window starts it
            # again; a program that starts while it comes up can get no display driver and no
            # window, and the desktop process keeps that test's output open. A console program
            # that waits on a pipe for the whole run keeps it (its output, and so the desktop's,
            # goes nowhere), and a window of Notepad shows when the desktop has its driver.
            DISPLAY=$tq_xvfb_display WINEPREFIX=$prefix wineserver -p >/dev/null 2>&1
            mkfifo "$slots/$id.keep"
            sleep infinity >"$slots/$id.keep" &
            tq_pids+=($!)
            (export DISPLAY=$tq_xvfb_display WINEPREFIX=$prefix; exec wine cmd.exe <"$slots/$id.keep" >/dev/null 2>&1) &
            tq_pids+=($!)
            (export DISPLAY=$tq_xvfb_display WINEPREFIX=$prefix
             setsid wine notepad.exe >/dev/null 2>&1 &
             notepad=$!
             for ((n = 0; n < 600; n++)); do
                 timeout 10 xdotool search --name Notepad >/dev/null 2>&1 && break
                 sleep 0.1
             done
             kill -- -$notepad; wait $notepad) &
            warming+=($!)
            tq_slot_prefixes+=("$prefix")
            if [ "$kind" = 24 ]; then entries24+=("{\"id\": \"$id\", \"slots\": 1}"); else entries16+=("{\"id\": \"$id\", \"slots\": 1}"); fi
        done
    done
    local pid
    for pid in "${warming[@]}"; do
        wait "$pid"
    done
    local IFS=,
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": [%s], "display16": [%s]}]}\n' \
        "${entries24[*]}" "${entries16[*]}" >"$spec"
    export TQ_SLOTS_DIR=$slots
}

tq_start_services() {
    mkdir -p "$tq_build"
    trap tq_stop_services EXIT
    trap 'exit 130' INT TERM
    tq_start_display || return 1
    tq_start_sound
    tq_start_wine
    tq_log "display $DISPLAY, wine prefix $WINEPREFIX"
}

# Configures a preset when its folder has no configuration yet, or afresh when the presets or the
# toolchain files changed since its last configure; then builds it. A Windows preset's configure
# builds the host tools itself when they are missing.
tq_build_preset() {
    local preset=$1
    local dir=$tq_build/$preset
    local stamp
    stamp=$(cat "$tq_root/CMakePresets.json" "$tq_root"/cmake/mingw-*.cmake | sha1sum | cut -d' ' -f1)
    local fresh=()
    [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$dir/.preset-stamp" 2>/dev/null)" != "$stamp" ] && fresh=(--fresh)
    if [ ! -f "$dir/CMakeCache.txt" ] || [ ${#fresh[@]} -gt 0 ]; then
        mkdir -p "$dir"
        cmake --preset "$preset" "${fresh[@]}" -S "$tq_root" >"$tq_build/configure-$preset.log" 2>&1 ||
            { cat "$tq_build/configure-$preset.log" >&2; return 1; }
        echo "$stamp" >"$dir/.preset-stamp"
    fi
    # A build whose configuration names a file that is gone (moved in the tree) cannot regenerate
    # itself: configure it again and build once more.
    cmake --build "$dir" --parallel "${TQ_BUILD_JOBS:-$(nproc)}" 2>&1 | tee "$tq_build/build-$preset.log"
    [ "${PIPESTATUS[0]}" -eq 0 ] && return 0
    grep -q "rebuilding 'build.ninja'" "$tq_build/build-$preset.log" || return 1
    tq_log "configuring $preset again"
    cmake -S "$tq_root" -B "$dir" >"$tq_build/configure-$preset.log" 2>&1 ||
        { cat "$tq_build/configure-$preset.log" >&2; return 1; }
    cmake --build "$dir" --parallel "${TQ_BUILD_JOBS:-$(nproc)}"
}
