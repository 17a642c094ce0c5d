#pragma once

// The social windows (the nearby players window and the guild's windows) fill the UI shell's window
// table, its scheme loaders and the guild notifications. The application calls it once before the
// user interface starts.
void g_RegisterSocialWindows();
