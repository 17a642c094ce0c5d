/*
 * Keeps a list of objects that each cover a rectangle of cells, draws them, and turns mouse input
 * into pick, put, swap and click messages for the parent. Mouse pixels become a cell, and the cell
 * becomes an index into the list. A drop and its preview share PlaceHeldObject, which either sends
 * the put or stores a hint for painting. The hover, the swap hint and the tip refer to objects by
 * index, so they depend on the order of the list. Clicks do not change the list; its owner does so
 * through AddObjects, RemoveObject and Clear.
 */
#include "KWndObjectMatrix.h"

#include <windows.h>

#include <algorithm>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "UiDrawing.h"
#include "UiMessages.h"
#include "UiWindowHooks.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const unsigned int kExpiredColor = 0x0AFF0042;
const int kStallPriceStatus = 6;   // the UI status of marking stall prices

// Items of the grids: use colours and a quality frame.
bool IsGridItemGenre(int nGenre)
{
    return nGenre == UOG_ITEM || nGenre == UOG_GOODS || nGenre == UOG_STALL_ITEM;
}

std::uintptr_t AsParam(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Takes a size, while the draw record wants two corners. The renderer must exist; PaintWindow
// checks it before any fill.
void Fill(int x, int y, int w, int h, unsigned int uColor)
{
    KDrawLine rect = {x, y, 0, x + w, y + h, 0, uColor};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}

// The frame words belong to the grid's own animation.
KUiObject Taken(const KUiObject& object)
{
    KUiObject taken = object;
    taken.nFramePos = 0;
    std::fill(std::begin(taken.btFrame), std::end(taken.btFrame), 0);
    return taken;
}
}

KWndObjectMatrix::KWndObjectMatrix()
    : m_nHUnits(1), m_nVUnits(1), m_nCellWidth(1), m_nBorder(0), m_nCellHeight(1), m_nHover(-1), m_Hint(HINT_NONE),
      m_HintRect(), m_nHintObject(-1), m_nContainerId(0)
{
}

KWndObjectMatrix::~KWndObjectMatrix()
{
}

int KWndObjectMatrix::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "HUnits", 1, &m_nHUnits);
    pIni->GetInteger(pszSection, "VUnits", 1, &m_nVUnits);
    // At least one unit and one pixel per cell, because these numbers are divisors here and in the
    // mouse code. The division rounds down: 100 pixels in 3 units gives cells of 33, and the last
    // pixel lies beyond the grid.
    m_nHUnits = std::max(m_nHUnits, 1);
    m_nVUnits = std::max(m_nVUnits, 1);
    m_nCellWidth = std::max(m_nWidth / m_nHUnits, 1);
    m_nCellHeight = std::max(m_nHeight / m_nVUnits, 1);
    int nValue = 0;
    pIni->GetInteger(pszSection, "HaveBgColor", 1, &nValue);
    m_uFlags = nValue ? m_uFlags | WNDOBJ_S_BG_COLOR : m_uFlags & ~WNDOBJ_S_BG_COLOR;
    pIni->GetInteger(pszSection, "AcceptFree", 0, &nValue);
    m_uFlags = nValue ? m_uFlags | WNDOBJ_S_ACCEPT_FREE : m_uFlags & ~WNDOBJ_S_ACCEPT_FREE;
    pIni->GetInteger(pszSection, "UnitBorder", 0, &m_nBorder);
    m_nBorder = std::max(std::min(std::min(m_nBorder, m_nCellWidth - 1), m_nCellHeight - 1), 0);
    ClearHint();
    return 1;
}

// PaintWindow calls this after each object with the rectangle it was drawn in, borders already
// taken off. Here it adds nothing.
void KWndObjectMatrix::PaintObjectExtra(const KUiObject&, int, int, int, int)
{
}

// Entries without a genre are skipped, and the result is 1 when at least one was added. Positions
// are not checked, so objects that overlap or repeat are taken as given. New ones go to the end,
// which leaves the existing indexes valid.
int KWndObjectMatrix::AddObjects(const KUiObject* pObjects, int nCount)
{
    if (!pObjects || nCount < 1)
        return 0;
    std::vector<KUiObject> added;
    for (int i = 0; i < nCount; ++i)
        if (pObjects[i].nGenre != UOG_NONE)
            added.push_back(Taken(pObjects[i]));
    if (added.empty())
        return 0;
    m_Objects.insert(m_Objects.end(), added.begin(), added.end());
    ClearHint();
    return 1;
}

// Finds the object by its top left cell alone; genre and id are not compared. The first match
// goes.
int KWndObjectMatrix::RemoveObject(const KUiObject* pObject)
{
    if (!pObject)
        return 0;
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        if (m_Objects[i].nX != pObject->nX || m_Objects[i].nY != pObject->nY)
            continue;
        m_Objects.erase(m_Objects.begin() + long(i));
        // Erasing moves every later object down by one: after index 1 goes, the old index 2 is 1.
        // A stored hint or hover index could then name the wrong object or lie past the end.
        ClearHint();
        m_nHover = -1;
        if (KMouseOverWnd::IsOwner(this, int(i)))
            KMouseOverWnd::Cancel();
        return 1;
    }
    return 0;
}

void KWndObjectMatrix::Clear()
{
    // Swapping with an empty vector also gives the memory back, which clear() need not do.
    std::vector<KUiObject>().swap(m_Objects);
    m_nHover = -1;
    ClearHint();
}

// Matches the top left cell only: a 2 by 2 object at (3, 1) is not found at (4, 1). A null output
// just asks whether an object starts there, and the output is untouched when none does.
int KWndObjectMatrix::GetObjectAt(KUiObject* pOut, int x, int y) const
{
    for (const KUiObject& object : m_Objects)
        if (object.nX == x && object.nY == y)
        {
            if (pOut)
                *pOut = object;
            return 1;
        }
    return 0;
}

int KWndObjectMatrix::GetObjectByIndex(KUiObject* pOut, int nIndex) const
{
    if (!pOut || nIndex < 0 || nIndex >= GetObjectCount())
        return 0;
    *pOut = m_Objects[size_t(nIndex)];
    return 1;
}

int KWndObjectMatrix::ObjectIndexAt(int x, int y) const
{
    // This test must come before the division, which rounds toward zero: 5 pixels left of the grid
    // would otherwise count as column 0.
    if (x < m_nAbsoluteLeft || y < m_nAbsoluteTop)
        return -1;
    // With 30 pixel cells, a point 75 pixels from the left edge is in column 2, which an object at
    // column 1 with width 2 still covers. Where objects overlap, the earliest in the list wins.
    const int cx = (x - m_nAbsoluteLeft) / m_nCellWidth, cy = (y - m_nAbsoluteTop) / m_nCellHeight;
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        const KUiObject& o = m_Objects[i];
        if (cx >= o.nX && cx < o.nX + o.nWidth && cy >= o.nY && cy < o.nY + o.nHeight)
            return int(i);
    }
    return -1;
}

void KWndObjectMatrix::EnablePickPut(bool bEnable)
{
    // While pick and put are off, a left click sends UIMSG_OBJECT_CLICK and a held object is not
    // placed.
    m_uFlags = bEnable ? m_uFlags & ~WNDOBJ_S_CLICK_ONLY : m_uFlags | WNDOBJ_S_CLICK_ONLY;
}

void KWndObjectMatrix::EnableDropHint(bool bEnable)
{
    m_uFlags = bEnable ? m_uFlags | WNDOBJ_S_DROP_HINT : m_uFlags & ~WNDOBJ_S_DROP_HINT;
}

void KWndObjectMatrix::EnableHover(bool bEnable)
{
    // Changes only the flag. A tip already open is closed by the next mouse move over the grid.
    m_uFlags = bEnable ? m_uFlags & ~WNDOBJ_S_NO_HOVER : m_uFlags | WNDOBJ_S_NO_HOVER;
}

// Copies the cell layout only; objects, border, flags and container id are left alone in the
// target.
void KWndObjectMatrix::Clone(KWndObjectMatrix* pTo) const
{
    if (!pTo)
        return;
    pTo->m_nHUnits = m_nHUnits;
    pTo->m_nVUnits = m_nVUnits;
    pTo->m_nCellWidth = m_nCellWidth;
    pTo->m_nCellHeight = m_nCellHeight;
}

// For HINT_RECT the caller's array needs four values: left, top, width and height in cells. For
// HINT_SWAP only the first is written, with the index of the object to be replaced. With no hint
// it is untouched.
KWndObjectMatrix::HINT KWndObjectMatrix::GetHint(int* pRect) const
{
    if (pRect && m_Hint == HINT_RECT)
    {
        pRect[0] = m_HintRect.left;
        pRect[1] = m_HintRect.top;
        pRect[2] = m_HintRect.right - m_HintRect.left;
        pRect[3] = m_HintRect.bottom - m_HintRect.top;
    }
    if (pRect && m_Hint == HINT_SWAP)
        pRect[0] = m_nHintObject;
    return m_Hint;
}

// Counts the objects that touch the rectangle but stops at two, so 2 means "two or more". pOne
// gets the first one found, or -1, and must not be null.
int KWndObjectMatrix::Overlaps(const CellRect& rect, int* pOne) const
{
    int nCount = 0;
    *pOne = -1;
    for (size_t i = 0; i < m_Objects.size() && nCount < 2; ++i)
    {
        const KUiObject& o = m_Objects[i];
        // Right and bottom are exclusive, so neighbours do not overlap: an object in columns 0 and
        // 1 ends at 2 and is clear of a rectangle starting at 2.
        if (o.nX < rect.right && o.nY < rect.bottom && o.nX + o.nWidth > rect.left && o.nY + o.nHeight > rect.top)
        {
            if (nCount++ == 0)
                *pOne = int(i);
        }
    }
    return nCount;
}

// Sends the target's top left cell and, for a swap, the cell of the object to be replaced, which
// may differ from the target. With -1 wParam is 0 and the message is a plain put. Both places live
// only during the call.
void KWndObjectMatrix::SendPut(const CellRect& rect, int nOverlapped)
{
    KUiObjectPlace from = {this, 0, 0, 0};
    if (nOverlapped >= 0)
    {
        from.x = m_Objects[size_t(nOverlapped)].nX;
        from.y = m_Objects[size_t(nOverlapped)].nY;
    }
    KUiObjectPlace to = {this, 0, rect.left, rect.top};
    if (m_pParent)
        m_pParent->WndProc(UIMSG_OBJECT_PICKDROP, nOverlapped >= 0 ? AsParam(&from) : 0, std::intptr_t(AsParam(&to)));
}

// Returns 1 when the held object can go at the mouse point, 0 when it cannot. With bTestOnly
// nothing is sent. Callers first make sure that something is held.
int KWndObjectMatrix::PlaceHeldObject(int x, int y, bool bTestOnly)
{
    ClearHint();
    if (m_uFlags & WNDOBJ_S_ACCEPT_FREE)
    {
        if (bTestOnly)
            return 1;
        // In this mode the parent gets the mouse point in pixels, not a cell, and no size or
        // overlap is checked.
        KUiObjectPlace to = {this, 0, x, y};
        if (m_pParent)
            m_pParent->WndProc(UIMSG_OBJECT_PICKDROP, 0, std::intptr_t(AsParam(&to)));
        return 1;
    }
    KUiObject held;
    g_GetHeldObject(&held);
    // The size used below comes from the local copy, so the skill can leave the cursor first.
    if (held.nGenre == UOG_SKILL_HELD && !bTestOnly)
        g_DropHeldObject();
    const int w = held.nWidth, h = held.nHeight;
    if (w > m_nHUnits || h > m_nVUnits)
        return 0;
    // Centres the object on the cell under the mouse, then pushes it back inside the grid. In 10
    // columns, width 3 at column 9 would end at 11, so it is cut to 10 and covers 7 to 9. Width 2
    // at column 0 would end at 1, so it is moved to cover 0 and 1. The size check above guarantees
    // that the moved rectangle fits.
    const int cx = (x - m_nAbsoluteLeft) / m_nCellWidth, cy = (y - m_nAbsoluteTop) / m_nCellHeight;
    CellRect rect;
    rect.right = std::min(cx + (w + 1) / 2, m_nHUnits);
    rect.left = rect.right - w;
    if (rect.right < w)
        rect.left = 0, rect.right = w;
    rect.bottom = std::min(cy + (h + 1) / 2, m_nVUnits);
    rect.top = rect.bottom - h;
    if (rect.bottom < h)
        rect.top = 0, rect.bottom = h;

    int nOne = -1;
    // No overlap is a put and one overlap is a swap; with two or more, one exchange cannot clear
    // the cells.
    if (Overlaps(rect, &nOne) <= 1)
    {
        if (!bTestOnly)
        {
            SendPut(rect, nOne);
            return 1;
        }
        m_Hint = nOne >= 0 ? HINT_SWAP : HINT_RECT;
        m_nHintObject = nOne;
        m_HintRect = rect;
        return 1;
    }
    // A single cell has no other position that still covers the mouse.
    if (w == 1 && h == 1)
        return 0;
    // Tries the other positions that keep the mouse cell covered and stay in the grid, column by
    // column, and takes the first with at most one overlap. For width 2 at column 4 the left edge
    // is tried at 3, then 4.
    for (int left = std::max(cx - w + 1, 0); left <= cx && left + w <= m_nHUnits; ++left)
        for (int top = std::max(cy - h + 1, 0); top <= cy && top + h <= m_nVUnits; ++top)
        {
            const CellRect other = {left, top, left + w, top + h};
            if (Overlaps(other, &nOne) > 1)
                continue;
            if (!bTestOnly)
                SendPut(other, nOne);
            return 1;
        }
    return 0;
}

void KWndObjectMatrix::OnLeftDown(int x, int y)
{
    const int nIndex = ObjectIndexAt(x, y);
    if (m_uFlags & WNDOBJ_S_CLICK_ONLY)
    {
        if (!m_pParent)
            return;
        ClearHint();
        if (nIndex >= 0)
        {
            // The parent may change the grid while it handles the click, which could move or free
            // the stored object, so it gets a copy.
            KUiObject copy = m_Objects[size_t(nIndex)];
            m_pParent->WndProc(UIMSG_OBJECT_CLICK, AsParam(&copy), std::intptr_t(AsParam(this)));
        }
        return;
    }
    if (g_pfnWndKeyState && g_pfnWndKeyState(VK_CONTROL) < 0)
    {
        // One linked item per chat line: the chat bar clears the id when it sends.
        if (nIndex >= 0 && g_GetChatLinkItemId() == 0)
        {
            const int nId = m_Objects[size_t(nIndex)].nId;
            if (g_UiWindowHooks.pfnInsertItemLink)
                g_UiWindowHooks.pfnInsertItemLink(nId);
            g_SetChatLinkItemId(nId);
        }
        return;
    }
    // A null output only asks whether something is held. Holding an object makes the click a put,
    // so nothing is picked up even if the put fails.
    if (g_GetHeldObject(nullptr))
    {
        PlaceHeldObject(x, y, false);
        return;
    }
    SendPick(nIndex);
}

void KWndObjectMatrix::SendPick(int nIndex)
{
    if (nIndex < 0 || !m_pParent)
        return;
    KUiObjectPlace from = {this, 0, m_Objects[size_t(nIndex)].nX, m_Objects[size_t(nIndex)].nY};
    m_pParent->WndProc(UIMSG_OBJECT_PICKDROP, AsParam(&from), 0);
}

// Picks directly, without the click-only, Ctrl and held-object checks of a left click.
void KWndObjectMatrix::PickObjectAt(int x, int y)
{
    SendPick(ObjectIndexAt(x, y));
}

// The pointer is good only until the list next changes, as the vector may move its elements.
const KUiObject* KWndObjectMatrix::ObjectPtrByIndex(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetObjectCount() ? &m_Objects[size_t(nIndex)] : nullptr;
}

// Works in cells. Returns 1 for a free area too, with an empty default object in the output; 0
// means two or more objects are in the way and leaves the output alone.
int KWndObjectMatrix::FindSingleOverlap(int nLeft, int nTop, int nWidth, int nHeight, KUiObject* pOut) const
{
    int nOne = -1;
    if (Overlaps({nLeft, nTop, nLeft + nWidth, nTop + nHeight}, &nOne) > 1)
        return 0;
    if (pOut)
        *pOut = nOne >= 0 ? m_Objects[size_t(nOne)] : KUiObject();
    return 1;
}

int KWndObjectMatrix::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const int x = UiMouseX(lParam), y = UiMouseY(lParam);
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
    {
        m_uFlags |= WNDOBJ_S_MOUSE_OVER;
        m_nHover = ObjectIndexAt(x, y);
        if (m_nHover < 0 || (m_uFlags & WNDOBJ_S_NO_HOVER))
            KMouseOverWnd::CancelIfOwner(this);
        else if (!KMouseOverWnd::IsOwner(this, m_nHover))
        {
            const KUiObject& o = m_Objects[size_t(m_nHover)];
            KMouseOverWnd::ShowObjectTip(this, m_nHover, static_cast<unsigned int>(o.nGenre), o.nId, m_nContainerId,
                                         x, y, false);
        }
        // Each move computes the hint again, from the same rules the drop will use.
        if ((m_uFlags & WNDOBJ_S_DROP_HINT) && g_GetHeldObject(nullptr))
            PlaceHeldObject(x, y, true);
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnLeftDown(x, y);
        return 0;
    case WM_RBUTTONDOWN:
    {
        ClearHint();
        const int nIndex = ObjectIndexAt(x, y);
        if (m_pParent && nIndex >= 0)
        {
            KUiObject copy = m_Objects[size_t(nIndex)];
            m_pParent->WndProc(UIMSG_OBJECT_RCLICK, AsParam(&copy), std::intptr_t(AsParam(this)));
        }
        return 0;
    }
    case UIMSG_MOUSE_LEAVE:
        m_uFlags &= ~WNDOBJ_S_MOUSE_OVER;
        ClearHint();
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

// Returns 0 for no fill. The swap hint beats the hover colour, and both are shown even when
// background colours are switched off. Below them the core's answers decide, so the core must
// exist.
unsigned int KWndObjectMatrix::ObjectColor(int nIndex) const
{
    const KUiObject& o = m_Objects[size_t(nIndex)];
    if (m_Hint == HINT_SWAP && m_nHintObject == nIndex)
        return g_ObjectColors.uPutdown;
    if (nIndex == m_nHover && (m_uFlags & WNDOBJ_S_MOUSE_OVER) && !(m_uFlags & WNDOBJ_S_NO_HOVER))
        return g_ObjectColors.uMouseOver;
    if (!(m_uFlags & WNDOBJ_S_BG_COLOR))
        return 0;
    KUiItemLocation location = {};
    location.nGenre = o.nGenre;
    location.nId = o.nId;
    location.nContainer = m_nContainerId;
    const int nAnswer = g_pCoreShell->GetGameData(GDC_CANNOT_EQUIP, &location, 1, 0);
    if (m_nContainerId == UOC_LIFE_SKILL)
        return g_ObjectColors.uNormal;
    const bool bPricing = (g_pfnUiStatus && g_pfnUiStatus() == kStallPriceStatus) ||
                          g_pCoreShell->GetNpcStallState(0, 0) != 0;
    unsigned int uColor = 0;
    if (g_pCoreShell->GetItemGenre(o.nId, o.nGenre) == 0)
    {
        // The expired colour does not depend on the genre or on pricing. The other answers colour
        // grid items only, and not while prices are being marked; the range test keeps the table
        // index within its three entries.
        if (nAnswer == 3)
            uColor = kExpiredColor;
        else if (IsGridItemGenre(o.nGenre) && !bPricing && nAnswer >= 0 && nAnswer <= 2)
        {
            const unsigned int kByAnswer[] = {g_ObjectColors.uNormal, g_ObjectColors.uNotUseable,
                                              g_ObjectColors.uSpecial};
            uColor = kByAnswer[nAnswer];
        }
    }
    // Runs last so that a marked price replaces whichever colour was chosen above.
    if (o.nGenre == UOG_ITEM && bPricing && g_pCoreShell->GetItemSpecialPrice(o.nId) != 0)
        uColor = g_ObjectColors.uPriceMarked;
    return uColor;
}

void KWndObjectMatrix::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pCoreShell || !g_pRepresentShell)
        return;
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        KUiObject& o = m_Objects[i];
        const unsigned int uColor = ObjectColor(int(i));
        // With the grid at 100, 30 pixel cells and a border of 1, an object at column 2 with width
        // 2 starts at 100 + 60 + 1 = 161 and is 60 - 2 = 58 wide.
        const int x = m_nAbsoluteLeft + m_nCellWidth * o.nX + m_nBorder;
        const int y = m_nAbsoluteTop + m_nCellHeight * o.nY + m_nBorder;
        const int w = m_nCellWidth * o.nWidth - 2 * m_nBorder;
        const int h = m_nCellHeight * o.nHeight - 2 * m_nBorder;
        if (uColor)
            Fill(x, y, w, h, uColor);
        g_pCoreShell->DrawGameObject(o.nGenre, o.nId, x, y, w, h, 0);
        if (IsGridItemGenre(o.nGenre))
        {
            const int nItemGenre = g_pCoreShell->GetItemGenre(o.nId, o.nGenre);
            if (nItemGenre == 0 || nItemGenre == 6)
                g_DrawItemFrameEffect(&o.btFrame[2], &o.btFrame[1], &o.nFramePos, &o.btFrame[0], &o.btFrame[3], x, y,
                                      w, h, g_pCoreShell->GetItemFrameKind(o.nId, o.nGenre));
        }
        PaintObjectExtra(o, x, y, w, h);
    }
    // Painted after the objects, so the target area lies on top. A swap hint needs nothing here,
    // because ObjectColor already gave the object its colour.
    if (m_Hint == HINT_RECT)
        Fill(m_nAbsoluteLeft + m_nCellWidth * m_HintRect.left + m_nBorder,
             m_nAbsoluteTop + m_nCellHeight * m_HintRect.top + m_nBorder,
             m_nCellWidth * (m_HintRect.right - m_HintRect.left) - 2 * m_nBorder,
             m_nCellHeight * (m_HintRect.bottom - m_HintRect.top) - 2 * m_nBorder, g_ObjectColors.uPutdown);
}
