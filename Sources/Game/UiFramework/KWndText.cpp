/*
 * Keeps a label's encoded text in a buffer that the sized class attaches, and measures, draws and
 * formats it. The formatters compose a string on the stack and hand it to SetText, which cuts it
 * to the buffer and recounts the lines of a multi-line label. PaintWindow works from the stored
 * fields, so a new text, colour or font shows at the next paint. The buffer has to be attached
 * before Init, or the layout's "Text" is not read. The tip has a buffer of its own and is composed
 * when it is about to be shown.
 */
#include "KWndText.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "Tcvn3Text.h"
#include "UiControlTip.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiTextCut.h"
#include "iRepresentShell.h"

namespace
{
const int kTenThousand = 10000;
const int kFormatSize = 128;
const int kLayoutTextSize = 512;   // the largest label's buffer

constexpr KTcvn3Text kRankWord(u8"Hạng");
constexpr KTcvn3Text kTenThousandWord(u8"vạn");
constexpr KTcvn3Text kLuongFormat(u8"%d lượng");

// SetCurrencyText by type 1 to 7; every other type counts in lượng.
constexpr KTcvn3Text<32> kCurrencyFormats[] = {
    u8"%d lượng", u8"%d xu", u8"%d p.duyên", u8"%d d.vọng", u8"%d t.lũy", u8"%d vinh dự", u8"%d c.hiến",
    u8"%d điểm hoạt động",
};
// SetCurrencyName by type 1 to 9; every other type is lượng.
constexpr KTcvn3Text<16> kCurrencyNames[] = {
    u8"lượng", u8"Xu", u8"P.Duyên", u8"D.Vọng", u8"T.Lũy", u8"Vinh dự", u8"C.Hiến", u8"đ.h.động", u8"vạn",
    u8"Xu khóa",
};

// Init clears these together, so a second Init cannot leave two alignments combined.
const unsigned int kAlignBits = WNDTEXT_S_HCENTRE | WNDTEXT_S_RIGHT | WNDTEXT_S_VCENTRE | WNDTEXT_S_BOTTOM;
}

// A dot goes before a digit when the digits left, counting that one, are a multiple of three:
// 1234567 becomes 1.234.567. The sign is not a digit, so -123456 becomes -123.456 with no dot
// after the minus.
void g_FormatGroupedDigits(int nValue, char* pOut, int nSize)
{
    if (nSize < 1)
        return;
    char szDigits[16];
    const int nDigits = std::snprintf(szDigits, sizeof(szDigits), "%d", nValue);
    const int nSign = nValue < 0 ? 1 : 0;
    int n = 0;
    // One pass may write a dot and a digit, and the terminator needs a third byte.
    for (int i = 0; i < nDigits && n + 2 < nSize; ++i)
    {
        if (i > nSign && (nDigits - i) % 3 == 0)
            pOut[n++] = '.';
        pOut[n++] = szDigits[i];
    }
    pOut[n] = 0;
}

KWndText::KWndText()
    : m_nFontSize(12), m_uColor(0), m_uBorderColor(0), m_pText(nullptr), m_nMaxLen(0), m_nTextLen(0),
      m_nFirstLine(0), m_nLineCount(0), m_szTip(), m_nTipLen(0), m_bTipHover(false)
{
}

KWndText::~KWndText()
{
}

// The buffer stays the caller's and needs at least one byte. One byte is kept for the terminator,
// so 32 bytes give an m_nMaxLen of 31.
void KWndText::AttachBuffer(char* pBuffer, int nSize)
{
    m_pText = pBuffer;
    m_nMaxLen = nSize - 1;
    m_pText[0] = 0;
    m_nTextLen = 0;
}

// The wrap width is counted in columns of half the font size: 200 pixels at font 12 are 200 * 2 /
// 12 = 33 columns. The check on the font size also prevents a division by zero.
int KWndText::CountLines() const
{
    if (!g_pRepresentShell || m_nFontSize <= 0)
        return 0;
    int nWidest = 0;
    return TGetEncodedTextLineCount(reinterpret_cast<const unsigned char*>(m_pText), m_nTextLen,
                                    m_nWidth * 2 / m_nFontSize, &nWidest, m_nFontSize, 0, 0, 0);
}

int KWndText::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndWindow::Init(pIni, pszSection))
        return 0;
    pIni->GetInteger(pszSection, "Font", 12, &m_nFontSize);
    m_uFlags &= ~kAlignBits;
    int nAlign = 0;
    pIni->GetInteger(pszSection, "HAlign", 0, &nAlign);
    // 1 centres and 2 aligns to the far edge; other values leave the text at the left, or at the
    // top for "VAlign".
    m_uFlags |= nAlign == 1 ? WNDTEXT_S_HCENTRE : nAlign == 2 ? WNDTEXT_S_RIGHT : 0;
    pIni->GetInteger(pszSection, "VAlign", 0, &nAlign);
    m_uFlags |= nAlign == 1 ? WNDTEXT_S_VCENTRE : nAlign == 2 ? WNDTEXT_S_BOTTOM : 0;
    char szColor[32];
    pIni->GetString(pszSection, "Color", "255,255,255", szColor, sizeof(szColor));
    m_uColor = g_ParseColorString(szColor);
    pIni->GetString(pszSection, "BorderColor", "0,0,0", szColor, sizeof(szColor));
    m_uBorderColor = g_ParseColorString(szColor);

    char szText[kLayoutTextSize];
    // Text that is already set wins, so reading the layout again does not overwrite a current
    // value.
    if (m_pText && m_nTextLen == 0 && pIni->GetString(pszSection, "Text", "", szText, sizeof(szText)))
    {
        m_nTextLen = g_TextCutLength(szText, -1, m_nMaxLen - 1);
        std::memcpy(m_pText, szText, static_cast<size_t>(m_nTextLen));
        m_pText[m_nTextLen] = 0;
    }

    int nMultiLine = 0;
    pIni->GetInteger(pszSection, "MultiLine", 0, &nMultiLine);
    if (nMultiLine)
    {
        m_uFlags |= WNDTEXT_S_MULTILINE;
        // Counted only now, because the width, the font and the text all decide where lines wrap.
        m_nLineCount = CountLines();
        if (m_nFirstLine >= m_nLineCount)
            m_nFirstLine = 0;
    }
    else
    {
        m_uFlags &= ~WNDTEXT_S_MULTILINE;
        m_nFirstLine = 0;
    }
    int nTipHover = 0;
    pIni->GetInteger(pszSection, "TipHover", 0, &nTipHover);
    m_bTipHover = nTipHover != 0;
    m_nTipLen = g_ReadControlTip(pIni, pszSection, m_szTip, sizeof(m_szTip));
    return 1;
}

// Without a buffer or the representation shell the text is dropped, not stored for later, and the
// old line count is returned.
int KWndText::SetText(const char* pszText, int nLength)
{
    if (!m_pText || !g_pRepresentShell)
        return m_nLineCount;
    int n = 0;
    // A given length is an upper limit: a terminator found earlier ends the text.
    if (pszText)
        n = nLength < 0 ? static_cast<int>(std::strlen(pszText))
                        : static_cast<int>(strnlen(pszText, static_cast<size_t>(nLength)));
    // Cut on a boundary, also where a caller's length ends inside a colour or picture code.
    n = g_TextCutLength(pszText, n, n > m_nMaxLen ? m_nMaxLen - 1 : n);
    if (n == 0)
    {
        m_pText[0] = 0;
        m_nTextLen = m_nLineCount = m_nFirstLine = 0;
        return 0;
    }
    if (n == m_nTextLen && std::memcmp(pszText, m_pText, static_cast<size_t>(n)) == 0)
        return m_nLineCount;
    // memmove, because pszText may overlap the label's own buffer.
    std::memmove(m_pText, pszText, static_cast<size_t>(n));
    m_pText[n] = 0;
    m_nTextLen = n;
    if (m_uFlags & WNDTEXT_S_MULTILINE)
        m_nLineCount = CountLines();
    m_nFirstLine = 0;
    return m_nLineCount;
}

// A result above nSize means that nothing was copied: a text of 20 bytes returns 21 for an nSize
// of 20, and 20 for an nSize of 21.
int KWndText::GetText(char* pBuffer, int nSize) const
{
    if (!pBuffer || !m_pText)
        return 0;
    if (nSize < m_nTextLen + 1)
        return m_nTextLen + 1;
    std::memcpy(pBuffer, m_pText, static_cast<size_t>(m_nTextLen) + 1);
    return m_nTextLen;
}

// Works without the representation shell, unlike SetText, and leaves the line count and first line
// as they are.
void KWndText::Clear()
{
    if (!m_pText)
        return;
    m_pText[0] = 0;
    m_nTextLen = 0;
}

// Another size is ignored and the old one stays. Init does not pass through this list, so a layout
// can set other sizes.
void KWndText::SetFontSize(int nSize)
{
    static const int s_Sizes[] = {8, 9, 10, 12, 13, 14, 16};
    for (int nAllowed : s_Sizes)
        if (nSize == nAllowed)
            m_nFontSize = nSize;
}

void KWndText::SetToolTipText(const char* pszTip, int nLength)
{
    // A negative length counts as empty here, not as the whole string as in SetText.
    if (nLength < 0)
        nLength = 0;
    m_nTipLen = g_SetControlTip(m_szTip, sizeof(m_szTip), pszTip, nLength);
}

// The text is left out, and the target keeps its own buffer, which may have another size.
// CloneWindowTo copies m_uFlags whole, so the alignment and multi-line bits go along.
void KWndText::Clone(KWndText* pTo)
{
    if (!pTo)
        return;
    CloneWindowTo(pTo);
    pTo->m_nFontSize = m_nFontSize;
    pTo->m_uColor = m_uColor;
    pTo->m_uBorderColor = m_uBorderColor;
    std::memcpy(pTo->m_szTip, m_szTip, sizeof(m_szTip));
    pTo->m_nTipLen = m_nTipLen;
    pTo->m_bTipHover = m_bTipHover;
}

const char* KWndText::GetTipNote()
{
    return nullptr;
}

int KWndText::GetToolTipText(char* pBuffer, int nSize)
{
    return g_ComposeControlTip(m_szTip, m_nTipLen, GetTipNote(), pBuffer, nSize);
}

void KWndText::ShowTip(std::intptr_t lParam)
{
    char szTip[WNDTEXT_TIP_SIZE];
    // The tip comes back unterminated, so one byte is held back for the terminator.
    const int n = GetToolTipText(szTip, sizeof(szTip) - 1);
    szTip[n] = 0;
    g_ShowControlTip(this, szTip, n, UiMouseX(lParam), UiMouseY(lParam));
}

// Button messages return 0 without reaching the base class, so a press on a label starts no drag
// and a right click is not reported to the parent from here.
int KWndText::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_MOUSEMOVE:
    case UIMSG_MOUSE_ENTER:
        // With TipHover the tip appears on entry or movement; other labels wait for WM_MOUSEHOVER.
        if (m_bTipHover)
        {
            KMouseOverWnd::Cancel();
            if (m_nTipLen > 0 && !KMouseOverWnd::IsOwner(this, 0))
                ShowTip(lParam);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
        return 0;
    case WM_MOUSEHOVER:
        if (m_nTipLen > 0)
            ShowTip(lParam);
        return 0;
    case UIMSG_MOUSE_LEAVE:
        KMouseOverWnd::CancelIfOwner(this);
        KWndWindow::WndProc(uMsg, wParam, lParam);
        return 0;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KWndText::PaintWindow()
{
    KWndWindow::PaintWindow();
    const int F = m_nFontSize;
    if (!m_pText || m_nTextLen == 0 || !g_pRepresentShell || F <= 0)   // a layout's font of 0 draws nothing
        return;
    KTextOutParam param = {};
    param.x = m_nAbsoluteLeft;
    param.y = m_nAbsoluteTop;
    param.z = TEXT_Z_SCREEN;
    param.firstLine = static_cast<std::int16_t>(m_nFirstLine);
    param.colour = m_uColor;
    param.borderColour = m_uBorderColor;
    param.pictureAlign = 1;
    // A line takes F + 1 pixels: a height of 40 at font 12 gives 40 / 13 = 3 lines. The alignment
    // bits are used only for a single line.
    if (m_uFlags & WNDTEXT_S_MULTILINE)
        param.lineLimit = static_cast<std::int16_t>(m_nHeight / (F + 1));
    else
    {
        param.lineLimit = 1;
        int w = 0;
        TGetEncodedTextLineCount(reinterpret_cast<const unsigned char*>(m_pText), m_nTextLen, 0, &w, F, m_nFirstLine,
                                 1, 0);
        // w counts half-size columns, so the text is w * F / 2 pixels wide: 10 columns at font 12
        // take 60, and centred in 100 pixels they start 20 from the left.
        if (m_uFlags & WNDTEXT_S_HCENTRE)
            param.x = m_nAbsoluteLeft + (m_nWidth - w * F / 2) / 2;
        else if (m_uFlags & WNDTEXT_S_RIGHT)
            param.x = m_nAbsoluteLeft + m_nWidth - w * F / 2;
        // Text wider than the label would start left of it; this keeps its beginning in view.
        if (param.x < m_nAbsoluteLeft)
            param.x = m_nAbsoluteLeft;
        // With a height of 20 and font 12 the centred line starts (20 - 12 - 1) / 2 = 3 pixels
        // down.
        if (m_uFlags & WNDTEXT_S_VCENTRE)
            param.y = m_nAbsoluteTop + (m_nHeight - F - 1) / 2;
        else if (m_uFlags & WNDTEXT_S_BOTTOM)
            param.y = m_nAbsoluteTop + m_nHeight - F - 1;
    }
    g_pRepresentShell->DrawEncodedText(F, &param, m_pText, m_nTextLen, m_nWidth);
}

// The formatters.

void KWndText::SetPlainIntText(int nValue)
{
    char sz[kFormatSize];
    std::snprintf(sz, sizeof(sz), "%d", nValue);
    SetText(sz, -1);
}

void KWndText::SetIntText(int nValue, char cSuffix)
{
    char sz[kFormatSize];
    if (cSuffix)
        std::snprintf(sz, sizeof(sz), "%d%c", nValue, cSuffix);
    else
        std::snprintf(sz, sizeof(sz), "%d", nValue);
    SetText(sz, -1);
}

void KWndText::SetOptionalIntText(int nValue, char cSuffix)
{
    // With a suffix, -1 is an ordinary value: with '%' it shows as -1%.
    if (!cSuffix && nValue == -1)
        SetText(nullptr, 0);
    else
        SetIntText(nValue, cSuffix);
}

void KWndText::SetFractionText(int nValue, int nMax, char cSeparator)
{
    char sz[kFormatSize];
    std::snprintf(sz, sizeof(sz), "%d%c%d", nValue, cSeparator, nMax);
    SetText(sz, -1);
}

// For example 5 and 0 with '-' and '/' show as 5/-.
void KWndText::SetPairText(int a, int b, char cZero, char cSeparator)
{
    char szA[16], szB[16], sz[kFormatSize];
    if (a)
        std::snprintf(szA, sizeof(szA), "%d", a);
    else
        std::snprintf(szA, sizeof(szA), "%c", cZero);
    if (b)
        std::snprintf(szB, sizeof(szB), "%d", b);
    else
        std::snprintf(szB, sizeof(szB), "%c", cZero);
    std::snprintf(sz, sizeof(sz), "%s%c%s", szA, cSeparator, szB);
    SetText(sz, -1);
}

// bRound drops the remainder and does not round up: 19999 shows as "1 vạn", or as "1 vạn 9999"
// without it. Negative values fall in the first branch and print plainly.
void KWndText::SetTenThousandText(int nValue, bool bRound)
{
    char sz[kFormatSize];
    const int q = nValue / kTenThousand, r = nValue % kTenThousand;
    if (nValue < kTenThousand)
        std::snprintf(sz, sizeof(sz), "%d", nValue);
    else if (bRound || r == 0)
        std::snprintf(sz, sizeof(sz), "%d %s", q, kTenThousandWord.c_str());
    else
        std::snprintf(sz, sizeof(sz), "%d %s %d", q, kTenThousandWord.c_str(), r);
    SetText(sz, -1);
}

void KWndText::SetLargeNumberText(int nValue, bool bRound, const char* pszUnit)
{
    char sz[kFormatSize];
    const char* pszWord = kTenThousandWord.c_str();
    // A null pointer must not reach %s, so a missing unit becomes an empty string.
    pszUnit = pszUnit ? pszUnit : "";
    const int q = nValue / kTenThousand, r = nValue % kTenThousand;
    if (nValue < kTenThousand)
        std::snprintf(sz, sizeof(sz), "%d %s", nValue, pszUnit);
    else if (bRound)
        std::snprintf(sz, sizeof(sz), "%d %s %s", q, pszWord, pszUnit);
    else if (r)
        std::snprintf(sz, sizeof(sz), "%d %s %d %s", q, pszWord, r, pszUnit);
    else
        std::snprintf(sz, sizeof(sz), "%d %s", q, pszWord);
    SetText(sz, -1);
}

// 25000 shows as "2 vạn 5000". Above 1000 vạn the count is grouped and the remainder padded to
// four digits: 12340056 shows as "1.234 vạn 0056".
void KWndText::SetMoneyText(int nValue)
{
    char sz[kFormatSize];
    const char* pszWord = kTenThousandWord.c_str();
    const int q = nValue / kTenThousand, r = nValue % kTenThousand;
    if (nValue < kTenThousand)
        std::snprintf(sz, sizeof(sz), kLuongFormat.c_str(), nValue);
    else if (q <= 1000)
        std::snprintf(sz, sizeof(sz), "%d %s %d", q, pszWord, r);
    else
    {
        char szGroups[32];
        g_FormatGroupedDigits(q, szGroups, sizeof(szGroups));
        if (r == 0)
            std::snprintf(sz, sizeof(sz), "%s %s", szGroups, pszWord);
        else
            std::snprintf(sz, sizeof(sz), "%s %s %04d", szGroups, pszWord, r);
    }
    SetText(sz, -1);
}

void KWndText::SetGroupedIntText(int nValue)
{
    char sz[kFormatSize];
    if (nValue < 1000)
        std::snprintf(sz, sizeof(sz), "%d", nValue);
    else
    {
        char szDigits[16];
        const int nDigits = std::snprintf(szDigits, sizeof(szDigits), "%d", nValue);
        sz[0] = ' ';
        // When the digit count is a multiple of three the leading blank stays: 123456 gives "
        // 123.456". Otherwise the digits overwrite it: 12345 gives "12.345".
        g_FormatGroupedDigits(nValue, sz + (nDigits % 3 == 0 ? 1 : 0), sizeof(sz) - 1);
    }
    SetText(sz, -1);
}

void KWndText::SetHundredthsText(int nValue, char cPrefix)
{
    char sz[kFormatSize];
    int n = 0;
    if (cPrefix)
        sz[n++] = cPrefix;
    n += std::snprintf(sz + n, sizeof(sz) - n, "%.2f", nValue / 100.0);
    // The loop stops at the point, so zeros of the whole part survive: 1000 goes from "10.00" to
    // "10." and ends as "10%".
    while (n > 0 && sz[n - 1] == '0')
        --n;
    if (n > 0 && sz[n - 1] == '.')
        --n;
    sz[n++] = '%';
    sz[n] = 0;
    SetText(sz, -1);
}

// With bWord, rank 0 shows as "Hạng ?" and rank 5 as "Hạng 5"; from 100 on it is a bare "?" either
// way.
void KWndText::SetRankText(int nRank, bool bWord)
{
    char sz[kFormatSize];
    if (nRank >= 100 || (nRank == 0 && !bWord))
        std::snprintf(sz, sizeof(sz), "?");
    else if (nRank == 0)
        std::snprintf(sz, sizeof(sz), "%s ?", kRankWord.c_str());
    else if (bWord)
        std::snprintf(sz, sizeof(sz), "%s %d", kRankWord.c_str(), nRank);
    else
        std::snprintf(sz, sizeof(sz), "%d", nRank);
    SetText(sz, -1);
}

void KWndText::SetCurrencyText(int nValue, int nType)
{
    const int nCount = static_cast<int>(sizeof(kCurrencyFormats) / sizeof(kCurrencyFormats[0]));
    char sz[kFormatSize];
    // A type outside the table falls back to entry 0, which keeps the index in range. This table
    // is shorter than kCurrencyNames, so types 8 and 9 count in lượng here.
    std::snprintf(sz, sizeof(sz), kCurrencyFormats[nType > 0 && nType < nCount ? nType : 0].c_str(), nValue);
    SetText(sz, -1);
}

void KWndText::SetCurrencyName(int nType)
{
    const int nCount = static_cast<int>(sizeof(kCurrencyNames) / sizeof(kCurrencyNames[0]));
    SetText(kCurrencyNames[nType > 0 && nType < nCount ? nType : 0].c_str(), -1);
}
