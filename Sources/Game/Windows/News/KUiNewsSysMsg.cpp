/*
 * Shows the score panel of a battle map together with a short list of system messages. OpenWindow
 * creates or reuses the single instance and zeroes its clock, so the next due Tick starts a round
 * with the player's map from the core, and later ticks count down. UpdateData supplies the two
 * numbers. The messages run independently of the clock: AddMessage puts them at the head of the
 * list, and PaintWindow draws them oldest first and removes the expired ones. The list belongs to
 * the instance but its count is static, so both must change together.
 */
#include "KUiNewsSysMsg.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "KUiPlayerBaseInfo.h"
#include "LaunchGlobals.h"
#include "KUiSession.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShell.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const char kLayoutFile[] = "UiNewsSysMsg.ini";
const int kMessageLimit = 3;
const int kTextLimit = 1023;
const unsigned kClockSecond = 1000;
const int kFramesPerSecond = 18;

enum BATTLE_MAP
{
    BM_TIMED = 380,
    BM_ROUNDS = 397,
    BM_TROOPS = 710,
    BM_TIMED_2 = 885,
};
const int kRoundSeconds = 240;
// No round battle is fought on this day of the month.
const int kRoundlessDay = 4;

constexpr KTcvn3Text kTroops(u8"Quân Số");
constexpr KTcvn3Text kOwnSide(u8"Đội bạn");
constexpr KTcvn3Text kOpponent(u8"Đối thủ");

bool IsTimedMap(int nMapId)
{
    return nMapId == BM_TIMED || nMapId == BM_TIMED_2;
}

void SetText(KWndText32& text, const char* pszText)
{
    text.SetText(pszText, static_cast<int>(std::strlen(pszText)));
}
}

KUiNewsSysMsg* KUiNewsSysMsg::s_pSelf = nullptr;
int KUiNewsSysMsg::s_nMessageCount = 0;

bool KUiNewsSysMsg::IsBattleMap(int nMapId)
{
    return IsTimedMap(nMapId) || nMapId == BM_ROUNDS || nMapId == BM_TROOPS;
}

KUiNewsSysMsg::KUiNewsSysMsg()
    : m_nKind(0), m_nSecondsLeft(0), m_uLastSecond(0), m_uShowInterval(3000), m_pMessages(nullptr)
{
}

KUiNewsSysMsg::~KUiNewsSysMsg()
{
    // A window that is no longer the current one must not reset the static count, which may
    // already belong to a newer instance.
    if (s_pSelf == this)
    {
        FreeMessages();
        s_pSelf = nullptr;
    }
}

KUiNewsSysMsg* KUiNewsSysMsg::OpenWindow(int nMapId)
{
    if (nMapId == BM_ROUNDS)
    {
        // The refusal comes before anything is touched, so a panel that is already open stays as
        // it was.
        SYSTEMTIME today = {};
        g_pfnUiLocalTime(&today);
        if (today.wDay == kRoundlessDay)
            return nullptr;
    }
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiNewsSysMsg;
        if (!s_pSelf)
            return nullptr;
        for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{
                 &s_pSelf->m_ImgHead, &s_pSelf->m_TextRight, &s_pSelf->m_TextLeft, &s_pSelf->m_TextCenter,
                 &s_pSelf->m_TextNumLeft, &s_pSelf->m_TextNumRight, &s_pSelf->m_ViewBXH})
            s_pSelf->AddChild(pChild);
        char szScheme[256];
        // LoadScheme works on s_pSelf, which therefore has to be set before this call.
        if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
            LoadScheme(szScheme);
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
    }
    // Zero seconds left makes the next Tick start a round, and the old time stamp lets that happen
    // without waiting a full second.
    s_pSelf->m_uLastSecond = 0;
    s_pSelf->m_nSecondsLeft = 0;
    s_pSelf->m_nKind = nMapId;
    s_pSelf->BringToTop();
    s_pSelf->Show();
    // Tick leaves this kind of map alone, so the clock never overwrites the caption.
    if (nMapId == BM_TROOPS)
        SetText(s_pSelf->m_TextCenter, kTroops.c_str());
    // Provisional captions: StartRound hides both on a timed map and puts the player's name on the
    // left in a round battle.
    SetText(s_pSelf->m_TextLeft, kOwnSide.c_str());
    SetText(s_pSelf->m_TextRight, kOpponent.c_str());
    s_pSelf->m_ViewBXH.Hide();
    return s_pSelf;
}

void KUiNewsSysMsg::CloseWindow(int bDestroy)
{
    if (!s_pSelf)
        return;
    // Only the value 1 destroys the panel; any other value hides it and keeps its messages.
    if (bDestroy == 1)
    {
        s_pSelf->FreeMessages();
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
    else
    {
        s_pSelf->Hide();
    }
}

KUiNewsSysMsg* KUiNewsSysMsg::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiNewsSysMsg::LoadScheme(const char* pszScheme)
{
    if (s_pSelf && pszScheme && pszScheme[0])
        s_pSelf->LoadLayout(pszScheme);
}

void KUiNewsSysMsg::LoadLayout(const char* pszScheme)
{
    char szPath[260];
    const int nPath = std::snprintf(szPath, sizeof szPath, "%s\\%s", pszScheme, kLayoutFile);
    KIniFile ini;
    // A path cut short by the buffer counts as a failure, and the controls then keep their present
    // layout.
    if (nPath <= 0 || nPath >= static_cast<int>(sizeof szPath) || !ini.Load(szPath))
        return;
    // The position is replaced before Init reads it from the same object.
    if (!g_IsScreen1024x768())
        ini.WriteString("Main", "Left", "150");
    Init(&ini, "Main");
    m_Style.Read(ini);
    int nShow = 0;
    ini.GetInteger("Main", "ShowInterval", 3000, &nShow);
    m_uShowInterval = static_cast<unsigned>(nShow);
    m_ImgHead.Init(&ini, "ImgHead");
    m_ViewBXH.Init(&ini, "ViewBXH");
    m_TextCenter.Init(&ini, "TextCenter");
    m_TextNumLeft.Init(&ini, "TextNumLeft");
    m_TextNumRight.Init(&ini, "TextNumRight");
    m_TextRight.Init(&ini, "TextRight");
    m_TextLeft.Init(&ini, "TextLeft");
}

void KUiNewsSysMsg::FreeMessages()
{
    while (KMessage* pMessage = m_pMessages)
    {
        m_pMessages = pMessage->pNext;
        delete pMessage;
    }
    s_nMessageCount = 0;
}

void KUiNewsSysMsg::Tick()
{
    // The unsigned difference stays right when the tick counter wraps round to 0.
    const unsigned uNow = g_GetUiTickCount();
    if (m_nKind == BM_TROOPS || uNow - m_uLastSecond < kClockSecond)
        return;
    // A second missed is not caught up.
    m_uLastSecond = uNow;
    // The new time is set before the decrement, so a round of 240 seconds first shows 03:59. The
    // tick that reaches 0 shows 00:00, and the one after it starts the next round.
    if (g_pCoreShell && m_nSecondsLeft == 0)
        StartRound();
    --m_nSecondsLeft;
    ShowClock();
}

void KUiNewsSysMsg::StartRound()
{
    SetText(m_TextNumLeft, "0");
    SetText(m_TextNumRight, "0");
    KUiPlayerBaseInfo base = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &base, 0);
    // The player's actual map replaces the one given to OpenWindow and decides how UpdateData
    // reads its numbers from now on.
    m_nKind = base.nMapId;
    if (IsTimedMap(m_nKind))
    {
        KUiBattleInfo battle = {};
        g_pCoreShell->GetGameData(GDC_BATTLE_INFO, &battle, 0, 0);
        // The core counts in frames: 5400 frames at 18 a second give 300 seconds.
        m_nSecondsLeft = battle.nTimeLeft / kFramesPerSecond;
        m_TextLeft.Hide();
        m_TextRight.Hide();
        m_ViewBXH.Show();
    }
    else if (m_nKind == BM_ROUNDS)
    {
        m_nSecondsLeft = kRoundSeconds;
        m_TextLeft.Show();
        m_TextRight.Show();
        m_ViewBXH.Hide();
        // The name is terminated by force because SetText measures it with strlen.
        base.szRoleName[sizeof base.szRoleName - 1] = 0;
        SetText(m_TextLeft, base.szRoleName);
    }
}

// A clock that has run below 0 (a battle without time left) stays at 00:00 until the panel is
// opened again.
void KUiNewsSysMsg::ShowClock()
{
    char szClock[16] = "00:00";
    if (m_nSecondsLeft > 0)
        std::snprintf(szClock, sizeof szClock, "%02d:%02d", m_nSecondsLeft / 60, m_nSecondsLeft % 60);
    SetText(m_TextCenter, szClock);
}

// The text must look like "; 1 250". On a timed map the first number picks the side, so this puts
// 250 on the right; in a round battle the same text sets the left to 1 and the right to 250. Other
// kinds of map ignore it.
void KUiNewsSysMsg::UpdateData(const char* pszText)
{
    int nFirst = 0, nSecond = 0;
    if (!s_pSelf || !pszText || std::sscanf(pszText, "; %d %d", &nFirst, &nSecond) != 2)
        return;
    if (IsTimedMap(s_pSelf->m_nKind))
    {
        if (nFirst == 0)
            s_pSelf->m_TextNumLeft.SetGroupedIntText(nSecond);
        else if (nFirst == 1)
            s_pSelf->m_TextNumRight.SetGroupedIntText(nSecond);
    }
    else if (s_pSelf->m_nKind == BM_ROUNDS)
    {
        s_pSelf->m_TextNumLeft.SetGroupedIntText(nFirst);
        s_pSelf->m_TextNumRight.SetGroupedIntText(nSecond);
    }
}

void KUiNewsSysMsg::AddMessage(const char* pszText, unsigned short uLength)
{
    if (!s_pSelf || !pszText || uLength == 0)
        return;
    KMessage* pMessage = new (std::nothrow) KMessage;
    if (!pMessage)
        return;
    // The source need not be terminated; its length is capped at 1023 and the terminator is added
    // after the copy.
    const int nLength = uLength > kTextLimit ? kTextLimit : uLength;
    std::memcpy(pMessage->szText, pszText, nLength);
    pMessage->szText[nLength] = 0;
    pMessage->nColumns = 0;
    // The text is encoded in place. Drawing needs the length returned here, and the column count
    // serves to centre the line.
    pMessage->nLength =
        TEncodeText(reinterpret_cast<unsigned char*>(pMessage->szText), nLength, &pMessage->nColumns);
    pMessage->uExpiry = g_GetUiTickCount() + s_pSelf->m_uShowInterval;
    pMessage->pNext = s_pSelf->m_pMessages;
    s_pSelf->m_pMessages = pMessage;
    // A fourth message pushes out the oldest, which is the tail because new ones enter at the
    // head.
    if (++s_nMessageCount <= kMessageLimit)
        return;
    // Following the links rather than the nodes lets the last link be cleared without remembering
    // the node before it.
    KMessage** ppLast = &s_pSelf->m_pMessages;
    while ((*ppLast)->pNext)
        ppLast = &(*ppLast)->pNext;
    delete *ppLast;
    *ppLast = nullptr;
    --s_nMessageCount;
}

int KUiNewsSysMsg::GetMessageCount()
{
    return s_pSelf ? s_nMessageCount : 0;
}

// Index 0 is the oldest message. With three in the list it takes two steps from the head, while
// index 2 is the head itself. The returned text belongs to the list and lasts only until its
// message is removed.
const char* KUiNewsSysMsg::GetMessage(int nIndex, int* pnLength)
{
    const int nCount = GetMessageCount();
    if (nIndex < 0 || nIndex >= nCount)
        return nullptr;
    const KMessage* pMessage = s_pSelf->m_pMessages;
    for (int i = nCount - 1; i > nIndex; --i)
        pMessage = pMessage->pNext;
    if (pnLength)
        *pnLength = pMessage->nLength;
    return pMessage->szText;
}

void KUiNewsSysMsg::PaintWindow()
{
    if (!m_pMessages || !g_pRepresentShell)
        return;
    KWndWindow::PaintWindow();
    const unsigned uNow = g_GetUiTickCount();
    int x = 0, y = 0;
    GetAbsolutePos(&x, &y);
    // Oldest first: walk the list from its tail by index.
    int nDrawn = 0;
    // The index advances only past a message that was drawn. After a removal the count is one
    // lower, so the same index leads to the next older survivor.
    for (int nIndex = 0; nIndex < s_nMessageCount;)
    {
        KMessage** ppLink = &m_pMessages;
        for (int i = s_nMessageCount - 1; i > nIndex; --i)
            ppLink = &(*ppLink)->pNext;
        KMessage* pMessage = *ppLink;
        // The signed difference keeps the comparison right across a wrap of the tick counter.
        if (static_cast<int>(uNow - pMessage->uExpiry) >= 0)
        {
            *ppLink = pMessage->pNext;
            delete pMessage;
            --s_nMessageCount;
            continue;
        }
        const int nFont = m_Style.nFont;
        // A column is half the font size wide: at font 16, 40 columns take 320 pixels and start at
        // 352 on a 1024 screen, before the indent. Lines are two font heights apart, counted by
        // messages drawn, so expired ones leave no gap.
        KTextOutParam param = m_Style.Placement((g_nScreenWidth - nFont / 2 * pMessage->nColumns) / 2 + m_Style.nIndentH,
                                                y + m_Style.nIndentV + 2 * nFont * nDrawn);
        g_pRepresentShell->DrawEncodedText(nFont, &param, pMessage->szText, pMessage->nLength, 0);
        ++nDrawn;
        ++nIndex;
    }
}

int KUiNewsSysMsg::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg != UIMSG_BUTTON_CLICK || wParam != reinterpret_cast<std::uintptr_t>(&m_ViewBXH))
        return KWndWindow::WndProc(uMsg, wParam, lParam);
    // The button toggles the ranking data window, but does nothing while some control has the
    // keyboard focus.
    if (g_pCoreShell && !g_GetFocusWindow())
    {
        if (UiIsWindowVisible(UIW_RANK_DATA))
            UiCloseWindow(UIW_RANK_DATA, false);
        else
            UiOpenWindow(UIW_RANK_DATA, true);
    }
    return 0;
}
