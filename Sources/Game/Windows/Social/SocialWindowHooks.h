#pragma once

// The social windows fill the UI shell's tables: the friend list's, the nearby players window's and
// the guild windows' entries of the window table and their layout loaders, the friend list's and
// the guild's notifications, the friend list's settings section, the chat windows' friend question,
// the script functions' friend-list entries and the world view's guild action. The application
// calls it once before the user interface starts.
void g_RegisterSocialWindows();
