// Social: the windows of the players around the character and the player's ties to them (the guild).
#include "SocialWindowHooks.h"

#include "CoreNotify.h"
#include "KUiSelPlayerNearby.h"
#include "KUiTongCreateSheet.h"
#include "KUiTongManager.h"
#include "KUiTongSkill.h"
#include "ShellWindowEntry.h"
#include "UiShellWindows.h"

namespace
{
// The view "tongskill": p2 is its data text.
void OnTongSkillView(intptr_t, intptr_t p2)
{
    KUiTongSkill::UpdateData(reinterpret_cast<const char*>(p2));
}

void OnTongInfo(intptr_t p1, intptr_t p2)
{
    KUiTongManager::UpdateTongInfo(reinterpret_cast<const KUiTongRank*>(p1), reinterpret_cast<const KUiTongInfo*>(p2));
}

void OnTongList(intptr_t p1, intptr_t p2)
{
    KUiTongManager::UpdateMemberList(reinterpret_cast<const KUiTongListHead*>(p1),
                                     reinterpret_cast<const KPilgarlicItem*>(p2));
}

void OnTongResult(intptr_t p1, intptr_t p2)
{
    KUiTongManager::UpdateActionResult(reinterpret_cast<const KUiTongResult*>(p1), p2 != 0);
}

void ViewTong(const KUiNpcRef* pPlayer)
{
    KUiTongManager::OpenWindow(pPlayer);
}
}

void g_RegisterSocialWindows()
{
    g_UiShellWindows[UIW_SEL_PLAYER_NEARBY] = ShellWindow<KUiSelPlayerNearby>();
    g_UiSchemeLoaders[USL_SEL_PLAYER_NEARBY] = &KUiSelPlayerNearby::LoadScheme;
    g_UiShellWindows[UIW_TONG_CREATE_SHEET] = ShellWindow<KUiTongCreateSheet>();
    g_UiShellWindows[UIW_TONG_SKILL] = ShellWindow<KUiTongSkill>();
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_TONGSKILL, &OnTongSkillView);
    g_UiShellWindows[UIW_TONG_MANAGER] = ShellWindow<KUiTongManager>();
    g_SetCoreNotifyHandler(CORENOTIFY_TONG_INFO, &OnTongInfo);
    g_SetCoreNotifyHandler(CORENOTIFY_TONG_LIST, &OnTongList);
    g_SetCoreNotifyHandler(CORENOTIFY_TONG_RESULT, &OnTongResult);
    g_pfnUiViewTong = &ViewTong;
}
