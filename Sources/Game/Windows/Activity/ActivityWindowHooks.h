#pragma once

// The activity hub and its pages in the UI shell's window table and among the notifications that
// feed them. The application calls it once before the user interface starts.
void g_RegisterActivityWindows();
