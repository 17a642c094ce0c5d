#pragma once

// The character's windows (the status window with its pages, the lock prompt) fill the UI shell's
// tables: its window table, the player bar's feed of the character's figures, the equipment's
// container and the notifications that reach them. The application calls it once before the user
// interface starts.
void g_RegisterCharacterWindows();
