#pragma once

// The news windows (the two news tickers, the battle-status panel, the strength ranking, the battle
// scoreboard and the kill-streak display) in the UI shell's window table, among the notifications
// that reach them, on the battle channels' hooks and on the shut-down's hook. The application calls
// it once before the user interface starts.
void g_RegisterNewsWindows();
