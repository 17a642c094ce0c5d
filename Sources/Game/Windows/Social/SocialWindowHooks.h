#pragma once

// The social windows fill the UI shell's tables: the guild's entries of the window table and the
// guild notifications. The application calls it once before the user interface starts.
void g_RegisterSocialWindows();
