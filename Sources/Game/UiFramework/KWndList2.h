#pragma once

// A list that owns its items: a text with its own colour, a data value and an optional tip each.
// In node mode it is a one-level tree: a node is a group header that expands or collapses, and
// the non-node items after it that carry its data value are its sub-items, hidden while it is
// collapsed. Drawing, the scroll range and every mouse action use the same shown rows, so a row
// always means the item drawn on it.
#include <memory>
#include <string>
#include <vector>

#include "KWndWindow.h"

class KWndScrollBar;

const int LIST2_TIP_SIZE = 512;   // with the terminator

struct KList2Item
{
    int          nData;
    bool         bNode;
    bool         bExpanded;
    unsigned int uColor;
    std::string  tip;    // encoded
    std::string  text;
};

class KWndList2 : public KWndWindow
{
public:
    KWndList2();
    ~KWndList2() override;

    // The window keys, then "Node", "UseItemColorWhenSelected", "Font", "RowDis", the colours and
    // "SelItemBgColor" with "SelItemBgAlpha".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    virtual const char* GetTipNote();                                                     // 13
    // The tip with its terminator; its length, or -1 for a bad index, a null buffer or a tip that
    // does not fit.
    virtual int         GetItemTip(int nIndex, char* pBuffer, int nSize);                 // 14

    // Before nIndex (clamped to the list); a node added past the start opens a new group.
    int  AddItem(int nIndex, const char* pszText, bool bNode);
    int  RemoveItem(int nIndex);
    void ResetContent();
    int  SetCurSel(int nIndex);
    int  GetCurSel() const { return m_nCurItem; }
    // A shown row number: the item drawn on that row becomes the top item.
    void SetTopItemIndex(int nRow);
    int  GetTopItemIndex() const { return m_nTopItem; }
    void SetScrollbar(KWndScrollBar* pBar);
    void SetItemColor(int nIndex, unsigned int uColor);
    int  SetItemData(int nIndex, int nData);
    int  GetItemData(int nIndex) const;
    // At most 511 bytes, encoded in place; the encoded length, -1 for a bad index or a null text.
    int  SetItemTip(int nIndex, const char* pszText, int nLength);
    int  GetVisibleItemCount() const;
    int  GetCount() const { return int(m_Items.size()); }
    int  FindItemByText(const char* pszText) const;
    unsigned int GetItemColor(int nIndex) const;
    // The text cut to nSize - 1 bytes and terminated; its length, -1 for a bad index or buffer.
    int  GetItemText(int nIndex, char* pBuffer, int nSize) const;
    bool IsExpanded(int nIndex) const;
    // The items on the shown rows, in order.
    std::vector<int> ShownItems() const;
    void Clone(KWndList2* pTo);

    static void EnableTips(bool bEnable);
    static void SetTipColor(unsigned int uColor);

private:
    int  RowPitch() const { return m_nFont + m_nRowDis + 1; }
    bool IsValid(int nIndex) const { return nIndex >= 0 && nIndex < int(m_Items.size()); }
    bool IsHidden(int nIndex) const;
    // The sub-items a collapsed node hides.
    int  HiddenSubItems(int nNode) const;
    // The node at or before the item, -1 for none.
    int  NodeAtOrBefore(int nIndex) const;
    // The item on the row at the point, -1 for none.
    int  ItemAtPoint(int x, int y) const;
    void UpdateScrollbar();
    void ShowTip(int nItem, int x, int y);
    void DrawDecoration(int nItem, int x, int y, int* pTextX);

    std::vector<std::unique_ptr<KList2Item>> m_Items;
    int            m_bNode;
    int            m_nTopItem;   // an item index
    int            m_nCurItem;
    int            m_nRowDis;
    int            m_nGroup;
    unsigned int   m_uNodeColor;
    unsigned int   m_uNodeBorderColor;
    unsigned int   m_uColor;
    unsigned int   m_uBorderColor;
    unsigned int   m_uSelColor;
    unsigned int   m_uSelBorderColor;
    unsigned int   m_uSelItemBgColor;   // 0xFFFFFFFF: none
    unsigned int   m_uIconLineColor;
    unsigned int   m_uNodeLineColor;
    int            m_nFont;
    int            m_bUseItemColorWhenSelected;
    KWndScrollBar* m_pScrollbar;
};
