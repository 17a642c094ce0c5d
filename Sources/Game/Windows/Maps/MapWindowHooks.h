#pragma once

// The map windows fill the UI shell's tables: the mini map's entry of the window table, the
// map-mode hooks of the dispatcher and the close-all chain, the script functions' map toggle and
// window, the player bar's place record, and the mode machine's entries that open and close the
// world map and the cave map. The application calls it once before the user interface starts.
void g_RegisterMapWindows();
