#pragma once

// A list of one-line texts over an array of fixed-size records that the caller owns and keeps:
// each record holds a zero-terminated text at a fixed offset and optionally a 32-bit text colour
// at another. Items flow left to right over the columns, then down. Single or multiple selection,
// a hover highlight, a background behind selected items and a scroll bar that the parent drives
// (the parent calls SetTopItemIndex with the bar's position).
#include <vector>

#include "KWndWindow.h"

class KWndScrollBar;

// The list's own bits in m_uFlags.
enum WNDLIST_STATE : unsigned int
{
    WNDLIST_S_HCENTRE = 0x1,
    WNDLIST_S_RIGHT = 0x2,
    WNDLIST_S_HIGHLIGHT = 0x4,
    WNDLIST_S_MULTISEL = 0x8,
};

class KWndList : public KWndWindow
{
public:
    KWndList();
    ~KWndList() override;

    void Refresh() override;
    // The window keys, then "NumColumn", "Font", "RowDis", "HAlign", the colours, "SelItemBgColor"
    // with "SelItemBgAlpha", "HighLight" and "MultiSel".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    // The records are read in place and never copied; they must outlive the list's use of them.
    void SetContent(const void* pRecords, int nCount, int nRecordSize, int nTextOffset);
    int  SetCurSel(int nIndex);
    int  GetCurSel() const { return m_nCurItem; }
    void SetItemColorOffset(int nOffset) { m_nColorOffset = nOffset < 0 ? -1 : nOffset; }
    void SetScrollbar(KWndScrollBar* pBar);
    void SetTopItemIndex(int nIndex);
    int  GetTopItemIndex() const { return m_nTopItem; }
    // Copies the text, cut to nSize - 1 bytes on a character boundary and terminated; an empty
    // string for an index out of range; nothing for a null buffer or a size below 1.
    void GetItemText(int nIndex, char* pBuffer, int nSize) const;
    int  GetItemTextLen(int nIndex) const;
    int  GetItemInt(int nIndex, int nOffset) const;
    void EnableMultiSel(bool bEnable);
    int  FindItemByText(int nStart, const char* pszText) const;
    // The item drawn at the screen point, -1 where none is.
    int  GetItemIndexAt(int x, int y) const;
    int  GetVisibleItemCount() const { return VisibleRows() * m_nNumColumn; }
    bool IsItemSelected(int nIndex) const;
    void Clone(KWndList* pTo);

    void OnLeftClick(int x, int y);
    void OnDoubleClick(int x, int y);
    void OnRightClick(int x, int y);
    void OnMouseMove(int x, int y);

private:
    // Rows and their pitch include the row distance, so every row drawn lies inside the list.
    int  RowPitch() const { return m_nFont + m_nRowDis + 1; }
    int  VisibleRows() const { return m_nHeight / RowPitch(); }
    int  ColumnWidth() const { return m_nWidth / m_nNumColumn; }
    const char* Record(int nIndex) const { return m_pRecords + static_cast<long long>(nIndex) * m_nRecordSize; }
    const char* TextOf(int nIndex) const;
    void UpdateScrollbar();

    KWndScrollBar*    m_pScrollbar;
    const char*       m_pRecords;
    int               m_nCount;
    int               m_nRecordSize;
    int               m_nTextOffset;
    int               m_nColorOffset;   // -1: the records carry no colour
    int               m_nTopItem;
    int               m_nCurItem;
    int               m_nHoverItem;
    unsigned int      m_uColor;
    unsigned int      m_uBorderColor;
    unsigned int      m_uSelColor;
    unsigned int      m_uSelBorderColor;
    unsigned int      m_uHighLightColor;
    unsigned int      m_uHighLightBorderColor;
    unsigned int      m_uSelItemBgColor;   // 0xFFFFFFFF: none
    int               m_nFont;
    int               m_nRowDis;
    int               m_nNumColumn;
    std::vector<bool> m_Selected;          // multiple selection only
};
