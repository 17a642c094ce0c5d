// Social: the windows of the players around the character and the player's ties to them (the guild).
#include "SocialWindowHooks.h"

#include "CoreNotify.h"
#include "KUiSelPlayerNearby.h"
#include "KUiTongCreateSheet.h"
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
}

void g_RegisterSocialWindows()
{
    g_UiShellWindows[UIW_SEL_PLAYER_NEARBY] = ShellWindow<KUiSelPlayerNearby>();
    g_UiSchemeLoaders[USL_SEL_PLAYER_NEARBY] = &KUiSelPlayerNearby::LoadScheme;
    g_UiShellWindows[UIW_TONG_CREATE_SHEET] = ShellWindow<KUiTongCreateSheet>();
    g_UiShellWindows[UIW_TONG_SKILL] = ShellWindow<KUiTongSkill>();
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_TONGSKILL, &OnTongSkillView);
}
