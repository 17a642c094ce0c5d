/*
 * Draws and hit-tests a grid of texts read straight from the caller's records, and reports
 * selection, hover, double and right clicks to the parent. SetContent installs the records and
 * resets selection, hover and scroll position. Painting and hit testing both count from the top
 * item with the same row pitch and column width, so a click finds the item drawn there. The
 * selection is one index in single mode and a vector of flags, one per record, in multiple mode.
 */
#include "KWndList.h"

#include <windows.h>

#include <cstring>

#include "AppShells.h"
#include "KIniFile.h"
#include "KWndScrollBar.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiTextCut.h"
#include "iRepresentShell.h"

namespace
{
const unsigned int kNoBackground = 0xFFFFFFFF;
const int kMaxDrawnBytes = 128;
}

KWndList::KWndList()
    : m_pScrollbar(nullptr), m_pRecords(nullptr), m_nCount(0), m_nRecordSize(0), m_nTextOffset(0),
      m_nColorOffset(-1), m_nTopItem(0), m_nCurItem(-1), m_nHoverItem(-1), m_uColor(0), m_uBorderColor(0),
      m_uSelColor(0), m_uSelBorderColor(0), m_uHighLightColor(0), m_uHighLightBorderColor(0),
      m_uSelItemBgColor(kNoBackground), m_nFont(12), m_nRowDis(0), m_nNumColumn(1)
{
}

KWndList::~KWndList()
{
}

int KWndList::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "NumColumn", 1, &m_nNumColumn);
    // The column count divides in ColumnWidth and Refresh, so it must not reach 0.
    if (m_nNumColumn < 1)
        m_nNumColumn = 1;
    pIni->GetInteger(pszSection, "Font", 16, &m_nFont);
    if (m_nFont < 8)
        m_nFont = 8;
    pIni->GetInteger(pszSection, "RowDis", 0, &m_nRowDis);
    int nValue = 0;
    pIni->GetInteger(pszSection, "HAlign", 0, &nValue);
    // Both bits go first, so a repeated Init cannot leave the old alignment next to the new one.
    m_uFlags &= ~(WNDLIST_S_HCENTRE | WNDLIST_S_RIGHT);
    if (nValue == 1)
        m_uFlags |= WNDLIST_S_HCENTRE;
    else if (nValue == 2)
        m_uFlags |= WNDLIST_S_RIGHT;
    m_uColor = g_ReadColor(pIni, pszSection, "Color");
    m_uBorderColor = g_ReadColor(pIni, pszSection, "BorderColor");
    m_uSelColor = g_ReadColor(pIni, pszSection, "SelColor");
    m_uSelBorderColor = g_ReadColor(pIni, pszSection, "SelBorderColor");
    m_uSelItemBgColor = g_ReadLevelledColor(pIni, pszSection, "SelItemBgColor", "SelItemBgAlpha", 15, kNoBackground);
    pIni->GetInteger(pszSection, "HighLight", 0, &nValue);
    if (nValue)
    {
        m_uFlags |= WNDLIST_S_HIGHLIGHT;
        m_uHighLightColor = g_ReadColor(pIni, pszSection, "HighLightColor");
        m_uHighLightBorderColor = g_ReadColor(pIni, pszSection, "HighLightBorderColor");
    }
    else
    {
        m_uFlags &= ~WNDLIST_S_HIGHLIGHT;
        // OnMouseMove stops updating the hover item without the highlight, so a leftover index
        // would stay painted as highlighted.
        m_nHoverItem = -1;
    }
    pIni->GetInteger(pszSection, "MultiSel", 0, &nValue);
    if (nValue)
        EnableMultiSel(true);
    Refresh();
    return 1;
}

const char* KWndList::TextOf(int nIndex) const
{
    // No range check here; callers compare the index with m_nCount first.
    return Record(nIndex) + m_nTextOffset;
}

void KWndList::UpdateScrollbar()
{
    if (m_pScrollbar)
        m_pScrollbar->FitRange(m_nCount, GetVisibleItemCount());
}

void KWndList::SetContent(const void* pRecords, int nCount, int nRecordSize, int nTextOffset)
{
    m_pRecords = static_cast<const char*>(pRecords);
    // A null array counts as empty, so a test against m_nCount also guards the pointer.
    m_nCount = pRecords && nCount > 0 ? nCount : 0;
    m_nRecordSize = pRecords ? nRecordSize : 0;
    m_nTextOffset = pRecords ? nTextOffset : 0;
    m_nCurItem = m_nHoverItem = -1;
    m_nTopItem = 0;
    // Sized with the records, since the flags are indexed after a test against m_nCount alone.
    if (m_uFlags & WNDLIST_S_MULTISEL)
        m_Selected.assign(static_cast<size_t>(m_nCount), false);
    if (m_pParent)
    {
        if (m_uFlags & WNDLIST_S_HIGHLIGHT)
            NotifyParent(UIMSG_LIST_HOVER_CHANGE, -1);
        NotifyParent(UIMSG_LIST_SEL_CHANGE, -1);
    }
    UpdateScrollbar();
}

int KWndList::SetCurSel(int nIndex)
{
    const bool bValid = nIndex >= 0 && nIndex < m_nCount;
    // Multiple mode adds the item to the selection, leaves the others selected and sends no
    // message; a bad index changes nothing. In single mode a bad index clears the selection.
    if (m_uFlags & WNDLIST_S_MULTISEL)
    {
        if (!bValid)
            return -1;
        m_Selected[static_cast<size_t>(nIndex)] = true;
        return nIndex;
    }
    if (!bValid)
        nIndex = -1;
    if (nIndex != m_nCurItem)
    {
        m_nCurItem = nIndex;
        Refresh();
        NotifyParent(UIMSG_LIST_SEL_CHANGE, m_nCurItem);
    }
    return m_nCurItem;
}

void KWndList::SetScrollbar(KWndScrollBar* pBar)
{
    m_pScrollbar = pBar;
    UpdateScrollbar();
}

void KWndList::SetTopItemIndex(int nIndex)
{
    if (nIndex >= 0 && nIndex < m_nCount)
        m_nTopItem = nIndex;
}

void KWndList::GetItemText(int nIndex, char* pBuffer, int nSize) const
{
    if (!pBuffer || nSize < 1)
        return;
    pBuffer[0] = 0;
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    const int nLength = g_TextCutLength(TextOf(nIndex), -1, nSize - 1);
    std::memcpy(pBuffer, TextOf(nIndex), static_cast<size_t>(nLength));
    pBuffer[nLength] = 0;
}

int KWndList::GetItemTextLen(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nCount ? int(std::strlen(TextOf(nIndex))) : 0;
}

int KWndList::GetItemInt(int nIndex, int nOffset) const
{
    // The whole 32-bit value must lie inside the record: with 40-byte records the last valid
    // offset is 36.
    if (nIndex < 0 || nIndex >= m_nCount || nOffset < 0 || nOffset + 4 > m_nRecordSize)
        return 0;
    int nValue = 0;
    std::memcpy(&nValue, Record(nIndex) + nOffset, sizeof(nValue));
    return nValue;
}

void KWndList::EnableMultiSel(bool bEnable)
{
    if (bEnable)
    {
        // The index must stay -1 in multiple mode: OnLeftClick ignores a click on the current
        // item, so a leftover index would make that item impossible to toggle.
        m_nCurItem = -1;
        m_Selected.assign(static_cast<size_t>(m_nCount), false);
        m_uFlags |= WNDLIST_S_MULTISEL;
    }
    else
    {
        m_Selected.clear();
        m_uFlags &= ~WNDLIST_S_MULTISEL;
    }
}

int KWndList::FindItemByText(int nStart, const char* pszText) const
{
    if (!pszText)
        return -1;
    // The search starts after nStart, so the last hit can be passed to find the next; a negative
    // nStart begins at item 0, while 0 begins at item 1.
    for (int i = nStart < 0 ? 0 : nStart + 1; i < m_nCount; ++i)
        if (std::strcmp(TextOf(i), pszText) == 0)
            return i;
    return -1;
}

int KWndList::GetItemIndexAt(int x, int y) const
{
    const int nColumnWidth = ColumnWidth();
    // Tested before the divisions, which round towards zero and would take a point just outside
    // the left or top edge for column or row 0.
    if (x < m_nAbsoluteLeft || y < m_nAbsoluteTop || nColumnWidth <= 0)
        return -1;
    const int nRow = (y - m_nAbsoluteTop) / RowPitch();
    const int nColumn = (x - m_nAbsoluteLeft) / nColumnWidth;
    if (nRow >= VisibleRows() || nColumn >= m_nNumColumn)
        return -1;
    // With top item 6 and 3 columns, row 1 and column 2 give 6 + 3 + 2 = 11. A cell past the last
    // record gives -1.
    const int nIndex = m_nTopItem + nRow * m_nNumColumn + nColumn;
    return nIndex < m_nCount ? nIndex : -1;
}

bool KWndList::IsItemSelected(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return false;
    if (m_uFlags & WNDLIST_S_MULTISEL)
        return m_Selected[static_cast<size_t>(nIndex)];
    return nIndex == m_nCurItem;
}

void KWndList::Clone(KWndList* pTo)
{
    if (!pTo)
        return;
    pTo->m_nFont = m_nFont;
    pTo->m_nRowDis = m_nRowDis;
    pTo->m_nNumColumn = m_nNumColumn;
    pTo->m_uColor = m_uColor;
    pTo->m_uBorderColor = m_uBorderColor;
    pTo->m_uSelColor = m_uSelColor;
    pTo->m_uSelBorderColor = m_uSelBorderColor;
    pTo->m_uHighLightColor = m_uHighLightColor;
    pTo->m_uHighLightBorderColor = m_uHighLightBorderColor;
    pTo->m_uSelItemBgColor = m_uSelItemBgColor;
    // In multiple mode this also clears the target's selection and sizes the flags to its own
    // records; the records themselves and the scroll bar are not cloned.
    pTo->EnableMultiSel((m_uFlags & WNDLIST_S_MULTISEL) != 0);
    pTo->Refresh();
}

void KWndList::Refresh()
{
    // Without a current item, which includes multiple mode, the list goes back to the top.
    if (m_nCurItem < 0)
    {
        m_nTopItem = 0;
        return;
    }
    // The top moves in whole rows. With 3 columns, 4 visible rows and top 0, item 13 starts its
    // row at 12, so the top becomes 12 - 3 * 3 = 3 and items 3 to 14 show.
    const int nRowStart = m_nCurItem - m_nCurItem % m_nNumColumn;
    if (m_nCurItem < m_nTopItem)
        m_nTopItem = nRowStart;
    else if (m_nCurItem >= m_nTopItem + GetVisibleItemCount())
        m_nTopItem = nRowStart - m_nNumColumn * (VisibleRows() - 1);
    if (m_nTopItem < 0)
        m_nTopItem = 0;
}

void KWndList::OnMouseMove(int x, int y)
{
    if (!(m_uFlags & WNDLIST_S_HIGHLIGHT))
        return;
    const int nItem = GetItemIndexAt(x, y);
    if (nItem == m_nHoverItem)
        return;
    m_nHoverItem = nItem;
    NotifyParent(UIMSG_LIST_HOVER_CHANGE, nItem);
}

void KWndList::OnLeftClick(int x, int y)
{
    const int nItem = GetItemIndexAt(x, y);
    if (nItem < 0 || nItem == m_nCurItem)
        return;
    // The message below names the toggled item whether it went on or off; IsItemSelected tells
    // which.
    if (m_uFlags & WNDLIST_S_MULTISEL)
        m_Selected[static_cast<size_t>(nItem)] = !m_Selected[static_cast<size_t>(nItem)];
    else
        m_nCurItem = nItem;
    NotifyParent(UIMSG_LIST_SEL_CHANGE, nItem);
}

void KWndList::OnDoubleClick(int x, int y)
{
    const int nItem = GetItemIndexAt(x, y);
    if (nItem >= 0)
        NotifyParent(UIMSG_LIST_ITEM_DBLCLK, nItem);
}

void KWndList::OnRightClick(int x, int y)
{
    const int nItem = GetItemIndexAt(x, y);
    if (nItem >= 0)
        NotifyParent(UIMSG_LIST_ITEM_RCLICK, nItem);
}

int KWndList::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const int x = UiMouseX(lParam), y = UiMouseY(lParam);
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
        OnMouseMove(x, y);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftClick(x, y);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(x, y);
        return 0;
    case WM_RBUTTONDOWN:
        OnRightClick(x, y);
        return 0;
    case WM_MOUSEWHEEL:
        if (m_pScrollbar)
            m_pScrollbar->ScrollByWheel(wParam);
        return 0;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KWndList::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell || !m_pRecords)
        return;
    const int nColumnWidth = ColumnWidth();
    // One cell more than the column holds, at half the font size per byte: width 120 at font 12
    // gives 21. The cap keeps the text within szCut.
    int nLimit = nColumnWidth * 2 / m_nFont + 1;
    if (nLimit > kMaxDrawnBytes)
        nLimit = kMaxDrawnBytes;
    int nEnd = m_nTopItem + GetVisibleItemCount();
    if (nEnd > m_nCount)
        nEnd = m_nCount;
    int x = m_nAbsoluteLeft, y = m_nAbsoluteTop, nColumn = 0;
    for (int i = m_nTopItem; i < nEnd; ++i)
    {
        unsigned int uColor = m_uColor, uBorder = m_uBorderColor;
        // A colour of 0 in the record means none. Selection wins over the record's colour, which
        // wins over the hover highlight.
        const int nOwnColor = m_nColorOffset >= 0 ? GetItemInt(i, m_nColorOffset) : 0;
        if (IsItemSelected(i))
        {
            uColor = m_uSelColor;
            uBorder = m_uSelBorderColor;
            if (m_uSelItemBgColor != kNoBackground)
            {
                KDrawLine rect = {x, y, 0, x + nColumnWidth, y + m_nFont + 1, 0, m_uSelItemBgColor};
                g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
            }
        }
        else if (nOwnColor)
            uColor = static_cast<unsigned int>(nOwnColor);
        else if (i == m_nHoverItem)
        {
            uColor = m_uHighLightColor;
            uBorder = m_uHighLightBorderColor;
        }
        char szCut[kMaxDrawnBytes + 2];
        int nLength = 0;
        const char* pText = g_FitTextToCells(TextOf(i), -1, szCut, nLimit, &nLength);
        if (pText && nLength > 0)
        {
            int nX = x;
            // Ten bytes at font 12 are 60 wide, so in a column of 120 they start 30 in.
            if (m_uFlags & WNDLIST_S_HCENTRE)
                nX = x + (nColumnWidth - nLength * m_nFont / 2) / 2;
            else if (m_uFlags & WNDLIST_S_RIGHT)
                nX = x + nColumnWidth - nLength * m_nFont / 2;
            g_pRepresentShell->DrawText(m_nFont, pText, nLength, nX, y, uColor, 0, TEXT_Z_SCREEN, uBorder);
        }
        if (++nColumn == m_nNumColumn)
        {
            nColumn = 0;
            x = m_nAbsoluteLeft;
            y += RowPitch();
        }
        else
            x += nColumnWidth;
    }
}
