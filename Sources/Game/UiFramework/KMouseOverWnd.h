#pragma once

// The mouse-over tip: one tip, outside the window tree, that shows the tooltip text of controls
// and the full description of items and skills (title, properties, description, the object's
// picture, a row of stars for the item's level and a lock). It belongs to an owner window and an
// owner value, so that the owner can tell whether the tip is its own; the window manager paints it
// last, above everything.
class KWndWindow;

class KMouseOverWnd
{
public:
    // The tip belongs to the owner from now on; its texts are cleared and it stays hidden until a
    // text is set. Controls that show their tooltip follow the cursor.
    static void Setup(KWndWindow* pOwner, int nOwnerValue, int x, int y, bool bShowBorder, bool bFollowCursor,
                      bool bLeftAligned);
    // An encoded title of 1 to 2048 bytes and its colour; anything else clears the title and the
    // stars. The tip is laid out again at its point.
    static void SetTitleText(const char* pText, int nLength, unsigned int uColor, int nExtraHeight);
    // The full tip of a game object, from the core's texts, picture, lock state and star level.
    static void ShowObjectTip(KWndWindow* pOwner, int nOwnerValue, unsigned int uGenre, int nId, int nParam, int x,
                              int y, bool bLeftAligned);
    static void Cancel();
    static void CancelIfOwner(KWndWindow* pWnd);
    static bool IsOwner(KWndWindow* pWnd, int nValue);
    // A shown tip that follows the cursor keeps below and right of it.
    static void FollowCursor(int x, int y);
    // "MouseOver.ini" of the scheme folder; a file that cannot be loaded keeps the settings.
    static void LoadIni(const char* pszSchemeFolder);
    static void Paint();

private:
    static void LayOut(int x, int y);
    static void PaintTitle(int nLeft, int nTop, bool bFlipped, bool bAtScreenEdge);
    static void PaintStars(int nLeft, int y);
    static int  PaintSection(const char* pText, int nLength, int nLines, unsigned int uBg, unsigned int uColor,
                             int nLeft, int nRight, int nTop, bool bTabbed);
};
