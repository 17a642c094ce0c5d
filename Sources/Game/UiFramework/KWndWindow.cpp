/*
 * Keeps the window tree and what windows share: layout keys, position, flags, dragging, hit tests
 * and giving up input. Siblings form a doubly linked list that starts at the parent's
 * m_pFirstChild, and a later sibling lies above an earlier one in hit tests. A window stores its
 * position both relative to its parent and absolute; SetPosition keeps the two in step and carries
 * the descendants along. A drag starts in WndProc, continues in DragMove and is reported to the
 * parent. The tree does not own its windows.
 */
#include "KWndWindow.h"

#include <windows.h>

#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "UiMessages.h"
#include "WndManager.h"

namespace
{
std::uintptr_t AsParam(KWndWindow* pWnd)
{
    return reinterpret_cast<std::uintptr_t>(pWnd);
}

void Grow(RECT& bounds, const RECT& more)
{
    bounds.left = more.left < bounds.left ? more.left : bounds.left;
    bounds.top = more.top < bounds.top ? more.top : bounds.top;
    bounds.right = more.right > bounds.right ? more.right : bounds.right;
    bounds.bottom = more.bottom > bounds.bottom ? more.bottom : bounds.bottom;
}
}

KWndWindow::KWndWindow()
    : m_uFlags(WND_S_VISIBLE), m_nLeft(0), m_nTop(0), m_nWidth(0), m_nHeight(0), m_nAbsoluteLeft(0),
      m_nAbsoluteTop(0), m_nValue(0), m_bDragging(0), m_nDragLastX(0), m_nDragLastY(0), m_pPrevSibling(nullptr),
      m_pNextSibling(nullptr), m_pFirstChild(nullptr), m_pParent(nullptr)
{
}

// Children are detached and not deleted, so whoever created them still has to delete them.
KWndWindow::~KWndWindow()
{
    UnlinkAll();
    g_ForgetWindow(this);
    KMouseOverWnd::CancelIfOwner(this);
}

void KWndWindow::Refresh()
{
}

int KWndWindow::ReservedQuery()
{
    return 0;
}

int KWndWindow::Init(KIniFile* pIni, const char* pszSection)
{
    if (!pIni || !pszSection)
        return 0;
    int nValue = 0;
    // The size is written directly, so children that follow the size are not adjusted as they are
    // by SetSize.
    pIni->GetInteger(pszSection, "Width", 0, &m_nWidth);
    pIni->GetInteger(pszSection, "Height", 0, &m_nHeight);
    int nLeft = 0, nTop = 0;
    pIni->GetInteger(pszSection, "Left", 0, &nLeft);
    pIni->GetInteger(pszSection, "Top", 0, &nTop);
    // Goes through SetPosition so that the absolute position and existing children move by the
    // same distance.
    SetPosition(nLeft, nTop);
    pIni->GetInteger(pszSection, "Disable", 0, &nValue);
    SetFlag(WND_S_DISABLED, nValue);
    pIni->GetInteger(pszSection, "Moveable", 0, &nValue);
    SetFlag(WND_S_MOVEABLE, nValue);
    pIni->GetInteger(pszSection, "Value", 0, &m_nValue);
    int a = 0, b = 0;
    pIni->GetInteger2(pszSection, "FollowMove", &a, &b);
    SetFlag(WND_S_FOLLOW_MOVE_X, a);
    SetFlag(WND_S_FOLLOW_MOVE_Y, b);
    a = b = 0;
    pIni->GetInteger2(pszSection, "FollowSize", &a, &b);
    SetFlag(WND_S_FOLLOW_SIZE_X, a);
    SetFlag(WND_S_FOLLOW_SIZE_Y, b);
    pIni->GetInteger(pszSection, "DummyWnd", 0, &nValue);
    SetFlag(WND_S_DUMMY, nValue);
    return 1;
}

// 1 means handled and 0 not handled; callers such as the tool bar pass a message on when they get
// 0.
int KWndWindow::WndProc(unsigned int uMsg, std::uintptr_t, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
        if (!m_bDragging)
            return 0;
        DragMove();
        return 1;
    case WM_LBUTTONDOWN:
        if (m_uFlags & WND_S_MOVEABLE)
        {
            m_nDragLastX = UiMouseX(lParam);
            m_nDragLastY = UiMouseY(lParam);
            m_bDragging = 1;
            g_SetMouseCapture(this);
        }
        return 1;
    case WM_LBUTTONUP:
        if (m_bDragging)
        {
            g_ReleaseMouseCapture();
            m_bDragging = 0;
            // A step of 0 tells the parent that the drag is over, since DragMove reports only
            // steps other than 0.
            if (m_pParent)
                m_pParent->WndProc(UIMSG_WND_DRAGGED, AsParam(this), 0);
        }
        return 1;
    case WM_RBUTTONDOWN:
        if (!m_pParent)
            return 0;
        m_pParent->WndProc(UIMSG_RBUTTON_NOTIFY, AsParam(this), lParam);
        return 1;
    // The drag ends where it is, without a report to the parent.
    case UIMSG_CAPTURE_LOST:
        m_bDragging = 0;
        return 1;
    default:
        return 0;
    }
}

// The sender travels as a pointer in wParam. Without a parent the answer is 0.
int KWndWindow::NotifyParent(unsigned int uMsg, std::intptr_t lParam)
{
    return m_pParent ? m_pParent->WndProc(uMsg, AsParam(this), lParam) : 0;
}

int KWndWindow::PtInWindow(int x, int y)
{
    if (!IsVisible())
        return 0;
    // A dummy window has no area of its own: it is hit only where one of its children is.
    if (m_uFlags & WND_S_DUMMY)
    {
        for (KWndWindow* pChild = m_pFirstChild; pChild; pChild = pChild->m_pNextSibling)
            if (pChild->PtInWindow(x, y) == 1)
                return 1;
        return 0;
    }
    // The right and bottom edges lie outside: a left of 10 and a width of 20 cover 10 to 29.
    return x >= m_nAbsoluteLeft && x < m_nAbsoluteLeft + m_nWidth && y >= m_nAbsoluteTop &&
           y < m_nAbsoluteTop + m_nHeight;
}

void KWndWindow::PaintWindow()
{
    // Painting also advances a drag, so the window follows the cursor without waiting for the next
    // mouse message.
    if (m_bDragging)
        DragMove();
}

// Negative sizes become 0. Children follow by the difference, not in proportion: when the width
// goes from 100 to 120, a FollowSize child grows by 20 and a FollowMove child shifts right by 20.
// A child's own SetSize carries the change further down.
void KWndWindow::SetSize(int nWidth, int nHeight)
{
    nWidth = nWidth < 0 ? 0 : nWidth;
    nHeight = nHeight < 0 ? 0 : nHeight;
    if (nWidth == m_nWidth && nHeight == m_nHeight)
        return;
    const int dw = nWidth - m_nWidth;
    const int dh = nHeight - m_nHeight;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    for (KWndWindow* pChild = m_pFirstChild; pChild; pChild = pChild->m_pNextSibling)
    {
        if (dw)
        {
            if (pChild->m_uFlags & WND_S_FOLLOW_SIZE_X)
                pChild->SetSize(pChild->m_nWidth + dw, pChild->m_nHeight);
            if (pChild->m_uFlags & WND_S_FOLLOW_MOVE_X)
                pChild->SetPosition(pChild->m_nLeft + dw, pChild->m_nTop);
        }
        if (dh)
        {
            if (pChild->m_uFlags & WND_S_FOLLOW_SIZE_Y)
                pChild->SetSize(pChild->m_nWidth, pChild->m_nHeight + dh);
            if (pChild->m_uFlags & WND_S_FOLLOW_MOVE_Y)
                pChild->SetPosition(pChild->m_nLeft, pChild->m_nTop + dh);
        }
    }
}

void KWndWindow::Show()
{
    m_uFlags |= WND_S_VISIBLE;
}

void KWndWindow::Hide()
{
    m_uFlags &= ~WND_S_VISIBLE;
    // A hidden window must not keep the focus or stay modal.
    LeaveInput();
}

void KWndWindow::Enable(int bEnable)
{
    SetFlag(WND_S_DISABLED, !bEnable);
}

// Goes down the tree and at each level takes the last sibling that is both hit and enabled,
// because later ones lie on top. A disabled child is passed over in favour of what is below it.
// The result is null only when the point misses this window, whose own enabled state is not
// tested.
KWndWindow* KWndWindow::TopChildFromPoint(int x, int y)
{
    if (!PtInWindow(x, y))
        return nullptr;
    KWndWindow* pCurrent = this;
    for (;;)
    {
        KWndWindow* pLast = pCurrent->m_pFirstChild;
        while (pLast && pLast->m_pNextSibling)
            pLast = pLast->m_pNextSibling;
        KWndWindow* pHit = pLast;
        while (pHit && !(pHit->PtInWindow(x, y) == 1 && pHit->IsEnabled()))
            pHit = pHit->m_pPrevSibling;
        if (!pHit)
            return pCurrent;
        pCurrent = pHit;
    }
}

void KWndWindow::Tick()
{
}

// The new child goes to the end of the list and so on top. Unlinking first lets it come from
// another parent.
void KWndWindow::AddChild(KWndWindow* pChild)
{
    if (!pChild)
        return;
    pChild->Unlink();
    // Makes the absolute position the parent's plus the child's own: with the parent at 100 and a
    // child at 10 relative and absolute, it moves by 100 + 10 - 10 = 100, to 110.
    pChild->AbsoluteMove(m_nAbsoluteLeft + pChild->m_nLeft - pChild->m_nAbsoluteLeft,
                         m_nAbsoluteTop + pChild->m_nTop - pChild->m_nAbsoluteTop);
    pChild->m_pParent = this;
    if (!m_pFirstChild)
    {
        m_pFirstChild = pChild;
        return;
    }
    KWndWindow* pLast = m_pFirstChild;
    while (pLast->m_pNextSibling)
        pLast = pLast->m_pNextSibling;
    pLast->m_pNextSibling = pChild;
    pChild->m_pPrevSibling = pLast;
}

// Joins the end of this window's sibling list under the same parent. Without a parent the absolute
// position is left alone.
void KWndWindow::AddSibling(KWndWindow* pWnd)
{
    if (!pWnd)
        return;
    pWnd->Unlink();
    pWnd->m_pParent = m_pParent;
    if (m_pParent)
        pWnd->AbsoluteMove(m_pParent->m_nAbsoluteLeft + pWnd->m_nLeft - pWnd->m_nAbsoluteLeft,
                           m_pParent->m_nAbsoluteTop + pWnd->m_nTop - pWnd->m_nAbsoluteTop);
    KWndWindow* pLast = this;
    while (pLast->m_pNextSibling)
        pLast = pLast->m_pNextSibling;
    pLast->m_pNextSibling = pWnd;
    pWnd->m_pPrevSibling = pLast;
}

// Takes the window out of the list and appends it again. The last sibling is already on top.
void KWndWindow::BringToTop()
{
    if (!m_pNextSibling)
        return;
    if (m_pPrevSibling)
        m_pPrevSibling->m_pNextSibling = m_pNextSibling;
    else if (m_pParent && m_pParent->m_pFirstChild == this)
        m_pParent->m_pFirstChild = m_pNextSibling;
    m_pNextSibling->m_pPrevSibling = m_pPrevSibling;
    // The walk starts from the old successor, so m_pNextSibling may be cleared only afterwards.
    KWndWindow* pLast = m_pNextSibling;
    while (pLast->m_pNextSibling)
        pLast = pLast->m_pNextSibling;
    pLast->m_pNextSibling = this;
    m_pPrevSibling = pLast;
    m_pNextSibling = nullptr;
}

void KWndWindow::Unlink()
{
    // Hide has already given up the input of a window it hid.
    if (IsVisible())
        LeaveInput();
    if (m_pPrevSibling)
        m_pPrevSibling->m_pNextSibling = m_pNextSibling;
    else if (m_pParent && m_pParent->m_pFirstChild == this)
        m_pParent->m_pFirstChild = m_pNextSibling;
    if (m_pNextSibling)
        m_pNextSibling->m_pPrevSibling = m_pPrevSibling;
    m_pPrevSibling = m_pNextSibling = m_pParent = nullptr;
}

// The former children stay linked to one another as siblings; a later Unlink of one repairs its
// neighbours.
void KWndWindow::UnlinkAll()
{
    Unlink();
    for (KWndWindow* pChild = m_pFirstChild; pChild; pChild = pChild->m_pNextSibling)
        pChild->m_pParent = nullptr;
    m_pFirstChild = nullptr;
}

void KWndWindow::GetAbsolutePos(int* px, int* py) const
{
    if (px)
        *px = m_nAbsoluteLeft;
    if (py)
        *py = m_nAbsoluteTop;
}

void KWndWindow::GetPosition(int* px, int* py) const
{
    if (px)
        *px = m_nLeft;
    if (py)
        *py = m_nTop;
}

void KWndWindow::GetSize(int* pw, int* ph) const
{
    if (pw)
        *pw = m_nWidth;
    if (ph)
        *ph = m_nHeight;
}

// Only the difference is passed on: from 10 to 25, this window and its descendants all move by 15.
void KWndWindow::SetPosition(int x, int y)
{
    const int dx = x - m_nLeft;
    const int dy = y - m_nTop;
    m_nLeft = x;
    m_nTop = y;
    AbsoluteMove(dx, dy);
}

// The children's relative positions stay, because they are measured from this window.
void KWndWindow::AbsoluteMove(int dx, int dy)
{
    m_nAbsoluteLeft += dx;
    m_nAbsoluteTop += dy;
    for (KWndWindow* pChild = m_pFirstChild; pChild; pChild = pChild->m_pNextSibling)
        pChild->AbsoluteMove(dx, dy);
}

KWndWindow* KWndWindow::GetTopWindow()
{
    KWndWindow* pTop = this;
    while (pTop->m_pParent)
        pTop = pTop->m_pParent;
    return pTop;
}

// Covers all descendants, hidden ones too. Without children the result is an empty rectangle at
// the window's own corner.
void KWndWindow::GetChildrenBounds(tagRECT* pRect) const
{
    if (!pRect)
        return;
    RECT bounds = {m_nAbsoluteLeft, m_nAbsoluteTop, m_nAbsoluteLeft, m_nAbsoluteTop};
    for (const KWndWindow* pChild = m_pFirstChild; pChild; pChild = pChild->m_pNextSibling)
    {
        RECT own = {pChild->m_nAbsoluteLeft, pChild->m_nAbsoluteTop, pChild->m_nAbsoluteLeft + pChild->m_nWidth,
                    pChild->m_nAbsoluteTop + pChild->m_nHeight};
        if (pChild->m_pFirstChild)
        {
            RECT inner;
            pChild->GetChildrenBounds(&inner);
            Grow(own, inner);
        }
        // The first child replaces the starting rectangle, so the window's own corner does not
        // stretch the result.
        if (pChild == m_pFirstChild)
            bounds = own;
        else
            Grow(bounds, own);
    }
    *pRect = bounds;
}

void KWndWindow::MoveCursorToCenter() const
{
    g_SetCursorPos(m_nAbsoluteLeft + m_nWidth / 2, m_nAbsoluteTop + m_nHeight / 2);
}

// Moves by what the cursor travelled since the last step and then advances the remembered point,
// so calls from both mouse moves and paints count no distance twice.
void KWndWindow::DragMove()
{
    int cx = 0, cy = 0;
    g_GetCursorPos(&cx, &cy);
    if (cx == m_nDragLastX && cy == m_nDragLastY)
        return;
    const int dx = cx - m_nDragLastX;
    const int dy = cy - m_nDragLastY;
    SetPosition(m_nLeft + dx, m_nTop + dy);
    m_nDragLastX += dx;
    m_nDragLastY += dy;
    const std::intptr_t step = UiDragStepParam(dx, dy);
    if (step && m_pParent)
        m_pParent->WndProc(UIMSG_WND_DRAGGED, AsParam(this), step);
}

// pTo must not be null. Its children move along through SetPosition but are not resized, and tree
// links and drag state are not copied.
void KWndWindow::CloneWindowTo(KWndWindow* pTo) const
{
    pTo->m_nWidth = m_nWidth;
    pTo->m_nHeight = m_nHeight;
    pTo->m_uFlags = m_uFlags;
    pTo->SetPosition(m_nLeft, m_nTop);
    pTo->m_nValue = m_nValue;
}

void KWndWindow::LeaveInput()
{
    KMouseOverWnd::CancelIfOwner(this);
    // The focus is dropped also when a descendant holds it.
    if (Contains(g_GetFocusWindow()))
        g_SetFocusWindow(nullptr);
    g_RemoveModalWindow(this);
}

// Walks up from pWnd, so a window contains itself and a null pointer gives false.
bool KWndWindow::Contains(const KWndWindow* pWnd) const
{
    for (; pWnd; pWnd = pWnd->m_pParent)
        if (pWnd == this)
            return true;
    return false;
}

void KWndWindow::SetFlag(unsigned int uFlag, int bOn)
{
    if (bOn)
        m_uFlags |= uFlag;
    else
        m_uFlags &= ~uFlag;
}
