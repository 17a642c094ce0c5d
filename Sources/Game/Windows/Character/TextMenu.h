#pragma once

// A pop-up menu of plain texts, the item ids their places, for the character windows' choices.
class KWndWindow;

// The menu at (x, y) for the owner with its value; nSelected -1 highlights none.
void g_OpenTextMenu(KWndWindow* pOwner, int nOwnerValue, const char* const* ppszItems, int nCount, int x, int y,
                    int nColumns, int nSelected = -1);
