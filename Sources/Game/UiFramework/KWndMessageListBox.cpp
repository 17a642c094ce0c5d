/*
 * Keeps encoded messages as records, wraps each to a column width and shows a run of the wrapped
 * lines. The view is held as a first message plus a line offset into it, and scrolling turns an
 * absolute line number into that pair and back. Adding, changing or resizing rewraps records,
 * resets the view, then calls Refresh, which brings the scroll bar and name buttons into line.
 * Layout places messages for both painting and hit testing, so a click lands on what was drawn.
 * Capacity must be above zero before anything can be added.
 */
#include "KWndMessageListBox.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KWndScrollBar.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
constexpr KTcvn3Text kPriceInXu(u8"Giá: %d xu");
constexpr KTcvn3Text kPriceInVan(u8"Giá: %d vạn");
const int kPriceLineMax = 45;
const int kPriceLineCentre = 46;
const int kRecordSlack = 256;      // a record this much larger than its text is made anew
const int kNameButtonSlots = 120;
const int kIniTextSize = 2048;
// An x left of the screen, where name buttons are parked while their message is not drawn.
const int kAwayX = -300;
const int kFontSizes[] = {8, 9, 10, 12, 13, 14, 16};

// Uses g_pRepresentShell unchecked, so the caller must test it first, as PaintWindow does.
void Fill(int x1, int y1, int x2, int y2, unsigned int uColor)
{
    KDrawLine rect = {x1, y1, 0, x2, y2, 0, uColor};
    g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}

const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.c_str());
}

bool HasLink(const KUiMessageRecord& record)
{
    return record.link.szLink[0] != 0;
}
}

// Capacity starts at 0, so AddOneMessage refuses everything until Init or SetCapacity runs. The
// index -1 stands for no message.
KWndMessageListBox::KWndMessageListBox()
    : m_pScrollbar(nullptr), m_nCapacity(0), m_nLinesFit(0), m_nWrapWidth(2), m_nShownLines(0), m_nHiddenLines(0),
      m_nFont(12), m_bCentre(false), m_nFirstMsg(0), m_nLineOffset(0), m_nCurMsg(-1), m_nHoverMsg(-1),
      m_uMsgColor(0), m_uMsgBorderColor(0), m_uSelColor(0), m_uSelBorderColor(0), m_uSelBgColor(0),
      m_uHighLightColor(0), m_uHighLightBorderColor(0), m_uTextLineShadow(0), m_nRowDis(0), m_bHitText(0),
      m_bNameButtons(0)
{
}

// The bar is left alone: the window that holds both may have destroyed it first.
KWndMessageListBox::~KWndMessageListBox()
{
    // The buttons are reached through global hooks, so they are not removed along with this
    // object.
    if (m_bNameButtons)
        HideNameButtons();
}

int KWndMessageListBox::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    int nValue = 16;
    pIni->GetInteger(pszSection, "MaxMsgCount", 16, &nValue);
    SetCapacity(nValue);
    pIni->GetInteger(pszSection, "HitText", 0, &m_bHitText);
    pIni->GetInteger(pszSection, "Font", 16, &m_nFont);
    // The font size is a divisor in UpdateLayoutNumbers, so it must never reach 0.
    if (m_nFont < 4)
        m_nFont = 4;
    UpdateLayoutNumbers();
    m_uMsgColor = g_ReadColor(pIni, pszSection, "MsgColor");
    m_uMsgBorderColor = g_ReadColor(pIni, pszSection, "MsgBorderColor");
    m_uTextLineShadow = g_ReadLevelledColor(pIni, pszSection, "TextLineShadow", "TextLineShadowAlpha", 31, 0);
    pIni->GetInteger(pszSection, "Selable", 0, &nValue);
    // Cleared first so that a second Init does not keep flags the new section leaves out.
    // HighLight is read only when Selable is set.
    m_uFlags &= ~(WNDMSGLIST_S_SELABLE | WNDMSGLIST_S_HIGHLIGHT | WNDMSGLIST_S_TEXT_BOTTOM);
    if (nValue)
    {
        m_uFlags |= WNDMSGLIST_S_SELABLE;
        m_uSelColor = g_ReadColor(pIni, pszSection, "SelColor");
        m_uSelBorderColor = g_ReadColor(pIni, pszSection, "SelBorderColor");
        m_uSelBgColor = g_ReadLevelledColor(pIni, pszSection, "SelBgColor", "SelBgColorAlpha", 31, 0);
        pIni->GetInteger(pszSection, "HighLight", 0, &nValue);
        if (nValue)
        {
            m_uFlags |= WNDMSGLIST_S_HIGHLIGHT;
            m_uHighLightColor = g_ReadColor(pIni, pszSection, "HighLightColor");
            m_uHighLightBorderColor = g_ReadColor(pIni, pszSection, "HighLightBorderColor");
        }
        else
            m_nHoverMsg = -1;
    }
    else
        m_nCurMsg = m_nHoverMsg = -1;
    pIni->GetInteger(pszSection, "TextBottom", 0, &nValue);
    if (nValue)
        m_uFlags |= WNDMSGLIST_S_TEXT_BOTTOM;
    pIni->GetInteger(pszSection, "RowDis", 0, &m_nRowDis);
    Refresh();
    return 1;
}

// A line takes font + 1 pixels, and the wrap width is in columns half a font wide. With font 12, a
// 200 by 130 window gives 130 / 13 = 10 lines and 400 / 12 = 33 columns.
void KWndMessageListBox::UpdateLayoutNumbers()
{
    m_nLinesFit = m_nHeight / (m_nFont + 1);
    m_nWrapWidth = std::max(2, m_nWidth * 2 / m_nFont);
}

void KWndMessageListBox::Wrap(KUiMessageRecord& record) const
{
    // Without the represent shell the text cannot be measured, so the record counts as 0 lines and
    // Layout skips it.
    record.nLines = record.nWidest = 0;
    if (g_pRepresentShell)
        record.nLines = TGetEncodedTextLineCount(Bytes(record.text), int(record.text.size()), m_nWrapWidth,
                                                 &record.nWidest, m_nFont, 0, 0, 0);
}

int KWndMessageListBox::CountLinesBefore(int nIndex) const
{
    // m_nFirstMsg may equal the message count when the view is past the end, and larger indexes
    // are cut to the count too.
    const int nEnd = std::min(nIndex, GetMessageCount());
    int nLines = 0;
    for (int i = 0; i < nEnd; ++i)
        nLines += m_Messages[size_t(i)]->nLines;
    return nLines;
}

int KWndMessageListBox::GetFirstShowLine() const
{
    return CountLinesBefore(m_nFirstMsg) + m_nLineOffset;
}

void KWndMessageListBox::SetFirstShowLine(int nLine)
{
    m_nHiddenLines = 0;
    if (nLine < 0)
        nLine = 0;
    const int nCount = GetMessageCount();
    int i = 0, nBefore = 0;
    if (nLine > 0)
        while (i < nCount && nBefore + m_Messages[size_t(i)]->nLines <= nLine)
            nBefore += m_Messages[size_t(i++)]->nLines;
    m_nFirstMsg = i;
    m_nLineOffset = i < nCount ? nLine - nBefore : 0;
    m_nShownLines = i < nCount ? std::min(GetTotalLines() - nLine, m_nLinesFit) : 0;
}

void KWndMessageListBox::HideNameButtons()
{
    if (g_UiWindowHooks.pfnHideAllNameButtons)
        g_UiWindowHooks.pfnHideAllNameButtons();
}

// Does nothing for a message without a link or beyond the button slots. The index is not checked
// against the list, so it must be valid.
void KWndMessageListBox::MoveNameButton(int nMessage, int x, int y) const
{
    if (m_bNameButtons && nMessage < kNameButtonSlots && HasLink(*m_Messages[size_t(nMessage)]) &&
        g_UiWindowHooks.pfnMoveNameButton)
        g_UiWindowHooks.pfnMoveNameButton(nMessage, x, y);
}

// Call after the messages, capacity or lines that fit have changed. It does not wrap or move the
// view; it derives the scroll range, the shown lines and the name buttons from the current state.
void KWndMessageListBox::Refresh()
{
    const int nTotal = GetTotalLines();
    if (m_pScrollbar)
    {
        m_pScrollbar->FitRange(nTotal, m_nLinesFit);
        if (nTotal <= m_nLinesFit)
            m_pScrollbar->SetValueRange(0, 0);
    }
    m_nShownLines = std::max(0, std::min(nTotal - GetFirstShowLine(), m_nLinesFit));
    // Slots are numbered by message index, and removals shift those indexes, so the buttons are
    // all hidden before being set again. PaintWindow then gives them their places.
    HideNameButtons();
    if (!m_bNameButtons || !g_UiWindowHooks.pfnSetNameButton)
        return;
    for (int i = 0; i < GetMessageCount() && i < kNameButtonSlots; ++i)
        if (HasLink(*m_Messages[size_t(i)]))
            g_UiWindowHooks.pfnSetNameButton(i, &m_Messages[size_t(i)]->link);
}

// Reuses the oldest message when the list is full, then a spare record, and allocates last. The
// record comes back with its old contents, so the caller must overwrite every field. Capacity must
// be above 0, or front() would be called on an empty list.
std::unique_ptr<KUiMessageRecord> KWndMessageListBox::TakeRecord()
{
    std::unique_ptr<KUiMessageRecord> record;
    if (GetMessageCount() >= m_nCapacity)
    {
        record = std::move(m_Messages.front());
        m_Messages.erase(m_Messages.begin());
        // Every index moves down by one, and a selection or hover on the dropped message 0 becomes
        // -1. The line offset is left as it is, because AddOneMessage sets the view again.
        m_nFirstMsg = std::max(0, m_nFirstMsg - 1);
        m_nCurMsg = m_nCurMsg > 0 ? m_nCurMsg - 1 : -1;
        m_nHoverMsg = m_nHoverMsg > 0 ? m_nHoverMsg - 1 : -1;
    }
    else if (!m_Spare.empty())
    {
        record = std::move(m_Spare.back());
        m_Spare.pop_back();
    }
    else
        record.reset(new KUiMessageRecord());
    return record;
}

// The sign of the price picks the format: a negative one is shown as its absolute value in xu, a
// positive one in van, and 0 adds no line.
void KWndMessageListBox::AppendPriceLine(KUiMessageRecord& record, int nItem) const
{
    const int nPrice = g_pCoreShell->GetGameData(GDC_BLACK_MARKET_PRICE, nullptr, nItem, 0);
    if (nPrice == 0)
        return;
    char szLine[kPriceLineMax + 1];
    std::snprintf(szLine, sizeof(szLine), nPrice < 1 ? kPriceInXu.c_str() : kPriceInVan.c_str(),
                  nPrice < 1 ? -nPrice : nPrice);
    const int nLength = int(std::strlen(szLine));
    // Centres the line in 46 columns by padding on the left: 11 characters get (46 - 11) / 2 = 17
    // spaces.
    const int nSpaces = std::min((kPriceLineCentre - nLength) / 2, kPriceLineMax - nLength);
    record.text += '\n';
    record.text.append(size_t(std::max(nSpaces, 0)), ' ');
    record.text += szLine;
}

// A negative length means a terminated string. Returns 0 for null or empty text or zero capacity.
// A message whose link yields an item gets a price line and is followed by a second message with
// the item's description.
int KWndMessageListBox::AddOneMessage(const char* pText, int nLength, unsigned int uBgColor, int nData,
                                      const KUiLinkRecord* pLink)
{
    if (!pText)
        return 0;
    if (nLength < 0)
        nLength = int(std::strlen(pText));
    if (m_nCapacity <= 0 || nLength == 0)
        return 0;
    m_nHiddenLines = 0;
    // Measured before TakeRecord, which may drop the oldest message and so change both numbers.
    const int nTotalBefore = GetTotalLines();
    const int nFirstBefore = GetFirstShowLine();

    std::unique_ptr<KUiMessageRecord> record = TakeRecord();
    record->text.assign(pText, size_t(nLength));
    // A reused string keeps the buffer of its longest text: a capacity of 1000 for a text of 100
    // bytes exceeds 356, so the surplus is given up.
    if (record->text.capacity() > size_t(nLength) + kRecordSlack)
        record->text.shrink_to_fit();
    record->uBgColor = uBgColor;
    record->nData = nData;
    if (pLink)
    {
        record->link = *pLink;
        // The link is later read as a terminated string, so the copy is ended here whatever the
        // caller passed.
        record->link.szLink[UI_LINK_TEXT_SIZE - 1] = 0;
    }
    else
        record->link = KUiLinkRecord();

    int nPreview = 0;
    if (g_pCoreShell && HasLink(*record))
    {
        // The item number obtained here is handed back by the null-pointer call at the end, after
        // the price and description have been read with it.
        nPreview = g_pCoreShell->GetGameData(GDC_LINK_ITEM, reinterpret_cast<void*>(1),
                                             reinterpret_cast<std::intptr_t>(record->link.szLink), 0);
        if (nPreview)
            AppendPriceLine(*record, nPreview);
    }
    // Must follow the price line, so that the extra line is counted.
    Wrap(*record);
    m_Messages.push_back(std::move(record));
    if (nTotalBefore > 0)
        SetFirstShowLine(MulDiv(nFirstBefore, GetTotalLines(), nTotalBefore));

    if (!nPreview)
    {
        Refresh();
        return 1;
    }
    char szDescription[GDC_ATTRIB_SUMMARY_SIZE + 1] = "";
    g_pCoreShell->GetGameData(GDC_ATTRIB_SUMMARY, szDescription, nPreview, 0);
    szDescription[GDC_ATTRIB_SUMMARY_SIZE] = 0;
    int nPlain = 0;
    const int nEncoded = TEncodeText(reinterpret_cast<unsigned char*>(szDescription), int(std::strlen(szDescription)),
                                     &nPlain);
    // The inner call has no link, so it goes no deeper. It refreshes on success; when the
    // description is empty it returns 0 and the refresh has to be done here.
    if (!AddOneMessage(szDescription, nEncoded, 0, -1, nullptr))
        Refresh();
    g_pCoreShell->GetGameData(GDC_LINK_ITEM, nullptr, nPreview, 0);
    return 1;
}

// An index equal to the count appends, but only while there is room, so no old message is pushed
// out. For an existing message the text alone changes, and its colour, data and link stay; empty
// text is accepted there.
int KWndMessageListBox::SetMessage(int nIndex, const char* pText, int nLength)
{
    if (!pText || nIndex < 0 || nIndex > GetMessageCount())
        return 0;
    if (nLength < 0)
        nLength = int(std::strlen(pText));
    if (nIndex == GetMessageCount())
        return GetMessageCount() < m_nCapacity ? AddOneMessage(pText, nLength, 0, -1, nullptr) : 0;
    KUiMessageRecord& record = *m_Messages[size_t(nIndex)];
    // Unchanged text returns early, which saves a rewrap and leaves the view alone.
    if (record.text.size() == size_t(nLength) && std::memcmp(record.text.data(), pText, size_t(nLength)) == 0)
        return 1;
    const int nFirst = GetFirstShowLine();
    record.text.assign(pText, size_t(nLength));
    Wrap(record);
    // Gives the scroll bar its new range before the position is set below.
    Refresh();
    const int nNewFirst = std::min(nFirst, std::max(GetTotalLines() - m_nLinesFit, 0));
    SetFirstShowLine(nNewFirst);
    if (m_pScrollbar)
        m_pScrollbar->SetScrollPos(nNewFirst);
    return 1;
}

void KWndMessageListBox::RemoveMessage(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetMessageCount())
        return;
    m_nHiddenLines = 0;
    m_nCurMsg = m_nCurMsg > nIndex ? m_nCurMsg - 1 : -1;
    m_nHoverMsg = -1;
    const int nTotalBefore = GetTotalLines();
    const int nFirstBefore = GetFirstShowLine();
    const int nRemoved = m_Messages[size_t(nIndex)]->nLines;
    // The record goes to the spares for TakeRecord. The move leaves a null pointer in the list, so
    // the slot must be erased before anything walks the messages.
    m_Spare.push_back(std::move(m_Messages[size_t(nIndex)]));
    m_Messages.erase(m_Messages.begin() + nIndex);
    if (nTotalBefore > 0)
        SetFirstShowLine(MulDiv(nFirstBefore - nRemoved, GetTotalLines(), nTotalBefore));
    Refresh();
}

// The records are kept as spares and the capacity is unchanged, so refilling the list needs few
// allocations.
void KWndMessageListBox::Clear()
{
    m_nCurMsg = m_nHoverMsg = -1;
    for (std::unique_ptr<KUiMessageRecord>& record : m_Messages)
        m_Spare.push_back(std::move(record));
    m_Messages.clear();
    m_nShownLines = 0;
    m_nFirstMsg = m_nLineOffset = 0;
    if (m_pScrollbar)
    {
        m_pScrollbar->SetScrollPos(0);
        m_pScrollbar->SetValueRange(0, 0);
    }
    HideNameButtons();
}

// Drops the oldest messages beyond the new capacity and shifts the indexes. Going from 20 messages
// to 16 drops 4, so selection 10 becomes 6 and selection 3 becomes -1. Capacity 0 also frees the
// spares.
int KWndMessageListBox::SetCapacity(int nCapacity)
{
    if (nCapacity < 0)
        nCapacity = 0;
    const int nDrop = std::max(0, GetMessageCount() - nCapacity);
    m_Messages.erase(m_Messages.begin(), m_Messages.begin() + nDrop);
    m_nFirstMsg = std::max(0, m_nFirstMsg - nDrop);
    m_nCurMsg = m_nCurMsg >= nDrop ? m_nCurMsg - nDrop : -1;
    m_nHoverMsg = m_nHoverMsg >= nDrop ? m_nHoverMsg - nDrop : -1;
    if (nCapacity == 0)
        m_Spare.clear();
    m_nCapacity = nCapacity;
    Refresh();
    return 1;
}

// Replaces the messages with the values of keys 0, 1, 2 and so on, stopping at the first key that
// cannot be read.
int KWndMessageListBox::LoadFromIni(KIniFile* pIni, const char* pszSection)
{
    if (!pIni || !pszSection)
        return 0;
    Clear();
    for (int n = 0;; ++n)
    {
        char szKey[16], szText[kIniTextSize] = "";
        std::snprintf(szKey, sizeof(szKey), "%d", n);
        if (!pIni->GetString(pszSection, szKey, "", szText, sizeof(szText)))
            break;
        int nPlain = 0;
        int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szText), int(std::strlen(szText)), &nPlain);
        if (nLength <= 0)
        {
            // AddOneMessage refuses empty text, which would make later indexes differ from their
            // key numbers, so a space stands in.
            szText[0] = ' ';
            nLength = 1;
        }
        // Grows in steps of 16 before the message is added: at key 16 the list is full, and
        // without the step message 0 would be dropped.
        if (n % 16 == 0)
            SetCapacity(n + 16);
        AddOneMessage(szText, nLength, 0, -1, nullptr);
    }
    return 1;
}

// The index is stored unchecked; -1 clears the selection. The parent is notified even if nothing
// changed.
int KWndMessageListBox::SetCurSel(int nIndex)
{
    m_nHiddenLines = 0;
    m_nCurMsg = nIndex;
    NotifyParent(UIMSG_LIST_SEL_CHANGE, nIndex);
    return nIndex;
}

// A negative index counts from the end, so -1 is the last message. The size test uses the encoded
// length, even when the codes are to be removed. A terminator is written only if there is room, so
// callers must use the returned length.
int KWndMessageListBox::GetOneMessage(int nIndex, char* pBuffer, int nSize, bool bRemoveCodes) const
{
    if (nIndex < 0)
        nIndex += GetMessageCount();
    if (!pBuffer || nIndex < 0 || nIndex >= GetMessageCount())
        return -1;
    const std::string& text = m_Messages[size_t(nIndex)]->text;
    if (int(text.size()) > nSize)
        return -1;
    std::memcpy(pBuffer, text.data(), text.size());
    int nLength = int(text.size());
    if (bRemoveCodes)
        nLength = TRemoveCtrlInEncodedText(pBuffer, nLength);
    if (nLength < nSize)
        pBuffer[nLength] = 0;
    return nLength;
}

// Returns -1 for a bad index, which is also the data of messages added by SetMessage or
// LoadFromIni.
int KWndMessageListBox::GetMessageData(int nIndex) const
{
    if (nIndex < 0)
        nIndex += GetMessageCount();
    return nIndex >= 0 && nIndex < GetMessageCount() ? m_Messages[size_t(nIndex)]->nData : -1;
}

// Each call hides one more message from the top of the view. With shown parts of 2, 2 and 4 lines,
// m_nHiddenLines goes 0, 2, 4, 8, limited to the lines that fit. Scrolling, adding or selecting
// sets it back to 0.
void KWndMessageListBox::HideNextMessage()
{
    if (m_Messages.empty() || m_nHiddenLines >= m_nLinesFit || m_nFirstMsg >= GetMessageCount())
        return;
    int i = m_nFirstMsg;
    int nCovered = m_Messages[size_t(i)]->nLines - m_nLineOffset;
    while (nCovered <= m_nHiddenLines && i + 1 < GetMessageCount())
        nCovered += m_Messages[size_t(++i)]->nLines;
    m_nHiddenLines = std::min(nCovered, m_nLinesFit);
    MoveNameButton(i, kAwayX, 0);
}

// Sizes outside kFontSizes are ignored.
void KWndMessageListBox::SetFontSize(int nSize)
{
    if (nSize == m_nFont || std::find(std::begin(kFontSizes), std::end(kFontSizes), nSize) == std::end(kFontSizes))
        return;
    m_nFont = nSize;
    // No wrap width is 0: SetSize wraps everything again, and the lines that fit now still give
    // the view's distance from the bottom.
    m_nWrapWidth = 0;
    SetSize(m_nWidth, m_nHeight);
}

void KWndMessageListBox::SetSize(int nWidth, int nHeight)
{
    m_nHiddenLines = 0;
    if (nWidth < m_nFont)
        nWidth = m_nFont + 1;
    if (nHeight < m_nFont)
        nHeight = m_nFont + 1;
    const int nOldFit = m_nLinesFit, nOldWrap = m_nWrapWidth;
    KWndWindow::SetSize(nWidth, nHeight);
    UpdateLayoutNumbers();
    // Text wraps the same and as many lines fit, so records and view stay valid.
    if (m_nLinesFit == nOldFit && m_nWrapWidth == nOldWrap)
        return;
    const bool bBottom = (m_uFlags & WNDMSGLIST_S_TEXT_BOTTOM) != 0;
    // The lines below the view, counted with the old wrapping and so before the loop. In bottom
    // mode that distance is kept: 50 lines, first 30 and 10 fitting leave 10 below; with 60 lines
    // and 12 fitting afterwards, the first line is 60 - 12 - 10 = 38.
    const int nBelow = std::max(0, GetTotalLines() - (GetFirstShowLine() + std::max(nOldFit, 0)));
    for (std::unique_ptr<KUiMessageRecord>& record : m_Messages)
        Wrap(*record);
    if (bBottom)
        SetFirstShowLine(GetTotalLines() - m_nLinesFit - nBelow);
    else
        SetFirstShowLine(std::min(GetFirstShowLine(), GetTotalLines()));
    Refresh();
}

void KWndMessageListBox::EnableLinkIcons(bool bOn)
{
    m_bNameButtons = bOn;
    Refresh();
}

// The bar is not owned; pass null to detach it.
void KWndMessageListBox::SetScrollbar(KWndScrollBar* pBar)
{
    m_pScrollbar = pBar;
    if (pBar)
        Refresh();
}

// The blank pixels above text that sits at the bottom: with 10 lines fitting, 4 shown and font 12,
// 6 * 13 = 78.
int KWndMessageListBox::GetTextBottomOffset() const
{
    if (!(m_uFlags & WNDMSGLIST_S_TEXT_BOTTOM) || m_nShownLines >= m_nLinesFit)
        return 0;
    return (m_nLinesFit - m_nShownLines) * (m_nFont + 1);
}

int KWndMessageListBox::StartY() const
{
    if (!(m_uFlags & WNDMSGLIST_S_TEXT_BOTTOM))
        return m_nAbsoluteTop;
    // Hidden lines push the start down, so the remaining messages keep their place. In top mode
    // they move up instead.
    return m_nAbsoluteTop + GetTextBottomOffset() + m_nHiddenLines * (m_nFont + 1);
}

// Copies the look and the capacity but no messages. SetCapacity comes last because its Refresh
// uses the copied line count.
void KWndMessageListBox::Clone(KWndMessageListBox* pTo) const
{
    if (!pTo)
        return;
    pTo->m_nFont = m_nFont;
    pTo->m_bCentre = m_bCentre;
    pTo->m_nWrapWidth = m_nWrapWidth;
    pTo->m_nLinesFit = m_nLinesFit;
    pTo->m_uMsgColor = m_uMsgColor;
    pTo->m_uMsgBorderColor = m_uMsgBorderColor;
    pTo->m_uSelColor = m_uSelColor;
    pTo->m_uSelBorderColor = m_uSelBorderColor;
    pTo->m_uSelBgColor = m_uSelBgColor;
    pTo->m_uHighLightColor = m_uHighLightColor;
    pTo->m_uHighLightBorderColor = m_uHighLightBorderColor;
    pTo->m_uTextLineShadow = m_uTextLineShadow;
    pTo->m_nRowDis = m_nRowDis;
    pTo->SetCapacity(m_nCapacity);
}

// Splits the lines that fit among the messages from the first one on, cutting the last to the room
// left. Hidden messages are returned too, with bDrawn false, so that PaintWindow can park their
// buttons.
std::vector<KWndMessageListBox::Placed> KWndMessageListBox::Layout() const
{
    std::vector<Placed> placed;
    int nRoom = m_nLinesFit, y = StartY();
    for (int i = m_nFirstMsg; i < GetMessageCount() && nRoom > 0; ++i)
    {
        const int nOffset = i == m_nFirstMsg ? m_nLineOffset : 0;
        const int nLines = std::min(m_Messages[size_t(i)]->nLines - nOffset, nRoom);
        if (nLines <= 0)
            continue;
        // True once the lines already used reach the hidden ones. With 10 fitting, 4 hidden and
        // messages of 2, 2 and 3 lines, the room is 10, 8, then 6, and only the third is drawn.
        // Hidden messages still use up room, so no later message moves into view.
        const bool bDrawn = m_nHiddenLines + nRoom <= m_nLinesFit;
        placed.push_back({i, nOffset, nLines, y, bDrawn});
        if (bDrawn)
            y += nLines * (m_nFont + 1);
        nRoom -= nLines;
    }
    return placed;
}

// Measures the text before the colon and compares x alone, so the same columns on a later line of
// the message count as well. Text without the colon never hits.
bool KWndMessageListBox::HitsSenderName(const KUiMessageRecord& record, int x) const
{
    const int nColon = TFindSpecialCtrlInEncodedText(Bytes(record.text), int(record.text.size()), 0, ':', ' ');
    if (nColon < 0)
        return false;
    int nWidth = 0;
    TGetEncodedTextLineCount(Bytes(record.text), nColon, 0, &nWidth, m_nFont, 0, 0, 0);
    return x - m_nAbsoluteLeft <= nWidth * m_nFont / 2;
}

int KWndMessageListBox::HitTestMessage(int x, int y) const
{
    if (m_nHiddenLines >= m_nLinesFit || x < m_nAbsoluteLeft || x >= m_nAbsoluteLeft + m_nWidth)
        return -1;
    int nHit = -1;
    for (const Placed& placed : Layout())
        if (placed.bDrawn && y >= placed.y && y < placed.y + placed.nLines * (m_nFont + 1))
            nHit = placed.nMessage;
    if (nHit < 0 || !m_bHitText)
        return nHit;
    const KUiMessageRecord& record = *m_Messages[size_t(nHit)];
    // A negative key state means the key is down. In hit-text mode a message is hit only with Ctrl
    // held and the point on the sender name.
    const bool bCtrl = g_pfnWndKeyState && g_pfnWndKeyState(VK_CONTROL) < 0;
    if (!bCtrl || x <= m_nAbsoluteLeft || x > m_nAbsoluteLeft + record.nWidest * m_nFont / 2 ||
        !HitsSenderName(record, x))
        return -1;
    return nHit;
}

int KWndMessageListBox::PtInWindow(int x, int y)
{
    // In this mode the window claims just the points that hit a message, not its whole area.
    if (m_bHitText)
        return IsVisible() && HitTestMessage(x, y) >= 0 ? 1 : 0;
    return KWndWindow::PtInWindow(x, y);
}

void KWndMessageListBox::OnMouseMove(int x, int y)
{
    if (!(m_uFlags & WNDMSGLIST_S_HIGHLIGHT))
        return;
    const int nHit = HitTestMessage(x, y);
    if (nHit == m_nHoverMsg)
        return;
    m_nHoverMsg = nHit;
    NotifyParent(UIMSG_LIST_HOVER_CHANGE, nHit);
}

void KWndMessageListBox::OnLeftClick(int x, int y)
{
    if (!(m_uFlags & WNDMSGLIST_S_SELABLE))
        return;
    // Must come before m_nHiddenLines is reset, because the rows are placed by it and the click
    // refers to what was on screen. A click on no message clears the selection and still sends the
    // change with -1.
    const int nHit = HitTestMessage(x, y);
    if (nHit >= 0)
        NotifyParent(UIMSG_LIST_SEL_CHANGING, m_nCurMsg);
    m_nHiddenLines = 0;
    m_nCurMsg = nHit;
    NotifyParent(UIMSG_LIST_SEL_CHANGE, nHit);
}

void KWndMessageListBox::OnDoubleClick(int x, int y)
{
    if (!(m_uFlags & WNDMSGLIST_S_SELABLE))
        return;
    const int nHit = HitTestMessage(x, y);
    if (nHit >= 0)
        NotifyParent(UIMSG_LIST_ITEM_DBLCLK, nHit);
}

int KWndMessageListBox::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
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
    case WM_MOUSEWHEEL:
        // The wheel acts through the scroll bar, so a list without one does not scroll by wheel.
        if (m_pScrollbar)
            m_pScrollbar->ScrollByWheel(wParam);
        return 0;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KWndMessageListBox::DrawMessage(const Placed& placed) const
{
    const KUiMessageRecord& record = *m_Messages[size_t(placed.nMessage)];
    const int nLine = m_nFont + 1;
    const int nBottom = placed.y + placed.nLines * nLine;
    unsigned int uColor = m_uMsgColor, uBorder = m_uMsgBorderColor;
    // The selection colour is filled over the record's own background, and a fill colour of 0
    // draws nothing. Selection takes precedence over hover.
    if (record.uBgColor)
        Fill(m_nAbsoluteLeft, placed.y, m_nAbsoluteLeft + m_nWidth, nBottom, record.uBgColor);
    if (placed.nMessage == m_nCurMsg && (m_uFlags & WNDMSGLIST_S_SELABLE))
    {
        if (m_uSelBgColor)
            Fill(m_nAbsoluteLeft, placed.y, m_nAbsoluteLeft + m_nWidth, nBottom, m_uSelBgColor);
        uColor = m_uSelColor;
        uBorder = m_uSelBorderColor;
    }
    else if (placed.nMessage == m_nHoverMsg && (m_uFlags & WNDMSGLIST_S_HIGHLIGHT))
    {
        uColor = m_uHighLightColor;
        uBorder = m_uHighLightBorderColor;
    }
    KTextOutParam param = {};
    param.x = m_nAbsoluteLeft;
    param.y = placed.y;
    param.z = TEXT_Z_SCREEN;
    param.firstLine = static_cast<std::int16_t>(placed.nFirstLine);
    param.lineLimit = static_cast<std::int16_t>(placed.nLines);
    param.colour = uColor;
    param.borderColour = uBorder;
    param.pictureAlign = 1;
    param.fixedLineHeight = 1;
    if (!m_bCentre)
    {
        g_pRepresentShell->DrawEncodedText(m_nFont, &param, record.text.data(), int(record.text.size()), m_nWidth);
        return;
    }
    // Lines differ in width, so each is measured and drawn alone. In a window 200 wide with font
    // 12, a line of 20 columns is 120 pixels and starts 40 in.
    for (int k = 0; k < placed.nLines; ++k)
    {
        int nWidest = 0;
        TGetEncodedTextLineCount(Bytes(record.text), int(record.text.size()), m_nWrapWidth, &nWidest, m_nFont,
                                 placed.nFirstLine + k, 1, 0);
        param.x = m_nAbsoluteLeft + std::max(0, (m_nWidth - nWidest * m_nFont / 2) / 2);
        param.y = placed.y + k * nLine;
        param.firstLine = static_cast<std::int16_t>(placed.nFirstLine + k);
        param.lineLimit = 1;
        g_pRepresentShell->DrawEncodedText(m_nFont, &param, record.text.data(), int(record.text.size()), m_nWidth);
    }
}

void KWndMessageListBox::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell || m_Messages.empty() || m_nHiddenLines >= m_nLinesFit ||
        m_nHiddenLines >= m_nShownLines)
        return;
    if (m_uTextLineShadow)
    {
        const int y = StartY();
        Fill(m_nAbsoluteLeft, y, m_nAbsoluteLeft + m_nWidth, y + (m_nFont + 1) * (m_nShownLines - m_nHiddenLines),
             m_uTextLineShadow);
    }
    // If Layout returns nothing, the last loop then starts at the first message itself.
    int nLast = m_nFirstMsg - 1;
    for (const Placed& placed : Layout())
    {
        nLast = placed.nMessage;
        if (!placed.bDrawn)
        {
            MoveNameButton(placed.nMessage, kAwayX, 0);
            continue;
        }
        DrawMessage(placed);
        const KUiLinkRecord& link = m_Messages[size_t(placed.nMessage)]->link;
        const int k = link.nLine;
        if (placed.nFirstLine < k && k <= placed.nFirstLine + placed.nLines)
            MoveNameButton(placed.nMessage, m_nAbsoluteLeft + 2 * link.nColumn + m_nFont * link.nWidth / 2,
                           placed.y + (k - placed.nFirstLine - 1) * m_nFont);
        else
            MoveNameButton(placed.nMessage, kAwayX, 0);
    }
    for (int i = nLast + 1; i < GetMessageCount(); ++i)
        MoveNameButton(i, kAwayX, 0);
}
