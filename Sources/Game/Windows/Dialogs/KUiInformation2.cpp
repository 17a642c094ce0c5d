/*
 * Shows queued messages one at a time in a modal box. QueueMessages appends records and starts the
 * first if the box is hidden; ShowText lays out one message, restarts the clock and makes the box
 * modal. Hide is the step forward: it answers the core if the message asks for it, then shows the
 * next record or really hides the box. Keys, clicks and the time limit all go through Hide, while
 * Close drops everything without a step.
 */
#include "KUiInformation2.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiInformation.h"
#include "KUiSession.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
const char kLayout[] = "UiInformation2.ini";
const int kAutoCloseMs = 120000;
}

KUiInformation2::KUiInformation2()
    : KUiTopBox(kLayout, 310, 120), m_nNext(0), m_bAnswer(0), m_uShowTime(0), m_nAutoCloseMs(-1)
{
}

KUiInformation2& KUiInformation2::Instance()
{
    static KUiInformation2* s_pBox = new KUiInformation2;
    return *s_pBox;
}

void KUiInformation2::Initialize()
{
    Instance().Start();
}

void KUiInformation2::LoadScheme(const char* pszScheme)
{
    Initialize();
    Instance().ApplyLayout(pszScheme);
}

void KUiInformation2::AddChildren()
{
    AddChild(&m_Content);
    AddChild(&m_Scroll);
    m_Content.SetScrollbar(&m_Scroll);
    AddChild(&m_CloseText);
}

void KUiInformation2::InitChildren(KIniFile* pIni)
{
    m_Content.Init(pIni, "ContentList");
    m_Scroll.Init(pIni, "ContentListScroll");
    m_CloseText.Init(pIni, "CloseText");
}

// Pads short texts towards the middle. One line gets (5-1)/2 + 1 = 3 blanks, two get 3/2 + 0 = 1,
// three get 1 + 1 = 2, and four or more get none.
int KUiInformation2::BlankLines(int nLines)
{
    if (nLines <= 0)
        return 2;
    return nLines >= 4 ? 0 : (5 - nLines) / 2 + (nLines % 2);
}

void KUiInformation2::ShowText(const char* pszText, int nLength, int bAnswer)
{
    Initialize();
    m_Content.Clear();
    m_uShowTime = g_GetUiTickCount();
    m_nAutoCloseMs = kAutoCloseMs;
    if (!pszText)
        return;
    KUiInformation::LayOutText(m_Content, pszText, nLength < 0 ? static_cast<int>(std::strlen(pszText)) : nLength,
                               &BlankLines);
    m_bAnswer = bAnswer;
    UiPlaySoundByIndex(0);
    g_AddTopWindow(this, WL_TOPMOST);
    KWndShowAnimate::Show();
    g_PushModalWindow(this);
}

void KUiInformation2::QueueMessages(const KUiTextRecord* pRecords, int nCount)
{
    if (!pRecords || nCount < 1)
        return;
    KUiInformation2& box = Instance();
    // m_nNext is the index of the first record not yet shown. The records before it are dropped
    // here: with five records, m_nNext at 3 and two new ones, the queue becomes four records and
    // m_nNext returns to 0.
    std::vector<KUiTextRecord> queue(box.m_Queue.begin() + box.m_nNext, box.m_Queue.end());
    queue.insert(queue.end(), pRecords, pRecords + nCount);
    box.m_Queue.swap(queue);
    box.m_nNext = 0;
    // A visible box needs no start, since its next Hide reaches the new records.
    if (box.IsVisible())
        return;
    const KUiTextRecord& first = box.m_Queue[0];
    box.m_nNext = 1;
    box.ShowText(first.szText, first.nLength < 0 || first.nLength > 1024 ? 1024 : first.nLength, first.nParam == 1);
}

void KUiInformation2::Hide()
{
    if (m_bAnswer)
    {
        // Cleared before the core is told, so a Hide called from within the request does not
        // answer a second time.
        m_bAnswer = 0;
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_DIALOG_ANSWER, 0, 0, 0);
    }
    // Each ShowText pushes the box again, so the old entry comes off the modal stack first.
    g_RemoveModalWindow(this);
    if (m_nNext < static_cast<int>(m_Queue.size()))
    {
        const KUiTextRecord& next = m_Queue[size_t(m_nNext++)];
        ShowText(next.szText, next.nLength < 0 || next.nLength > 1024 ? 1024 : next.nLength, next.nParam == 1);
    }
    else
        KWndShowAnimate::Hide();
    // The queue is emptied only after ShowText, which still reads the record inside it. With two
    // records, the first Hide shows the second and empties the queue at once; the next Hide finds
    // nothing left and hides the box.
    if (m_nNext >= static_cast<int>(m_Queue.size()))
    {
        m_Queue.clear();
        m_nNext = 0;
    }
}

void KUiInformation2::Close()
{
    KUiInformation2& box = Instance();
    box.m_bAnswer = 0;
    box.m_Queue.clear();
    box.m_nNext = 0;
    g_RemoveModalWindow(&box);
    // The base version is named because this class's own Hide would answer and move on to the next
    // message.
    box.KWndShowAnimate::Hide();
}

KWndWindow* KUiInformation2::TopChildFromPoint(int, int)
{
    return this;
}

int KUiInformation2::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE)
        {
            Hide();
            return 1;
        }
        if (wParam == VK_ESCAPE)
        {
            // Each pass answers for the message it leaves. With one shown and two waiting, the
            // loop runs twice and the Hide after it closes the last one.
            while (IsVisible() && m_nNext < static_cast<int>(m_Queue.size()))
                Hide();
            Hide();
            return 1;
        }
        return 0;
    case WM_LBUTTONDOWN:
    case UIMSG_BUTTON_CLICK:
        Hide();
        return 0;
    case UIMSG_SCROLL_POS:
        m_Content.SetFirstShowLine(static_cast<int>(lParam));
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}

void KUiInformation2::Tick()
{
    if (IsVisible() && m_nAutoCloseMs > 0 && g_GetUiTickCount() - m_uShowTime >= static_cast<unsigned>(m_nAutoCloseMs))
    {
        // This has to come before Hide, which may show the next message and set a fresh 120000 ms;
        // done afterwards, it would switch off that message's limit.
        m_nAutoCloseMs = -1;
        Hide();
    }
}
