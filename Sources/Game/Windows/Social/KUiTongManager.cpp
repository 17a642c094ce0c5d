/*
 * Shows a guild's data, its three member lists and the actions the player's rank allows, and sends
 * those actions to the core. LoadGuildOf finds the guild and asks for its information; the answer
 * enters through UpdateTongInfo, which fills m_Info and m_nRank and sets the buttons. Lists come
 * from the member cache or page by page through UpdateMemberList. OnButton opens dialogs that
 * answer to OnAnswer with an ASK_ parameter, and OnAnswer sends the operation. Results return
 * through UpdateActionResult, which patches lists and cache or reloads. The static entry points
 * share the instance in s_pSelf, which LoadGuildOf and Leave may destroy.
 */
#include "KUiTongManager.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "AppShells.h"
#include "Character/KUiLifeSkill.h"
#include "Character/TextMenu.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetMoney.h"
#include "Dialogs/KUiInformation.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "GameTime.h"
#include "Hud/KUiPlayerBar.h"
#include "KIniFile.h"
#include "KTongMemberCache.h"
#include "KUiTongAssignBox.h"
#include "KUiTongCreateSheet.h"
#include "KUiTongGetString.h"
#include "KUiTongSkill.h"
#include "Maps/KUiMiniMap.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "TongText.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiTongManager* KUiTongManager::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiTongManager.ini";
const char kConfigFile[] = "\\config.ini";
const int kSmallScreenWidth = 800, kSmallScreenHeight = 600, kSmallScreenLeft = 40, kSmallScreenTop = 10;
// The founding time is counted on the item clock, which starts this many seconds after the Unix epoch.
const long long kItemClockEpoch = 1451581200;
// Opaque: a colour without its alpha byte would draw no text on the Direct3D renderer.
const unsigned kOnlineColor = 0xFFFFFB6B, kOfflineColor = 0xFF00929C;
const int kTextLimit = 31;
const int kNoticeLimit = 255;
const int kLiangPerVan = 10000, kMaxTransfer = 100000000;
const int kTitleMin = 4, kTitleMax = 12;
// The server's guild welfare command of the feature command.
const int kWelfareRequest = 23;

// The parameters of the window's dialogs and boxes.
enum
{
    ASK_DISMISS = 0,
    ASK_DEMISE = 2,
    ASK_LEAVE = 3,
    ASK_CAMP = 4,
    ASK_DEPOSIT = 5,
    ASK_WITHDRAW = 6,
    ASK_SAVE = 7,
    // The title parameters are multiples of 256: dividing by ASK_TITLE and subtracting 1 gives 0,
    // 1 or 2, used as the caption index and as the offset from TMC_CHANGE_TITLE.
    ASK_TITLE = 256,
    ASK_MALE_TITLE = 512,
    ASK_FEMALE_TITLE = 768,
};

// The record of the treasury operation: the name, two values and the amount at word 10.
struct KTreasuryRequest
{
    char szName[32];
    int nZero;
    int nNone;
    int nAmount;
};
// The name fills 8 words and the two values words 8 and 9, so the amount falls on word 10; a
// changed field would break the layout the core is handed.
static_assert(offsetof(KTreasuryRequest, nAmount) == 10 * sizeof(int), "KTreasuryRequest");

const auto kDepositTitle = KTcvn3Text(u8"Gửi tiền");
const auto kWithdrawTitle = KTcvn3Text(u8"Rút tiền");
const auto kNotMultiple = KTcvn3Text(u8"Số tiền phải là bội số của\n1 vạn lượng");
const auto kTooMuch = KTcvn3Text(u8"Số tiền tối đa mỗi lần là 10kv");
const auto kCloseButton = KTcvn3Text(u8"Đóng (ESC)");
const auto kFoundedTip =
    KTcvn3Text(u8"<color=189,190,189>Ngày Thành Lập: <color=0,255,0>%02d:%02d:%02d %02d-%02d-%04d<color><color>\n");
const KTcvn3Text<32> kTitleCaptions[] = {u8"Đổi danh hiệu", u8"Đổi danh hiệu nam", u8"Đổi danh hiệu nữ"};
const char kOnline[] = "online";

void CopyText(char* pszOut, std::size_t nSize, const char* pszIn, std::size_t nInSize)
{
    // The source may fill its whole field without a terminator, so the search for the end stops at
    // the field's size. A longer text is cut: 32 characters into a 32-byte field keep 31 and the
    // terminator. nSize must be at least 1.
    const std::size_t nLength = strnlen(pszIn, nInSize);
    const std::size_t n = nLength < nSize ? nLength : nSize - 1;
    std::memcpy(pszOut, pszIn, n);
    pszOut[n] = 0;
}

template <std::size_t N, std::size_t M>
void CopyText(char (&szOut)[N], const char (&szIn)[M])
{
    CopyText(szOut, N, szIn, M);
}

bool SameName(const char* a, const char* b)
{
    return std::strncmp(a, b, 32) == 0;
}

// The hash is taken from the terminated copy, as ApplyResult does with the name it looks for;
// otherwise equal names could miss each other. Fields not given here start as 0.
KPilgarlicItem Entry(const char (&szName)[32], const char (&szNickName)[32], int nLastOnline)
{
    KPilgarlicItem entry = {};
    CopyText(entry.szName, szName);
    CopyText(entry.szNickName, szNickName);
    entry.nLastOnline = nLastOnline;
    entry.uNameHash = g_TongNameHash(entry.szName);
    return entry;
}
}

KUiTongManager::KUiTongManager()
    : m_Info(), m_Fees(), m_nLoaded(), m_nListType(LIST_DIRECTOR), m_nPage(0), m_nRank(RANK_UNKNOWN),
      m_bOtherGuild(false), m_uTongId(0), m_Player(), m_szTargetName(), m_szDismiss(), m_szAssign(), m_szDemise(),
      m_szLeave(), m_szSave(), m_szJustice(), m_szBalance(), m_szEvil(), m_szConfirm(), m_szCancel(), m_nNameLen(10),
      m_nAgnameLen(10)
{
}

KUiTongManager::~KUiTongManager()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// Pairs each layout section with its control. The same table drives AddChild in Initialize and
// Init in LoadLayout, so a control entered here is both attached and laid out; its place in the
// table is its place in the order of attaching.
std::vector<KUiTongManager::Control> KUiTongManager::HeadControls()
{
    return {{"TitleWindows", &m_TitleWindows},
            {"TextTongName", &m_TongName},
            {"TextMasterName", &m_MasterName},
            {"Faction", &m_Faction},
            {"MemberCount", &m_MemberCount},
            {"TongLevel", &m_Level},
            {"TotalEff", &m_TotalEff},
            {"Money", &m_Money},
            {"TitleTongInfo", &m_TitleTongInfo},
            {"TitleTongNotify", &m_TitleNotify},
            {"ButtonTongSkill", &m_ToSkill},
            {"ButtonTongPhucLoi", &m_PhucLoi},
            {"ButtonTongNhatKy", &m_NhatKy},
            {"BtnDismiss", &m_Dismiss},
            {"BtnAssign", &m_Assign},
            {"BtnDemise", &m_Demise},
            {"BtnLeave", &m_Leave},
            {"BtnRecruit", &m_Recruit},
            {"BtnApply", &m_Apply},
            {"BtnCancel", &m_Cancel},
            {"BtnDirectorList", &m_Tabs[LIST_DIRECTOR]},
            {"BtnManagerList", &m_Tabs[LIST_MANAGER]},
            {"BtnMemberList", &m_Tabs[LIST_MEMBER]},
            {"BtnLeagueList", &m_LeagueList},
            {"TitleList", &m_TitleList},
            {"List", &m_List},
            {"ListScrollbar", &m_ListScroll},
            {"Prev", &m_Prev},
            {"Next", &m_Next},
            {"BtnChangeCamp", &m_ChangeCamp},
            {"BtnRefresh", &m_Refresh},
            {"BtnClose", &m_Close},
            {"BtnDepositMoney", &m_Deposit},
            {"BtnTakeMoney", &m_Take},
            {"SaveSetting", &m_SaveSetting},
            {"QingXiangTitle", &m_QingXiangTitle},
            {"JiyuTitle", &m_JiyuTitle}};
}

std::vector<KUiTongManager::Control> KUiTongManager::TailControls()
{
    return {{"NotifyEdit", &m_Notice},          {"BtnChangeTitle", &m_ChangeTitle},
            {"BtnMaleTitle", &m_MaleTitle},     {"BtnFemaleTitle", &m_FemaleTitle},
            {"BG_Skill", &m_SkillBackground},   {"Title_Skill", &m_SkillTitle},
            {"Title_Building", &m_BuildingTitle}};
}

KWndWindow* KUiTongManager::GetControl(const char* pszSection)
{
    for (const std::vector<Control>& controls : {HeadControls(), TailControls()})
        for (const Control& control : controls)
            if (std::strcmp(control.pszSection, pszSection) == 0)
                return control.pWnd;
    return nullptr;
}

KUiTongManager* KUiTongManager::OpenWithoutRefresh()
{
    if (!g_pCoreShell)
        return nullptr;
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiTongManager;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

KUiTongManager* KUiTongManager::OpenWindow(const KUiNpcRef* pPlayer)
{
    if (KUiTongManager* pSelf = OpenWithoutRefresh())
        pSelf->LoadGuildOf(pPlayer);
    // Reads s_pSelf again and not pSelf, because LoadGuildOf closes and destroys the window when
    // it finds no guild.
    return s_pSelf;
}

void KUiTongManager::CloseWindow(bool bDestroy)
{
    // The text dialog may hold this window as its requester, so it goes first and cannot answer to
    // a destroyed window.
    if (KUiTongGetString::GetIfVisible())
        KUiTongGetString::CloseWindow(true);
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiTongManager* KUiTongManager::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiTongManager::DeleteMemberCache()
{
    KTongMemberCache::Delete();
}

void KUiTongManager::Initialize()
{
    AddChild(&m_TitleWindows);
    for (const Control& control : HeadControls())
        if (control.pWnd != &m_TitleWindows)
            AddChild(control.pWnd);
    for (KWndLabeledButton& button : m_Jiyu)
        AddChild(&button);
    for (int i = 0; i < CELLS; ++i)
    {
        AddChild(&m_Buildings[i]);
        AddChild(&m_LifeSkills[i]);
    }
    for (const Control& control : TailControls())
        AddChild(control.pWnd);
    m_List.SetScrollbar(&m_ListScroll);
    LoadLayout();
    g_AddTopWindow(this, WL_NORMAL);
}

void KUiTongManager::LoadLayout()
{
    KIniFile ini;
    // Without the layout file the message texts stay empty, the name widths stay 10 and the
    // controls keep their constructed state.
    if (!g_LoadSchemeLayout(ini, kLayoutFile, nullptr))
        return;
    Init(&ini, "Main");
    for (const Control& control : HeadControls())
        control.pWnd->Init(&ini, control.pszSection);
    for (int n = 0; n < JIYU_BUTTONS; ++n)
    {
        char szSection[32];
        std::snprintf(szSection, sizeof szSection, "JiyuPopup%d", n);
        m_Jiyu[n].Init(&ini, szSection);
    }
    for (int i = 0; i < CELLS; ++i)
    {
        char szSection[32];
        std::snprintf(szSection, sizeof szSection, "Cell_Building_%d", i);
        m_Buildings[i].Init(&ini, szSection);
        std::snprintf(szSection, sizeof szSection, "Cell_LifeSkill_%d", i);
        m_LifeSkills[i].Init(&ini, szSection);
    }
    for (const Control& control : TailControls())
        control.pWnd->Init(&ini, control.pszSection);
    m_ToSkill.Hide();
    m_PhucLoi.Hide();
    m_LeagueList.Hide();

    ini.GetString("Main", "StringDismiss", "", m_szDismiss, sizeof m_szDismiss);
    ini.GetString("Main", "StringAssign", "", m_szAssign, sizeof m_szAssign);
    ini.GetString("Main", "StringDemise", "", m_szDemise, sizeof m_szDemise);
    ini.GetString("Main", "StringLeave", "", m_szLeave, sizeof m_szLeave);
    ini.GetString("Main", "StringSave", "", m_szSave, sizeof m_szSave);
    ini.GetString("Main", "StringJustice", "", m_szJustice, sizeof m_szJustice);
    ini.GetString("Main", "StringBalance", "", m_szBalance, sizeof m_szBalance);
    ini.GetString("Main", "StringEvil", "", m_szEvil, sizeof m_szEvil);
    ini.GetString("Main", "StringConfirm", "", m_szConfirm, sizeof m_szConfirm);
    ini.GetString("Main", "StringCancel", "", m_szCancel, sizeof m_szCancel);
    ini.GetInteger("List", "NameLen", 10, &m_nNameLen);
    ini.GetInteger("List", "AgnameLen", 10, &m_nAgnameLen);

    int nWidth = 0, nHeight = 0;
    g_GetScreenSize(&nWidth, &nHeight);
    if (nWidth == kSmallScreenWidth && nHeight == kSmallScreenHeight)
        SetPosition(kSmallScreenLeft, kSmallScreenTop);
}

// Shows the player's guild; a player not found or in no guild closes the window.
void KUiTongManager::LoadGuildOf(const KUiNpcRef* pPlayer)
{
    for (KWndText* pText : {&m_MemberCount, &m_MasterName, &m_Faction, &m_TongName, &m_Money, &m_Level})
        pText->Clear();
    m_List.ResetContent();
    for (int i = 0; i < LISTS; ++i)
    {
        m_Lists[i].clear();
        m_nLoaded[i] = 0;
    }
    // Until the answer to TOP_INFO arrives the rank is unknown, and UpdateButtons below is told it
    // is pending, which keeps the member actions disabled.
    m_nRank = RANK_UNKNOWN;

    char szName[32] = {};
    // A given name switches to the view of another guild even if it is the player's own; without
    // one the own name is asked from the core.
    m_bOtherGuild = pPlayer && pPlayer->szName[0];
    if (m_bOtherGuild)
        CopyText(szName, pPlayer->szName);
    else
    {
        KUiNpcBaseInfo own = {};
        g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &own, 0, 0);
        CopyText(szName, own.szName);
    }
    // The guild id is the NPC's guild value of its base information, 0 for none.
    KUiNpcRef found = {};
    int nKind = 0;
    // Starts zeroed, so an empty name, a failed search and a player without a guild all end as
    // guild id 0. The id passed for the own player is 0, for another the NPC id just found.
    KUiNpcBaseInfo info = {};
    if (szName[0] && g_pCoreShell->FindNpcByName(szName, &found, &nKind))
        g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &info, m_bOtherGuild ? intptr_t(found.uNpcId) : 0, 0);
    if (info.uTongId == 0)
    {
        // The window may be destroyed by this call, so no member may be used after it.
        CloseWindow(true);
        return;
    }
    m_uTongId = info.uTongId;
    m_Player = found;
    CopyText(m_Player.szName, szName);
    UpdateButtons(m_nRank, true);
    // The answer comes back through UpdateTongInfo, which compares its name with m_Player;
    // m_Player must therefore be set before this.
    g_pCoreShell->TongOperation(TOP_INFO, &m_Player, 1);
}

void KUiTongManager::Reload()
{
    const KUiNpcRef player = m_Player;
    LoadGuildOf(m_bOtherGuild ? &player : nullptr);
}

bool KUiTongManager::IsOwnName(const char* pszName) const
{
    const KUiPlayerBar* pBar = KUiPlayerBar::GetInstance();
    return pBar && SameName(pBar->GetOwnName(), pszName);
}

// Starts by disabling the actions and then opens only what the state allows, so a button left out
// of a case stays disabled. In another guild's view only applying is offered; while the rank is
// pending or the lock state is not 0 the function stops early.
void KUiTongManager::UpdateButtons(int nRank, bool bPending)
{
    for (KWndWindow* pWnd : {static_cast<KWndWindow*>(&m_Dismiss), static_cast<KWndWindow*>(&m_Assign),
                             static_cast<KWndWindow*>(&m_Demise), static_cast<KWndWindow*>(&m_Tabs[0]),
                             static_cast<KWndWindow*>(&m_Tabs[1]), static_cast<KWndWindow*>(&m_Tabs[2]),
                             static_cast<KWndWindow*>(&m_LeagueList), static_cast<KWndWindow*>(&m_Refresh),
                             static_cast<KWndWindow*>(&m_Deposit), static_cast<KWndWindow*>(&m_Take),
                             static_cast<KWndWindow*>(&m_ChangeCamp), static_cast<KWndWindow*>(&m_Notice),
                             static_cast<KWndWindow*>(&m_SaveSetting), static_cast<KWndWindow*>(&m_ChangeTitle),
                             static_cast<KWndWindow*>(&m_MaleTitle), static_cast<KWndWindow*>(&m_FemaleTitle)})
        pWnd->Enable(0);
    for (KWndLabeledButton& button : m_Jiyu)
        button.Enable(0);
    m_Leave.Hide();
    m_Cancel.Hide();
    m_Apply.Hide();
    m_Recruit.CheckButton(m_Info.bRecruiting != 0);

    if (m_bOtherGuild)
    {
        if (g_pCoreShell->TongOperation(TOP_IN_TONG, nullptr, 0) == 0)
            m_Apply.Show();
        ChooseList(LIST_DIRECTOR);
        return;
    }
    if (bPending || g_pCoreShell->GetPlayerLockState() != 0)
        return;
    const KPilgarlicItem* pSelected = SelectedEntry();
    // Dismissing, assigning, handing over and retitling need a selected member other than the
    // player; with no selection or the own name they stay disabled.
    const bool bOther = pSelected && !IsOwnName(pSelected->szName);
    switch (nRank)
    {
    case 0:
    case 1:
        m_Leave.Show();
        for (KWndButton& tab : m_Tabs)
            tab.Enable(1);
        m_Deposit.Enable(1);
        break;
    case 2:
        m_Assign.Enable(bOther);
        m_Dismiss.Enable(bOther);
        for (KWndButton& tab : m_Tabs)
            tab.Enable(1);
        m_Deposit.Enable(1);
        m_Take.Enable(1);
        break;
    case RANK_MASTER:
        for (KWndLabeledButton* pButton : {&m_Dismiss, &m_Assign, &m_Demise, &m_ChangeTitle})
            pButton->Enable(bOther);
        for (KWndButton& tab : m_Tabs)
            tab.Enable(1);
        for (KWndLabeledButton& button : m_Jiyu)
            button.Enable(1);
        m_Notice.Enable(1);
        m_Deposit.Enable(1);
        m_Take.Enable(1);
        for (KWndLabeledButton* pButton : {&m_MaleTitle, &m_FemaleTitle, &m_ChangeCamp, &m_SaveSetting})
            pButton->Enable(1);
        break;
    default:
        // A rank outside the cases above gets the view of someone who has not joined: it offers to
        // apply or to cancel and leaves refresh disabled.
        m_Apply.Show();
        m_Cancel.Show();
        return;
    }
    m_Refresh.Enable(1);
}

void KUiTongManager::UpdateTongInfo(const KUiTongRank* pRank, const KUiTongInfo* pInfo)
{
    KUiTongManager* pSelf = s_pSelf;
    if (!pSelf || !pInfo)
        return;
    if (pRank)
    {
        // Drops an answer for a player whose guild is no longer the one shown, as when the window
        // was switched while the request was on its way.
        if (!SameName(pRank->szName, pSelf->m_Player.szName))
            return;
        g_pCoreShell->TongOperation(TOP_SETTINGS_BLOCK, &pSelf->m_Fees, 0);
        pSelf->m_Info = *pInfo;
        pSelf->m_nRank = pRank->nRank;
    }
    else
    {
        // An update without a rank keeps the founding time and window value already held, so both
        // are saved before m_Info is overwritten.
        const int nFoundingTime = pSelf->m_Info.nFoundingTime, nWindowValue = pSelf->m_Info.nWindowValue;
        pSelf->m_Info = *pInfo;
        pSelf->m_Info.nFoundingTime = nFoundingTime;
        pSelf->m_Info.nWindowValue = nWindowValue;
    }
    pSelf->m_Info.szName[sizeof pSelf->m_Info.szName - 1] = 0;
    pSelf->m_Info.szMaster[sizeof pSelf->m_Info.szMaster - 1] = 0;
    pSelf->m_Info.szNotice[sizeof pSelf->m_Info.szNotice - 1] = 0;
    pSelf->FillView();
    pSelf->UpdateButtons(pSelf->m_nRank, pSelf->m_nRank == RANK_UNKNOWN);
    // Loads the first list only after an answer that brought a valid rank; by then m_Info holds
    // the guild name and counts that list loading needs.
    if (pRank && pSelf->m_nRank >= 0 && pSelf->m_nRank <= RANK_MASTER)
        pSelf->ChooseList(LIST_DIRECTOR);
}

void KUiTongManager::FillView()
{
    m_TongName.SetText(m_Info.szName, -1);
    m_MasterName.SetText(m_Info.szMaster, -1);
    // The epoch constant is long long, so the sum is formed in 64 bits. A founding time of 0 reads
    // as midnight on 1 January 2016 in a UTC+7 time zone.
    const std::time_t founded = static_cast<std::time_t>(m_Info.nFoundingTime + kItemClockEpoch);
    if (const std::tm* pTime = std::localtime(&founded))
    {
        char szTip[160];
        std::snprintf(szTip, sizeof szTip, kFoundedTip.c_str(), pTime->tm_hour, pTime->tm_min, pTime->tm_sec,
                      pTime->tm_mday, pTime->tm_mon + 1, pTime->tm_year + 1900);
        m_MasterName.SetToolTipText(szTip, -1);
    }
    const char* pszCamp = m_Info.nCamp == 1 ? m_szJustice : m_Info.nCamp == 2 ? m_szEvil
                        : m_Info.nCamp == 3 ? m_szBalance : "";
    m_Faction.SetText(pszCamp, -1);
    m_MemberCount.SetPlainIntText(m_Info.nMembers + m_Info.nManagers + m_Info.nDirectors);
    m_Money.SetText(g_TongTreasuryText(m_Info.nTreasury).c_str(), -1);
    m_Level.SetPlainIntText(m_Info.nLevel);
    m_TotalEff.SetText(g_TongEfficiencyText(m_Info.nEfficiency).c_str(), -1);
    for (int n = 0; n < JIYU_BUTTONS; ++n)
        m_Jiyu[n].SetLabel(g_TongChoiceText(n, g_TongChoiceOf(m_Info.nSettings, n)));
    if (m_Info.szNotice[0])
        m_Notice.SetText(m_Info.szNotice, -1);
    // The core has no query for the guild level: the skill window counts its points from this one.
    if (!m_bOtherGuild)
        KUiTongSkill::SetGuildLevel(m_Info.nLevel);
}

int KUiTongManager::TotalOf(int nList) const
{
    // These are the guild's own counts from m_Info, not the rows loaded so far; AddPage compares
    // the two to see whether another page is due.
    return nList == LIST_DIRECTOR ? m_Info.nDirectors : nList == LIST_MANAGER ? m_Info.nManagers : m_Info.nMembers;
}

void KUiTongManager::ChooseList(int nList)
{
    for (int i = 0; i < LISTS; ++i)
        m_Tabs[i].CheckButton(i == nList);
    if (nList != m_nListType)
    {
        m_nListType = nList;
        // The selection is a row number of the list being left, and UpdateListView only appends,
        // so both selection and rows are cleared first.
        m_List.SetCurSel(-1);
        m_List.ResetContent();
        UpdateListView();
    }
    // A list that already has entries is thrown away and fetched anew; an empty one may be filled
    // from the cache. Clicking a loaded tab again therefore refreshes it.
    if (!m_Lists[nList].empty())
        ReloadList(nList);
    else
        LoadList(nList);
}

void KUiTongManager::LoadList(int nList)
{
    ReadCacheSection(nList);
    // The core is asked only when the cache gave nothing. For directors a count of 0 settles it
    // without a request; the other two lists are asked for regardless of their counts.
    if (m_Lists[nList].empty() && (nList != LIST_DIRECTOR || m_Info.nDirectors > 0))
        RequestPage(nList, 0);
}

void KUiTongManager::ReadCacheSection(int nList)
{
    std::vector<KPilgarlicItem> entries;
    if (!m_Info.szName[0] || KTongMemberCache::Read(m_Info.szName, nList, entries) == 0)
        return;
    m_Lists[nList] = entries;
    // Set to the cached size, so that a page is accepted only if it continues where the cached
    // rows end.
    m_nLoaded[nList] = int(entries.size());
    if (nList == m_nListType)
        UpdateListView();
}

void KUiTongManager::RequestPage(int nList, int nStart)
{
    KUiTongListHead head = {};
    CopyText(head.szTongName, m_Info.szName);
    head.nListType = nList;
    head.nStart = nStart;
    g_pCoreShell->TongOperation(TOP_LIST_PAGE, &head, 0);
}

void KUiTongManager::ReloadList(int nList)
{
    // The cache section has to go first, or LoadList would read the old rows straight back.
    KTongMemberCache::Erase(m_Info.szName, nList);
    m_Lists[nList].clear();
    m_nLoaded[nList] = 0;
    if (nList == m_nListType)
        m_List.ResetContent();
    LoadList(nList);
}

void KUiTongManager::UpdateMemberList(const KUiTongListHead* pHead, const KPilgarlicItem* pEntries)
{
    if (s_pSelf && pHead && pEntries)
        s_pSelf->AddPage(*pHead, pEntries);
}

void KUiTongManager::AddPage(const KUiTongListHead& head, const KPilgarlicItem* pEntries)
{
    const int nList = head.nListType;
    // Only a page that starts exactly where the list ends is taken. With 20 rows loaded, a page
    // from 20 with 15 rows raises the count to 35; the same page arriving twice no longer matches
    // and is dropped. Empty pages are dropped too, so they cannot trigger endless requests.
    if (nList < 0 || nList >= LISTS || head.nCount <= 0 || head.nStart != m_nLoaded[nList])
        return;
    // Counts received rows, including those without a name that are not shown, so the next start
    // keeps step with the core's numbering.
    m_nLoaded[nList] += head.nCount;
    char szTong[32];
    CopyText(szTong, head.szTongName);
    std::vector<KPilgarlicItem> page;
    for (int i = 0; i < head.nCount; ++i)
    {
        KPilgarlicItem entry = Entry(pEntries[i].szName, pEntries[i].szNickName, pEntries[i].nLastOnline);
        entry.nValue = pEntries[i].nValue;
        entry.uMemberId = pEntries[i].uMemberId;
        entry.bOnline = pEntries[i].bOnline;
        entry.nValue2 = pEntries[i].nValue2;
        page.push_back(entry);
    }
    if (SameName(szTong, m_Info.szName))
    {
        for (const KPilgarlicItem& entry : page)
            if (entry.szName[0])
                m_Lists[nList].push_back(entry);
        if (nList == m_nListType)
            UpdateListView();
    }
    KTongMemberCache::Append(szTong, nList, page.data(), int(page.size()));
    // Asks for the next page from here, so the list loads as a chain of answers: with 50 members
    // and 35 received the next request starts at 35.
    if (m_nLoaded[nList] < TotalOf(nList))
    {
        KUiTongListHead next = {};
        CopyText(next.szTongName, szTong);
        next.nListType = nList;
        next.nStart = m_nLoaded[nList];
        g_pCoreShell->TongOperation(TOP_LIST_PAGE, &next, 0);
    }
}

void KUiTongManager::UpdateListView()
{
    const std::vector<KPilgarlicItem>& entries = m_Lists[m_nListType];
    const int nNow = ZNT_GetCurSec();
    // Adds only rows beyond those already shown, relying on row i being entry i. After entries are
    // removed or moved the list must be reset first, as RedrawList does.
    for (int i = m_List.GetCount(); i < int(entries.size()); ++i)
    {
        const KPilgarlicItem& entry = entries[i];
        char szLine[160];
        // Numbers below 10 get a leading space to line up with two digits. The widths only pad: a
        // name longer than m_nNameLen is printed whole and pushes the columns. The offline text is
        // a temporary that lives until the call ends.
        std::snprintf(szLine, sizeof szLine, i + 1 < 10 ? " %d.%-*s%-*s%s" : "%d.%-*s%-*s%s", i + 1, m_nNameLen,
                      entry.szName, m_nAgnameLen, entry.szNickName,
                      entry.bOnline ? kOnline : g_TongOfflineText(nNow - entry.nLastOnline).c_str());
        const int nItem = m_List.AddItem(i, szLine, false);
        m_List.SetItemColor(nItem, entry.bOnline ? kOnlineColor : kOfflineColor);
    }
    m_nPage = 0;
    UpdatePaging();
}

void KUiTongManager::UpdatePaging()
{
    const int nVisible = m_List.GetVisibleItemCount();
    // The last page comes from the guild's count, not from the rows loaded, so Next may be enabled
    // while pages are still arriving. The clamp below lets OnButton step m_nPage without checking;
    // page 2 with 20 visible rows puts row 40 on top.
    const int nLast = nVisible > 0 ? g_TongLastPage(TotalOf(m_nListType), nVisible) : 0;
    m_nPage = m_nPage < 0 ? 0 : m_nPage > nLast ? nLast : m_nPage;
    m_List.SetTopItemIndex(m_nPage * nVisible);
    m_Prev.Enable(m_nPage > 0);
    m_Next.Enable(m_nPage < nLast);
}

const KPilgarlicItem* KUiTongManager::SelectedEntry() const
{
    const int nIndex = m_List.GetCurSel();
    const std::vector<KPilgarlicItem>& entries = m_Lists[m_nListType];
    // Row numbers double as indexes into the current list, so both must be in step. The pointer
    // refers into the vector and is good only until that list changes.
    return nIndex >= 0 && nIndex < int(entries.size()) ? &entries[nIndex] : nullptr;
}

void KUiTongManager::SelectionChanged(int nIndex)
{
    // No selection takes away the four actions that need a member; a new one goes through
    // UpdateButtons, which checks rank and own name. In another guild's view selecting a row
    // changes no button.
    if (nIndex < 0)
    {
        for (KWndLabeledButton* pButton : {&m_Dismiss, &m_Assign, &m_Demise, &m_ChangeTitle})
            pButton->Enable(0);
    }
    else if (!m_bOtherGuild)
        UpdateButtons(m_nRank, m_nRank == RANK_UNKNOWN);
}

void KUiTongManager::UpdateActionResult(const KUiTongResult* pResult, bool bSuccess)
{
    if (!s_pSelf)
    {
        // With no window there are no lists to patch, so the cache is dropped and the next opening
        // has to ask the core.
        KTongMemberCache::Delete();
        return;
    }
    if (pResult && bSuccess)
        s_pSelf->ApplyResult(*pResult);
}

void KUiTongManager::RedrawList()
{
    m_List.ResetContent();
    UpdateListView();
}

void KUiTongManager::ApplyResult(const KUiTongResult& result)
{
    char szName[32];
    CopyText(szName, result.szName);
    const bool bShownPlayer = SameName(szName, m_Player.szName);
    const unsigned uHash = g_TongNameHash(szName);
    // The list holding the target and its place there; -1 for none.
    int nFrom = -1, nPlace = -1;
    // The hash is compared first and the text then settles equal hashes. The outer loop stops once
    // nFrom is set, so the first match counts.
    for (int i = 0; i < LISTS && nFrom < 0; ++i)
        for (int j = 0; j < int(m_Lists[i].size()); ++j)
            if (m_Lists[i][j].uNameHash == uHash && SameName(m_Lists[i][j].szName, szName))
            {
                nFrom = i;
                nPlace = j;
                break;
            }
    switch (result.nAction)
    {
    case TRA_EXPEL:
        // Leave destroys the window, so this branch must not touch the lists afterwards.
        if (bShownPlayer)
            Leave();
        else if (nFrom >= 0)
        {
            m_Lists[nFrom].erase(m_Lists[nFrom].begin() + nPlace);
            KTongMemberCache::Rewrite(m_Info.szName, nFrom, m_Lists[nFrom]);
            RedrawList();
        }
        break;
    case TRA_RANK_CHANGE:
        if (bShownPlayer)
        {
            // The player's own rank decides which actions are allowed, so patching a list would
            // not do: the cache is dropped and the guild is asked for again.
            KTongMemberCache::Delete();
            Reload();
        }
        else if (nFrom >= 0 && result.nNewListType >= 0 && result.nNewListType < LISTS)
        {
            // Copied before the erase, which would leave a reference dangling or on the next
            // entry. Both lists are then written to the cache; a manager made director moves from
            // list 1 to list 2.
            const KPilgarlicItem entry = m_Lists[nFrom][nPlace];
            m_Lists[nFrom].erase(m_Lists[nFrom].begin() + nPlace);
            m_Lists[result.nNewListType].push_back(entry);
            KTongMemberCache::Rewrite(m_Info.szName, nFrom, m_Lists[nFrom]);
            KTongMemberCache::Rewrite(m_Info.szName, result.nNewListType, m_Lists[result.nNewListType]);
            RedrawList();
        }
        break;
    case TRA_MASTERSHIP:
        KTongMemberCache::Delete();
        Reload();
        break;
    case TRA_LEAVE:
        Leave();
        break;
    case TRA_JOIN:
        if (bShownPlayer)
        {
            KTongMemberCache::Delete();
            Reload();
        }
        else
        {
            // The result brings names only, so online state, member id and last time stay 0 until
            // the list is fetched again.
            m_Lists[LIST_MEMBER].push_back(Entry(result.szName, result.szNickName, 0));
            KTongMemberCache::Rewrite(m_Info.szName, LIST_MEMBER, m_Lists[LIST_MEMBER]);
            RedrawList();
        }
        break;
    default:
        break;
    }
}

// The player is out of the shown guild: nothing of it stays.
void KUiTongManager::Leave()
{
    KTongMemberCache::Delete();
    CloseWindow(true);
}

// Sends one command about one member. The target is the name typed into m_szTargetName if there is
// one, else the selected entry, else the shown player with the guild id as number; bShownPlayer
// skips the first two. Leaving sends the rank and -1 where other commands send the list and the
// guild id.
void KUiTongManager::MemberOperation(int nCommand, const char* pszText, bool bShownPlayer)
{
    KUiTongOperation operation = {};
    operation.nCommand = nCommand;
    operation.nValue[0] = nCommand == TMC_LEAVE ? m_nRank : m_nListType;
    operation.nValue[1] = nCommand == TMC_LEAVE ? -1 : int(m_uTongId);
    if (pszText)
        std::snprintf(operation.szText, sizeof operation.szText, "%s", pszText);
    KUiTongTarget target = {};
    const KPilgarlicItem* pSelected = bShownPlayer ? nullptr : SelectedEntry();
    if (m_szTargetName[0] && !bShownPlayer)
        CopyText(target.szName, m_szTargetName);
    else if (pSelected)
    {
        CopyText(target.szName, pSelected->szName);
        target.nNumber = int(pSelected->uMemberId);
    }
    else
    {
        CopyText(target.szName, m_Player.szName);
        target.nNumber = int(m_uTongId);
    }
    g_pCoreShell->TongOperation(TOP_MEMBER, &operation, reinterpret_cast<intptr_t>(&target));
    // Cleared after use, or the typed name would also be the target of the next command.
    m_szTargetName[0] = 0;
}

void KUiTongManager::OpenTitleInput(int nParam)
{
    KUiTongGetString::OpenWindow(true, kTitleCaptions[nParam / ASK_TITLE - 1].c_str(), "", this,
                                 std::uintptr_t(nParam), kTitleMin, kTitleMax);
}

void KUiTongManager::OpenJiyuMenu(int n)
{
    const char* apszItems[10] = {};
    const int nCount = g_TongChoiceCount(n);
    for (int i = 0; i < nCount && i < 10; ++i)
        apszItems[i] = g_TongChoiceText(n, i);
    int x = 0, y = 0;
    m_Jiyu[n].GetAbsolutePos(&x, &y);
    // n travels with the menu and comes back as the owner value, by which WndProc tells ChooseJiyu
    // the button. At most ten items fit.
    g_OpenTextMenu(this, n, apszItems, nCount < 10 ? nCount : 10, x, y, 0);
}

void KUiTongManager::ChooseJiyu(int n, int nItem)
{
    if (n < 0 || n >= JIYU_BUTTONS || nItem < 0 || nItem >= g_TongChoiceCount(n))
        return;
    // Changes only the local copy and the label; the core learns of it when the settings are
    // saved. An information update before that replaces m_Info and the choice with it.
    m_Info.nSettings = g_TongSetChoice(m_Info.nSettings, n, nItem);
    m_Jiyu[n].SetLabel(g_TongChoiceText(n, nItem));
}

void KUiTongManager::OnMoney(bool bWithdraw, int nAmount)
{
    if (nAmount < 1)
        return;
    // 15000 leaves a remainder of 5000 and is refused, 20000 passes. The upper limit of 100000000
    // tested below is itself allowed.
    if (nAmount % kLiangPerVan != 0)
    {
        g_ShowMessageBox(kNotMultiple.c_str(), nullptr, kCloseButton.c_str(), nullptr, 0, 0);
        return;
    }
    if (nAmount > kMaxTransfer)
    {
        g_ShowMessageBox(kTooMuch.c_str(), nullptr, kCloseButton.c_str(), nullptr, 0, 0);
        return;
    }
    KTreasuryRequest request = {};
    CopyText(request.szName, m_Player.szName);
    request.nNone = -1;
    request.nAmount = nAmount;
    g_pCoreShell->TongOperation(TOP_TREASURY, &request, bWithdraw ? 1 : 0);
}

// lParam means something different for each question: 0 is the confirming answer of a message box,
// a text dialog sends a pointer that is null on cancel, the camp sheet a number from 1 to 3 and
// the money dialog the amount. The window is shown again first, as a dialog may have hidden it.
void KUiTongManager::OnAnswer(std::uintptr_t uParam, std::intptr_t lParam)
{
    Show();
    const char* pszText = reinterpret_cast<const char*>(lParam);
    switch (uParam)
    {
    case ASK_DISMISS:
        if (lParam == 0)
            MemberOperation(TMC_KICK, nullptr, false);
        break;
    case ASK_DEMISE:
        if (pszText)
        {
            // MemberOperation prefers this name to the selected entry, so the name typed in the
            // dialog wins over the row.
            std::snprintf(m_szTargetName, sizeof m_szTargetName, "%s", pszText);
            MemberOperation(TMC_CHANGE_MASTER, nullptr, false);
        }
        break;
    case ASK_LEAVE:
        if (lParam == 0)
            MemberOperation(TMC_LEAVE, nullptr, false);
        break;
    case ASK_CAMP:
        // Camp 3 becomes TMC_CAMP_1 + 2, so the three camp commands must be consecutive.
        if (lParam >= 1 && lParam <= 3)
            MemberOperation(TMC_CAMP_1 + int(lParam) - 1, nullptr, false);
        break;
    case ASK_DEPOSIT:
    case ASK_WITHDRAW:
        OnMoney(uParam == ASK_WITHDRAW, int(lParam));
        break;
    case ASK_SAVE:
        if (lParam == 0)
        {
            // A notice longer than the record holds is cut, never sent empty.
            KUiTongInfo record = {};
            CopyText(record.szName, m_Player.szName);
            record.nSettings = m_Info.nSettings;
            // The buffer is zeroed and larger than the limit: cutting at index 255 leaves 255
            // characters and the terminator, and the copy of the whole field then reads
            // initialised bytes.
            char szNotice[512] = {};
            m_Notice.GetText(szNotice, sizeof szNotice, false);
            szNotice[kNoticeLimit] = 0;
            std::memcpy(record.szNotice, szNotice, sizeof record.szNotice);
            g_pCoreShell->TongOperation(TOP_SAVE_SETTINGS, &record, 0);
        }
        break;
    case ASK_TITLE:
    case ASK_MALE_TITLE:
    case ASK_FEMALE_TITLE:
        if (pszText)
            MemberOperation(TMC_CHANGE_TITLE + int(uParam / ASK_TITLE) - 1, pszText, false);
        break;
    default:
        break;
    }
}

void KUiTongManager::OnButton(KWndWindow* pButton, std::intptr_t lParam)
{
    char szText[256];
    if (pButton == &m_Dismiss)
    {
        // The layout's text serves as the format and must take one integer; the fee is shown in
        // units of 10000.
        std::snprintf(szText, sizeof szText, m_szDismiss, m_Fees.nLeavMn / kLiangPerVan);
        g_ShowMessageBox(szText, this, m_szConfirm, m_szCancel, ASK_DISMISS, 0);
    }
    else if (pButton == &m_Assign)
    {
        const KPilgarlicItem* pSelected = SelectedEntry();
        KUiTongAssignBox* pBox = pSelected ? KUiTongAssignBox::OpenWindow() : nullptr;
        if (pBox)
        {
            pBox->SetRequester(this);
            pBox->SetMember(m_nRank, pSelected->szName, pSelected->szNickName, m_nListType, int(m_uTongId));
        }
    }
    else if (pButton == &m_Demise)
    {
        const KPilgarlicItem* pSelected = SelectedEntry();
        KUiTongGetString::OpenWindow(true, m_szDemise, pSelected ? pSelected->szName : "", this, ASK_DEMISE, 1,
                                     kTextLimit);
    }
    else if (pButton == &m_Leave)
    {
        std::snprintf(szText, sizeof szText, m_szLeave, m_Fees.nLeavMn / kLiangPerVan, m_Fees.nLeaveRp,
                      m_Fees.nLeaveTm / 3600);
        g_ShowMessageBox(szText, this, m_szConfirm, m_szCancel, ASK_LEAVE, 0);
    }
    else if (pButton == &m_Recruit)
    {
        const bool bChecked = (lParam & UI_BUTTON_CHECKED) != 0;
        // The button has already switched itself when the click arrives. For the master the new
        // state goes out, a null pointer meaning off; anyone else gets it switched back.
        if (!m_bOtherGuild && m_nRank == RANK_MASTER)
            g_pCoreShell->TongOperation(TOP_RECRUIT_OPTION, bChecked ? &m_Info : nullptr, 0);
        else
            m_Recruit.CheckButton(!bChecked);
    }
    else if (pButton == &m_Apply)
        MemberOperation(TMC_JOIN_BY_NAME, nullptr, true);
    else if (pButton == &m_Cancel || pButton == &m_Close)
        CloseWindow(true);
    else if (pButton == &m_ChangeCamp)
    {
        if (KUiTongCreateSheet* pSheet = KUiTongCreateSheet::OpenWindow())
        {
            pSheet->SetRequester(this);
            pSheet->SetCampChange(m_Info.szName, m_Info.nCamp, ASK_CAMP);
        }
    }
    else if (pButton == &m_Deposit)
    {
        const int nMoney = g_pCoreShell->GetGameData(GDC_MONEY_OR_COIN, nullptr, 0, 0);
        if (nMoney != 0)
            KUiGetMoney::OpenWindow(kDepositTitle.c_str(), 0, nMoney, this, ASK_DEPOSIT, this);
    }
    else if (pButton == &m_Take)
    {
        if (m_Info.nTreasury != 0)
            KUiGetMoney::OpenWindow(kWithdrawTitle.c_str(), 0, m_Info.nTreasury, this, ASK_WITHDRAW, this);
    }
    else if (pButton == &m_ChangeTitle)
        OpenTitleInput(ASK_TITLE);
    else if (pButton == &m_MaleTitle)
        OpenTitleInput(ASK_MALE_TITLE);
    else if (pButton == &m_FemaleTitle)
        OpenTitleInput(ASK_FEMALE_TITLE);
    else if (pButton == &m_SaveSetting)
    {
        std::snprintf(szText, sizeof szText, m_szSave, m_Fees.nSaveJiyu / kLiangPerVan);
        g_ShowMessageBox(szText, this, m_szConfirm, m_szCancel, ASK_SAVE, 0);
    }
    else if (pButton == &m_NhatKy)
    {
        // The operator's diary page; without the setting there is none.
        KIniFile config;
        char szUrl[256] = {};
        if (config.Load(kConfigFile))
            config.GetString("Guild", "GuildLogPageUrl", "", szUrl, sizeof szUrl);
        if (szUrl[0] && g_pfnOpenUrl)
            g_pfnOpenUrl(szUrl);
    }
    else if (pButton == &m_ToSkill)
    {
        if (KUiTongSkill::GetIfVisible())
            KUiTongSkill::CloseWindow(true);
        else
        {
            KUiTongSkill::OpenWindow();
            // The text dialog is closed along with hiding this window, as it would otherwise stay
            // open for a hidden requester.
            KUiTongGetString::CloseWindow(true);
            Hide();
        }
    }
    else if (pButton == &m_PhucLoi)
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kWelfareRequest, 0, 0);
    else if (pButton == &m_Refresh)
        ReloadList(m_nListType);
    else if (pButton == &m_Prev || pButton == &m_Next)
    {
        // May step past either end; UpdatePaging brings it back into range.
        m_nPage += pButton == &m_Prev ? -1 : 1;
        UpdatePaging();
    }
    else
    {
        for (int i = 0; i < LISTS; ++i)
            if (pButton == &m_Tabs[i])
                ChooseList(i);
        for (int n = 0; n < JIYU_BUTTONS; ++n)
            if (pButton == &m_Jiyu[n])
                OpenJiyuMenu(n);
        for (KWndLabeledButton& cell : m_LifeSkills)
            if (pButton == &cell)
            {
                if (KUiLifeSkill::GetIfVisible())
                    KUiLifeSkill::CloseWindow();
                else
                    KUiLifeSkill::OpenWindow();
            }
    }
}

int KUiTongManager::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        // The handlers use g_pCoreShell without testing it, so the test belongs here.
        if (g_pCoreShell)
            OnButton(reinterpret_cast<KWndWindow*>(wParam), lParam);
        return 0;
    case UIMSG_REQUEST_RESULT:
        if (g_pCoreShell)
            OnAnswer(wParam, lParam);
        return 0;
    case UIMSG_MENU_SELECT:
        // A menu message without a chosen item must not reach ChooseJiyu.
        if (UiMenuSelectItem(lParam) != UI_MENU_NO_ITEM)
            ChooseJiyu(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 1;
    case UIMSG_LIST_SEL_CHANGE:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_List) && g_pCoreShell)
            SelectionChanged(static_cast<int>(lParam));
        return 0;
    case UIMSG_LIST_ITEM_DBLCLK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_List))
        {
            const std::vector<KPilgarlicItem>& entries = m_Lists[m_nListType];
            if (lParam >= 0 && lParam < std::intptr_t(entries.size()) && !IsOwnName(entries[lParam].szName))
                KUiPlayerBar::SetWhisperTarget(false, entries[lParam].szName, true);
        }
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
