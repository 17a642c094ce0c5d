#pragma once

// The social windows (so far the nearby players window) fill the UI shell's window table and its
// scheme loaders. The application calls it once before the user interface starts.
void g_RegisterSocialWindows();
