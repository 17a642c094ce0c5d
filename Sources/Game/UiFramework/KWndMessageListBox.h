#pragma once

// A bounded sequence of rich-text messages (chat lines, system messages, quest texts) wrapped to
// the box's width and scrolled by lines. A full box drops its oldest message and reuses its
// record. It can select and highlight messages, hide the oldest shown lines one message at a time
// (fading chat), place the HUD's name button over each message that carries an item link, and
// react only to Ctrl+clicks on the sender name that starts a message. A message with an item link
// gets the item's price and description from the core.
#include <memory>
#include <string>
#include <vector>

#include "KWndWindow.h"
#include "UiWindowHooks.h"

class KWndScrollBar;

// The box's own bits in m_uFlags.
enum WNDMSGLIST_STATE : unsigned int
{
    WNDMSGLIST_S_TEXT_BOTTOM = 0x2000,
    WNDMSGLIST_S_HIGHLIGHT = 0x4000,
    WNDMSGLIST_S_SELABLE = 0x8000,
};

// One message, owned by the box.
struct KUiMessageRecord
{
    int           nLines;     // wrapped at the box's wrap width
    int           nWidest;    // half-font units
    unsigned int  uBgColor;   // 0 none
    int           nData;
    std::string   text;       // encoded
    KUiLinkRecord link;
};

class KWndMessageListBox : public KWndWindow
{
public:
    KWndMessageListBox();
    ~KWndMessageListBox() override;

    void Refresh() override;
    // The window keys, then "MaxMsgCount", "HitText", "Font", the colours, "TextLineShadow",
    // "Selable" with its colours and "HighLight", "TextBottom" and "RowDis".
    int  Init(KIniFile* pIni, const char* pszSection) override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    // With HitText the box is inside only where a sender name can be Ctrl+clicked.
    int  PtInWindow(int x, int y) override;
    void PaintWindow() override;
    void SetSize(int nWidth, int nHeight) override;

    // 1 when added; 0 for a null or empty text, no capacity or lack of memory.
    int  AddOneMessage(const char* pText, int nLength, unsigned int uBgColor, int nData, const KUiLinkRecord* pLink);
    int  SetMessage(int nIndex, const char* pText, int nLength);
    void RemoveMessage(int nIndex);
    void Clear();
    int  SetCapacity(int nCapacity);
    int  LoadFromIni(KIniFile* pIni, const char* pszSection);
    void SetFirstShowLine(int nLine);
    int  GetFirstShowLine() const;
    int  CountLinesBefore(int nIndex) const;
    int  SetCurSel(int nIndex);
    int  GetCurSel() const { return m_nCurMsg; }
    // A negative index counts from the end. The length copied, -1 for a null buffer, an invalid
    // index or a text longer than the buffer.
    int  GetOneMessage(int nIndex, char* pBuffer, int nSize, bool bRemoveCodes) const;
    int  GetMessageData(int nIndex) const;
    void ShowAllLines() { m_nHiddenLines = 0; }
    void HideAllLines() { m_nHiddenLines = m_nLinesFit; }
    void HideNextMessage();
    // Only the game's font sizes 8, 9, 10, 12, 13, 14 and 16.
    void SetFontSize(int nSize);
    void EnableLinkIcons(bool bOn);
    void SetScrollbar(KWndScrollBar* pBar);
    KWndScrollBar* GetScrollbar() const { return m_pScrollbar; }
    // The message drawn at the screen point, -1 for none.
    int  HitTestMessage(int x, int y) const;
    int  GetMessageCount() const { return int(m_Messages.size()); }
    int  GetCapacity() const { return m_nCapacity; }
    int  GetLinesFit() const { return m_nLinesFit; }
    int  GetShownLines() const { return m_nShownLines; }
    int  GetHiddenLines() const { return m_nHiddenLines; }
    int  GetTotalLines() const { return CountLinesBefore(GetMessageCount()); }
    int  GetLineHeight() const { return m_nFont + 1; }
    int  GetFontSize() const { return m_nFont; }
    // Half-font units.
    int  GetWrapWidth() const { return m_nWrapWidth; }

    // How far a bottom-aligned box that shows fewer lines than fit moves its text down.
    int  GetTextBottomOffset() const;
    // Font, centring, wrap width, lines that fit, colours, row distance and the capacity.
    void Clone(KWndMessageListBox* pTo) const;

    void OnLeftClick(int x, int y);
    void OnDoubleClick(int x, int y);
    void OnMouseMove(int x, int y);

private:
    struct Placed
    {
        int nMessage;
        int nFirstLine;   // inside the message
        int nLines;
        int y;
        bool bDrawn;      // past the hidden lines
    };
    // The messages of the view from the first shown one, with where paint puts them; painting and
    // hit tests share it, so a click hits the message drawn under it.
    std::vector<Placed> Layout() const;
    int  StartY() const;
    void Wrap(KUiMessageRecord& record) const;
    std::unique_ptr<KUiMessageRecord> TakeRecord();
    void AppendPriceLine(KUiMessageRecord& record, int nItem) const;
    bool HitsSenderName(const KUiMessageRecord& record, int x) const;
    void UpdateLayoutNumbers();
    void HideNameButtons();
    void MoveNameButton(int nMessage, int x, int y) const;
    void DrawMessage(const Placed& placed) const;

    KWndScrollBar*                                 m_pScrollbar;
    std::vector<std::unique_ptr<KUiMessageRecord>> m_Messages;   // oldest first
    std::vector<std::unique_ptr<KUiMessageRecord>> m_Spare;      // records kept for reuse
    int          m_nCapacity;
    int          m_nLinesFit;
    int          m_nWrapWidth;   // half-font units
    int          m_nShownLines;
    int          m_nHiddenLines;
    int          m_nFont;
    bool         m_bCentre;
    int          m_nFirstMsg;
    int          m_nLineOffset;   // inside the first shown message
    int          m_nCurMsg;
    int          m_nHoverMsg;
    unsigned int m_uMsgColor;
    unsigned int m_uMsgBorderColor;
    unsigned int m_uSelColor;
    unsigned int m_uSelBorderColor;
    unsigned int m_uSelBgColor;
    unsigned int m_uHighLightColor;
    unsigned int m_uHighLightBorderColor;
    unsigned int m_uTextLineShadow;
    int          m_nRowDis;   // read and kept; rows are hit where they are drawn
    int          m_bHitText;
    int          m_bNameButtons;
};
