#pragma once

// The base of every window and control of the user interface: its place in the window tree, its
// rectangle relative to the parent and on the screen (client-area pixels of the main window), its
// state bits and the behaviour every window shares. The tree owns no memory: a window never deletes
// its children or siblings. The window manager reaches windows only through the virtual operations.
#include <cstdint>

class KIniFile;
struct tagRECT;

// State bits of m_uFlags; the bits below WND_S_DUMMY are left to the controls' own options.
enum WND_STATE : unsigned int
{
    WND_S_VISIBLE = 0x80000000,        // only a window's own bit counts
    WND_S_MOVEABLE = 0x10000000,       // the user drags it with the left button
    WND_S_DISABLED = 0x04000000,       // skipped by the hit test as a child, not ticked at the top
    WND_S_TOBEDESTROYED = 0x02000000,  // the next tick pass deletes it
    WND_S_FOLLOW_MOVE_X = 0x01000000,  // moves right as the parent grows wider
    WND_S_FOLLOW_MOVE_Y = 0x00800000,
    WND_S_FOLLOW_SIZE_X = 0x00400000,  // grows as the parent grows wider
    WND_S_FOLLOW_SIZE_Y = 0x00200000,
    WND_S_DUMMY = 0x00100000,          // no area of its own: hit wherever a child is hit
};

class KWndWindow
{
public:
    KWndWindow();
    virtual ~KWndWindow();                                                                // 0

    virtual void        Refresh();                                                        // 1
    virtual int         ReservedQuery();                                                  // 2
    // Reads the layout keys every window has; 0 when either argument is null.
    virtual int         Init(KIniFile* pIni, const char* pszSection);                     // 3
    // Nonzero when the message was handled.
    virtual int         WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam);   // 4
    virtual int         PtInWindow(int x, int y);                                         // 5
    virtual void        PaintWindow();                                                    // 6
    // Children that follow the parent's size move or grow with it.
    virtual void        SetSize(int nWidth, int nHeight);                                 // 7
    virtual void        Show();                                                           // 8
    // Also drops the focus inside the window, its tip and its modal entry.
    virtual void        Hide();                                                           // 9
    virtual void        Enable(int bEnable);                                              // 10
    // The deepest enabled window under the point, the window itself when no child is; null
    // outside it.
    virtual KWndWindow* TopChildFromPoint(int x, int y);                                  // 11
    // Once per UI heartbeat for a visible, enabled top-level window.
    virtual void        Tick();                                                           // 12

    void AddChild(KWndWindow* pChild);
    void AddSibling(KWndWindow* pWnd);
    void BringToTop();
    // Out of the tree without changing the visible bit; its children stay attached to it.
    void Unlink();
    void UnlinkAll();
    // The next tick pass of the window manager deletes the window (top-level windows only).
    void Destroy() { m_uFlags |= WND_S_TOBEDESTROYED; }

    int  IsVisible() const { return (m_uFlags & WND_S_VISIBLE) != 0; }
    int  IsEnabled() const { return (m_uFlags & WND_S_DISABLED) ? 0 : 1; }
    void GetAbsolutePos(int* px, int* py) const;
    void GetPosition(int* px, int* py) const;
    void GetSize(int* pw, int* ph) const;
    void SetPosition(int x, int y);
    void AbsoluteMove(int dx, int dy);
    KWndWindow* GetTopWindow();
    // Screen coordinates, right and bottom exclusive.
    void GetChildrenBounds(tagRECT* pRect) const;
    void MoveCursorToCenter() const;
    void DragMove();

    unsigned int GetFlags() const { return m_uFlags; }
    int          GetValue() const { return m_nValue; }
    KWndWindow*  GetParent() const { return m_pParent; }
    KWndWindow*  GetFirstChild() const { return m_pFirstChild; }
    KWndWindow*  GetPrevSibling() const { return m_pPrevSibling; }
    KWndWindow*  GetNextSibling() const { return m_pNextSibling; }

protected:
    // What every control's Clone copies of the window: size, flags, position (moving the
    // target's children along) and value.
    void CloneWindowTo(KWndWindow* pTo) const;
    // The parent's answer to the message from this window (wParam), 0 without a parent.
    int  NotifyParent(unsigned int uMsg, std::intptr_t lParam);

    unsigned int m_uFlags;
    int          m_nLeft;
    int          m_nTop;
    int          m_nWidth;
    int          m_nHeight;
    int          m_nAbsoluteLeft;
    int          m_nAbsoluteTop;
    int          m_nValue;
    int          m_bDragging;
    int          m_nDragLastX;
    int          m_nDragLastY;
    KWndWindow*  m_pPrevSibling;
    KWndWindow*  m_pNextSibling;
    KWndWindow*  m_pFirstChild;
    KWndWindow*  m_pParent;

private:
    // What hiding does besides clearing the visible bit.
    void LeaveInput();
    bool Contains(const KWndWindow* pWnd) const;
    void SetFlag(unsigned int uFlag, int bOn);

    KWndWindow(const KWndWindow&) = delete;
    KWndWindow& operator=(const KWndWindow&) = delete;
};
