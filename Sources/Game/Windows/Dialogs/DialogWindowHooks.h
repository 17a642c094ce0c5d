#pragma once

// The dialog and guide windows (the NPC dialog, the reward choice, the notices, the ping pop-up,
// the help windows and the map guide) in the UI shell's window table and among the notifications
// that reach them. The application calls it once before the user interface starts.
void g_RegisterDialogWindows();
