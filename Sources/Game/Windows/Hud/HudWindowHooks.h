#pragma once

// The heads-up display's windows (the player bar with the chat input, the bar of name buttons, the
// header bar) and the shared dialogs fill the UI shell's tables: its window table, the script
// functions' hooks, the controls' hooks, the session's settings hooks, the scheme loaders and the
// notifications that reach them. The application calls it once before the user interface starts.
void g_RegisterHudWindows();
