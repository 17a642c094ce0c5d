#pragma once

// The options window, the escape menu and the tools bar fill the UI shell's tables: their entries
// of the window table, the script functions' tools bar and PK switches, and the shell's options
// hooks (the shared volumes and the extra display settings). The application calls it once before
// the user interface starts.
void g_RegisterOptionWindows();
