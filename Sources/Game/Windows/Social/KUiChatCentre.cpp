/*
 * Runs the friend list window: a table of units is edited through static operations and mirrored
 * into group buttons and the rows of one group. An edit such as AddUnitGroup finds the unit by
 * index, changes it, and redraws only when that unit is the shown one. ShowUnit rebuilds the
 * buttons and ends in ShowGroup, which fills m_Rows and hands its array to the list, so the list
 * must be detached before m_Rows changes. Popup menus and the name input answer later through
 * WndProc, and the number they bring back tells which group or row was meant.
 */
#include "KUiChatCentre.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "Hud/KUiPlayerBar.h"
#include "KIniFile.h"
#include "PopupMenu.h"
#include "RoleScreens.h"
#include "SchemeLayout.h"
#include "ServerNotify.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"

namespace
{
// The one instance, set by OpenWindow. The destructor clears it, so a static operation called
// after that finds null and stops.
KUiChatCentre* s_pSelf = nullptr;

const char kLayout[] = "UiChatCentre.ini";
// This text and the next are bound as the names of units 0 and 1. FindUnit compares names byte for
// byte, so a caller looking for them must pass the same encoded bytes.
constexpr KTcvn3Text kFriends(u8"Hảo hữu");
constexpr KTcvn3Text kEnemies(u8"Cừu nhân");
constexpr KTcvn3Text kGroupPrefix(u8"Nhóm ");
constexpr KTcvn3Text kGroupExists(u8"Tên nhóm mới nhập đã tồn tại, xin nhập tên khác");
constexpr KTcvn3Text kGroupsFull(u8"Số lượng nhóm đã đạt tối đa, trước khi thêm nhóm mới cần xóa nhóm cũ ");
constexpr KTcvn3Text kClose(u8"Đóng (ESC)");
constexpr KTcvn3Text kNewGroup(u8"Tạo nhóm mới");
constexpr KTcvn3Text kRenameGroup(u8"Đổi tên nhóm");
constexpr KTcvn3Text kDeleteGroup(u8"Xóa nhóm");
constexpr KTcvn3Text kSendMessage(u8"Gửi tin");
constexpr KTcvn3Text kRemoveMember(u8"Xóa bỏ");
constexpr KTcvn3Text kMoveMember(u8"Di chuyển");
constexpr KTcvn3Text kAskGroup(u8"Nhập tên nhóm");
constexpr KTcvn3Text kAskNewGroupName(u8"Nhập tên nhóm mới");
const char kOfflineColor[] = "0,135,133";

// The menus' owner values, and the text input's parameters.
const int kGroupMenu = 256;
// The row or group index is added to the base, and OnMenuSelect takes it off again: the member
// menu of row 3 opens with 515, and 515 - 512 gives row 3. OnMenuSelect tests the bases from the
// highest down, so a new one must fit into that order.
const int kMemberMenu = 512;
const int kMoveMenu = 768;
const int kUnitMenu = 1024;
const int kAskNew = 256;
// The group index is added here as well, so renaming group 2 travels as 514. kAskNew needs no
// index, since the new group has none yet.
const int kAskRename = 512;
const int kGroupNameMin = 4;
const int kGroupNameMax = 16;
// The 800 x 600 screen's place of the window.
const int kLeft800 = 650;
const int kTop800 = 135;
const unsigned kFriendOnlineSound = 5;

bool HasText(const char* psz)
{
    return psz && psz[0];
}
}

KUiChatCentre::KUiChatCentre()
    : m_nUnitCount(0), m_nShownUnit(0), m_abGroupPresent(), m_nPresentGroups(0)
{
}

KUiChatCentre::~KUiChatCentre()
{
    // The menu and the text input were opened with this window as owner and requester and would
    // answer to it later, so both are closed before the object goes.
    g_ClosePopupMenuOf(this);
    KUiGetString::CloseForRequester(this);
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiChatCentre* KUiChatCentre::GetSelf()
{
    return s_pSelf;
}

KUiChatCentre* KUiChatCentre::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// Creates the window on the first call even when bShow is false, which gives the static operations
// their unit table before anything is seen. The result is null only when the allocation fails.
KUiChatCentre* KUiChatCentre::OpenWindow(bool bShow)
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiChatCentre;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    if (bShow)
    {
        UiPlaySoundByIndex(0);
        // LoadGroups and ClearUnit change units without redrawing, so the buttons and rows are
        // rebuilt at each showing.
        s_pSelf->ShowUnit(s_pSelf->m_Units[s_pSelf->m_nShownUnit].GetCurrentGroup());
        s_pSelf->BringToTop();
        s_pSelf->Show();
    }
    return s_pSelf;
}

void KUiChatCentre::CloseWindow(bool bDestroy)
{
    // The menu is closed even when the window is only hidden, as a later choice would act on rows
    // the user no longer sees.
    if (s_pSelf)
        g_ClosePopupMenuOf(s_pSelf);
    g_CloseInstance(s_pSelf, bDestroy);
}

void KUiChatCentre::Initialize()
{
    for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{
             &m_Title, &m_FindBtn, &m_CloseBtn, &m_Invisible, &m_UnitBtnFriend, &m_UnitBtnEnemy,
             &m_UnitBtnBlackList, &m_UnitBtnOther, &m_MemberList, &m_FriendScroll})
        AddChild(pChild);
    for (KWndLabeledButton& button : m_GroupBtns)
        AddChild(&button);
    m_MemberList.SetScrollbar(&m_FriendScroll);
    m_MemberList.SetItemColorOffset(offsetof(KFriendRow, uColor));
    // The friend and enemy units are the server's.
    g_ServerNotify.SetBoundUnitCount(2);
    // Both units are bound before LoadLayout, which ends in ShowUnit and needs the shown unit's
    // name for the label of the first group button.
    m_Units[0].Bind(kFriends.c_str(), &g_ServerNotify);
    m_Units[1].Bind(kEnemies.c_str(), &g_ServerNotify);
    m_nUnitCount = 2;
    LoadLayout(nullptr);
    g_AddTopWindow(this, WL_NORMAL);
}

void KUiChatCentre::LoadScheme(const char* pszScheme)
{
    if (s_pSelf)
        s_pSelf->LoadLayout(pszScheme);
}

void KUiChatCentre::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayout, pszScheme))
        return;
    if (g_IsScreen800x600())
    {
        // Written into the ini object before Init reads the section; after Init it would come too
        // late to place the window.
        ini.WriteInteger("Main", "Left", kLeft800);
        ini.WriteInteger("Main", "Top", kTop800);
    }
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_FindBtn.Init(&ini, "FindBtn");
    m_CloseBtn.Init(&ini, "CloseBtn");
    m_Invisible.Init(&ini, "Invisible");
    m_UnitBtnFriend.Init(&ini, "UnitBtnFriend");
    m_UnitBtnEnemy.Init(&ini, "UnitBtnEnemy");
    m_UnitBtnBlackList.Init(&ini, "UnitBtnBlackList");
    m_UnitBtnOther.Init(&ini, "UnitBtnOther");
    m_MemberList.Init(&ini, "MemberList");
    m_FriendScroll.Init(&ini, "FriendScroll");
    m_GroupBtns[0].Init(&ini, "GroupBtn");
    // The other group buttons stand in a column below the first.
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
    m_GroupBtns[0].GetPosition(&x, &y);
    m_GroupBtns[0].GetSize(&nWidth, &nHeight);
    for (int i = 1; i < KFriendUnit::GROUP_COUNT; ++i)
    {
        // Each button is placed by its index: with the first at y 100 and 20 high, button 3 stands
        // at 100 + 3 * 20 = 160. The position is set after the clone so that it is the one that
        // stays.
        m_GroupBtns[0].Clone(&m_GroupBtns[i]);
        m_GroupBtns[i].SetPosition(x, y + i * nHeight);
    }
    // Init and Clone have just redone the buttons, so their labels and visibility are set again
    // from the shown unit.
    ShowUnit(m_Units[m_nShownUnit].GetCurrentGroup());
}

KWndLabeledButton& KUiChatCentre::GetUnitButton(int nUnit)
{
    switch (nUnit)
    {
    case 0: return m_UnitBtnFriend;
    case 1: return m_UnitBtnEnemy;
    case 2: return m_UnitBtnBlackList;
    default: return m_UnitBtnOther;
    }
}

// The common gate of the operations that take a unit index. A result other than null also proves
// that s_pSelf is set, which is why callers use it afterwards without a test.
KFriendUnit* KUiChatCentre::Unit(int nUnit)
{
    if (!s_pSelf || nUnit < 0 || nUnit >= s_pSelf->m_nUnitCount)
        return nullptr;
    return &s_pSelf->m_Units[nUnit];
}

bool KUiChatCentre::IsServerUnit(const KFriendUnit& unit)
{
    return unit.GetNotify() == &g_ServerNotify;
}

// Adding a known name is no error: its index comes back and the notify object bound earlier stays.
// A new unit takes the next slot, or -1 is returned when the table is full. pNotify is told after
// the binding, so a callback can already find the unit by name.
int KUiChatCentre::AddUnit(const char* pszUnit, FriendNotify* pNotify)
{
    if (!s_pSelf || !HasText(pszUnit))
        return -1;
    const int nFound = FindUnit(pszUnit);
    if (nFound >= 0)
        return nFound;
    if (s_pSelf->m_nUnitCount >= FRIEND_UNIT_COUNT)
        return -1;
    const int nUnit = s_pSelf->m_nUnitCount++;
    s_pSelf->m_Units[nUnit].Bind(pszUnit, pNotify);
    if (pNotify)
        pNotify->CreateUnit(pszUnit);
    return nUnit;
}

int KUiChatCentre::DeleteUnit(const char* pszUnit)
{
    const int nUnit = FindUnit(pszUnit);
    if (nUnit < 0 || IsServerUnit(s_pSelf->m_Units[nUnit]))
        return -1;
    KUiChatCentre& self = *s_pSelf;
    FriendNotify* pNotify = self.m_Units[nUnit].GetNotify();
    // The name is copied because the shift below overwrites its slot, while pNotify is told only
    // once the table is in order again.
    const std::string name = self.m_Units[nUnit].GetName();
    // The used slots stay without gaps: with five units and unit 2 deleted, units 3 and 4 move to
    // 2 and 3, slot 4 is reset and the count becomes 4. An index kept for a later unit is then one
    // too high.
    for (int n = nUnit; n + 1 < self.m_nUnitCount; ++n)
        self.m_Units[n] = self.m_Units[n + 1];
    self.m_Units[--self.m_nUnitCount] = KFriendUnit();
    if (pNotify)
        pNotify->DeleteUnit(name.c_str());
    // The shown index follows the shift: with unit 4 shown and unit 2 deleted it becomes 3, the
    // same unit in its new slot, so no redraw is needed. When the shown unit itself goes, unit 0
    // takes over; it is a server unit, which this method refuses to delete.
    if (self.m_nShownUnit == nUnit)
    {
        self.m_nShownUnit = 0;
        self.ShowUnit(self.m_Units[0].GetCurrentGroup());
    }
    else if (self.m_nShownUnit > nUnit)
        --self.m_nShownUnit;
    return self.m_nUnitCount;
}

int KUiChatCentre::FindUnit(const char* pszUnit)
{
    if (!s_pSelf || !HasText(pszUnit))
        return -1;
    for (int n = 0; n < s_pSelf->m_nUnitCount; ++n)
        if (s_pSelf->m_Units[n].GetName() == pszUnit)
            return n;
    return -1;
}

int KUiChatCentre::FindAddinUnit(const char* pszUnit)
{
    const int nUnit = FindUnit(pszUnit);
    return nUnit >= 0 && !IsServerUnit(s_pSelf->m_Units[nUnit]) ? nUnit : -1;
}

int KUiChatCentre::FindServerUnitByMember(const char* pszMember)
{
    if (!s_pSelf || !HasText(pszMember))
        return -1;
    // Searched in slot order, so a name held by both server units is reported as unit 0, the
    // friends.
    for (int n = 0; n < s_pSelf->m_nUnitCount; ++n)
        if (IsServerUnit(s_pSelf->m_Units[n]) && s_pSelf->m_Units[n].HasMember(pszMember))
            return n;
    return -1;
}

bool KUiChatCentre::IsFriend(const char* pszName)
{
    if (!s_pSelf || !HasText(pszName))
        return false;
    // The step of two passes over unit 1, the enemies, and the other odd slots.
    for (int n = 0; n < s_pSelf->m_nUnitCount; n += 2)
        if (s_pSelf->m_Units[n].HasMember(pszName))
            return true;
    return false;
}

int KUiChatCentre::GetUnitMemberStatus(int nUnit, const char* pszMember)
{
    const KFriendUnit* pUnit = Unit(nUnit);
    return pUnit && HasText(pszMember) ? pUnit->GetStatus(pszMember) : -1;
}

bool KUiChatCentre::AddUnitMember(int nUnit, const char* pszMember, const char* pszGroup)
{
    KFriendUnit* pUnit = Unit(nUnit);
    if (!pUnit || !pszGroup || !HasText(pszMember))
        return false;
    // Starts as added, so an AddMember that leaves the value alone brings up no message. A full
    // group table is told to the user, yet the result is still true: it speaks for the arguments,
    // not for the group.
    KFriendUnit::GROUP_ADD eAdd = KFriendUnit::GA_ADDED;
    pUnit->AddMember(pszMember, pszGroup, &eAdd);
    if (eAdd == KFriendUnit::GA_FULL)
        g_ShowMessageBox(kGroupsFull.c_str(), s_pSelf, kClose.c_str(), nullptr, 0, -1);
    // A new group may have come with the member.
    if (s_pSelf->IsShown(nUnit))
        s_pSelf->ShowUnit(pUnit->GetCurrentGroup());
    return true;
}

void KUiChatCentre::DeleteUnitMember(int nUnit, const char* pszMember, bool bNotify)
{
    KFriendUnit* pUnit = Unit(nUnit);
    if (!pUnit || !HasText(pszMember))
        return;
    const int nGroup = pUnit->DeleteMember(pszMember, bNotify);
    if (nGroup >= 0)
        s_pSelf->RefreshGroupRows(nUnit, nGroup);
}

void KUiChatCentre::MoveMemberToGroup(int nUnit, const char* pszMember, const char* pszGroup)
{
    KFriendUnit* pUnit = Unit(nUnit);
    // MoveMember reports the group the member left and the one it joined. The rows are rebuilt
    // when either is on screen, since one loses a name and the other gains it.
    int nOld = -1, nNew = -1;
    if (pUnit && HasText(pszMember) && pUnit->MoveMember(pszMember, pszGroup, &nOld, &nNew))
        s_pSelf->RefreshGroupRows(nUnit, nOld, nNew);
}

bool KUiChatCentre::SetUnitMemberStatus(int nUnit, const char* pszMember, int nStatus)
{
    KFriendUnit* pUnit = Unit(nUnit);
    if (!pUnit || !HasText(pszMember))
        return false;
    // The status is kept as one byte, so 256 would be stored as 0. The test for the sound uses the
    // same narrowed value, and the sound also plays for a unit that is not shown.
    const unsigned char byStatus = static_cast<unsigned char>(nStatus);
    s_pSelf->RefreshGroupRows(nUnit, pUnit->SetMemberStatus(pszMember, byStatus));
    if (byStatus == KFriendUnit::STATUS_ONLINE)
        UiPlaySoundByIndex(kFriendOnlineSound);
    return true;
}

void KUiChatCentre::AddUnitGroup(int nUnit, const char* pszGroup)
{
    KFriendUnit* pUnit = Unit(nUnit);
    if (!pUnit || !pszGroup)
        return;
    switch (pUnit->AddGroup(pszGroup))
    {
    case KFriendUnit::GA_EXISTS:
        g_ShowMessageBox(kGroupExists.c_str(), s_pSelf, kClose.c_str(), nullptr, 0, -1);
        break;
    case KFriendUnit::GA_FULL:
        g_ShowMessageBox(kGroupsFull.c_str(), s_pSelf, kClose.c_str(), nullptr, 0, -1);
        break;
    default:
        if (s_pSelf->IsShown(nUnit))
            s_pSelf->ShowUnit(pUnit->GetCurrentGroup());
        break;
    }
}

void KUiChatCentre::RenameGroup(int nUnit, const char* pszGroup, const char* pszNewName)
{
    KFriendUnit* pUnit = Unit(nUnit);
    if (pUnit && pUnit->RenameGroup(pszGroup, pszNewName) && s_pSelf->IsShown(nUnit))
        s_pSelf->ShowUnit(pUnit->GetCurrentGroup());
}

void KUiChatCentre::MoveGroupMembers(int nUnit, const char* pszGroup, const char* pszTarget, bool bDeleteGroup)
{
    KFriendUnit* pUnit = Unit(nUnit);
    if (!pUnit || !pszGroup || !pszTarget)
        return;
    // A result of 0 or more is the group to show next, so the user follows the moved members.
    // ShowUnit is used rather than ShowGroup because the old group's button may have to disappear.
    const int nTarget = pUnit->MoveGroupMembers(pszGroup, pszTarget, bDeleteGroup);
    if (nTarget >= 0 && s_pSelf->IsShown(nUnit))
        s_pSelf->ShowUnit(nTarget);
}

void KUiChatCentre::RefreshUnits()
{
    if (!s_pSelf)
        return;
    KUiChatCentre& self = *s_pSelf;
    g_ClosePopupMenuOf(&self);
    // The rows go before the units are emptied, and the shown unit falls back to group 0. Add-in
    // units are emptied too, but only the server's are announced again in the loop.
    self.ClearRows();
    self.m_Units[self.m_nShownUnit].SetCurrentGroup(0);
    for (int n = 0; n < self.m_nUnitCount; ++n)
    {
        self.m_Units[n].Clear();
        if (IsServerUnit(self.m_Units[n]))
            g_ServerNotify.CreateUnit(self.m_Units[n].GetName().c_str());
    }
}

void KUiChatCentre::ClearUnit(int nUnit)
{
    if (s_pSelf && nUnit >= 0 && nUnit < FRIEND_UNIT_COUNT)
        s_pSelf->m_Units[nUnit].Clear();
}

int KUiChatCentre::LoadGroups(KIniFile* pFile)
{
    if (!s_pSelf || !pFile)
        return 0;
    for (int n = 0; n < s_pSelf->m_nUnitCount; ++n)
        s_pSelf->m_Units[n].LoadGroups(*pFile);
    return 1;
}

int KUiChatCentre::SaveGroups(KIniFile* pFile)
{
    if (!s_pSelf || !pFile)
        return 0;
    for (int n = 0; n < s_pSelf->m_nUnitCount; ++n)
        s_pSelf->m_Units[n].SaveGroups(*pFile);
    return 1;
}

void KUiChatCentre::UpdateData(int nType, const void* pRecord, int nValue)
{
    if (!s_pSelf)
        return;
    KUiChatCentre& self = *s_pSelf;
    // Type 0 rebuilds buttons and rows; type 1 rebuilds the rows, and only if nValue is the group
    // on screen. Type 2 does not look into pRecord: a non-null record redraws the group unless it
    // has no rows.
    const int nCurrent = self.m_Units[self.m_nShownUnit].GetCurrentGroup();
    if (nType == 0)
        self.ShowUnit(nCurrent);
    else if (nType == 1 && nValue == nCurrent)
        self.ShowGroup(nCurrent);
    else if (nType == 2 && pRecord && !self.m_Rows.empty())
        self.ShowGroup(nCurrent);
}

void KUiChatCentre::ClearRows()
{
    // ShowGroup gave the list the array inside m_Rows, so the list lets go of it before the rows
    // are destroyed.
    m_MemberList.SetContent(nullptr, 0, 0, 0);
    m_Rows.clear();
}

void KUiChatCentre::RefreshGroupRows(int nUnit, int nGroup, int nOtherGroup)
{
    if (!IsShown(nUnit))
        return;
    const int nCurrent = m_Units[nUnit].GetCurrentGroup();
    // The default nOtherGroup of -1 matches no group index, so a change within one group tests
    // that group alone. With group 2 on screen, a move from group 1 to 3 costs no redraw.
    if (nGroup == nCurrent || nOtherGroup == nCurrent)
        ShowGroup(nCurrent);
}

void KUiChatCentre::ShowUnit(int nGroup)
{
    // An open menu stands for a row or group index that is about to change its meaning, so it is
    // closed first.
    g_ClosePopupMenuOf(this);
    ClearRows();
    KFriendUnit& unit = m_Units[m_nShownUnit];
    // Group 0 is present whatever its name and is labelled with the prefix and the unit's name, as
    // in "Nhóm Hảo hữu". The others are present while their name is not empty; an empty one
    // between them leaves a gap in the column.
    m_GroupBtns[0].SetLabel((std::string(kGroupPrefix.c_str()) + unit.GetName()).c_str());
    m_abGroupPresent[0] = true;
    m_GroupBtns[0].Show();
    m_nPresentGroups = 1;
    for (int i = 1; i < KFriendUnit::GROUP_COUNT; ++i)
    {
        const std::string& name = unit.GetGroup(i).Name;
        m_abGroupPresent[i] = !name.empty();
        if (name.empty())
            m_GroupBtns[i].Hide();
        else
        {
            m_GroupBtns[i].SetLabel(name.c_str());
            m_GroupBtns[i].Show();
            ++m_nPresentGroups;
        }
    }
    // The wanted group may be out of range or just deleted; group 0 is shown instead. The range is
    // tested first because it guards the array index.
    const bool bPresent = nGroup >= 0 && nGroup < KFriendUnit::GROUP_COUNT && m_abGroupPresent[nGroup];
    unit.SetCurrentGroup(bPresent ? nGroup : 0);
    ShowGroup(unit.GetCurrentGroup());
}

void KUiChatCentre::ShowGroup(int nGroup)
{
    ClearRows();
    // A group that is not present leaves the list empty and the unit's current group as it was.
    if (nGroup < 0 || nGroup >= KFriendUnit::GROUP_COUNT || !m_abGroupPresent[nGroup])
        return;
    KFriendUnit& unit = m_Units[m_nShownUnit];
    unit.SetCurrentGroup(nGroup);
    int nOnline = 0;
    // The online members come first and nOnline is their number: with five names and nOnline 2,
    // rows 0 and 1 keep the list's colour and rows 2 to 4 get the offline one.
    const std::vector<std::string> names = unit.GetGroupRows(nGroup, &nOnline);
    const std::uint32_t uOffline = g_ParseColorString(kOfflineColor);
    for (size_t n = 0; n < names.size(); ++n)
    {
        KFriendRow row = {};
        std::snprintf(row.szName, sizeof row.szName, "%s", names[n].c_str());
        row.uColor = static_cast<int>(n) < nOnline ? 0 : uOffline;
        m_Rows.push_back(row);
    }
    // Called after the last push_back, because growing the vector can move the array that the list
    // is given.
    if (!m_Rows.empty())
        m_MemberList.SetContent(m_Rows.data(), GetRowCount(), sizeof(KFriendRow), offsetof(KFriendRow, szName));
}

int KUiChatCentre::OtherPresentGroup(int nItem) const
{
    const int nCurrent = m_Units[m_nShownUnit].GetCurrentGroup();
    // The item number drops only at a present group other than the current one. With groups 0, 1
    // and 3 present and 1 current, item 1 passes 0 (leaving 0), skips 1 and 2, and returns 3.
    for (int i = 0; i < KFriendUnit::GROUP_COUNT; ++i)
        if (m_abGroupPresent[i] && i != nCurrent && nItem-- == 0)
            return i;
    return -1;
}

void KUiChatCentre::ShowMenu(const std::vector<std::string>& items, int nMenu)
{
    const int nCount = static_cast<int>(items.size());
    // The block must outlive this call, since the choice arrives later as a message. PMF_OWNS_DATA
    // leaves its release to the menu, so it is not freed here. Without memory no menu appears.
    auto* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(nCount)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, nCount);
    pMenu->uFlags |= PMF_OWNS_DATA;
    pMenu->nX = POPUP_AT_CURSOR;
    for (int i = 0; i < nCount; ++i)
    {
        KPopupMenuItem& item = pMenu->Items[i];
        std::snprintf(item.szText, sizeof item.szText, "%s", items[static_cast<size_t>(i)].c_str());
        item.nTextLen = static_cast<int>(std::strlen(item.szText));
        item.uItemId = static_cast<unsigned>(i);
    }
    g_ShowPopupMenu(pMenu, this, nMenu, 0);
}

void KUiChatCentre::ShowUnitMenu()
{
    std::vector<std::string> names;
    for (int n = 0; n < m_nUnitCount; ++n)
        names.push_back(m_Units[n].GetName());
    ShowMenu(names, kUnitMenu);
}

void KUiChatCentre::ShowMoveMenu(int nRow)
{
    std::vector<std::string> names;
    // The names found so far give the next item number, so items 0, 1, 2 and on are asked for
    // until -1. OnMenuSelect passes the chosen item to the same OtherPresentGroup, so both sides
    // count alike.
    for (int nGroup = 0; (nGroup = OtherPresentGroup(static_cast<int>(names.size()))) >= 0;)
        names.push_back(GroupLabel(nGroup));
    ShowMenu(names, kMoveMenu + nRow);
}

std::string KUiChatCentre::GroupLabel(int nGroup) const
{
    // Read from the button because the title of group 0 is put together only there.
    char szLabel[64] = "";
    m_GroupBtns[nGroup].GetLabel(szLabel, sizeof szLabel);
    return szLabel;
}

void KUiChatCentre::OnGroupRightClick(int nGroup)
{
    if (!m_abGroupPresent[nGroup])
        return;
    if (nGroup == 0)
        ShowMenu({kNewGroup.c_str()}, kGroupMenu + nGroup);
    else
        ShowMenu({kNewGroup.c_str(), kRenameGroup.c_str(), kDeleteGroup.c_str()}, kGroupMenu + nGroup);
}

void KUiChatCentre::OnMemberRightClick(int nRow)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return;
    // Group 0 counts as one, so below two there is no other group to move to and the item is left
    // out.
    if (m_nPresentGroups < 2)
        ShowMenu({kSendMessage.c_str(), kRemoveMember.c_str()}, kMemberMenu + nRow);
    else
        ShowMenu({kSendMessage.c_str(), kRemoveMember.c_str(), kMoveMember.c_str()}, kMemberMenu + nRow);
}

void KUiChatCentre::WhisperTo(int nRow)
{
    if (nRow >= 0 && nRow < GetRowCount())
        KUiPlayerBar::SetWhisperTarget(false, m_Rows[static_cast<size_t>(nRow)].szName, true);
}

void KUiChatCentre::AskGroupName(std::uintptr_t uParam, const char* pszInitial, const char* pszTitle)
{
    KUiGetString::OpenWindow(0, pszTitle, pszInitial, this, uParam, 0, kGroupNameMin, kGroupNameMax);
}

void KUiChatCentre::OnMenuSelect(int nMenu, int nItem)
{
    if (nItem < 0 || nItem == UI_MENU_NO_ITEM)
        return;
    KFriendUnit& unit = m_Units[m_nShownUnit];
    if (nMenu >= kUnitMenu)
    {
        // The menu lists the units in slot order, so the item is the unit's index. It is tested
        // again because a unit may have been deleted while the menu was open.
        if (nItem < m_nUnitCount)
        {
            m_nShownUnit = nItem;
            ShowUnit(m_Units[nItem].GetCurrentGroup());
        }
    }
    else if (nMenu >= kMoveMenu)
    {
        const int nRow = nMenu - kMoveMenu;
        const int nGroup = OtherPresentGroup(nItem);
        if (nRow < GetRowCount() && nGroup >= 0)
        {
            // Copied, because the move can redraw the group, and ClearRows would leave a pointer
            // into m_Rows dangling.
            const std::string member = m_Rows[static_cast<size_t>(nRow)].szName;
            MoveMemberToGroup(m_nShownUnit, member.c_str(), unit.GetGroup(nGroup).Name.c_str());
        }
    }
    else if (nMenu >= kMemberMenu)
    {
        const int nRow = nMenu - kMemberMenu;
        // ShowGroup can replace the rows without closing the menu, so the row is checked against
        // the present ones.
        if (nRow >= GetRowCount())
            return;
        if (nItem == 0)
            WhisperTo(nRow);
        else if (nItem == 1)
        {
            const std::string member = m_Rows[static_cast<size_t>(nRow)].szName;
            DeleteUnitMember(m_nShownUnit, member.c_str(), true);
        }
        else if (nItem == 2 && m_nPresentGroups > 1)
            ShowMoveMenu(nRow);
    }
    else if (nMenu >= kGroupMenu && nMenu < kGroupMenu + KFriendUnit::GROUP_COUNT)
    {
        const int nGroup = nMenu - kGroupMenu;
        if (!m_abGroupPresent[nGroup])
            return;
        if (nItem == 0)
            AskGroupName(kAskNew, "", kAskGroup.c_str());
        else if (nItem == 1)
            AskGroupName(static_cast<std::uintptr_t>(kAskRename + nGroup), GroupLabel(nGroup).c_str(),
                         kAskNewGroupName.c_str());
        else if (nItem == 2)
        {
            // Copied, because the unit may change this very string while it works on the group.
            const std::string group = unit.GetGroup(nGroup).Name;
            MoveGroupMembers(m_nShownUnit, group.c_str(), "", true);
        }
    }
}

void KUiChatCentre::OnRequestResult(std::uintptr_t uParam, const char* pszText)
{
    if (uParam == static_cast<std::uintptr_t>(kAskNew))
        AddUnitGroup(m_nShownUnit, pszText);
    else if (uParam >= static_cast<std::uintptr_t>(kAskRename) &&
             uParam < static_cast<std::uintptr_t>(kAskRename + KFriendUnit::GROUP_COUNT))
    {
        // A parameter of 514 gives group 2. The old name is copied before RenameGroup changes the
        // string it came from.
        const std::string group = m_Units[m_nShownUnit].GetGroup(static_cast<int>(uParam) - kAskRename).Name;
        RenameGroup(m_nShownUnit, group.c_str(), pszText);
    }
}

void KUiChatCentre::OnButtonClick(const KWndWindow* pFrom)
{
    if (pFrom == &m_FindBtn)
        UiOpenWindow(UIW_SEL_PLAYER_NEARBY, true);
    else if (pFrom == &m_CloseBtn)
    {
        g_ClosePopupMenuOf(this);
        // Only hides: the units stay available to the static operations until the window is
        // destroyed.
        Hide();
    }
    else if (pFrom == &m_UnitBtnOther)
        ShowUnitMenu();
    else
    {
        const KWndWindow* unitButtons[] = {&m_UnitBtnFriend, &m_UnitBtnEnemy, &m_UnitBtnBlackList};
        // A button whose slot is not in use does nothing; with just the two server units, that is
        // the black list button.
        for (int n = 0; n < 3; ++n)
            if (pFrom == unitButtons[n] && n < m_nUnitCount)
            {
                m_nShownUnit = n;
                ShowUnit(m_Units[n].GetCurrentGroup());
            }
        const int nCurrent = m_Units[m_nShownUnit].GetCurrentGroup();
        // A click on the group already shown is ignored, which spares a rebuild of its rows.
        for (int i = 0; i < KFriendUnit::GROUP_COUNT; ++i)
            if (pFrom == &m_GroupBtns[i] && i != nCurrent)
                ShowGroup(i);
    }
}

int KUiChatCentre::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The sender's address in the button, list and scroll messages, compared but never
    // dereferenced. UIMSG_REQUEST_RESULT carries the request's parameter in the same place, so
    // that case uses wParam itself.
    const KWndWindow* pFrom = reinterpret_cast<const KWndWindow*>(wParam);
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        OnButtonClick(pFrom);
        return 0;
    case UIMSG_BUTTON_RCLICK:
        for (int i = 0; i < KFriendUnit::GROUP_COUNT; ++i)
            if (pFrom == &m_GroupBtns[i])
                OnGroupRightClick(i);
        return 0;
    case UIMSG_LIST_ITEM_DBLCLK:
        if (pFrom == &m_MemberList)
            WhisperTo(static_cast<int>(lParam));
        return 0;
    case UIMSG_LIST_ITEM_RCLICK:
        if (pFrom == &m_MemberList)
            OnMemberRightClick(static_cast<int>(lParam));
        return 0;
    case UIMSG_MENU_SELECT:
        OnMenuSelect(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 0;
    case UIMSG_REQUEST_RESULT:
        // The text's address travels in lParam; 0 and -1 bring no text and are dropped before the
        // cast.
        if (lParam != -1 && lParam != 0)
            OnRequestResult(wParam, reinterpret_cast<const char*>(lParam));
        return 0;
    case UIMSG_SCROLL_POS:
        if (pFrom == &m_FriendScroll)
            m_MemberList.SetTopItemIndex(static_cast<int>(lParam));
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
