#pragma once

// The quest windows among the notifications that reach them: the game server's mission notes go
// to the notebook's recorder. The application calls it once before the user interface starts.
void g_RegisterQuestWindows();
