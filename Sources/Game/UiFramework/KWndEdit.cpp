/*
 * Edits text in a buffer handed in through AttachBuffer, on one line or on several wrapped ones,
 * and draws it with a blinking caret. Keys and characters change the bytes and m_nCaret; then
 * UpdateView works out the visible part, and Refresh also tells the parent of a changed text.
 * Positions are byte offsets, and a byte is half a font size wide, so a double-byte character
 * fills a whole cell. Attach the buffer before Init: Init caps "MaxLen" by the buffer size, and a
 * later attach sets the limit back to the full buffer.
 */
#include "KWndEdit.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AppShells.h"
#include "KIme.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "UiClipboard.h"
#include "UiControlTip.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iRepresentShell.h"

// Saved when a box that uses the IME loses the focus and read when one gains it. The value is
// shared, so an IME left open in one box opens again in the next.
int g_bImeWasOpen = 0;

namespace
{
const int kBlinkShown = 10;   // paints 1..10 show the caret, 11..16 hide it
const int kBlinkCycle = 17;
const int kLayoutTipSize = 256;
const unsigned char kLineFeed = 10;

// The translucent-rectangle level of a layout alpha 0..255; other values give level 22.
unsigned int AlphaLevel(int nAlpha)
{
    // The level falls as the alpha rises: 255 gives 0, 128 gives 15 and 0 gives 31.
    return (nAlpha >= 0 && nAlpha <= 255) ? static_cast<unsigned int>(255 - nAlpha) / 8 : 22;
}

bool IsKeyHeld(int nKey)
{
    return g_pfnWndKeyState(nKey) < 0;
}
}

KWndEdit::KWndEdit()
    : m_uEditFlags(0), m_nFontSize(12), m_pText(nullptr), m_nBufferSize(0), m_nMaxLen(0), m_nTextLen(0),
      m_nFirstVisible(0), m_nVisibleEnd(0), m_nCaretLine(0), m_nCaret(0), m_nBlinkCount(0), m_nCaretX(0),
      m_nCaretY(0), m_uColor(0), m_uBorderColor(0), m_uFocusBkColor(0), m_szTip(), m_nTipLen(0), m_bTipHover(false)
{
}

KWndEdit::~KWndEdit()
{
}

void KWndEdit::AttachBuffer(char* pBuffer, int nSize)
{
    // The buffer is borrowed: the destructor frees nothing, so the memory must outlive its use
    // here. nSize must be at least 1, as the first and the last byte are written.
    m_pText = pBuffer;
    m_nBufferSize = nSize;
    m_nMaxLen = nSize - 1;
    m_pText[0] = m_pText[nSize - 1] = 0;
}

int KWndEdit::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    int nValue = 0;
    pIni->GetInteger(pszSection, "MultiLine", 0, &nValue);
    if (nValue)
    {
        m_uEditFlags |= WNDEDIT_F_MULTILINE;
        // Line scrolling needs the start of a line here, which an offset left by single-line
        // scrolling need not be.
        m_nFirstVisible = 0;
    }
    else
    {
        m_uEditFlags &= ~WNDEDIT_F_MULTILINE;
        m_nCaretLine = 0;
    }
    pIni->GetInteger(pszSection, "Password", 0, &nValue);
    m_uEditFlags &= ~(WNDEDIT_F_CLASS | WNDEDIT_F_PASSWORD);
    // A password box is put back to a single line, whatever "MultiLine" said.
    if (nValue)
        m_uEditFlags = (m_uEditFlags | WNDEDIT_F_PASSWORD) & ~WNDEDIT_F_MULTILINE;
    pIni->GetInteger(pszSection, "Type", 0, &nValue);
    // The accepted values are themselves the class bits; any other value leaves the bits cleared.
    if (nValue == WNDEDIT_ASCII || nValue == WNDEDIT_TEXT)
        m_uEditFlags |= static_cast<unsigned int>(nValue);
    pIni->GetInteger(pszSection, "MaxLen", -1, &nValue);
    // One byte is kept for the terminator. A buffer of 32 bytes turns a "MaxLen" of -1 or 50 into
    // 31, while 10 stays 10.
    m_nMaxLen = (nValue == -1 || nValue > m_nBufferSize - 1) ? m_nBufferSize - 1 : nValue;
    // Reached when no buffer is attached, where size 0 gives -1, and for a "MaxLen" below -1.
    if (m_nMaxLen < 0)
        m_nMaxLen = 0;

    char szColor[32];
    pIni->GetString(pszSection, "Color", "", szColor, sizeof(szColor));
    m_uColor = g_ParseColorString(szColor);
    pIni->GetString(pszSection, "BorderColor", "", szColor, sizeof(szColor));
    m_uBorderColor = g_ParseColorString(szColor);
    InitFont(pIni, pszSection);
    InitBackground(pIni, pszSection);

    pIni->GetInteger(pszSection, "Shadow", 0, &nValue);
    m_uEditFlags = nValue ? (m_uEditFlags | WNDEDIT_F_SHADOW) : (m_uEditFlags & ~WNDEDIT_F_SHADOW);
    pIni->GetInteger(pszSection, "TipHover", 0, &nValue);
    m_bTipHover = nValue != 0;
    m_nTipLen = g_ReadControlTip(pIni, pszSection, m_szTip, kLayoutTipSize);
    UpdateView();
    return 1;
}

void KWndEdit::InitFont(KIniFile* pIni, const char* pszSection)
{
    pIni->GetInteger(pszSection, "Font", 12, &m_nFontSize);
    if (m_nFontSize < 8)
        m_nFontSize = 12;
    // At least one character fits: a whole cell with the IME's letters, half of one otherwise.
    const int nMinWidth = CharClass() == WNDEDIT_TEXT ? m_nFontSize : m_nFontSize / 2;
    if (m_nWidth < m_nFontSize)
        m_nWidth = nMinWidth;
    if (m_nHeight < m_nFontSize + 1)
        m_nHeight = m_nFontSize + 1;
}

void KWndEdit::InitBackground(KIniFile* pIni, const char* pszSection)
{
    char szColor[32];
    pIni->GetString(pszSection, "FocusBKColor", "0,0,0", szColor, sizeof(szColor));
    // The top byte is cleared to take the level: alpha 128 turns 0x00102030 into 0x0F102030. Black
    // without an alpha key stays 0, which PaintWindow takes as no background.
    m_uFocusBkColor = g_ParseColorString(szColor) & 0x00FFFFFF;
    int nAlpha = 0;
    if (pIni->GetInteger(pszSection, "FocusBKColorAlpha", 0, &nAlpha))
        m_uFocusBkColor |= AlphaLevel(nAlpha) << 24;
}

// Text operations.

void KWndEdit::Refresh()
{
    // The view is updated first, so a parent that reacts to the message finds the caret and the
    // visible part in step with the text.
    UpdateView();
    Notify(UIMSG_EDIT_CHANGED, 0);
}

void KWndEdit::SetText(const char* pszText, int nLength)
{
    if (!pszText || !m_pText)
        return;
    // A negative length means up to the terminator. Both cases are capped by m_nMaxLen, and a zero
    // byte ends the text early.
    const size_t uLimit = static_cast<size_t>(nLength < 0 || nLength > m_nMaxLen ? m_nMaxLen : nLength);
    const int n = static_cast<int>(strnlen(pszText, uLimit));
    // The source may be m_pText itself, as when SetMaxLength shortens the text, so the ranges can
    // overlap.
    std::memmove(m_pText, pszText, static_cast<size_t>(n));
    m_pText[n] = 0;
    m_nTextLen = m_nCaret = n;
    Refresh();
}

void KWndEdit::SetIntText(int nValue)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char szText[16];
    std::snprintf(szText, sizeof(szText), "%d", nValue);
    SetText(szText, -1);
}

int KWndEdit::GetText(char* pBuffer, int nSize, bool bTrim) const
{
    if (!pBuffer || !m_pText)
        return 0;
    int nFirst = 0, nEnd = m_nTextLen;
    if (bTrim)
    {
        while (nFirst < nEnd && m_pText[nFirst] == ' ')
            ++nFirst;
        while (nEnd > nFirst && m_pText[nEnd - 1] == ' ')
            --nEnd;
    }
    const int n = nEnd - nFirst;
    // A buffer that is too small gives -1, distinct from the 0 of an empty text. Two letters with
    // blanks around them, trimmed, need 3 bytes.
    if (nSize < n + 1)
        return -1;
    std::memcpy(pBuffer, m_pText + nFirst, static_cast<size_t>(n));
    pBuffer[n] = 0;
    return n;
}

int KWndEdit::GetIntNumber() const
{
    // Parsing stops at the first character that is not part of a number, so an empty text gives 0.
    return m_pText ? std::atoi(m_pText) : 0;
}

void KWndEdit::ClearText(bool bWipe)
{
    if (!m_pText)
        return;
    m_nTextLen = m_nCaret = 0;
    // Clears the whole buffer, since bytes of an earlier, longer text can lie beyond the
    // terminator. The compiler may not drop SecureZeroMemory as a useless write.
    if (bWipe)
        SecureZeroMemory(m_pText, static_cast<size_t>(m_nBufferSize));   // a password leaves no trace
    else
        m_pText[0] = 0;
    Refresh();
}

int KWndEdit::InsertString(const char* pszText, int nLength)
{
    if (!pszText || !m_pText)
        return 0;
    const int n = nLength < 0 ? static_cast<int>(std::strlen(pszText))
                              : static_cast<int>(strnlen(pszText, static_cast<size_t>(nLength)));
    // Types at the caret and does not replace the text. The result is 1 if the text changed;
    // unlike typing by key, the parent gets no UIMSG_EDIT_CHANGED.
    if (!TypeBytes(pszText, n))
        return 0;
    UpdateView();
    return 1;
}

void KWndEdit::GetCaretPosition(int* px, int* py) const
{
    // Relative to the box: in a single-line box with font 12, caret 7 and first visible byte 2,
    // this is 5 * 12 / 2 = 30.
    if (px)
        *px = (m_nCaret - m_nFirstVisible) * m_nFontSize / 2;
    if (py)
        *py = m_nCaretLine * m_nFontSize;
}

// Typing.

bool KWndEdit::InsertChar(unsigned char c, unsigned char cLead, bool bLead)
{
    const int n = bLead ? 2 : 1;
    // Nothing goes in when the caret is too close to the limit. This also keeps the caret inside
    // the text if the next step shortens it.
    if (m_nCaret + n > m_nMaxLen)
        return false;
    // With a limit of 10, a full text and the caret at 4, one new byte first cuts the text to 9;
    // the 5 bytes after the caret then move up and the length is 10 again.
    if (m_nTextLen + n > m_nMaxLen)
    {
        // Full: the end of the text makes room for what is typed in the middle.
        m_nTextLen = m_nMaxLen - n;
        m_pText[m_nTextLen] = 0;
    }
    // The extra byte is the terminator, which moves along with the tail.
    std::memmove(m_pText + m_nCaret + n, m_pText + m_nCaret, static_cast<size_t>(m_nTextLen - m_nCaret) + 1);
    if (bLead)
        m_pText[m_nCaret++] = static_cast<char>(cLead);
    m_pText[m_nCaret++] = static_cast<char>(c);
    m_nTextLen += n;
    return true;
}

bool KWndEdit::InputChar(unsigned int uChar)
{
    if (!m_pText)
        return false;
    // VK_BACK has the value 8, which is also the character code that WM_CHAR delivers for the key.
    if (uChar == VK_BACK)
    {
        if (m_nCaret == 0)
            return false;
        RemoveAt(--m_nCaret);
        return true;
    }
    // Control characters match no branch. Enter therefore adds nothing as a character; its line
    // feed comes from OnEnter.
    if (uChar >= 32 && uChar <= 126)
    {
        if (CharClass() == WNDEDIT_DIGITS && (uChar < '0' || uChar > '9'))
            return false;
        return InsertChar(static_cast<unsigned char>(uChar), 0, false);
    }
    if (uChar > 128 && CharClass() == WNDEDIT_TEXT)
    {
        // The lead byte is in the upper half: 0xB0A1 is stored as 0xB0, then 0xA1.
        if (uChar > 255)   // a double-byte character from the IME: lead byte first
            return InsertChar(static_cast<unsigned char>(uChar & 0xFF), static_cast<unsigned char>(uChar >> 8), true);
        return InsertChar(static_cast<unsigned char>(uChar), 0, false);
    }
    return false;
}

bool KWndEdit::TypeBytes(const char* pBytes, int nLength)
{
    // Input as long as the limit or longer is cut to one byte less: with a limit of 10, a paste of
    // 15 bytes offers 9. A limit of 0 is left to InsertChar, which refuses every byte.
    if (nLength >= m_nMaxLen && m_nMaxLen > 0)
        nLength = m_nMaxLen - 1;
    bool bChanged = false;
    for (int i = 0; i < nLength; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(pBytes[i]);
        // The |= still makes the call once bChanged is true, so later bytes are typed too. Tabs
        // and line feeds are refused by InputChar, so pasted lines run together.
        if (c > 0x80)
            bChanged |= CharClass() == WNDEDIT_TEXT && InsertChar(c, 0, false);
        else
            bChanged |= InputChar(c);
    }
    return bChanged;
}

void KWndEdit::RemoveAt(int nPos)
{
    // nPos must be below m_nTextLen. The count covers the rest of the text and its terminator.
    std::memmove(m_pText + nPos, m_pText + nPos + 1, static_cast<size_t>(m_nTextLen - nPos));
    --m_nTextLen;
}

// Keys.

void KWndEdit::Notify(unsigned int uMsg, std::intptr_t lParam)
{
    if (m_pParent)
        m_pParent->WndProc(uMsg, reinterpret_cast<std::uintptr_t>(this), lParam);
}

int KWndEdit::NotifySpecialKey(int nKey)
{
    // Without a parent the key counts as handled.
    if (!m_pParent)
        return 1;
    return m_pParent->WndProc(UIMSG_EDIT_SPECIAL_KEY, reinterpret_cast<std::uintptr_t>(this), nKey);
}

int KWndEdit::OnEnter()
{
    if (!m_pParent)
        return 0;
    // Plain Enter belongs to the parent even in a multi-line box; with Ctrl or Shift held it
    // breaks the line there. The key then counts as handled even if the text had no room.
    if (!IsMultiLine() || !(IsKeyHeld(VK_CONTROL) || IsKeyHeld(VK_SHIFT)))
        return NotifySpecialKey(VK_RETURN);
    if (m_pText && InsertChar(kLineFeed, 0, false))
        Refresh();
    return 1;
}

int KWndEdit::OnKeyDown(int nKey)
{
    switch (nKey)
    {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT: return NotifySpecialKey(nKey);
    case VK_RETURN: return OnEnter();
    // The key message is only taken here. The change follows with the character message, as acting
    // on both would delete or insert twice.
    case VK_BACK:
    case VK_SPACE: return 1;
    case VK_END: MoveCaret(m_nTextLen); return 1;
    case VK_HOME: MoveCaret(0); return 1;
    case VK_LEFT:
        if (m_nCaret > 0)
            MoveCaret(m_nCaret - 1);
        return 1;
    case VK_RIGHT:
        if (m_nCaret < m_nTextLen)
            MoveCaret(m_nCaret + 1);
        return 1;
    case VK_UP:
        // On the first line Up goes to the parent, so it can move on to another control.
        if (!IsMultiLine() || m_nCaretLine <= 0)
            return NotifySpecialKey(nKey);
        LineUp();
        return 1;
    case VK_DOWN:
        // Down on the last line of a multi-line box is not passed on; LineDown moves the caret to
        // the end of the text.
        if (!IsMultiLine())
            return NotifySpecialKey(nKey);
        LineDown();
        return 1;
    case VK_DELETE:
        if (m_pText && m_nCaret < m_nTextLen)
        {
            RemoveAt(m_nCaret);
            Refresh();
        }
        return 1;
    case 'C':
        if (IsKeyHeld(VK_CONTROL))
            Copy();
        return 1;
    case 'V':
        if (IsKeyHeld(VK_CONTROL))
            Paste();
        return 1;
    default:
        // Digits, letters and the numeric pad arrive again as characters.
        return ((nKey >= '0' && nKey <= '9') || (nKey >= 'A' && nKey <= 'Z') || (nKey >= VK_NUMPAD0 && nKey <= VK_DIVIDE))
                   ? 1
                   : 0;
    }
}

void KWndEdit::MoveCaret(int nCaret)
{
    // The caller has to keep nCaret between 0 and m_nTextLen. The parent is not told, because the
    // text is unchanged.
    m_nCaret = nCaret;
    UpdateView();
}

void KWndEdit::Copy()
{
    // A password never leaves the box.
    if (m_pText && !(m_uEditFlags & WNDEDIT_F_PASSWORD))
        g_SetClipboardText(m_pText, m_nTextLen);
}

void KWndEdit::Paste()
{
    std::string text;
    if (!m_pText || !g_GetClipboardText(text))
        return;
    if (TypeBytes(text.data(), static_cast<int>(text.size())))
        Refresh();
}

// Lines of a multi-line box.

int KWndEdit::Columns() const
{
    // Counts half-width cells: 120 pixels with font 12 give 20. The result is at least 1 because
    // LineLength wraps when its count equals the columns, which would not happen at 0.
    const int nCols = m_nFontSize > 0 ? m_nWidth * 2 / m_nFontSize : 0;
    return nCols > 0 ? nCols : 1;
}

int KWndEdit::Rows() const
{
    // Counts whole rows: a height of 40 with font 12 gives 40 / 13 = 3.
    return m_nHeight / (m_nFontSize + 1);
}

int KWndEdit::LineLength(int nStart) const
{
    // The length includes the line feed that ends a line. With 20 columns, "abc", a line feed and
    // "de" make lines of 4 and 2 bytes. The result is 0 only at the end of the text.
    const int nCols = Columns();
    int n = 0;
    while (nStart + n < m_nTextLen)
    {
        ++n;
        if (static_cast<unsigned char>(m_pText[nStart + n - 1]) == kLineFeed || n == nCols)
            break;
    }
    return n;
}

int KWndEdit::LineStart(int nLine) const
{
    // Lines are not stored, so each lookup walks from the start of the text. A line number past
    // the last one gives m_nTextLen.
    int p = 0;
    for (int i = 0; i < nLine && p < m_nTextLen; ++i)
        p = NextLine(p);
    return p;
}

int KWndEdit::ViewEnd(int nFirst, int nRows) const
{
    // The result is the offset just past the last of nRows lines, or the text length if the text
    // ends sooner.
    int p = nFirst;
    for (int i = 0; i < nRows && p < m_nTextLen; ++i)
        p = NextLine(p);
    return p;
}

bool KWndEdit::AfterLineFeed(int nPos) const
{
    return nPos > 0 && static_cast<unsigned char>(m_pText[nPos - 1]) == kLineFeed;
}

void KWndEdit::LineUp()
{
    const int s = LineStart(m_nCaretLine);
    const int p = LineStart(m_nCaretLine - 1);
    // Keeps the column, which may reach past a shorter line above. With "ab", a line feed and
    // "cdef", caret 6 is column 3 of the line at 3; the new offset 3 is not above that line, so it
    // becomes 2, just before the line feed.
    int nCaret = p + (m_nCaret - s);
    if (nCaret > m_nTextLen)
        nCaret = m_nTextLen;
    if (nCaret >= s)
        nCaret = AfterLineFeed(s) ? s - 1 : s;
    MoveCaret(nCaret);
}

void KWndEdit::LineDown()
{
    const int s = LineStart(m_nCaretLine);
    const int q = NextLine(s);
    if (q >= m_nTextLen)
    {
        // No line below: the end of the text, also after a final line feed.
        MoveCaret(m_nTextLen);
        return;
    }
    int nCaret = q + (m_nCaret - s);
    if (nCaret > m_nTextLen)
        nCaret = m_nTextLen;
    // e is where the line after the target starts. A caret at or past it goes before the line
    // feed, or to e itself at a wrap, since a caret on a wrap counts as the end of the upper line.
    const int e = NextLine(q);
    if (nCaret >= e && e != 0)
        nCaret = AfterLineFeed(e) ? e - 1 : e;
    MoveCaret(nCaret);
}

// The view.

void KWndEdit::UpdateView()
{
    if (!m_pText)
        return;
    if (IsMultiLine())
        UpdateLinesView();
    else
        UpdateSingleLineView();
}

void KWndEdit::UpdateSingleLineView()
{
    const int nCols = Columns();
    // A box of 6 or more columns scrolls with 4 columns to spare, so the view does not shift on
    // every key; a narrower one uses 1.
    const int nStep = nCols >= 6 ? 4 : 1;
    if (m_nCaret < m_nFirstVisible)
        m_nFirstVisible = m_nCaret - nStep > 0 ? m_nCaret - nStep : 0;
    // With 20 columns, a view from 0 and the caret at 20, the view moves to 20 - 20 + 4 = 4, and
    // the caret stands in column 16.
    if (m_nCaret > m_nFirstVisible + nCols - 1)
        m_nFirstVisible = m_nCaret - nCols + nStep;
    // -1 means that the text ends inside the view. With 20 columns from offset 4, a length of 24
    // gives -1 and a length of 30 gives 24.
    m_nVisibleEnd = m_nFirstVisible + nCols >= m_nTextLen ? -1 : m_nFirstVisible + nCols;
}

void KWndEdit::UpdateLinesView()
{
    const int nRows = Rows();
    if (m_nCaret < m_nFirstVisible)
    {
        // Searches from the start for the line that holds the caret. A caret equal to a line's end
        // stays with that line, and e > p stops the walk at the end of the text.
        int p = 0;
        for (int e = NextLine(p); e < m_nCaret && e > p; e = NextLine(p))
            p = e;
        m_nFirstVisible = p;
    }
    m_nVisibleEnd = ViewEnd(m_nFirstVisible, nRows);
    // Moves the view down a line at a time until it reaches the caret. The second test ends the
    // loop even if no row fits.
    while (m_nCaret > m_nVisibleEnd && m_nFirstVisible < m_nTextLen)
    {
        m_nFirstVisible = NextLine(m_nFirstVisible);
        m_nVisibleEnd = ViewEnd(m_nFirstVisible, nRows);
    }
    // Counted from the start of the text, not of the view, as LineUp and LineDown pass the number
    // to LineStart.
    m_nCaretLine = 0;
    for (int p = 0, e = NextLine(0); e < m_nCaret && e > p; p = e, e = NextLine(e))
        ++m_nCaretLine;
    if (AfterLineFeed(m_nCaret))
    {
        // The caret stands at the start of the line after the line feed: keep that line in view.
        ++m_nCaretLine;
        if (ViewEnd(m_nFirstVisible, nRows - 1) < m_nVisibleEnd)
        {
            m_nFirstVisible = NextLine(m_nFirstVisible);
            m_nVisibleEnd = ViewEnd(m_nFirstVisible, nRows);
        }
    }
}

// Painting.

void KWndEdit::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!m_pText || !g_pRepresentShell)
        return;
    const bool bFocus = (m_uEditFlags & WNDEDIT_S_FOCUS) != 0;
    // Counts paints, not time. OnSetFocus sets 0, so the first paint shows the caret; in a cycle
    // of 17 paints it is shown in 10 and hidden in 7.
    if (bFocus && ++m_nBlinkCount >= kBlinkCycle)
        m_nBlinkCount = 0;
    const bool bCaret = bFocus && m_nBlinkCount >= 1 && m_nBlinkCount <= kBlinkShown;
    // WNDEDIT_F_SHADOW keeps the background visible without the focus as well.
    if ((bFocus || (m_uEditFlags & WNDEDIT_F_SHADOW)) && m_uFocusBkColor)
    {
        KDrawLine box = {m_nAbsoluteLeft - 2, m_nAbsoluteTop, 0, m_nAbsoluteLeft + m_nWidth,
                         m_nAbsoluteTop + m_nHeight, 0, m_uFocusBkColor};
        g_pRepresentShell->DrawPrimitives(1, &box, DRAW_GENRE_FILL_RECT, true);
    }
    if (IsMultiLine())
        PaintLines(bCaret);
    else
        PaintSingleLine(bCaret);
}

void KWndEdit::DrawBytes(const char* pBytes, int nCount, int x, int y, int nLineWidth)
{
    g_pRepresentShell->DrawText(m_nFontSize, pBytes, nCount, x, y, m_uColor, nLineWidth, TEXT_Z_SCREEN,
                                m_uBorderColor);
}

void KWndEdit::PaintSingleLine(bool bCaret)
{
    const int nEnd = m_nVisibleEnd < 0 ? m_nTextLen : m_nVisibleEnd;
    const int nCount = nEnd - m_nFirstVisible;
    if (nCount > 0 && !(m_uEditFlags & WNDEDIT_F_PASSWORD))
        DrawBytes(m_pText + m_nFirstVisible, nCount, m_nAbsoluteLeft, m_nAbsoluteTop, 0);
    else if (nCount > 0)
    {
        int x = m_nAbsoluteLeft;
        // Stars go out in pairs, one font size wide: 5 bytes give two pairs and the single star
        // below. The length shows, the bytes do not.
        for (int n = 0; n + 1 < nCount; n += 2, x += m_nFontSize)
            DrawBytes("**", 2, x, m_nAbsoluteTop, 0);
        if (nCount % 2)
            DrawBytes("*", 1, x, m_nAbsoluteTop, 0);
    }
    if (!bCaret)
        return;
    // With font 12 and the caret 3 bytes into the view, the system caret is placed 2 + 18 = 20
    // pixels from the left; the bar is drawn half a cell before it, at 14.
    const int x = m_nAbsoluteLeft + 2 + (m_nCaret - m_nFirstVisible) * m_nFontSize / 2;
    PlaceCaret(x, m_nAbsoluteTop);
    DrawBytes("|", 1, x - m_nFontSize / 2, m_nAbsoluteTop, 0);
}

void KWndEdit::PaintLines(bool bCaret)
{
    const int nRowHeight = m_nFontSize + 1;
    // With no caret to draw it counts as placed, which turns the search in the loop off.
    bool bCaretPlaced = !bCaret;
    for (int p = m_nFirstVisible, y = m_nAbsoluteTop;; y += nRowHeight)
    {
        const int n = LineLength(p);
        if (n > 0)
            DrawBytes(m_pText + p, n, m_nAbsoluteLeft, y, m_nWidth);
        const int e = p + n;
        // Both ends belong to the line and the first match wins, so a caret on a wrap is drawn at
        // the end of the upper line.
        if (!bCaretPlaced && p <= m_nCaret && m_nCaret <= e)
        {
            bCaretPlaced = true;
            int x = m_nAbsoluteLeft + (m_nCaret - p - 1) * m_nFontSize / 2 + 2, yCaret = y;
            // Behind a line feed the caret belongs at the start of the row below, which may have
            // no text of its own.
            if (m_nCaret == e && AfterLineFeed(m_nCaret))
            {
                x = m_nAbsoluteLeft - m_nFontSize / 2 + 2;
                yCaret = y + nRowHeight;
            }
            PlaceCaret(x, yCaret);
            DrawBytes("|", 1, x, yCaret, 0);
        }
        // Tested at the end, so the loop runs at least once and an empty box still gets its caret.
        if (n == 0 || e >= m_nVisibleEnd)
            break;
        p = e;
    }
}

void KWndEdit::PlaceCaret(int x, int y)
{
    // Painting repeats while the caret stands still, so the system and the IME are told of real
    // moves only.
    if (x == m_nCaretX && y == m_nCaretY)
        return;
    m_nCaretX = x;
    m_nCaretY = y;
    MoveSystemCaret();
}

void KWndEdit::MoveSystemCaret()
{
    ::SetCaretPos(m_nCaretX, m_nCaretY);
    if (g_pIme)
        g_pIme->SetCaretPos(m_nCaretX, m_nCaretY);
}

// Messages.

void KWndEdit::ShowTip(std::intptr_t lParam)
{
    char szTip[WNDEDIT_TIP_SIZE];
    const int n = GetToolTipText(szTip, sizeof(szTip) - 1);
    szTip[n] = 0;
    g_ShowControlTip(this, szTip, n, UiMouseX(lParam), UiMouseY(lParam));
}

int KWndEdit::OnClick(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam, unsigned int uNotify)
{
    int nResult = 0;
    // A click that brings the focus does not reach the base window; one on a box that already has
    // it does. The parent hears of both, after the focus has been requested.
    if (IsVisible() && g_GetFocusWindow() != this)
        g_SetFocusWindow(this);
    else
        nResult = KWndWindow::WndProc(uMsg, wParam, lParam);
    Notify(uNotify, lParam);
    return nResult;
}

bool KWndEdit::UsesIme() const
{
    // The composition window would show a password in the clear.
    return CharClass() == WNDEDIT_TEXT && !(m_uEditFlags & WNDEDIT_F_PASSWORD);
}

void KWndEdit::OnSetFocus()
{
    // Without a buffer the focus bit stays off, so the character messages in WndProc are ignored.
    if (!m_pText)
        return;
    if (UsesIme() && g_pIme)
    {
        g_pIme->EnableLanguageChange();
        if (g_bImeWasOpen)
            g_pIme->OpenIME();
    }
    m_uEditFlags |= WNDEDIT_S_FOCUS;
    // Set directly and not through PlaceCaret, which would skip the move if the last position
    // happened to be the same.
    m_nCaretX = m_nAbsoluteLeft;
    m_nCaretY = m_nAbsoluteTop;
    m_nBlinkCount = 0;
    MoveSystemCaret();
}

void KWndEdit::OnKillFocus()
{
    if (g_pIme)
    {
        // Read before CloseIME, which would make the saved state useless. A box that does not use
        // the IME leaves the value of the last one that did.
        if (UsesIme())
            g_bImeWasOpen = g_pIme->IsIme();
        g_pIme->DisableLanguageChange();
        g_pIme->CloseIME();
    }
    m_uEditFlags &= ~WNDEDIT_S_FOCUS;
    Notify(UIMSG_EDIT_KILL_FOCUS, 0);
}

int KWndEdit::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        return IsEnabled() ? OnKeyDown(static_cast<int>(wParam)) : 0;
    case WM_CHAR:
    case WM_IME_CHAR:
        if (!(m_uEditFlags & WNDEDIT_S_FOCUS) || !IsEnabled())
            return 0;
        if (InputChar(static_cast<unsigned int>(wParam)))
            Refresh();
        return 1;
    case WM_SYSKEYDOWN:
        return m_pParent ? m_pParent->WndProc(uMsg, wParam, lParam) : 0;
    case WM_MOUSEMOVE:
        if (m_bTipHover)
        {
            KMouseOverWnd::Cancel();
            if (m_nTipLen > 0)
                ShowTip(lParam);
        }
        return 0;
    case WM_MOUSEHOVER:
        if (m_nTipLen > 0)
            ShowTip(lParam);
        return 0;
    case WM_LBUTTONDOWN: return OnClick(uMsg, wParam, lParam, UIMSG_EDIT_LCLICK);
    case WM_RBUTTONDOWN: return OnClick(uMsg, wParam, lParam, UIMSG_EDIT_RCLICK);
    case WM_MOUSEWHEEL:
    {
        // The upper half is signed: 0xFF88 is -120 and acts as Down. The size is ignored, so a
        // message moves one line however far the wheel turned; a single-line box passes it to the
        // parent as a key.
        const short nDistance = static_cast<short>((wParam >> 16) & 0xFFFF);
        if (!IsEnabled() || nDistance == 0)
            return 0;
        return OnKeyDown(nDistance < 0 ? VK_DOWN : VK_UP);
    }
    case UIMSG_MOUSE_LEAVE:
        KMouseOverWnd::CancelIfOwner(this);
        KWndWindow::WndProc(uMsg, wParam, lParam);
        return 0;
    case UIMSG_SET_FOCUS:
        OnSetFocus();
        return 0;
    case UIMSG_KILL_FOCUS:
        OnKillFocus();
        return 0;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KWndEdit::Enable(int bEnable)
{
    // The focus is given up first, while the box is still enabled.
    if (!bEnable && g_GetFocusWindow() == this)
        g_SetFocusWindow(nullptr);
    KWndWindow::Enable(bEnable);
}

const char* KWndEdit::GetTipNote()
{
    return nullptr;
}

void KWndEdit::ReservedHook()
{
}

int KWndEdit::GetToolTipText(char* pBuffer, int nSize)
{
    return g_ComposeControlTip(m_szTip, m_nTipLen, GetTipNote(), pBuffer, nSize);
}

void KWndEdit::SetPassword(bool bOn)
{
    m_uEditFlags = bOn ? (m_uEditFlags | WNDEDIT_F_PASSWORD) : (m_uEditFlags & ~WNDEDIT_F_PASSWORD);
    UpdateView();
}

void KWndEdit::SetMultiLine(bool bOn)
{
    m_uEditFlags = bOn ? (m_uEditFlags | WNDEDIT_F_MULTILINE) : (m_uEditFlags & ~WNDEDIT_F_MULTILINE);
    UpdateView();
}

void KWndEdit::SetMaxLength(int nMaxLength)
{
    // Kept between 0 and the buffer size less the terminator.
    m_nMaxLen = nMaxLength < 0 ? 0 : (nMaxLength > m_nBufferSize - 1 ? m_nBufferSize - 1 : nMaxLength);
    // A limit of 5 on a text of 8 bytes keeps the first 5. SetText also moves the caret to the end
    // and tells the parent; a text that fits is left alone and no message is sent.
    if (m_nTextLen > m_nMaxLen)
        SetText(m_pText, m_nMaxLen);
}
