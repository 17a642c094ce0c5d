#!/usr/bin/env bash
# Runs a test program's display tests again on the 16-bit X display of the test command: the device
# and canvas tests, or the tests of the filter given second. Wine takes the display's depth from the
# first program of a prefix, so they run in a new prefix of their own.
set -u
[ -n "${TQ_DISPLAY16:-}" ] || { echo "no 16-bit display (TQ_DISPLAY16) in this run: skipped"; exit 77; }
source "$(dirname "$0")/../../../Tools/windows-env.sh"
export DISPLAY=$TQ_DISPLAY16 TQ_EXPECT_BITS=16
tq_start_wine "${WINEPREFIX:?the test command sets the Wine prefix}-16"
wine "$1" --gtest_filter="${2:-DirectDraw.*:Canvas.*}" --gtest_color=no
status=$?
wineserver -k
wineserver -w
exit $status
