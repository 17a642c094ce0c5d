#pragma once

// The window manager: the one set of state through which the user interface's windows are
// reached, with the cursor and the world view's input gate.

// The blocked byte of the world view's input becomes the opposite of the flag; it starts blocked.
void g_EnableGameSpaceInput(bool bEnable);

// The cursor slots (0..15) of the cursor set.
void g_SwitchCursor(int nSlot);
void g_LoadCursor(int nSlot, const char* pszFile);
