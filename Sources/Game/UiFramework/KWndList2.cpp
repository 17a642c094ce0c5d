/*
 * Owns a growable list of text items, which in node mode are grouped under nodes that open and
 * close, and draws, hit-tests and scrolls it. Each item carries a group number; a collapsed node
 * hides the later plain items with its number, up to the next node of that number. ShownItems
 * lists the indices that remain, and painting, hit testing and the scroll range count rows in that
 * list, while the current and top items are kept as indices into all items. Adding, removing or
 * toggling is therefore followed by UpdateScrollbar.
 */
#include "KWndList2.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "AppShells.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "KWndScrollBar.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiTextCut.h"
#include "iRepresentShell.h"

namespace
{
const unsigned int kNoBackground = 0xFFFFFFFF;
const int kMaxDrawnBytes = 128;
const int kExpanderWidth = 8;
const int kShownTipSize = 255;

// One switch and one colour for every list of this class, not per window.
bool s_bTipsEnabled = true;
unsigned int s_uTipColor = 0xFFFFFFFF;

// The genre decides whether the two points are the ends of a line or the corners of a frame or
// filled rectangle. The renderer pointer is not tested here; PaintWindow does so before it draws.
void Line(int x1, int y1, int x2, int y2, unsigned int uColor, unsigned int uGenre = DRAW_GENRE_LINE)
{
    KDrawLine line = {x1, y1, 0, x2, y2, 0, uColor};
    g_pRepresentShell->DrawPrimitives(1, &line, uGenre, true);
}
}

void KWndList2::EnableTips(bool bEnable)
{
    s_bTipsEnabled = bEnable;
}

void KWndList2::SetTipColor(unsigned int uColor)
{
    s_uTipColor = uColor;
}

KWndList2::KWndList2()
    : m_bNode(0), m_nTopItem(0), m_nCurItem(-1), m_nRowDis(0), m_nGroup(0), m_uNodeColor(0), m_uNodeBorderColor(0),
      m_uColor(0), m_uBorderColor(0), m_uSelColor(0), m_uSelBorderColor(0), m_uSelItemBgColor(kNoBackground),
      m_uIconLineColor(0), m_uNodeLineColor(0), m_nFont(12), m_bUseItemColorWhenSelected(0), m_pScrollbar(nullptr)
{
}

// The bar is left alone: the window that holds both may have destroyed it first.
KWndList2::~KWndList2()
{
}

int KWndList2::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "Node", 0, &m_bNode);
    pIni->GetInteger(pszSection, "UseItemColorWhenSelected", 0, &m_bUseItemColorWhenSelected);
    pIni->GetInteger(pszSection, "Font", 16, &m_nFont);
    if (m_nFont < 8)
        m_nFont = 8;
    pIni->GetInteger(pszSection, "RowDis", 0, &m_nRowDis);
    m_uColor = g_ReadColor(pIni, pszSection, "Color");
    m_uBorderColor = g_ReadColor(pIni, pszSection, "BorderColor");
    m_uNodeColor = g_ReadColor(pIni, pszSection, "NodeColor");
    m_uNodeBorderColor = g_ReadColor(pIni, pszSection, "NodeBorderColor");
    m_uIconLineColor = g_ReadColor(pIni, pszSection, "IconLineColor");
    m_uNodeLineColor = g_ReadColor(pIni, pszSection, "NodeLineColor");
    m_uSelColor = g_ReadColor(pIni, pszSection, "SelColor");
    m_uSelBorderColor = g_ReadColor(pIni, pszSection, "SelBorderColor");
    // The same levels as the record list: an opaque background stays opaque.
    m_uSelItemBgColor = g_ReadLevelledColor(pIni, pszSection, "SelItemBgColor", "SelItemBgAlpha", 15, kNoBackground);
    return 1;
}

const char* KWndList2::GetTipNote()
{
    return nullptr;
}

int KWndList2::GetItemTip(int nIndex, char* pBuffer, int nSize)
{
    if (!IsValid(nIndex) || !pBuffer)
        return -1;
    const std::string& tip = m_Items[size_t(nIndex)]->tip;
    // A tip that does not fit with its terminator is refused whole, not cut as GetItemText does:
    // 254 bytes need a buffer of 255.
    if (int(tip.size()) >= nSize)
        return -1;
    std::memcpy(pBuffer, tip.data(), tip.size());
    pBuffer[tip.size()] = 0;
    return int(tip.size());
}

bool KWndList2::IsHidden(int nIndex) const
{
    if (!m_bNode || m_Items[size_t(nIndex)]->bNode)
        return false;
    const int nData = m_Items[size_t(nIndex)]->nData;
    // The nearest node above with the same number decides; an item with no such node is shown.
    for (int i = nIndex - 1; i >= 0; --i)
        if (m_Items[size_t(i)]->bNode && m_Items[size_t(i)]->nData == nData)
            return !m_Items[size_t(i)]->bExpanded;
    return false;
}

std::vector<int> KWndList2::ShownItems() const
{
    std::vector<int> shown;
    std::map<int, bool> expanded;   // the state of the latest node of each group
    // One forward pass gives the same answer as IsHidden for each item: a later node of a group
    // overwrites the earlier one, so the nearest node above decides. The result is in ascending
    // order, which the binary searches on it need.
    for (int i = 0; i < int(m_Items.size()); ++i)
    {
        const KList2Item& item = *m_Items[size_t(i)];
        if (m_bNode && item.bNode)
            expanded[item.nData] = item.bExpanded;
        else if (m_bNode)
        {
            const auto node = expanded.find(item.nData);
            if (node != expanded.end() && !node->second)
                continue;
        }
        shown.push_back(i);
    }
    return shown;
}

int KWndList2::HiddenSubItems(int nNode) const
{
    int nHidden = 0;
    for (int i = nNode + 1; i < int(m_Items.size()); ++i)
        if (!m_Items[size_t(i)]->bNode && m_Items[size_t(i)]->nData == m_Items[size_t(nNode)]->nData && IsHidden(i))
            ++nHidden;
    return nHidden;
}

int KWndList2::NodeAtOrBefore(int nIndex) const
{
    // Goes by position and ignores the group number; a node finds itself.
    for (int i = nIndex; i >= 0; --i)
        if (m_Items[size_t(i)]->bNode)
            return i;
    return -1;
}

bool KWndList2::IsExpanded(int nIndex) const
{
    return IsValid(nIndex) && m_Items[size_t(nIndex)]->bExpanded;
}

int KWndList2::GetVisibleItemCount() const
{
    // The rows that fit the height, not the number of items shown in them.
    return m_nHeight / RowPitch();
}

void KWndList2::UpdateScrollbar()
{
    if (m_pScrollbar)
        m_pScrollbar->FitRange(int(ShownItems().size()), GetVisibleItemCount());
}

int KWndList2::AddItem(int nIndex, const char* pszText, bool bNode)
{
    if (!pszText)
        return -1;
    const int nCount = int(m_Items.size());
    nIndex = nIndex < 0 ? 0 : (nIndex > nCount ? nCount : nIndex);
    // A new node anywhere but at the front opens a new group. An item takes the latest number, not
    // that of the node above its position, so groups are built from top to bottom: starting at 0,
    // a node, two items, a second node and an item get 0, 0, 0, 1, 1.
    if (bNode && nIndex > 0)
        ++m_nGroup;
    // Nodes start collapsed, so items added under one stay hidden until it is opened.
    std::unique_ptr<KList2Item> item(new KList2Item{m_nGroup, bNode, false, m_uColor, std::string(), pszText});
    m_Items.insert(m_Items.begin() + nIndex, std::move(item));
    // The selection stays on the same item; the parent hears of it because the index has changed.
    if (m_nCurItem >= nIndex)
    {
        ++m_nCurItem;
        NotifyParent(UIMSG_LIST_SEL_CHANGE, m_nCurItem);
    }
    UpdateScrollbar();
    return nIndex;
}

int KWndList2::RemoveItem(int nIndex)
{
    if (!IsValid(nIndex))
        return -1;
    m_Items.erase(m_Items.begin() + nIndex);
    const int nCount = int(m_Items.size());
    if (m_nTopItem >= nCount)
        m_nTopItem = nCount > 0 ? nCount - 1 : 0;
    if (m_nCurItem > nIndex)
    {
        --m_nCurItem;
        NotifyParent(UIMSG_LIST_SEL_CHANGE, m_nCurItem);
    }
    else if (m_nCurItem == nIndex)
    {
        m_nCurItem = -1;
        NotifyParent(UIMSG_LIST_SEL_CHANGE, -1);
    }
    UpdateScrollbar();
    return nCount;
}

void KWndList2::ResetContent()
{
    m_Items.clear();
    m_nTopItem = 0;
    // Unlike RemoveItem, this tells the parent nothing about the lost selection.
    m_nCurItem = -1;
    if (m_pScrollbar)
    {
        m_pScrollbar->Enable(0);
        m_pScrollbar->SetValueRange(0, 0);
    }
}

int KWndList2::SetCurSel(int nIndex)
{
    const int nCount = int(m_Items.size());
    // A bad index leaves the selection alone, so -1 does not clear it.
    if (!IsValid(nIndex) || nIndex == m_nCurItem)
        return m_nCurItem;
    const int nCur = m_nCurItem;
    if (m_bNode)
    {
        const bool bFromNode = IsValid(nCur) && m_Items[size_t(nCur)]->bNode;
        const int nNode = NodeAtOrBefore(nIndex);
        const bool bUnderCollapsed = nNode >= 0 && !m_Items[size_t(nNode)]->bExpanded;
        // These cases carry a step of one over hidden items. Take a collapsed node 0 with items 1
        // and 2, then node 3: going up from 3 to 2 lands on node 0, and going down from 0 to 1
        // gives 1 + 2 = 3. When the shift runs past the last item, it wraps to 0.
        if (nIndex < nCur && bFromNode && !m_Items[size_t(nIndex)]->bNode && bUnderCollapsed)
            nIndex = nNode;
        else if (nIndex == nCount - 1 && bUnderCollapsed)
            nIndex = nNode;
        else if (nIndex > nCur && bFromNode && !m_Items[size_t(nCur)]->bExpanded)
        {
            nIndex += HiddenSubItems(nCur);
            if (nIndex >= nCount)
                nIndex = 0;
        }
    }
    m_nCurItem = nIndex;

    const std::vector<int> shown = ShownItems();
    const int nRows = GetVisibleItemCount();
    // Scrolling counts positions among the shown items, not item indices. With items 0, 3, 4, 5
    // and 6 shown in 3 rows from item 0, choosing 5 gives position 3, so the new top is position
    // 1, item 3.
    const int nAt = int(std::lower_bound(shown.begin(), shown.end(), nIndex) - shown.begin());
    const int nTopAt = int(std::lower_bound(shown.begin(), shown.end(), m_nTopItem) - shown.begin());
    if (nIndex < m_nTopItem)
        m_nTopItem = nIndex;
    else if (nAt >= nTopAt + nRows)
    {
        const int nNewTop = nAt - nRows + 1;
        m_nTopItem = nNewTop <= 0 || shown.empty() ? 0 : shown[size_t(nNewTop)];
    }
    NotifyParent(UIMSG_LIST_SEL_CHANGE, m_nCurItem);
    return m_nCurItem;
}

void KWndList2::SetTopItemIndex(int nRow)
{
    const std::vector<int> shown = ShownItems();
    // The argument is a row among the shown items, as the scroll bar counts them, and is turned
    // into an item index here.
    if (nRow >= 0 && nRow < int(shown.size()))
        m_nTopItem = shown[size_t(nRow)];
}

void KWndList2::SetScrollbar(KWndScrollBar* pBar)
{
    m_pScrollbar = pBar;
    UpdateScrollbar();
}

void KWndList2::SetItemColor(int nIndex, unsigned int uColor)
{
    if (IsValid(nIndex))
        m_Items[size_t(nIndex)]->uColor = uColor;
}

int KWndList2::SetItemData(int nIndex, int nData)
{
    if (!IsValid(nIndex))
        return -1;
    m_Items[size_t(nIndex)]->nData = nData;
    return 0;
}

int KWndList2::GetItemData(int nIndex) const
{
    return IsValid(nIndex) ? m_Items[size_t(nIndex)]->nData : -1;
}

int KWndList2::SetItemTip(int nIndex, const char* pszText, int nLength)
{
    if (!IsValid(nIndex) || !pszText)
        return -1;
    if (nLength < 0)
        nLength = int(std::strlen(pszText));
    if (nLength > LIST2_TIP_SIZE - 1)
        nLength = LIST2_TIP_SIZE - 1;
    // The text is encoded in place, so a local copy takes the change; the tip keeps the encoded
    // bytes and their length.
    unsigned char szTip[LIST2_TIP_SIZE];
    std::memcpy(szTip, pszText, size_t(nLength));
    szTip[nLength] = 0;
    int nPlain = 0;
    const int nEncoded = TEncodeText(szTip, nLength, &nPlain);
    m_Items[size_t(nIndex)]->tip.assign(reinterpret_cast<const char*>(szTip), size_t(nEncoded));
    return nEncoded;
}

int KWndList2::FindItemByText(const char* pszText) const
{
    if (!pszText)
        return -1;
    for (int i = 0; i < int(m_Items.size()); ++i)
        if (m_Items[size_t(i)]->text == pszText)
            return i;
    return -1;
}

unsigned int KWndList2::GetItemColor(int nIndex) const
{
    return IsValid(nIndex) ? m_Items[size_t(nIndex)]->uColor : 0;
}

int KWndList2::GetItemText(int nIndex, char* pBuffer, int nSize) const
{
    if (!IsValid(nIndex) || !pBuffer || nSize < 1)
        return -1;
    const std::string& text = m_Items[size_t(nIndex)]->text;
    const int nLength = g_TextCutLength(text.c_str(), int(text.size()), nSize - 1);
    std::memcpy(pBuffer, text.data(), size_t(nLength));
    pBuffer[nLength] = 0;
    return nLength;
}

void KWndList2::Clone(KWndList2* pTo)
{
    if (!pTo)
        return;
    // Only looks, node mode and the group counter go over; items do not. Items already in the
    // target keep the colour they were given, since each stores its own.
    pTo->m_nFont = m_nFont;
    pTo->m_nRowDis = m_nRowDis;
    pTo->m_bNode = m_bNode;
    pTo->m_nGroup = m_nGroup;
    pTo->m_bUseItemColorWhenSelected = m_bUseItemColorWhenSelected;
    pTo->m_uNodeColor = m_uNodeColor;
    pTo->m_uNodeBorderColor = m_uNodeBorderColor;
    pTo->m_uColor = m_uColor;
    pTo->m_uBorderColor = m_uBorderColor;
    pTo->m_uSelColor = m_uSelColor;
    pTo->m_uSelBorderColor = m_uSelBorderColor;
    pTo->m_uSelItemBgColor = m_uSelItemBgColor;
    pTo->m_uIconLineColor = m_uIconLineColor;
    pTo->m_uNodeLineColor = m_uNodeLineColor;
}

int KWndList2::ItemAtPoint(int x, int y) const
{
    if (x < m_nAbsoluteLeft || x >= m_nAbsoluteLeft + m_nWidth || y < m_nAbsoluteTop)
        return -1;
    const int nRow = (y - m_nAbsoluteTop) / RowPitch();
    if (nRow >= GetVisibleItemCount())
        return -1;
    const std::vector<int> shown = ShownItems();
    // A top item hidden by a collapse is not in the list, so the search falls on the next shown
    // one. With 0, 3 and 4 shown and top 3, row 1 is position 2, item 4.
    const size_t nAt = size_t(std::lower_bound(shown.begin(), shown.end(), m_nTopItem) - shown.begin()) + size_t(nRow);
    return nAt < shown.size() ? shown[nAt] : -1;
}

void KWndList2::ShowTip(int nItem, int x, int y)
{
    // While the list already owns the tip window, it is not set up again.
    if (!s_bTipsEnabled || KMouseOverWnd::IsOwner(this, 0))
        return;
    char szTip[kShownTipSize];
    const int nLength = GetItemTip(nItem, szTip, sizeof(szTip));
    if (nLength <= 0)
        return;
    KMouseOverWnd::Setup(this, 0, x, y, false, true, false);
    KMouseOverWnd::SetTitleText(szTip, nLength, s_uTipColor, 12);
}

int KWndList2::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const int x = UiMouseX(lParam), y = UiMouseY(lParam);
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
    {
        const int nItem = ItemAtPoint(x, y);
        // Movement shows a tip for the selected item only; leaving the items cancels it.
        if (nItem < 0)
            KMouseOverWnd::CancelIfOwner(this);
        else if (nItem == m_nCurItem)
            ShowTip(nItem, x, y);
        return 0;
    }
    case WM_LBUTTONDOWN:
    {
        const int nItem = ItemAtPoint(x, y);
        if (nItem < 0)
            return 0;
        KList2Item& item = *m_Items[size_t(nItem)];
        // A click up to 8 pixels from the left edge opens or closes a node and then goes on to
        // select it. Toggling changes no item index, so nItem stays valid.
        if (m_bNode && item.bNode && x <= m_nAbsoluteLeft + kExpanderWidth)
        {
            item.bExpanded = !item.bExpanded;
            UpdateScrollbar();
        }
        if (nItem != m_nCurItem)
        {
            m_nCurItem = nItem;
            NotifyParent(UIMSG_LIST_SEL_CHANGE, nItem);
        }
        ShowTip(nItem, x, y);
        // Sent for every click on an item, while the selection message above comes only when the
        // item changes.
        NotifyParent(UIMSG_LIST_ITEM_OVER, nItem);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
    {
        const int nItem = ItemAtPoint(x, y);
        if (nItem < 0)
            return 0;
        KList2Item& item = *m_Items[size_t(nItem)];
        if (m_bNode && item.bNode)
        {
            item.bExpanded = !item.bExpanded;
            UpdateScrollbar();
        }
        // The selection moves without a selection message; the parent learns the item from the
        // double-click message.
        m_nCurItem = nItem;
        NotifyParent(UIMSG_LIST_ITEM_DBLCLK, nItem);
        return 0;
    }
    case WM_MOUSEWHEEL:
        if (m_pScrollbar)
            m_pScrollbar->ScrollByWheel(wParam);
        return 0;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KWndList2::DrawDecoration(int nItem, int x, int y, int* pTextX)
{
    const int f = m_nFont;
    if (m_Items[size_t(nItem)]->bNode)
    {
        // At font 16 the box runs from y + 6 to y + 14 with a bar at y + 10. A collapsed node gets
        // an upright as well, which makes a plus.
        Line(x, y + f - 10, x + 8, y + f - 2, m_uIconLineColor, DRAW_GENRE_RECT_FRAME);
        Line(x + 2, y + f - 6, x + 6, y + f - 6, m_uNodeLineColor);
        if (!m_Items[size_t(nItem)]->bExpanded)
            Line(x + 4, y + f - 8, x + 4, y + f - 4, m_uNodeLineColor);
        Line(x + 8, y + f - 6, x + 16, y + f - 6, m_uNodeLineColor);
        *pTextX = x + 12;
        return;
    }
    const int m = y + f / 2 + 1;
    // The topmost row, or an item right after a node, starts its upright 8 pixels lower: at font
    // 16 and row distance 2, y - 6 instead of y - 14.
    const bool bFirst = nItem == m_nTopItem || (nItem > 0 && m_Items[size_t(nItem - 1)]->bNode);
    const int t = y - m_nRowDis - f + (bFirst ? 12 : 4);
    Line(x + 16, m, x + 24, m, m_uNodeLineColor);
    Line(x + 16, t, x + 16, m, m_uNodeLineColor);
    Line(x + 4, t - 8, x + 4, m + 8, m_uNodeLineColor);
    *pTextX = x + 24;
}

void KWndList2::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell)
        return;
    int nLimit = m_nWidth * 2 / m_nFont + 1;
    if (nLimit > kMaxDrawnBytes)
        nLimit = kMaxDrawnBytes;
    const std::vector<int> shown = ShownItems();
    const int x = m_nAbsoluteLeft;
    int y = m_nAbsoluteTop;
    int nRows = GetVisibleItemCount();
    for (auto at = std::lower_bound(shown.begin(), shown.end(), m_nTopItem); at != shown.end() && nRows > 0;
         ++at, --nRows, y += RowPitch())
    {
        const int i = *at;
        const KList2Item& item = *m_Items[size_t(i)];
        // Selection colours win over node colours. In node mode a node ignores its own item
        // colour, except while it is selected and m_bUseItemColorWhenSelected is set.
        unsigned int uColor = item.uColor, uBorder = m_uBorderColor;
        if (i == m_nCurItem)
        {
            uColor = m_bUseItemColorWhenSelected ? item.uColor : m_uSelColor;
            uBorder = m_uSelBorderColor;
            if (m_uSelItemBgColor != kNoBackground)
                Line(x, y, x + m_nWidth, y + m_nFont + 1, m_uSelItemBgColor, DRAW_GENRE_FILL_RECT);
        }
        else if (m_bNode && item.bNode)
        {
            uColor = m_uNodeColor;
            uBorder = m_uNodeBorderColor;
        }
        int nTextX = x;
        if (m_bNode)
            DrawDecoration(i, x, y, &nTextX);
        char szCut[kMaxDrawnBytes + 2];
        int nLength = 0;
        const char* pText = g_FitTextToCells(item.text.c_str(), int(item.text.size()), szCut, nLimit, &nLength);
        if (pText && nLength > 0)
            g_pRepresentShell->DrawText(m_nFont, pText, nLength, nTextX, y, uColor, 0, TEXT_Z_SCREEN, uBorder);
    }
}
