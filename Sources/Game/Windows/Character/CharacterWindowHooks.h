#pragma once

// The character windows (the skill sheet, the meridian window and the mount window) in the UI
// shell's window table and scheme loaders, the system message centre's hooks and among the
// notifications that reach them. The application calls it once before the user interface starts.
void g_RegisterCharacterWindows();
