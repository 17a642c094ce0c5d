#pragma once

// The character windows (the status window with its pages, the lock prompt, the skill sheet, the
// meridian window, the mount window and the life-skill window) fill the UI shell's tables: its
// window table and scheme loaders, the player bar's feed of the character's figures, the
// equipment's container, the system message centre's hooks and the notifications that reach them.
// The application calls it once before the user interface starts.
void g_RegisterCharacterWindows();
