/*
 * Runs the team window as a single instance held in s_pSelf. Fill is the centre of it: it clears
 * everything, then reads the leadership figures, the team summary, the member records and the
 * nearby players, and turns each record into one line of fixed width. A row index in a list is
 * also the index into m_Members or m_Nearby, so lists and vectors have to be filled together and
 * in the same order. Clicks and selections arrive through WndProc and leave as TeamOperation
 * requests to the core; the window does not edit the team itself, and a later UpdateData shows the
 * result.
 */
#include "KUiTeamManage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "LaunchGlobals.h"
#include "SchemeLayout.h"
#include "TeamMembers.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
KUiTeamManage* s_pSelf = nullptr;

const char kLayoutFile[] = "UiTeamManage.ini";
// Position given to the "Main" section when the screen is 800x600.
const int kLeft800 = 120, kTop800 = 50;
const int kMaxLeadershipLevel = 100;

constexpr KTcvn3Text kLeaderMax(u8"Tài lãnh đạo: %d (MAX)");
constexpr KTcvn3Text kLeaderPercent(u8"Tài lãnh đạo: %d (%d%%)");
constexpr KTcvn3Text kTeamSize(u8"Giới hạn tổ đội: %d người");
constexpr KTcvn3Text kInviteAction(u8" mời nhóm");

// By faction index; 15 stands for an index the table does not know.
constexpr KTcvn3Text<8> kFactions[] = {
    u8"TL", u8"TV", u8"ĐM", u8"NĐ", u8"NM", u8"TY", u8"TN", u8"CB",
    u8"VĐ", u8"CL", u8"HS", u8"VH", u8"TD", u8"MG", u8"BĐ", u8"!!",
};
// Also the upper bound in FormatLine's range check, so it has to stay the last index of kFactions.
const int kUnknownFaction = 15;

// The members' and the nearby players' line shapes.
struct KLineShape
{
    // The width the line is padded to with spaces, in bytes.
    int nWidth;
    // The longest line kept, in bytes; anything beyond it is cut off.
    int nCut;
    const char* pszFactionFormat;
};
const KLineShape kMemberLine = {25, 49, "  %s"};
const KLineShape kNearbyLine = {30, 79, "    %s"};

// Digits grouped in threes from the right with '.', a leading '-' kept.
std::string GroupedNumber(int nValue)
{
    // Enough for the longest int, -2147483648, which takes 11 characters and the terminator.
    char szDigits[16];
    std::snprintf(szDigits, sizeof szDigits, "%d", nValue);
    const char* pDigits = szDigits[0] == '-' ? szDigits + 1 : szDigits;
    const int nDigits = static_cast<int>(std::strlen(pDigits));
    std::string text = szDigits[0] == '-' ? "-" : "";
    for (int i = 0; i < nDigits; ++i)
    {
        // A dot goes in front of a digit when the digits left, this one included, are a multiple
        // of three: 1234567 gets one at i = 1 (6 left) and at i = 4 (3 left), giving 1.234.567.
        // The test on i keeps 123456 from starting with a dot.
        if (i > 0 && (nDigits - i) % 3 == 0)
            text += '.';
        text += pDigits[i];
    }
    return text;
}

// Four digits and more are grouped and carry no plus sign in either list, so 1200 gives 1.200.
// Below that a positive level of a nearby player gets a plus: 57 gives +57 there and 57 in the
// member list.
std::string LevelText(int nLevel, bool bNearby)
{
    if (nLevel >= 1000 || nLevel <= -1000)
        return GroupedNumber(nLevel);
    char sz[16];
    std::snprintf(sz, sizeof sz, bNearby && nLevel > 0 ? "+%d" : "%d", nLevel);
    return sz;
}

// Control messages carry the sender's address in wParam. Taking the control as KWndWindow makes
// the comparison use the base class address, whatever the control's own type is.
bool IsFrom(std::uintptr_t wParam, const KWndWindow& control)
{
    return wParam == reinterpret_cast<std::uintptr_t>(&control);
}
}

KUiTeamManage::KUiTeamManage() : m_Summary()
{
}

// The pointer is reset only if it still names this object, so that deleting an old window late
// does not make the class forget a newer one.
KUiTeamManage::~KUiTeamManage()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// Returns null only when the allocation fails. Fill runs on each opening, also for an existing
// window, so the content is fresh before Show.
KUiTeamManage* KUiTeamManage::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiTeamManage;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(0);
    s_pSelf->Fill(nullptr);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiTeamManage::CloseWindow()
{
    if (!s_pSelf)
        return;
    s_pSelf->Clear();
    g_CloseInstance(s_pSelf, true);
}

KUiTeamManage* KUiTeamManage::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiTeamManage::LoadScheme(const char* pszScheme)
{
    if (s_pSelf)
        s_pSelf->LoadLayout(pszScheme);
}

// Does nothing while no window exists; the next OpenWindow reads everything from the core anyway.
void KUiTeamManage::UpdateData(const KUiTeamSummary* pSummary)
{
    if (s_pSelf)
        s_pSelf->Fill(pSummary);
}

// Runs once per instance. The controls are attached and tied together first, then laid out, and
// the window is registered last.
void KUiTeamManage::Initialize()
{
    KWndWindow* const children[] = {&m_Title,        &m_MyTeam,      &m_TitleNear,    &m_LeaderTeamSize,
                                    &m_LeaderAbility, &m_MemberList,  &m_NearbyList,   &m_NearbyAction,
                                    &m_MemberScroll,  &m_NearbyScroll, &m_Invite,       &m_Kick,
                                    &m_Appoint,       &m_Leave,       &m_Dismiss,      &m_Refresh,
                                    &m_CloseTeam,     &m_Cancel};
    for (KWndWindow* pChild : children)
        AddChild(pChild);
    // Only the two main lists are tied to a scrollbar. The invite column has none and is moved
    // along with the nearby list in WndProc.
    m_MemberList.SetScrollbar(&m_MemberScroll);
    m_NearbyList.SetScrollbar(&m_NearbyScroll);
    m_MemberScroll.Enable(false);
    m_NearbyScroll.Enable(false);
    LoadLayout(nullptr);
    // Cleared after the layout is loaded and before registration, so the window stays hidden until
    // OpenWindow shows it.
    m_uFlags &= ~WND_S_VISIBLE;
    g_AddTopWindow(this, WL_NORMAL);
}

// If the layout cannot be loaded, the window keeps the state it has. Initialize passes null
// because no scheme folder has been named at that point.
void KUiTeamManage::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    // Has to come before Init reads "Main", or the changed position would go unnoticed.
    if (g_IsScreen800x600())
        ini.ChangeWindowsPos(kLeft800, kTop800, "Main");
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_MyTeam.Init(&ini, "MyTeam");
    m_LeaderTeamSize.Init(&ini, "LeaderTeamSize");
    m_LeaderAbility.Init(&ini, "LeaderAbility");
    m_TitleNear.Init(&ini, "m_TitleNear");
    m_MemberList.Init(&ini, "MemberList");
    m_NearbyList.Init(&ini, "NearbyList");
    m_NearbyAction.Init(&ini, "NearbyListAction");
    m_MemberScroll.Init(&ini, "MemberScroll");
    m_NearbyScroll.Init(&ini, "NearbyScroll");
    m_Invite.Init(&ini, "Invite");
    m_Kick.Init(&ini, "Kick");
    m_Appoint.Init(&ini, "Appoint");
    m_Leave.Init(&ini, "Leave");
    m_Dismiss.Init(&ini, "Dismiss");
    m_Refresh.Init(&ini, "Refresh");
    m_CloseTeam.Init(&ini, "CloseTeam");
    m_Cancel.Init(&ini, "Cancel");
}

// The records go together with the rows, so no selection can lead to a record of the previous
// fill. Refresh, the open/close button and Cancel are not disabled, as they need no selected row.
void KUiTeamManage::Clear()
{
    m_MemberList.Clear();
    m_NearbyList.Clear();
    m_NearbyAction.Clear();
    for (KWndLabeledButton* pButton : {&m_Invite, &m_Kick, &m_Appoint, &m_Leave, &m_Dismiss})
        pButton->Enable(false);
    m_CloseTeam.CheckButton(false);
    m_Summary = KUiTeamSummary{};
    m_Members.clear();
    m_Nearby.clear();
}

// A null summary means the core is asked for it. A given one must not point at m_Summary, because
// Clear resets that member before it is read.
void KUiTeamManage::Fill(const KUiTeamSummary* pSummary)
{
    Clear();
    ShowLeadership();
    m_Summary = g_ReadTeamSummary(pSummary);
    // Role 1 is the captain. Leave and Dismiss take turns: exactly one of them is shown, depending
    // on the role.
    if (m_Summary.btRole == 1)
    {
        m_CloseTeam.CheckButton(m_Summary.btOpen != 0);
        m_Dismiss.Show();
        m_Dismiss.Enable(true);
        m_Leave.Hide();
    }
    else
    {
        m_Leave.Show();
        // Without a team the button stays visible but cannot be pressed.
        m_Leave.Enable(g_TeamMemberCount(m_Summary) > 0);
        m_Dismiss.Hide();
    }
    // With no member records to show, the person count is reset as well, so that the summary does
    // not promise members the list lacks.
    if (!g_ReadTeamMembers(g_TeamMemberCount(m_Summary), m_Members))
        m_Summary.btPersons = 0;
    for (size_t i = 0; i < m_Members.size(); ++i)
    {
        // Lines are numbered from 1 while the records count from 0: the line starting with 1 is
        // m_Members[0].
        const std::string line = FormatLine(static_cast<int>(i) + 1, m_Members[i], false);
        m_MemberList.AddOneMessage(line.c_str(), static_cast<int>(line.size()), 0, 0, nullptr);
    }
    ReloadNearby();
}

void KUiTeamManage::ShowLeadership()
{
    // Zeroed first, so without a core shell the texts show level 0, 0% and a limit of 0.
    KUiLeadershipInfo info = {};
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_LEADERSHIP, &info, 0, 0);
    char sz[64];
    if (info.nLevel >= kMaxLeadershipLevel)
        std::snprintf(sz, sizeof sz, kLeaderMax.c_str(), info.nLevel);
    else
    {
        // A level without a next step (nothing needed) counts as no progress.
        const int nPercent = info.nExpNeeded ? static_cast<int>(info.nExp * 100.0 / info.nExpNeeded) : 0;
        // The percentage is computed in floating point and truncated: 150 of 400 is 37.5 and shows
        // as 37.
        std::snprintf(sz, sizeof sz, kLeaderPercent.c_str(), info.nLevel, nPercent);
    }
    m_LeaderAbility.SetText(sz, -1);
    std::snprintf(sz, sizeof sz, kTeamSize.c_str(), info.nMemberLimit);
    m_LeaderTeamSize.SetText(sz, -1);
}

// Used by Fill and by the Refresh button alone, which leaves the members and the summary
// untouched.
void KUiTeamManage::ReloadNearby()
{
    m_NearbyList.Clear();
    m_NearbyAction.Clear();
    m_Nearby.clear();
    if (!g_pCoreShell)
        return;
    // Without a buffer the call returns the number of players; the second call below fills the
    // records.
    const int nCount = g_pCoreShell->GetGameData(GDC_NEARBY_PLAYERS, nullptr, 0, 0);
    if (nCount <= 0)
        return;
    // Too little memory leaves the nearby list empty instead of ending the program.
    try
    {
        m_Nearby.resize(static_cast<size_t>(nCount));
    }
    catch (const std::exception&)
    {
        m_Nearby.clear();
        return;
    }
    int nFilled = g_pCoreShell->GetGameData(GDC_NEARBY_PLAYERS, m_Nearby.data(), nCount, 0);
    // The second answer may differ from the first, so it is held between 0 and the room provided.
    // With 12 counted and 10 filled, the resize drops the two blank records at the end.
    nFilled = nFilled < 0 ? 0 : nFilled > nCount ? nCount : nFilled;
    m_Nearby.resize(static_cast<size_t>(nFilled));
    for (size_t i = 0; i < m_Nearby.size(); ++i)
    {
        const std::string line = FormatLine(static_cast<int>(i) + 1, m_Nearby[i], true);
        m_NearbyList.AddOneMessage(line.c_str(), static_cast<int>(line.size()), 0, 0, nullptr);
        // One invite row per player keeps both lists at equal length, so that a row picked in this
        // column is directly the index of the player to invite.
        m_NearbyAction.AddOneMessage(kInviteAction.c_str(), static_cast<int>(std::strlen(kInviteAction.c_str())), 0,
                                     0, nullptr);
    }
}

// Changes the record passed in: a faction outside 0 to 15 becomes 15, so that the table lookup
// stays within bounds.
std::string KUiTeamManage::FormatLine(int n, KUiTeamPlayer& player, bool bNearby)
{
    const KLineShape& shape = bNearby ? kNearbyLine : kMemberLine;
    if (player.nFaction < 0 || player.nFaction > kUnknownFaction)
        player.nFaction = kUnknownFaction;
    // One byte longer than the field and zeroed, because a name may fill the field without a
    // terminator.
    char szName[sizeof player.szName + 1] = {};
    std::memcpy(szName, player.szName, sizeof player.szName);
    char szLeft[128], szFaction[16];
    std::snprintf(szLeft, sizeof szLeft, "%d  %s", n, szName);
    std::snprintf(szFaction, sizeof szFaction, shape.pszFactionFormat, kFactions[player.nFaction].c_str());
    std::string left(szLeft);
    if (static_cast<int>(left.size()) > shape.nCut)
        left.resize(static_cast<size_t>(shape.nCut));
    const std::string right = LevelText(player.nLevel, bNearby) + szFaction;
    // Member 1 named Abc, level 57, faction 0: the left part "1  Abc" and the right part "57  TL"
    // have 6 bytes each, so 25 - 12 = 13 spaces go between them. If both parts together reach the
    // width, no space is added and the line simply grows up to nCut.
    const int nGap = shape.nWidth - static_cast<int>(left.size() + right.size());
    std::string line = left;
    if (nGap > 0)
        line.append(static_cast<size_t>(nGap), ' ');
    line += right;
    if (static_cast<int>(line.size()) > shape.nCut)
        line.resize(static_cast<size_t>(shape.nCut));
    return line;
}

// A player without a team may invite because Invite creates the team first; within a team only the
// captain may.
bool KUiTeamManage::MayInvite() const
{
    return g_TeamMemberCount(m_Summary) <= 0 || m_Summary.btRole == 1;
}

// The index can come straight from a list selection, so a negative one (nothing selected) or one
// past the records is ignored.
void KUiTeamManage::Invite(int nNearby)
{
    if (!g_pCoreShell || nNearby < 0 || nNearby >= static_cast<int>(m_Nearby.size()))
        return;
    // A team has to exist and be open before the invitation goes out: without members one is
    // created, otherwise the present one is opened.
    if (g_TeamMemberCount(m_Summary) <= 0)
        g_pCoreShell->TeamOperation(TMO_CREATE, nullptr, 0);
    else
        g_pCoreShell->TeamOperation(TMO_OPEN, nullptr, 1);
    g_pCoreShell->TeamOperation(TMO_INVITE, &m_Nearby[static_cast<size_t>(nNearby)], 0);
}

// Null when no row is selected or the index is past the records. The pointer leads into m_Members
// and is good only until the next Clear.
KUiTeamPlayer* KUiTeamManage::SelectedMember()
{
    const int nIndex = m_MemberList.GetCurSel();
    return nIndex >= 0 && nIndex < static_cast<int>(m_Members.size()) ? &m_Members[static_cast<size_t>(nIndex)]
                                                                      : nullptr;
}

// Kick and Appoint are enabled only when the captain selects somebody else. Own row and others are
// told apart by name, so both stay disabled while the own role name is empty.
void KUiTeamManage::OnMemberSelected(int nIndex)
{
    bool bOther = false;
    if (m_Summary.btRole == 1 && g_RoleName[0] && nIndex >= 0 && nIndex < static_cast<int>(m_Members.size()))
        bOther = std::strncmp(m_Members[static_cast<size_t>(nIndex)].szName, g_RoleName, sizeof g_RoleName) != 0;
    m_Kick.Enable(bOther);
    m_Appoint.Enable(bOther);
}

// Kick and Appoint need a selected member and do nothing without one. Leave and Dismiss send the
// same request. Cancel closes the window from inside its own handler, so nothing may touch the
// members after that call.
void KUiTeamManage::OnButton(KWndWindow* pButton)
{
    if (!g_pCoreShell)
        return;
    KUiTeamPlayer* pMember = SelectedMember();
    if (pButton == &m_Invite)
        Invite(m_NearbyList.GetCurSel());
    else if (pButton == &m_Kick && pMember)
        g_pCoreShell->TeamOperation(TMO_KICK, pMember, 0);
    else if (pButton == &m_Appoint && pMember)
        g_pCoreShell->TeamOperation(TMO_CHANGE_CAPTAIN, pMember, 0);
    else if (pButton == &m_Leave || pButton == &m_Dismiss)
        g_pCoreShell->TeamOperation(TMO_LEAVE, nullptr, 0);
    else if (pButton == &m_CloseTeam)
    {
        if (m_Summary.btRole == 1)
            g_pCoreShell->TeamOperation(TMO_LEAVE, nullptr, 0);
        else
            g_pCoreShell->TeamOperation(TMO_OPEN, nullptr, 1);
    }
    else if (pButton == &m_Refresh)
        ReloadNearby();
    else if (pButton == &m_Cancel)
        CloseWindow();
}

// Messages handled here return 0 and do not reach the base class; the rest are passed on to it.
int KUiTeamManage::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        OnButton(reinterpret_cast<KWndWindow*>(wParam));
        return 0;
    case UIMSG_LIST_SEL_CHANGE:
        if (IsFrom(wParam, m_MemberList))
            OnMemberSelected(static_cast<int>(lParam));
        else if (IsFrom(wParam, m_NearbyList))
            m_Invite.Enable(lParam >= 0 && MayInvite());
        else if (IsFrom(wParam, m_NearbyAction))
        {
            // Picking a row in the invite column is itself the command: it updates the button and
            // sends the invitation at once, without a press of the button.
            const bool bMay = lParam >= 0 && MayInvite();
            m_Invite.Enable(bMay);
            if (bMay)
                Invite(static_cast<int>(lParam));
        }
        return 0;
    case UIMSG_SCROLL_POS:
        if (IsFrom(wParam, m_MemberScroll))
            m_MemberList.SetFirstShowLine(static_cast<int>(lParam));
        else if (IsFrom(wParam, m_NearbyScroll))
        {
            // Both lists take the same first line, or the invite rows would stand beside the wrong
            // players.
            m_NearbyAction.SetFirstShowLine(static_cast<int>(lParam));
            m_NearbyList.SetFirstShowLine(static_cast<int>(lParam));
        }
        return 0;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
