#pragma once

// The pop-up description: one tip, outside the window tree, that shows an object's short
// description and picture next to a point, for a limited time or until cancelled (the trade
// window shows it when the other side adds an item). It belongs to an owner window and value; the
// window manager paints it just below the mouse-over tip.
class KWndWindow;

class KPopupDescWnd
{
public:
    // nShowMs 0: until cancelled. bNoBackground: no box, the text at the indent.
    static void ShowObjectDesc(KWndWindow* pOwner, int nOwnerValue, unsigned int uGenre, int nId, int nParam, int x,
                               int y, int nShowMs, bool bNoBackground);
    static void Cancel();
    static bool IsOwner(KWndWindow* pWnd, int nValue);
    // The scheme folder's pop-up file; a file that cannot be loaded keeps the settings.
    static void LoadIni(const char* pszSchemeFolder);
    // The paint at or after the end of the display time is the last one.
    static void Paint();
};
