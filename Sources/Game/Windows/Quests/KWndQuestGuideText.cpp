/*
 * Guide text passes through three steps before it is shown. PlainText drops the NPC marks and
 * notes which bytes link where, WrapLines cuts the result into lines that remember each byte's
 * origin, and AddGuideText joins the two into coloured messages plus entries in m_Links. Painting
 * and mouse handling then work from m_Links alone, turning a message index into a visible line
 * with CountLinesBefore. The entries hold message indices, so the links have to be cleared
 * together with the list's messages.
 */
#include "KWndQuestGuideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "AppShells.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "KUiPlayerBaseInfo.h"
#include "KWndScrollBar.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const char kNpcOpen[] = "<npc>";
const char kNpcClose[] = "</npc>";
const size_t kNpcOpenLength = sizeof kNpcOpen - 1;
const size_t kNpcCloseLength = sizeof kNpcClose - 1;
// Five digits cap a number at 99999, so even 99999 * 512 = 51199488 fits an int when a click
// scales it.
const int kMaxPositionDigits = 5;
// In columns. It also keeps the width above 0, without which the loop in WrapLines that splits
// long words would not end.
const int kLeastLineWidth = 16;
const char kLinkColourTag[] = "<color=255,217,78>";
// The same colour as the link tag, 255,217,78, with full alpha.
const unsigned int kUnderlineColour = 0xFFFFD94E;
const int kLinkCursor = 12;
const int kArrowCursor = 0;
const int kWheelNotch = 120;
// The core's travel takes map pixels: a guide's x counts 256 of them, its y 512.
const int kScaleX = 256;
const int kScaleY = 512;
const int kLineSize = 4096;

// A stretch of the plain text that links to a position.
struct KHotRange
{
    // Half-open: nEnd is the first byte after the link.
    size_t nBegin, nEnd;
    int x, y;
};

// One wrapped line: its bytes and, for each, where it stands in the plain text.
struct KWrappedLine
{
    std::string text;
    // The space that stands in for an empty line has npos here, which lies in no range.
    std::vector<size_t> sources;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the "(x/y)" at text[at], each number of 1 to 5 digits and above 0; 0 for none.
size_t ReadPosition(const std::string& text, size_t at, int* px, int* py)
{
    if (at >= text.size() || text[at] != '(')
        return 0;
    size_t i = at + 1;
    int anValue[2] = {};
    const char kEnds[2] = {'/', ')'};
    for (int n = 0; n < 2; ++n)
    {
        const size_t nStart = i;
        // A sixth digit is left unread and then fails the separator test, so "(123456/7)" is no
        // position. "(203/198)" gives 203 and 198 and the length 9.
        while (i < text.size() && IsDigit(text[i]) && i - nStart < size_t(kMaxPositionDigits))
            anValue[n] = anValue[n] * 10 + (text[i++] - '0');
        if (i == nStart || anValue[n] <= 0 || i >= text.size() || text[i] != kEnds[n])
            return 0;
        ++i;
    }
    *px = anValue[0];
    *py = anValue[1];
    return i - at;
}

// The text without its NPC marks, with the stretches that link (only for a map id above 0).
std::string PlainText(const std::string& text, int nMapId, std::vector<KHotRange>& ranges)
{
    std::string plain;
    size_t i = 0;
    while (i < text.size())
    {
        int x = 0, y = 0;
        // An opening mark without a closing one stays in the text as ordinary characters.
        const size_t nClose = text.compare(i, kNpcOpenLength, kNpcOpen) == 0 ? text.find(kNpcClose, i) : std::string::npos;
        if (nClose != std::string::npos)
        {
            const size_t nBegin = plain.size();
            plain.append(text, i + kNpcOpenLength, nClose - i - kNpcOpenLength);
            i = nClose + kNpcCloseLength;
            size_t nAfter = i;
            // Spaces between the name and its position join the link, but only if a position
            // follows; otherwise i stays behind the closing mark and the main loop copies them.
            // "<npc>Lan</npc> (200/190)" becomes "Lan (200/190)" with the range 0 to 13.
            while (nAfter < text.size() && text[nAfter] == ' ')
                ++nAfter;
            if (const size_t nPosition = ReadPosition(text, nAfter, &x, &y))
            {
                plain.append(text, i, nAfter + nPosition - i);
                i = nAfter + nPosition;
                if (nMapId > 0)
                    ranges.push_back({nBegin, plain.size(), x, y});
            }
        }
        else if (const size_t nPosition = ReadPosition(text, i, &x, &y))
        {
            // Recorded before the append, while plain.size() is still the link's first byte.
            if (nMapId > 0)
                ranges.push_back({plain.size(), plain.size() + nPosition, x, y});
            plain.append(text, i, nPosition);
            i += nPosition;
        }
        else
            plain.push_back(text[i++]);
    }
    return plain;
}

// The token at text[at]: a position, a single space or a word (up to a space, a line feed or "(").
size_t TokenLength(const std::string& text, size_t at)
{
    int x = 0, y = 0;
    if (const size_t nPosition = ReadPosition(text, at, &x, &y))
        return nPosition;
    if (text[at] == ' ')
        return 1;
    // Starting one past at makes the token at least one byte long, so the caller moves on even at
    // a "(" that opens no position.
    size_t i = at + 1;
    while (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '(')
        ++i;
    return i - at;
}

// Greedy wrapping that counts one byte as one column. A position is a token of its own and at most
// 13 bytes, "(99999/99999)", so with the least width of 16 it is not broken across lines.
std::vector<KWrappedLine> WrapLines(const std::string& plain, size_t nWidth)
{
    std::vector<KWrappedLine> lines;
    KWrappedLine line;
    auto take = [&](size_t nAt, size_t nCount) {
        line.text.append(plain, nAt, nCount);
        for (size_t k = 0; k < nCount; ++k)
            line.sources.push_back(nAt + k);
    };
    // An empty line shows as one space.
    auto end = [&] {
        if (line.text.empty())
        {
            line.text = " ";
            line.sources.push_back(std::string::npos);
        }
        lines.push_back(std::move(line));
        line = KWrappedLine();
    };
    size_t i = 0;
    while (i < plain.size())
    {
        if (plain[i] == '\n')
        {
            end();
            ++i;
            continue;
        }
        size_t nToken = TokenLength(plain, i);
        if (!line.text.empty() && line.text.size() + nToken > nWidth)
        {
            // The space that would overflow a line is dropped, so the break does not indent the
            // next line.
            end();
            if (plain[i] == ' ')
            {
                ++i;
                continue;
            }
        }
        // The line is empty here, because a token this long has just ended any started one. At
        // width 16 a word of 40 bytes gives two full lines and leaves 8 for the next.
        for (; nToken > nWidth; nToken -= nWidth, i += nWidth)
        {
            take(i, nWidth);
            end();
        }
        take(i, nToken);
        i += nToken;
    }
    // Runs for empty text too, so the result has at least one line.
    end();
    return lines;
}

const KHotRange* RangeOf(const std::vector<KHotRange>& ranges, size_t nSource)
{
    for (const KHotRange& range : ranges)
        if (nSource >= range.nBegin && nSource < range.nEnd)
            return &range;
    return nullptr;
}
}

KWndQuestGuideText::~KWndQuestGuideText()
{
}

// Null counts as empty text and still adds one blank line.
void KWndQuestGuideText::AddGuideText(const char* pszText, int nMapId, unsigned int uColor)
{
    std::vector<KHotRange> ranges;
    const std::string plain = PlainText(pszText ? pszText : "", nMapId, ranges);
    const int nFont = GetFontSize() > 0 ? GetFontSize() : 12;
    // A column is half the font size wide, and two are kept free: 240 pixels at size 12 give 240 *
    // 2 / 12 - 2 = 38 columns.
    const int nWidth = std::max(m_nWidth * 2 / nFont - 2, kLeastLineWidth);
    char szRestore[32];
    std::snprintf(szRestore, sizeof szRestore, "<color=%u,%u,%u>", (uColor >> 16) & 0xFF, (uColor >> 8) & 0xFF,
                  uColor & 0xFF);
    for (const KWrappedLine& line : WrapLines(plain, size_t(nWidth)))
    {
        std::string display;
        for (size_t k = 0; k < line.text.size();)
        {
            const KHotRange* pRange = RangeOf(ranges, line.sources[k]);
            size_t nRun = 1;
            // Ranges are compared by address, so two links that touch stay separate. A link that
            // wraps gets one entry for each line it covers.
            while (pRange && k + nRun < line.text.size() && RangeOf(ranges, line.sources[k + nRun]) == pRange)
                ++nRun;
            if (!pRange)
            {
                display.push_back(line.text[k]);
                k += nRun;
                continue;
            }
            // GetMessageCount is read before AddLine, so it is the index of the message about to
            // be added. The column k counts visible text only, not the colour tags put into
            // display.
            m_Links.push_back({GetMessageCount(), int(k), int(nRun), nMapId, pRange->x, pRange->y});
            display += kLinkColourTag + line.text.substr(k, nRun) + szRestore;
            k += nRun;
        }
        AddLine(display, uColor);
    }
}

// The line's own colour first: the list box draws it, and a link's colour returns to it.
void KWndQuestGuideText::AddLine(const std::string& text, unsigned int uColor)
{
    unsigned char szLine[kLineSize];
    szLine[0] = TEC_COLOR;
    szLine[1] = static_cast<unsigned char>(uColor >> 16);
    szLine[2] = static_cast<unsigned char>(uColor >> 8);
    szLine[3] = static_cast<unsigned char>(uColor);
    // Four bytes go to the colour prefix and one stays spare, so text beyond 4091 bytes is cut.
    const size_t nCopy = std::min(text.size(), sizeof szLine - 5);
    std::memcpy(szLine + 4, text.data(), nCopy);
    int nPlain = 0;
    // The tags are encoded in place, and the returned length replaces nCopy for the message.
    const int nLength = TEncodeText(szLine + 4, int(nCopy), &nPlain);
    AddOneMessage(reinterpret_cast<const char*>(szLine), 4 + nLength, 0, -1, nullptr);
}

// The pointer leads into m_Links and holds only until that vector changes.
const KQuestGuideLink* KWndQuestGuideText::LinkAt(int x, int y) const
{
    const int nFont = GetFontSize();
    if (x < m_nAbsoluteLeft || y < m_nAbsoluteTop || x >= m_nAbsoluteLeft + m_nWidth ||
        y >= m_nAbsoluteTop + m_nHeight)
        return nullptr;
    const int nLine = (y - m_nAbsoluteTop) / (nFont + 1) + GetFirstShowLine();
    const int dx = x - m_nAbsoluteLeft;
    for (const KQuestGuideLink& link : m_Links)
        if (CountLinesBefore(link.nMessage) == nLine && dx >= nFont * link.nStart / 2 &&
            dx < nFont * (link.nStart + link.nLength) / 2)
            return &link;
    return nullptr;
}

int KWndQuestGuideText::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_MOUSEWHEEL:
        // The cast to short restores the sign: turning the wheel away from the user scrolls up,
        // and -240 scrolls down by 2.
        if (KWndScrollBar* pBar = GetScrollbar())
            pBar->SetScrollPos(pBar->GetScrollPos() - static_cast<short>(HIWORD(wParam)) / kWheelNotch);
        return 1;
    case WM_MOUSEMOVE:
        g_SwitchCursor(LinkAt(UiMouseX(lParam), UiMouseY(lParam)) ? kLinkCursor : kArrowCursor);
        return 1;
    case WM_LBUTTONDOWN:
        if (const KQuestGuideLink* pLink = LinkAt(UiMouseX(lParam), UiMouseY(lParam)); pLink && g_pCoreShell)
        {
            KUiPlayerBaseInfo target = {};
            target.nMapId = pLink->nMapId;
            // The text's (200/190) becomes 51200 and 97280.
            target.nX = pLink->nX * kScaleX;
            target.nY = pLink->nY * kScaleY;
            g_pCoreShell->OperationRequest(COP_TRAVEL_TO_POSITION, reinterpret_cast<intptr_t>(&target), 1, 0);
        }
        return 1;
    default:
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    }
}

void KWndQuestGuideText::PaintWindow()
{
    // The list paints first so that the underlines lie over its text.
    KWndMessageListBox::PaintWindow();
    if (!g_pRepresentShell)
        return;
    const int nFont = GetFontSize();
    const int nFirst = GetFirstShowLine();
    for (const KQuestGuideLink& link : m_Links)
    {
        const int nLine = CountLinesBefore(link.nMessage);
        // The underline uses the spare pixel row below the glyphs: at size 12 the first shown line
        // has it at 12, the second at 25.
        const int d = nFont + (nLine - nFirst) * (nFont + 1);
        if (nLine < nFirst || d >= m_nHeight)
            continue;
        const int x1 = m_nAbsoluteLeft + nFont * link.nStart / 2;
        // The last pixel is inclusive, hence the -1, and is clipped to the window's right edge.
        const int x2 = std::min(m_nAbsoluteLeft + m_nWidth - 1, m_nAbsoluteLeft + nFont * (link.nStart + link.nLength) / 2 - 1);
        KDrawLine line = {x1, m_nAbsoluteTop + d, 0, x2, m_nAbsoluteTop + d, 0, kUnderlineColour};
        g_pRepresentShell->DrawPrimitives(1, &line, DRAW_GENRE_LINE, true);
    }
}
