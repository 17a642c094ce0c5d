#pragma once

// The mini map fills the UI shell's tables: its entry of the window table, the map-mode hooks of
// the dispatcher and the close-all chain, the script functions' map toggle and window, and the
// player bar's place record. The application calls it once before the user interface starts.
void g_RegisterMapWindows();
