#pragma once

// The social windows fill the UI shell's tables: the friend list's and the nearby players window's
// entries of the window table and their layout loaders, the friend list's notifications, its
// settings section, the chat windows' friend question and the script functions' friend-list
// entries. The application calls it once before the user interface starts.
void g_RegisterSocialWindows();
