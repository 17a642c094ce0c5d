#pragma once

// The news windows (the two news tickers and the battle-status panel) in the UI shell's window
// table, among the notifications that reach them and on the battle channel's hook. The application
// calls it once before the user interface starts.
void g_RegisterNewsWindows();
