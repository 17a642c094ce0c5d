/*
 * Shows the game's message box, a single window that displays a text with up to two buttons and
 * reports the choice to a requester. The g_ functions at the end lead into Show, which lays out
 * the text, sets the buttons and makes the box modal. A button, a key or the timeout in Tick ends
 * in Answer, which sends UIMSG_REQUEST_RESULT and hides the box. There is one box, so a new Show
 * replaces the text and requester of the one before, without an answer to the latter.
 */
#include "KUiInformation.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "EncodedText.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"

namespace
{
const char kLayout[] = "UiInformation.ini";
const int kEmptyParagraphBlanks = 20;
}

KUiInformation::KUiInformation()
    : KUiTopBox(kLayout, 310, 320), m_pRequester(nullptr), m_uParam(0), m_nFirstBtnX(0), m_uShowTime(0),
      m_nAutoCloseMs(0), m_uShowCount(0)
{
}

KUiInformation& KUiInformation::Instance()
{
    // Made once and kept to the end of the process, past the window manager's own statics.
    static KUiInformation* s_pBox = new KUiInformation;
    return *s_pBox;
}

KUiInformation* KUiInformation::GetIfVisible()
{
    KUiInformation& box = Instance();
    // Until the first Show the count is 0 and the box is not reported, whatever the window's own
    // visibility says.
    return box.m_uShowCount && box.IsVisible() ? &box : nullptr;
}

void KUiInformation::Initialize()
{
    Instance().Start();
}

void KUiInformation::LoadScheme(const char* pszScheme)
{
    // The box has to be started before a layout can be applied to it. Show goes through Initialize
    // on every call too, so Start has to bear being repeated.
    Initialize();
    Instance().ApplyLayout(pszScheme);
}

void KUiInformation::AddChildren()
{
    m_pRequester = nullptr;
    AddChild(&m_Content);
    AddChild(&m_Scroll);
    m_Content.SetScrollbar(&m_Scroll);
    AddChild(&m_Info);
    AddChild(&m_First);
    AddChild(&m_Second);
}

void KUiInformation::InitChildren(KIniFile* pIni)
{
    m_Content.Init(pIni, "ContentList");
    m_Scroll.Init(pIni, "ContentListScroll");
    m_Info.Init(pIni, "Info");
    m_First.Init(pIni, "FirstBtn");
    m_Second.Init(pIni, "SecondBtn");
    // Show moves the first button, so its X from the layout is kept here as the fixed point for
    // later placing.
    m_First.GetPosition(&m_nFirstBtnX, nullptr);
}

int KUiInformation::BlankLinesOfMessageBox(int nLines)
{
    if (nLines <= 0)
        return 3;
    // Fewer lines get more blanks above them, which keeps a short text near the middle: 1 line
    // gives 3 blanks, 2 or 3 give 2, 4 give 1, and 5 or more none.
    return nLines >= 5 ? 0 : (6 - nLines + 1) / 2;
}

// Splits the text at line feeds into paragraphs, counts the lines they will take, then adds the
// leading blanks and the padded paragraphs. Two passes are needed because the number of blanks
// depends on the whole text.
void KUiInformation::LayOutText(KWndMessageListBox& list, const char* pszText, int nLength, fnBlankLines pfnBlankLines)
{
    std::vector<std::string> paragraphs;
    int nLines = 0;
    // The bound includes nLength so that a text ending in a line feed gets a last empty paragraph:
    // "ab\n" gives "ab" and "". An empty text gives one empty paragraph.
    for (int nStart = 0; nStart <= nLength;)
    {
        const char* pEnd = static_cast<const char*>(std::memchr(pszText + nStart, '\n', static_cast<size_t>(nLength - nStart)));
        const int nEnd = pEnd ? static_cast<int>(pEnd - pszText) : nLength;
        // Whatever a paragraph has beyond PARAGRAPH_BYTES is dropped, and the next one still
        // starts after its line feed.
        const int nCut = nEnd - nStart < PARAGRAPH_BYTES ? nEnd - nStart : PARAGRAPH_BYTES;
        paragraphs.emplace_back(pszText + nStart, static_cast<size_t>(nCut));
        // Rounded up, so one byte more than LINE_BYTES counts as two lines; an empty paragraph
        // adds none.
        nLines += (nCut + LINE_BYTES - 1) / LINE_BYTES;
        if (!pEnd)
            break;
        nStart = nEnd + 1;
    }
    for (int i = pfnBlankLines(nLines); i > 0; --i)
        list.AddOneMessage(" ", 1, 0, 0, nullptr);
    for (std::string& paragraph : paragraphs)
    {
        if (paragraph.empty())
            paragraph.assign(kEmptyParagraphBlanks, ' ');
        else if (paragraph.size() < LINE_BYTES)
        {
            // Centres a short paragraph with spaces: 10 bytes short of a line gives 10 / 2 - 3 = 2
            // spaces, 4 bytes short gives -1 and so none. Each colour or picture code adds 3,
            // because its bytes are part of the size measured here.
            int nPadding = (LINE_BYTES - static_cast<int>(paragraph.size())) / 2 - 3;
            for (unsigned char c : paragraph)
                if (c == TEC_COLOR || c == TEC_BORDER_COLOR || c == TEC_INLINE_PIC)
                    nPadding += 3;
            if (nPadding > 0)
                paragraph.insert(0, static_cast<size_t>(nPadding), ' ');
        }
        list.AddOneMessage(paragraph.data(), static_cast<int>(paragraph.size()), 0, 0, nullptr);
    }
}

void KUiInformation::Show(const char* pszText, const char* pszFirst, const char* pszSecond, KWndWindow* pRequester,
                          std::uintptr_t uParam, int nLength, int nAutoCloseMs)
{
    if (!pszText)
        return;
    Initialize();
    // Answer compares this count before and after telling the requester, to notice that a new text
    // was shown meanwhile.
    ++m_uShowCount;
    m_uShowTime = g_GetUiTickCount();
    // A negative time means the default; 0 keeps the box up until it is answered or closed, since
    // Tick acts only on a time above 0.
    m_nAutoCloseMs = nAutoCloseMs < 0 ? DEFAULT_AUTO_CLOSE_MS : nAutoCloseMs;
    m_pRequester = pRequester;
    m_uParam = uParam;
    m_Content.Clear();
    LayOutText(m_Content, pszText, nLength < 0 ? static_cast<int>(std::strlen(pszText)) : nLength,
               &BlankLinesOfMessageBox);

    // A lone second label moves to the first button, so a single button reports 0 whichever label
    // was given. With neither, both buttons are hidden.
    const char* pszOnFirst = pszFirst ? pszFirst : pszSecond;
    const char* pszOnSecond = pszFirst ? pszSecond : nullptr;
    if (pszOnFirst)
    {
        m_First.SetText(pszOnFirst, -1);
        m_First.Show();
    }
    else
        m_First.KWndWindow::Hide();
    if (pszOnSecond)
    {
        m_Second.SetText(pszOnSecond, -1);
        m_Second.Show();
    }
    else
        m_Second.KWndWindow::Hide();
    int x = 0, y = 0;
    m_First.GetPosition(&x, &y);
    if (pszOnSecond)
    {
        // Measured from the layout's X and not from the present position, otherwise the button
        // would drift further left with each two-button box.
        m_First.SetPosition(m_nFirstBtnX - BUTTON_SPREAD, y);
        m_Second.SetPosition(m_nFirstBtnX + BUTTON_SPREAD, y);
    }
    else
        m_First.SetPosition(m_nFirstBtnX, y);

    UiPlaySoundByIndex(0);
    g_AddTopWindow(this, WL_TOPMOST);
    KWndShowAnimate::Show();
    g_PushModalWindow(this);
}

void KUiInformation::Close()
{
    KUiInformation& box = Instance();
    // Closing this way tells the requester nothing, unlike Answer.
    g_RemoveModalWindow(&box);
    box.KWndShowAnimate::Hide();
}

void KUiInformation::Answer(int nResult)
{
    KWndWindow* pRequester = m_pRequester;
    const unsigned int uShowCount = m_uShowCount;
    if (pRequester)
        pRequester->WndProc(UIMSG_REQUEST_RESULT, m_uParam, nResult);
    // A requester that showed a new text while it was told keeps that box up.
    if (uShowCount != m_uShowCount)
        return;
    m_pRequester = nullptr;
    g_RemoveModalWindow(this);
    KWndShowAnimate::Hide();
}

int KUiInformation::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_First))
            Answer(0);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Second))
            Answer(1);
        return 0;
    }
    // Enter, Esc and Space answer only when there is no second button; a box with a choice has to
    // be clicked. A box without buttons reports -1.
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) && !m_Second.IsVisible())
    {
        Answer(m_First.IsVisible() ? 0 : -1);
        return 1;
    }
    if (uMsg == WM_KEYDOWN)
        return 0;
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}

void KUiInformation::Tick()
{
    // The timeout reports 0, the same as the first button, so a requester cannot tell the two
    // apart.
    if (IsVisible() && m_nAutoCloseMs > 0 && g_GetUiTickCount() - m_uShowTime >= static_cast<unsigned>(m_nAutoCloseMs))
        Answer(0);
}

void g_ShowMessageBox(const char* pszText, KWndWindow* pRequester, const char* pszFirst, const char* pszSecond,
                      std::uintptr_t uParam, int nAutoCloseMs)
{
    KUiInformation::Instance().Show(pszText, pszFirst, pszSecond, pRequester, uParam, -1, nAutoCloseMs);
}

void g_ShowEncodedMessageBox(const char* pszText, KWndWindow* pRequester, const char* pszFirst,
                             const char* pszSecond, std::uintptr_t uParam, int nAutoCloseMs)
{
    if (!pszText)
        return;
    char szText[256];
    // Works on a copy because TEncodeText changes the text in place; text beyond 255 bytes is cut
    // off before encoding.
    std::snprintf(szText, sizeof szText, "%s", pszText);
    const int nLength = TEncodeText(reinterpret_cast<unsigned char*>(szText), static_cast<int>(std::strlen(szText)), nullptr);
    // The length after encoding is passed on, so Show does not measure the encoded bytes with
    // strlen.
    KUiInformation::Instance().Show(szText, pszFirst, pszSecond, pRequester, uParam, nLength, nAutoCloseMs);
}

void g_CloseMessageBox()
{
    KUiInformation::Close();
}
