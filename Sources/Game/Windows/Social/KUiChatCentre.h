#pragma once

// The friend list: up to ten units (friends, enemies, the black list, units of add-in programs),
// one shown at a time with its group buttons and the members of one group, online members first.
// The friend and enemy units are the server's, mirrored by ServerNotify. The operations work on
// the one window and do nothing (-1 or false) without it, for a unit out of range or an empty name.
#include <cstdint>
#include <string>
#include <vector>

#include "KFriendUnit.h"
#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "KWndList.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class FriendNotify;
class KIniFile;

const int FRIEND_UNIT_COUNT = 10;
const int FRIEND_ROW_NAME_SIZE = 32;
// The row of the member list: the name and its colour (0 the list's own).
struct KFriendRow
{
    char szName[FRIEND_ROW_NAME_SIZE];
    std::uint32_t uColor;
};

class KUiChatCentre : public KWndShowAnimate
{
public:
    static KUiChatCentre* OpenWindow(bool bShow);
    static void           CloseWindow(bool bDestroy);
    static KUiChatCentre* GetIfVisible();
    // The window, visible or not.
    static KUiChatCentre* GetSelf();
    static void           LoadScheme(const char* pszScheme);

    static int  AddUnit(const char* pszUnit, FriendNotify* pNotify);
    // The units left; -1 for a server unit or an unknown name.
    static int  DeleteUnit(const char* pszUnit);
    static int  FindUnit(const char* pszUnit);
    static int  FindAddinUnit(const char* pszUnit);
    static int  FindServerUnitByMember(const char* pszMember);
    // A member of unit 0, 2, 4, 6 or 8.
    static bool IsFriend(const char* pszName);
    // The member's stored status byte (0 when none is stored); -1 without the window or the unit.
    static int  GetUnitMemberStatus(int nUnit, const char* pszMember);
    static bool AddUnitMember(int nUnit, const char* pszMember, const char* pszGroup);
    static void DeleteUnitMember(int nUnit, const char* pszMember, bool bNotify);
    static void MoveMemberToGroup(int nUnit, const char* pszMember, const char* pszGroup);
    static bool SetUnitMemberStatus(int nUnit, const char* pszMember, int nStatus);
    static void AddUnitGroup(int nUnit, const char* pszGroup);
    static void RenameGroup(int nUnit, const char* pszGroup, const char* pszNewName);
    static void MoveGroupMembers(int nUnit, const char* pszGroup, const char* pszTarget, bool bDeleteGroup);
    // At game entry: every unit emptied, the server units announced again.
    static void RefreshUnits();
    static void ClearUnit(int nUnit);
    static int  LoadGroups(KIniFile* pFile);
    static int  SaveGroups(KIniFile* pFile);
    // Notifications 27 (type 0), 28 (1) and 29 (2).
    static void UpdateData(int nType, const void* pRecord, int nValue);

    ~KUiChatCentre() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int  GetUnitCount() const { return m_nUnitCount; }
    int  GetShownUnit() const { return m_nShownUnit; }
    const KFriendUnit& GetUnit(int nUnit) const { return m_Units[nUnit]; }
    int  GetRowCount() const { return static_cast<int>(m_Rows.size()); }
    const KFriendRow& GetRow(int nRow) const { return m_Rows[static_cast<size_t>(nRow)]; }
    bool IsGroupPresent(int nGroup) const { return m_abGroupPresent[nGroup]; }
    KWndLabeledButton& GetGroupButton(int nGroup) { return m_GroupBtns[nGroup]; }
    KWndButton& GetFindButton() { return m_FindBtn; }
    KWndButton& GetCloseButton() { return m_CloseBtn; }
    KWndLabeledButton& GetUnitButton(int nUnit);
    KWndList& GetMemberList() { return m_MemberList; }

private:
    KUiChatCentre();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    static KFriendUnit* Unit(int nUnit);
    static bool IsServerUnit(const KFriendUnit& unit);
    bool IsShown(int nUnit) const { return nUnit == m_nShownUnit; }
    void ShowUnit(int nGroup);
    void ShowGroup(int nGroup);
    void ClearRows();
    // The shown rows again when the unit is shown and its current group is one of the two.
    void RefreshGroupRows(int nUnit, int nGroup, int nOtherGroup = -1);
    void OnButtonClick(const KWndWindow* pFrom);
    void OnGroupRightClick(int nGroup);
    void OnMemberRightClick(int nRow);
    void OnMenuSelect(int nMenu, int nItem);
    void OnRequestResult(std::uintptr_t uParam, const char* pszText);
    void ShowMenu(const std::vector<std::string>& items, int nMenu);
    std::string GroupLabel(int nGroup) const;
    void ShowUnitMenu();
    void ShowMoveMenu(int nRow);
    // The item-th present group other than the current one, -1 when there is none.
    int  OtherPresentGroup(int nItem) const;
    void AskGroupName(std::uintptr_t uParam, const char* pszInitial, const char* pszTitle);
    void WhisperTo(int nRow);

    KWndText80        m_Title;
    KWndButton        m_FindBtn;
    KWndButton        m_CloseBtn;
    KWndButton        m_Invisible;
    KWndLabeledButton m_UnitBtnFriend;
    KWndLabeledButton m_UnitBtnEnemy;
    KWndLabeledButton m_UnitBtnBlackList;
    KWndLabeledButton m_UnitBtnOther;
    KWndLabeledButton m_GroupBtns[KFriendUnit::GROUP_COUNT];
    KWndList          m_MemberList;
    KWndScrollBar     m_FriendScroll;

    KFriendUnit m_Units[FRIEND_UNIT_COUNT];
    int  m_nUnitCount;
    int  m_nShownUnit;
    bool m_abGroupPresent[KFriendUnit::GROUP_COUNT];
    int  m_nPresentGroups;
    std::vector<KFriendRow> m_Rows;
};
