#!/usr/bin/env bash
# Runs a test program's display tests again on a 16-bit X display: the device and canvas tests, or
# the tests of the filter given second. The test command gives the run a 16-bit display with a Wine
# prefix of its own (Wine takes the display's depth from the first program of a prefix); a run by
# hand outside it uses the 16-bit display TQ_DISPLAY16 and makes a prefix for it.
set -u
tools=$(dirname "$0")/../../../Tools
export TQ_EXPECT_BITS=16
filter=${2:-DirectDraw.*:Canvas.*}
if [ "${CTEST_RESOURCE_GROUP_COUNT:-0}" -gt 0 ]; then
    exec "$tools/wine-run" "$1" --gtest_filter="$filter" --gtest_color=no
fi
[ -n "${TQ_DISPLAY16:-}" ] || { echo "no 16-bit display (TQ_DISPLAY16) in this run: skipped"; exit 77; }
source "$tools/windows-env.sh"
export DISPLAY=$TQ_DISPLAY16
tq_start_wine "${WINEPREFIX:?the test command sets the Wine prefix}-16"
wine "$1" --gtest_filter="$filter" --gtest_color=no
status=$?
wineserver -k
wineserver -w
exit $status
