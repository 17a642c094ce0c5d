/*
 * Receives system messages from the network layer and shows them as a row of icons the player can
 * hover, click or dismiss. An accepted message is copied into a buffer, waits in the queue, slides
 * in from the right edge and lands in the group of its category. Clicking an icon takes the front
 * message out of its group and opens a window or box, or asks a question whose answer goes to the
 * core. Buffers pass by ownership between queue, groups, the waiting question and a small pool, so
 * a buffer must sit in one of them at a time.
 */
#include "KUiSysMsgCentre.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "NetHooks.h"
#include "SysMsgHooks.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

namespace
{
const char kLayoutFile[] = "UiSysMsgCentre.ini";
// The two defaults also replace a zero or negative value in the settings file.
const unsigned kDefaultMoveInterval = 20;
const unsigned kDefaultDisappearInterval = 30000;
const unsigned kQuestionAutoCloseMs = 120000;
const unsigned kNoticeAutoCloseMs = 120000;
const unsigned kReturnToTownAutoCloseMs = 5000;

constexpr KTcvn3Text kAccept(u8"Đồng ý!");
constexpr KTcvn3Text kRefuse(u8"Từ chối");
constexpr KTcvn3Text kClose(u8"Đóng (ESC)");
constexpr KTcvn3Text kReturnToTown(u8"Về thành dưỡng sức");
constexpr KTcvn3Text kTeamInvite(u8"%s mời bạn gia nhập tổ đội.");
constexpr KTcvn3Text kTeamApply(u8"%s xin gia nhập đội của bạn.");
constexpr KTcvn3Text kFriendRequest(u8"%s muốn kết giao hảo hữu với bạn.");
constexpr KTcvn3Text kTradeInvite(u8"%s mời được giao dịch với bạn.");
constexpr KTcvn3Text kContestInvite(u8"%s mời đấu đố thuật với bạn.");
constexpr KTcvn3Text kDuelChallenge(u8"%s mời ngươi cùng tỷ thí võ nghệ.");
constexpr KTcvn3Text kTongApply(u8"%s xin phép gia nhập Bang.");
constexpr KTcvn3Text kTongInvite(u8"%s mời bạn gia nhập Bang.");

// The questions by kind, and how an answer reaches the core.
enum ANSWER_PATH { ANSWER_OPERATION, ANSWER_TEAM, ANSWER_TONG };
// Links a message kind to the text it asks and to the core call that takes the answer. The meaning
// of nCode depends on ePath: a team code, a guild code or a general operation code, so the two
// must be changed together.
struct Question
{
    int         nKind;
    const char* pszFormat;
    ANSWER_PATH ePath;
    int         nCode;
};
const Question kQuestions[] = {
    {SMK_TEAM_INVITE, kTeamInvite.c_str(), ANSWER_TEAM, TMO_ANSWER_INVITE},
    {SMK_TEAM_APPLY, kTeamApply.c_str(), ANSWER_TEAM, TMO_ANSWER_APPLICANT},
    {SMK_FRIEND_REQUEST, kFriendRequest.c_str(), ANSWER_OPERATION, COP_FRIEND_ANSWER},
    {SMK_TRADE_INVITE, kTradeInvite.c_str(), ANSWER_OPERATION, COP_TRADE_REQUEST_ANSWER},
    {SMK_CONTEST_INVITE, kContestInvite.c_str(), ANSWER_OPERATION, COP_CONTEST_REQUEST_ANSWER},
    {SMK_DUEL_CHALLENGE, kDuelChallenge.c_str(), ANSWER_OPERATION, COP_DUEL_ANSWER},
    {SMK_TONG_APPLY, kTongApply.c_str(), ANSWER_TONG, TOP_ANSWER_JOIN},
    {SMK_TONG_INVITE, kTongInvite.c_str(), ANSWER_TONG, TOP_ANSWER_INVITE},
};

// Null means the kind asks nothing. PerformMessage then just recycles the buffer, and OnAnswer
// ignores the result.
const Question* FindQuestion(int nKind)
{
    for (const Question& question : kQuestions)
        if (question.nKind == nKind)
            return &question;
    return nullptr;
}

// The payload lies directly behind the structure in the same allocation. This holds for buffers
// made by TakeBuffer; a message handed to Add brings its payload as a separate pointer and must
// not go through here.
unsigned char* DataOf(KUiSystemMessage* pMsg)
{
    return reinterpret_cast<unsigned char*>(pMsg + 1);
}
const unsigned char* DataOf(const KUiSystemMessage* pMsg)
{
    return reinterpret_cast<const unsigned char*>(pMsg + 1);
}

// The other player's name at the head of the data, terminated within it.
void NameOf(const KUiSystemMessage* pMsg, char* pszName, int nSize)
{
    // Leaves room for the terminator: with a 64-byte destination a 100-byte payload gives 63
    // bytes, and a 32-byte payload gives 32 with the terminator at index 32.
    const int nLength = pMsg->btDataLen < nSize - 1 ? pMsg->btDataLen : nSize - 1;
    std::memcpy(pszName, DataOf(pMsg), nLength);
    pszName[nLength] = 0;
}
}

KUiSysMsgCentre* KUiSysMsgCentre::m_pSelf = nullptr;

KUiSysMsgCentre::KUiSysMsgCentre()
    : m_bTextBackdrop(false), m_pWaiting(nullptr), m_nSlideX(-1), m_nSlideY(0), m_nTargetPosition(0),
      m_nTargetX(0), m_uLastMoveTime(0), m_nIconStartFrame(), m_uMoveInterval(kDefaultMoveInterval),
      m_uDisappearInterval(kDefaultDisappearInterval)
{
    for (KImageDrawRecord& image : m_IconImages)
        image.Reset();
}

// FreeAll may already have run from CloseWindow. It empties the lists and nulls the waiting
// pointer, so the second run frees nothing twice.
KUiSysMsgCentre::~KUiSysMsgCentre()
{
    FreeAll();
    if (m_pSelf == this)
        m_pSelf = nullptr;
}

// Creates the window on first use and hooks it up to the network layer; later calls just show the
// existing one. Returns null when the allocation fails.
KUiSysMsgCentre* KUiSysMsgCentre::OpenWindow()
{
    if (!m_pSelf)
    {
        m_pSelf = new (std::nothrow) KUiSysMsgCentre;
        if (!m_pSelf)
            return nullptr;
        m_pSelf->Initialize();
        g_NetHooks.pfnAddSystemMessage = &KUiSysMsgCentre::AddSystemMessage;
    }
    m_pSelf->Show();
    return m_pSelf;
}

// Drops all messages, including an unanswered question. With m_pSelf null, AddSystemMessage
// refuses whatever still arrives through the hook, which stays set.
void KUiSysMsgCentre::CloseWindow()
{
    if (!m_pSelf)
        return;
    m_pSelf->FreeAll();
    m_pSelf->Destroy();
    m_pSelf = nullptr;
}

void KUiSysMsgCentre::LoadScheme(const char* pszScheme)
{
    if (m_pSelf && pszScheme)
        m_pSelf->LoadLayout(pszScheme);
}

void KUiSysMsgCentre::Initialize()
{
    AddChild(&m_MsgText);
    for (KWndButton& icon : m_Icons)
        AddChild(&icon);
    // Hidden before the layout is read, because LoadLayout keeps the visibility it finds;
    // OpenWindow shows the window afterwards.
    Hide();
    char szScheme[128];
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
        LoadLayout(szScheme);
    KIniFile* pSettings = g_UiSession.GetSettingFile();
    if (pSettings)
    {
        int nMove = kDefaultMoveInterval, nDisappear = kDefaultDisappearInterval;
        pSettings->GetInteger("Main", "SysMsgMoveInterval", kDefaultMoveInterval, &nMove);
        pSettings->GetInteger("Main", "SysMsgDisappearInterval", kDefaultDisappearInterval, &nDisappear);
        m_uMoveInterval = nMove > 0 ? static_cast<unsigned>(nMove) : kDefaultMoveInterval;
        m_uDisappearInterval = nDisappear > 0 ? static_cast<unsigned>(nDisappear) : kDefaultDisappearInterval;
    }
    g_AddTopWindow(this, WL_TOPMOST);
}

// Reads positions and icon pictures for a scheme. When the path does not fit or the file does not
// load, it returns before touching anything, so the previous layout stays in use.
void KUiSysMsgCentre::LoadLayout(const char* pszScheme)
{
    char szPath[260];
    const int nLength = std::snprintf(szPath, sizeof szPath, "%s\\%s", pszScheme, kLayoutFile);
    KIniFile ini;
    if (nLength <= 0 || nLength >= static_cast<int>(sizeof szPath) || !ini.Load(szPath))
        return;
    // The position is overridden in the loaded settings before Init reads them; after Init it
    // would have no effect.
    if (g_IsScreen1024x768())
    {
        ini.WriteString("Main", "Left", "180");
        ini.WriteString("Main", "Top", "140");
    }
    // Remembered so that a scheme change does not bring up a window that was hidden.
    const bool bVisible = IsVisible() != 0;
    Init(&ini, "Main");
    if (!bVisible)
        Hide();
    m_MsgText.Init(&ini, "MsgText");
    for (int n = 1; n <= ROW_SIZE; ++n)
    {
        char szSection[16];
        std::snprintf(szSection, sizeof szSection, "MsgIcon_%d", n);
        KWndButton& icon = m_Icons[n - 1];
        icon.Init(&ini, szSection);
        // The button keeps its place and its clicks but not its picture. Buttons belong to
        // positions in the row while pictures belong to categories, so DrawIcon paints them: a
        // category 3 message in the first position shows the picture of MsgIcon_3 at the place of
        // MsgIcon_1.
        icon.ClearImage();
        KImageDrawRecord& image = m_IconImages[n - 1];
        image.Reset();
        image.imageType = IMAGE_TYPE_SPRITE;
        ini.GetString(szSection, "Image", "", image.name, sizeof image.name);
        int nFrame = 0;
        ini.GetInteger(szSection, "Frame", 0, &nFrame);
        image.colour = 0xFF000000;
        image.frame = static_cast<std::int16_t>(nFrame);
        // Kept apart from the image record, whose frame moves on with the animation; DrawIcon
        // returns to this one for a still icon.
        m_nIconStartFrame[n - 1] = nFrame;
    }
}

// The entry point for the network hook. A message that announces payload bytes without a pointer
// to them is refused, since Add would copy from null.
bool KUiSysMsgCentre::AddSystemMessage(const KUiSystemMessage* pMsg, const void* pData)
{
    if (!pMsg || !m_pSelf || (pMsg->btDataLen && !pData))
        return false;
    return m_pSelf->Add(pMsg, pData);
}

// Returns true when the message was shown, queued or dropped as a repeat, and false when it was
// refused or memory ran out. Neither pMsg nor pData is kept: what must last is copied into a
// buffer of the window's own.
bool KUiSysMsgCentre::Add(const KUiSystemMessage* pMsg, const void* pData)
{
    if (pMsg->btCategory == SMC_CHAT_TEXT)
    {
        if (g_SysMsgHooks.pfnShowChatSystemText)
            g_SysMsgHooks.pfnShowChatSystemText(pMsg->szText, static_cast<int>(strnlen(pMsg->szText, sizeof pMsg->szText)));
        return true;
    }
    // The server names the category; one without an icon and a group of its own is refused.
    if (pMsg->btCategory > SMC_ICON_LAST)
        return false;
    if (pMsg->btKind == SMK_RETURN_TO_TOWN)
    {
        // One byte longer than the source and zero-filled, so the text ends properly even when the
        // message fills its whole field. This kind takes no buffer; its answer is recognised in
        // OnAnswer by kind alone.
        char szText[sizeof pMsg->szText + 1] = {};
        std::memcpy(szText, pMsg->szText, sizeof pMsg->szText);
        if (g_SysMsgHooks.pfnShowMessageBox)
            g_SysMsgHooks.pfnShowMessageBox(szText, this, kReturnToTown.c_str(), SMK_RETURN_TO_TOWN,
                                            kReturnToTownAutoCloseMs);
        return true;
    }
    // Identical notices may pile up, while a repeat of any other kind is swallowed and reported as
    // handled.
    if (pMsg->btKind != SMK_NOTICE && IsRepeat(pMsg, pData))
        return true;
    // A new message dismisses no other: invitations stay until the player answers them.
    KUiSystemMessage* pStored = TakeBuffer(pMsg->btDataLen);
    if (!pStored)
        return false;
    // In a stored message btDataLen is the capacity of the buffer, not the length that was sent.
    // The structure copy overwrites it, so it is saved and put back: a 40-byte buffer reused for
    // 32 bytes still says 40, and TakeBuffer can later match it against 40 again.
    const unsigned char btCapacity = pStored->btDataLen;
    std::memcpy(pStored, pMsg, sizeof *pMsg);
    pStored->szText[sizeof pStored->szText - 1] = 0;
    pStored->btDataLen = btCapacity;
    if (pMsg->btDataLen)
        std::memcpy(DataOf(pStored), pData, pMsg->btDataLen);
    try
    {
        m_Queue.push_back(pStored);
    }
    catch (const std::bad_alloc&)
    {
        std::free(pStored);
        return false;
    }
    // The lifetime counts from here, so time spent in the queue and on the slide is part of it.
    pStored->uTime = g_GetUiTickCount();
    // With more than one entry a slide is already under way, and Land starts the next one.
    if (m_Queue.size() == 1)
        StartSlide();
    return true;
}

// Looks for an equal message in the queue and in the group of its category. Messages in the pool
// or waiting for an answer do not count, so an invitation can be queued again once the player has
// clicked it.
bool KUiSysMsgCentre::IsRepeat(const KUiSystemMessage* pMsg, const void* pData) const
{
    // The stored length is a capacity and may exceed the incoming one, hence the test for at least
    // as large and a comparison over the incoming length.
    auto same = [&](const KUiSystemMessage* pStored) {
        return pStored->btCategory == pMsg->btCategory && pStored->btKind == pMsg->btKind &&
               pStored->btPriority == pMsg->btPriority && pStored->btDataLen >= pMsg->btDataLen &&
               strncmp(pStored->szText, pMsg->szText, sizeof pMsg->szText) == 0 &&
               (!pMsg->btDataLen || std::memcmp(DataOf(pStored), pData, pMsg->btDataLen) == 0);
    };
    for (auto it = m_Queue.rbegin(); it != m_Queue.rend(); ++it)
        if (same(*it))
            return true;
    for (const Group& group : m_Groups)
    {
        // Groups are packed to the front of the row, so the first empty one ends the search.
        if (group.empty())
            break;
        if (group.front()->btCategory != pMsg->btCategory)
            continue;
        for (auto it = group.rbegin(); it != group.rend(); ++it)
            if (same(*it))
                return true;
    }
    return false;
}

// The newest pooled buffer that holds the data; else a new one of exactly the size, in place of
// the newest pooled one.
KUiSystemMessage* KUiSysMsgCentre::TakeBuffer(int nDataLen)
{
    // Runs from the back, where Recycle puts the latest buffer. The index is tested before it is
    // lowered, which keeps the unsigned counter from wrapping on an empty pool.
    for (size_t i = m_Pool.size(); i-- > 0;)
        if (m_Pool[i]->btDataLen >= nDataLen)
        {
            KUiSystemMessage* pFound = m_Pool[i];
            m_Pool.erase(m_Pool.begin() + static_cast<std::ptrdiff_t>(i));
            return pFound;
        }
    if (!m_Pool.empty())
    {
        std::free(m_Pool.back());
        m_Pool.pop_back();
    }
    auto* pNew = static_cast<KUiSystemMessage*>(std::malloc(sizeof(KUiSystemMessage) + nDataLen));
    if (pNew)
        pNew->btDataLen = static_cast<unsigned char>(nDataLen);
    return pNew;
}

// Takes ownership: the buffer goes to the pool, or is freed when the pool is full or cannot grow.
// The caller must not use the pointer afterwards.
void KUiSysMsgCentre::Recycle(KUiSystemMessage* pMsg)
{
    if (!pMsg)
        return;
    if (m_Pool.size() < POOL_SIZE)
    {
        try
        {
            m_Pool.push_back(pMsg);
            return;
        }
        catch (const std::bad_alloc&)
        {
        }
    }
    std::free(pMsg);
}

// Picks the landing position for the head of the queue: the first group of its category, else the
// first empty one, else the last position. With categories 2 and 5 in the row, a 5 goes to
// position 1 and a 7 to position 2. RemoveMessage calls it again when the groups shift.
void KUiSysMsgCentre::StartSlide()
{
    if (m_Queue.empty())
        return;
    const int nCategory = m_Queue.front()->btCategory;
    int nTarget = 0;
    while (nTarget < ROW_SIZE - 1 && !m_Groups[nTarget].empty() && m_Groups[nTarget].front()->btCategory != nCategory)
        ++nTarget;
    m_nTargetPosition = nTarget;
    int x = 0, y = 0;
    m_Icons[nTarget].GetAbsolutePos(&x, &y);
    m_nTargetX = x;
    // -1 means nothing is sliding, so the icon starts at the right screen edge. Otherwise a slide
    // is in progress: it keeps its place and just gets the new target.
    if (m_nSlideX == -1)
    {
        int nWidth = 0, nHeight = 0;
        g_GetScreenSize(&nWidth, &nHeight);
        m_nSlideX = nWidth;
        m_nSlideY = y;
    }
}

// Moves the head of the queue into its target group and starts the next slide. The queue must not
// be empty; Tick checks that.
void KUiSysMsgCentre::Land()
{
    KUiSystemMessage* pMsg = m_Queue.front();
    m_Queue.erase(m_Queue.begin());
    Group& group = m_Groups[m_nTargetPosition];
    auto at = group.begin();
    // Higher priorities stand in front, and a newcomer goes before its equals: a 3 arriving in 5,
    // 3, 1 becomes 5, 3 (new), 3, 1. The front message is the one hovered, drawn and clicked.
    while (at != group.end() && (*at)->btPriority > pMsg->btPriority)
        ++at;
    try
    {
        group.insert(at, pMsg);
    }
    catch (const std::bad_alloc&)
    {
        std::free(pMsg);
    }
    StartSlide();
}

void KUiSysMsgCentre::Tick()
{
    const unsigned uNow = g_GetUiTickCount();
    // Walks each group from the back, so that erasing an entry does not shift those still to be
    // visited.
    for (int p = 0; p < ROW_SIZE && !m_Groups[p].empty(); ++p)
        for (int i = static_cast<int>(m_Groups[p].size()) - 1; i >= 0; --i)
        {
            const KUiSystemMessage* pMsg = m_Groups[p][i];
            // Higher priorities live longer: with the default interval of 30000, priority 0 lasts
            // 30000 and priority 2 lasts 90000. Just SMK_INFORMATION expires; the unsigned
            // subtraction below stays right when the tick counter wraps.
            const unsigned uLife = (pMsg->btPriority + 1u) * m_uDisappearInterval;
            if (pMsg->btKind == SMK_INFORMATION && uNow - pMsg->uTime >= uLife)
            {
                const bool bLast = m_Groups[p].size() == 1;
                RemoveMessage(p, i, false);
                if (bLast)
                {
                    --p;   // the next group moved into this position
                    break;
                }
            }
        }
    // The interval is not checked while the queue is empty. Expiry above is independent of it and
    // runs on each call.
    if (m_Queue.empty() || !g_CheckInterval(m_uMoveInterval, &m_uLastMoveTime))
        return;
    m_nSlideX -= SLIDE_STEP;
    if (m_nSlideX <= m_nTargetX)
    {
        // Must be reset before Land, whose StartSlide would otherwise take the old place as a
        // slide in progress and not begin at the screen edge.
        m_nSlideX = -1;
        Land();
    }
}

// Takes a message out of its group, then either acts on it or drops it. Positions or indexes out
// of range are ignored, which also covers a click on an empty icon.
void KUiSysMsgCentre::RemoveMessage(int nPosition, int nIndex, bool bPerform)
{
    if (nPosition < 0 || nPosition >= ROW_SIZE || nIndex < 0 || nIndex >= static_cast<int>(m_Groups[nPosition].size()))
        return;
    Group& group = m_Groups[nPosition];
    KUiSystemMessage* pMsg = group[nIndex];
    group.erase(group.begin() + nIndex);
    if (!group.empty())
        m_MsgText.SetText(group.front()->szText, -1);
    else
    {
        // Swaps the emptied group to the end of the row: groups A, empty, C, D become A, C, D,
        // empty. Loops elsewhere stop at the first empty group and would miss C and D without
        // this. The sliding message then needs a new target, as its position may have moved.
        for (int p = nPosition; p < ROW_SIZE - 1; ++p)
            m_Groups[p].swap(m_Groups[p + 1]);
        StartSlide();
        ClearHoverText();
    }
    if (bPerform)
        PerformMessage(pMsg);
    else
        Recycle(pMsg);
}

// Owns the buffer from here on. Kinds that finish at once fall out of the switch to Recycle; a
// question returns early and leaves the buffer in m_pWaiting.
void KUiSysMsgCentre::PerformMessage(KUiSystemMessage* pMsg)
{
    char szName[64];
    switch (pMsg->btKind)
    {
    case SMK_NOTICE:
        if (g_SysMsgHooks.pfnShowMessageBox)
            g_SysMsgHooks.pfnShowMessageBox(pMsg->szText, this, kClose.c_str(), SMK_NOTICE, kNoticeAutoCloseMs);
        break;
    case SMK_STATUS_HINT:
    case SMK_SKILL_HINT:
    case SMK_STATUS_SKILL_HINT:
        // Three kinds share this branch: the status hint opens the status window, the skill hint
        // the skill window, and the combined one both.
        if (pMsg->btKind != SMK_SKILL_HINT && g_SysMsgHooks.pfnOpenStatusWindow)
            g_SysMsgHooks.pfnOpenStatusWindow();
        if (pMsg->btKind != SMK_STATUS_HINT && g_SysMsgHooks.pfnOpenSkillWindow)
            g_SysMsgHooks.pfnOpenSkillWindow();
        break;
    case SMK_TEAM_HINT:
        if (g_SysMsgHooks.pfnOpenTeamWindow)
            g_SysMsgHooks.pfnOpenTeamWindow();
        break;
    case SMK_WHISPER_OFFER:
        NameOf(pMsg, szName, sizeof szName);
        if (g_SysMsgHooks.pfnSetWhisperTarget)
            g_SysMsgHooks.pfnSetWhisperTarget(szName);
        break;
    default:
        if (const Question* pQuestion = FindQuestion(pMsg->btKind))
        {
            AskQuestion(pMsg, pQuestion->pszFormat);
            return;   // the buffer waits for the answer
        }
        break;
    }
    Recycle(pMsg);
}

void KUiSysMsgCentre::AskQuestion(KUiSystemMessage* pMsg, const char* pszFormat)
{
    char szName[64], szQuestion[128];
    NameOf(pMsg, szName, sizeof szName);
    std::snprintf(szQuestion, sizeof szQuestion, pszFormat, szName);
    // One question can wait at a time. A newer one takes the place of the old, whose buffer is
    // recycled without an answer reaching the core.
    if (m_pWaiting)
        Recycle(m_pWaiting);
    // Set before the box is opened, so that the question is already in place when its answer comes
    // in.
    m_pWaiting = pMsg;
    if (g_SysMsgHooks.pfnShowInfoBox)
        g_SysMsgHooks.pfnShowInfoBox(szQuestion, this, kAccept.c_str(), kRefuse.c_str(), pMsg->btKind,
                                     m_IconImages[pMsg->btCategory - 1].name, kQuestionAutoCloseMs);
}

// Handles the result of a box this window opened, with the message kind as its identifier. Button
// 0 accepts and any other number refuses.
void KUiSysMsgCentre::OnAnswer(int nKind, int nButton)
{
    const int bAccept = nButton == 0 ? 1 : 0;
    if (nKind == SMK_RETURN_TO_TOWN)
    {
        // This answer passes the button number itself, not the accept flag the questions use, and
        // needs no stored message.
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_NOTICE_ANSWER, 0, nButton, 0);
        return;
    }
    // Only the box of the waiting question answers it: a notice's box, or the box of a question
    // that a newer one replaced, carries another kind.
    KUiSystemMessage* pMsg = m_pWaiting;
    const Question* pQuestion = FindQuestion(nKind);
    if (!pMsg || !pQuestion || pMsg->btKind != nKind)
        return;
    // Released before the core is called: should a new question arrive during that call,
    // AskQuestion would otherwise recycle the buffer pData still points into. It is recycled at
    // the very end, after its last use.
    m_pWaiting = nullptr;
    void* pData = DataOf(pMsg);
    if (g_pCoreShell)
        switch (pQuestion->ePath)
        {
        case ANSWER_TEAM:
            g_pCoreShell->TeamOperation(pQuestion->nCode, pData, bAccept);
            break;
        case ANSWER_TONG:
            g_pCoreShell->TongOperation(pQuestion->nCode, pData, bAccept);
            break;
        case ANSWER_OPERATION:
            g_pCoreShell->OperationRequest(pQuestion->nCode, reinterpret_cast<std::intptr_t>(pData), bAccept, 0);
            break;
        }
    // The core is told first; the hook then gets the name, and just for an accepted request.
    if (pMsg->btKind == SMK_FRIEND_REQUEST && bAccept && g_SysMsgHooks.pfnAddFriend)
    {
        char szName[64];
        NameOf(pMsg, szName, sizeof szName);
        g_SysMsgHooks.pfnAddFriend(szName);
    }
    Recycle(pMsg);
}

void KUiSysMsgCentre::ShowHoverText(int nPosition)
{
    ClearHoverText();
    if (nPosition < 0 || nPosition >= ROW_SIZE || m_Groups[nPosition].empty())
        return;
    m_MsgText.SetText(m_Groups[nPosition].front()->szText, -1);
    m_bTextBackdrop = true;
}

void KUiSysMsgCentre::ClearHoverText()
{
    m_MsgText.Clear();
    m_bTextBackdrop = false;
}

// Matches the sender of a child message by address and gives its position in the row, or -1 for a
// child that is no icon, such as the text.
int KUiSysMsgCentre::ButtonIndex(std::uintptr_t wParam) const
{
    for (int p = 0; p < ROW_SIZE; ++p)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Icons[p]))
            return p;
    return -1;
}

int KUiSysMsgCentre::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_CHILD_MOUSE_ENTER:
    {
        const int p = ButtonIndex(wParam);
        if (p < 0)
            break;
        ShowHoverText(p);
        return 1;
    }
    case UIMSG_CHILD_MOUSE_LEAVE:
        ClearHoverText();
        return 1;
    case UIMSG_BUTTON_CLICK:
    case UIMSG_BUTTON_RCLICK:
    {
        const int p = ButtonIndex(wParam);
        if (p < 0)
            break;
        // Either button removes the front message; the left one also acts on it, the right one
        // merely discards it.
        RemoveMessage(p, 0, uMsg == UIMSG_BUTTON_CLICK);
        return 1;
    }
    case UIMSG_REQUEST_RESULT:
        OnAnswer(static_cast<int>(wParam), static_cast<int>(lParam));
        return 1;
    default:
        break;
    }
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}

// Only an icon that shows a message is hit, so that clicks elsewhere reach the world.
int KUiSysMsgCentre::PtInWindow(int x, int y)
{
    if (!IsVisible())
        return 0;
    for (int p = 0; p < ROW_SIZE; ++p)
        if (!m_Groups[p].empty() && m_Icons[p].PtInWindow(x, y))
            return p + 1;
    return 0;
}

// Draws the picture of a category at a given place. Categories count from 1 and the pictures from
// 0; a category without a picture name draws nothing.
void KUiSysMsgCentre::DrawIcon(int nCategory, bool bAnimate, int x, int y)
{
    KImageDrawRecord& image = m_IconImages[nCategory - 1];
    if (!g_pRepresentShell || !image.name[0])
        return;
    if (bAnimate)
        image.NextFrame(false);
    // Drawn from a copy, so that the place and the still frame do not disturb the animated record
    // shared by the category.
    KImageDrawRecord shown = image;
    if (!bAnimate)
        shown.frame = static_cast<std::int16_t>(m_nIconStartFrame[nCategory - 1]);
    shown.x = x;
    shown.y = y;
    g_pRepresentShell->DrawPrimitives(1, static_cast<KDrawPicture*>(&shown), DRAW_GENRE_PICTURE, true);
    // The draw call may fill in these lookup values on the copy; carried back, they serve the next
    // draw.
    image.nameId = shown.nameId;
    image.cacheIndex = shown.cacheIndex;
}

void KUiSysMsgCentre::PaintWindow()
{
    KWndWindow::PaintWindow();
    if (!g_pRepresentShell)
        return;
    if (m_bTextBackdrop)
    {
        int x = 0, y = 0, w = 0, h = 0;
        m_MsgText.GetAbsolutePos(&x, &y);
        m_MsgText.GetSize(&w, &h);
        KDrawLine rect = {};
        rect.x1 = x;
        rect.y1 = y;
        rect.x2 = x + w;
        rect.y2 = y + h;
        rect.colour = 0x10000000;
        g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
    }
    // Indexed by category, hence one entry more than the row. The landed group and the sliding
    // icon can share a category and thus one record; without the mark it would advance twice per
    // paint and run at double speed. The second icon shows the start frame instead.
    bool bAnimated[ROW_SIZE + 1] = {};
    for (int p = 0; p < ROW_SIZE && !m_Groups[p].empty(); ++p)
    {
        const KUiSystemMessage* pFirst = m_Groups[p].front();
        const bool bAnimate = pFirst->btKind != SMK_INFORMATION;
        int x = 0, y = 0;
        m_Icons[p].GetAbsolutePos(&x, &y);
        DrawIcon(pFirst->btCategory, bAnimate && !bAnimated[pFirst->btCategory], x, y);
        bAnimated[pFirst->btCategory] |= bAnimate;
    }
    if (!m_Queue.empty() && m_nSlideX != -1)
    {
        const KUiSystemMessage* pFirst = m_Queue.front();
        const bool bAnimate = pFirst->btKind != SMK_INFORMATION;
        DrawIcon(pFirst->btCategory, bAnimate && !bAnimated[pFirst->btCategory], m_nSlideX, m_nSlideY);
    }
}

// Relies on the groups being packed to the front, as RemoveMessage leaves them.
int KUiSysMsgCentre::GetGroupCount() const
{
    int n = 0;
    while (n < ROW_SIZE && !m_Groups[n].empty())
        ++n;
    return n;
}

int KUiSysMsgCentre::GetGroupSize(int nPosition) const
{
    return nPosition >= 0 && nPosition < ROW_SIZE ? static_cast<int>(m_Groups[nPosition].size()) : 0;
}

// A bad position has size 0, so the one index test covers both arguments. The window keeps
// ownership, and the pointer holds until the message leaves its group.
const KUiSystemMessage* KUiSysMsgCentre::GetGroupMessage(int nPosition, int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetGroupSize(nPosition))
        return nullptr;
    return m_Groups[nPosition][nIndex];
}

// Frees the buffers in all four places that can own one. Nulling m_pWaiting makes OnAnswer ignore
// a late reply to a question, and the slide mark returns to idle.
void KUiSysMsgCentre::FreeAll()
{
    for (Group& group : m_Groups)
    {
        for (KUiSystemMessage* pMsg : group)
            std::free(pMsg);
        group.clear();
    }
    for (KUiSystemMessage* pMsg : m_Queue)
        std::free(pMsg);
    for (KUiSystemMessage* pMsg : m_Pool)
        std::free(pMsg);
    m_Queue.clear();
    m_Pool.clear();
    std::free(m_pWaiting);
    m_pWaiting = nullptr;
    m_nSlideX = -1;
}
