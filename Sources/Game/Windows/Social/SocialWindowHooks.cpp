// Social: the windows of the players around the character and the player's ties to them: the
// friend list with its units, groups and the server's mirror of the friends and enemies; the guild.
#include "SocialWindowHooks.h"

#include "AddinNotify.h"
#include "CoreNotify.h"
#include "KUiChatCentre.h"
#include "KUiSelPlayerNearby.h"
#include "KUiTongCreateSheet.h"
#include "KUiTongManager.h"
#include "KUiTongSkill.h"
#include "ShellWindowEntry.h"
#include "UiChatHooks.h"
#include "UiScriptHooks.h"
#include "UiShellWindows.h"

namespace
{
using Centre = KUiChatCentre;

// Entries whose signature fits take the function itself. The lambdas adapt the others, mostly by
// turning an int flag into a bool.
void RegisterScriptHooks()
{
    KUiScriptHooks& h = g_UiScriptHooks;
    h.pfnFindUnit = &Centre::FindUnit;
    h.pfnFindAddinUnit = &Centre::FindAddinUnit;
    h.pfnAddUnitGroup = &Centre::AddUnitGroup;
    h.pfnRenameGroup = &Centre::RenameGroup;
    h.pfnMoveGroupMembers = [](int nUnit, const char* pszGroup, const char* pszTarget, int bDeleteGroup) {
        Centre::MoveGroupMembers(nUnit, pszGroup, pszTarget, bDeleteGroup != 0);
    };
    h.pfnMoveMemberToGroup = &Centre::MoveMemberToGroup;
    h.pfnAddUnitMember = [](int nUnit, const char* pszMember, const char* pszGroup) {
        Centre::AddUnitMember(nUnit, pszMember, pszGroup);
    };
    h.pfnDeleteUnitMember = [](int nUnit, const char* pszMember, int bNotify) {
        Centre::DeleteUnitMember(nUnit, pszMember, bNotify != 0);
    };
    h.pfnSetUnitMemberStatus = [](int nUnit, const char* pszMember, int nStatus) {
        Centre::SetUnitMemberStatus(nUnit, pszMember, nStatus);
    };
    // Units made by scripts get g_AddinNotify as their notifier, not g_ServerNotify.
    h.pfnCreateAddinUnit = [](const char* pszUnit) { Centre::AddUnit(pszUnit, &g_AddinNotify); };
    h.pfnDeleteAddinUnit = [](const char* pszUnit) { Centre::DeleteUnit(pszUnit); };
}

// The view "tongskill": p2 is its data text.
void OnTongSkillView(intptr_t, intptr_t p2)
{
    // Core notifications carry two integers, so pointers are cast back to the type the
    // notification stands for. A wrong type here would compile without complaint.
    KUiTongSkill::UpdateData(reinterpret_cast<const char*>(p2));
}

void OnTongInfo(intptr_t p1, intptr_t p2)
{
    // p1 is the rank record and p2 the guild's information.
    KUiTongManager::UpdateTongInfo(reinterpret_cast<const KUiTongRank*>(p1), reinterpret_cast<const KUiTongInfo*>(p2));
}

void OnTongList(intptr_t p1, intptr_t p2)
{
    // p1 is the head of the list and p2 points to its item records. They have to be passed on
    // together, since the head describes the items.
    KUiTongManager::UpdateMemberList(reinterpret_cast<const KUiTongListHead*>(p1),
                                     reinterpret_cast<const KPilgarlicItem*>(p2));
}

void OnTongResult(intptr_t p1, intptr_t p2)
{
    // Here p2 is a plain flag and not a pointer, unlike in the handlers above.
    KUiTongManager::UpdateActionResult(reinterpret_cast<const KUiTongResult*>(p1), p2 != 0);
}

void ViewTong(const KUiNpcRef* pPlayer)
{
    // Opens the manager for the given player; this is the function the world view reaches through
    // g_pfnUiViewTong.
    KUiTongManager::OpenWindow(pPlayer);
}
}

// Only assigns table entries and handlers and opens no window, so the windows are created later,
// when the shell calls an entry. A window left out here cannot be reached through the table.
void g_RegisterSocialWindows()
{
    // The three entries are, in order, the visibility question, open and close. They are written
    // out because OpenWindow takes the show flag; the other windows below get theirs from
    // ShellWindow.
    g_UiShellWindows[UIW_CHAT_CENTRE] = {[] { return Centre::GetIfVisible() ? 1 : 0; },
                                         [](int bShow) { Centre::OpenWindow(bShow != 0); },
                                         [](int bDestroy) { Centre::CloseWindow(bDestroy != 0); }};
    g_UiSchemeLoaders[USL_CHAT_CENTRE] = &Centre::LoadScheme;
    // The pair is load first, then save; swapping them would write the settings where they should
    // be read.
    g_UiSettingsHooks[USO_FRIEND_GROUPS] = {&Centre::LoadGroups, &Centre::SaveGroups};
    // The chat hook answers with 1 or 0 where the friend list answers with a bool.
    g_UiChatHooks.pfnIsFriend = [](const char* pszName) { return Centre::IsFriend(pszName) ? 1 : 0; };
    g_UiChatHooks.pfnAddUnit = &Centre::AddUnit;
    g_UiChatHooks.pfnFindServerUnitByMember = &Centre::FindServerUnitByMember;
    g_UiChatHooks.pfnGetUnitMemberStatus = &Centre::GetUnitMemberStatus;
    g_UiChatHooks.pfnRefreshUnits = &Centre::RefreshUnits;
    RegisterScriptHooks();
    // The three chat room notifications share UpdateData, which tells them apart by its first
    // argument: 0 for the list, 1 for an update, 2 for the members. Only the members notification
    // hands on a record, from p1.
    g_SetCoreNotifyHandler(CORENOTIFY_CHATROOM_LIST, [](intptr_t, intptr_t) { Centre::UpdateData(0, nullptr, 0); });
    g_SetCoreNotifyHandler(CORENOTIFY_CHATROOM_UPDATE, [](intptr_t, intptr_t) { Centre::UpdateData(1, nullptr, 0); });
    g_SetCoreNotifyHandler(CORENOTIFY_CHATROOM_MEMBERS, [](intptr_t p1, intptr_t) {
        Centre::UpdateData(2, reinterpret_cast<const void*>(p1), 0);
    });

    g_UiShellWindows[UIW_SEL_PLAYER_NEARBY] = ShellWindow<KUiSelPlayerNearby>();
    g_UiSchemeLoaders[USL_SEL_PLAYER_NEARBY] = &KUiSelPlayerNearby::LoadScheme;
    g_UiShellWindows[UIW_TONG_CREATE_SHEET] = ShellWindow<KUiTongCreateSheet>();
    g_UiShellWindows[UIW_TONG_SKILL] = ShellWindow<KUiTongSkill>();
    // The skill window needs this handler besides its table entry, as its data arrives later than
    // the request made on opening.
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_TONGSKILL, &OnTongSkillView);
    g_UiShellWindows[UIW_TONG_MANAGER] = ShellWindow<KUiTongManager>();
    g_SetCoreNotifyHandler(CORENOTIFY_TONG_INFO, &OnTongInfo);
    g_SetCoreNotifyHandler(CORENOTIFY_TONG_LIST, &OnTongList);
    g_SetCoreNotifyHandler(CORENOTIFY_TONG_RESULT, &OnTongResult);
    g_pfnUiViewTong = &ViewTong;
}
