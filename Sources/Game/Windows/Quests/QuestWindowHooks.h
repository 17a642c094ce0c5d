#pragma once

// The quest windows in the UI shell's tables and among the notifications that reach them: the
// notebook, the mission note and the notice panel. The application calls it once before the user
// interface starts.
void g_RegisterQuestWindows();
