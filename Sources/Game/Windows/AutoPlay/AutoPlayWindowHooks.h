#pragma once

// The automatic-play window fills the UI shell's window table, the session's settings load, the
// automatic-play hooks and the notifications that reach it. The application calls it once before
// the user interface starts.
void g_RegisterAutoPlayWindows();
