#pragma once

#include <windows.h>

// The mouse cursors of the user interface: 16 slots of cursors loaded from cursor files (animated
// ones too), one of them current. The window manager owns the one object; the cursor itself is
// the system cursor.
class KUiCursor
{
public:
    enum
    {
        SLOT_COUNT = 16
    };

    KUiCursor();
    ~KUiCursor();

    void Show(bool bShow);
    // 0..15 becomes the current slot (the arrow for an empty one); any other value shows the
    // arrow and keeps the current slot. Returns the current slot, -1 for none.
    int  Switch(int nSlot);
    // Reads the file from the packages or the disk into the slot; a file that cannot be read
    // leaves the slot empty. A cursor the slot held before is destroyed.
    void Load(int nSlot, const char* pszFile);
    void Refresh();
    // The arrow, and every slot emptied.
    void Clear();

    int m_nShown;
    int m_nCurrent;
    int m_nX;
    int m_nY;

private:
    void    Apply(int nSlot);
    HCURSOR LoadFromGameFile(const char* pszFile);

    HCURSOR m_Slots[SLOT_COUNT];

    KUiCursor(const KUiCursor&) = delete;
    KUiCursor& operator=(const KUiCursor&) = delete;
};
