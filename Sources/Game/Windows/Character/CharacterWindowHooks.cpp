// Character: the windows of the character itself: its skills, its meridians and its mount.
#include "CharacterWindowHooks.h"

#include "AppShells.h"
#include "CoreNotify.h"
#include "GameDataCodes.h"
#include "KUiKinhMach.h"
#include "KUiRise.h"
#include "KUiSkillData.h"
#include "KUiSkills.h"
#include "PlayerSheetRecords.h"
#include "ShellWindowEntry.h"
#include "SysMsgHooks.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
void OnSkillList(intptr_t, intptr_t p2)
{
    KUiSkills::UpdateRemainPoint(static_cast<int>(p2));
}

void OnSkill(intptr_t p1, intptr_t)
{
    KUiSkills::UpdateSkillData(reinterpret_cast<const KUiSkillData*>(p1));
}

void RegisterSkills()
{
    g_UiShellWindows[UIW_SKILLS] = ShellWindow<KUiSkills>();
    g_UiSchemeLoaders[USL_SKILLS] = &KUiSkills::LoadScheme;
    g_SysMsgHooks.pfnOpenSkillWindow = [] { KUiSkills::OpenWindow(); };
    g_SetCoreNotifyHandler(CORENOTIFY_SKILL_LIST, &OnSkillList);
    g_SetCoreNotifyHandler(CORENOTIFY_SKILL, &OnSkill);
}

// The shown window comes to the front again with the answer.
void OnMeridians(intptr_t, intptr_t)
{
    if (KUiKinhMach::GetIfVisible())
        KUiKinhMach::OpenWindow();
    else
        KUiKinhMach::UpdateData();
}

void RegisterMeridians()
{
    g_UiShellWindows[UIW_KINH_MACH] = ShellWindow<KUiKinhMach>();
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_KINHMACH, &OnMeridians);
}

void OnMount(intptr_t p1, intptr_t p2)
{
    if (KUiRise::GetIfVisible())
        KUiRise::OpenWindow(static_cast<int>(p1), static_cast<int>(p2));
}

// Task values 137 and 138 of the character sheet.
const int kMountGradeField = UPA_TASK_VALUES_10 + 5;
const int kMountExperienceField = UPA_TASK_VALUES_10 + 6;

void OpenMountFromSheet(int bShow)
{
    KUiPlayerAttribute sheet = {};
    if (!g_pCoreShell)
        return;
    g_pCoreShell->GetGameData(GDC_PLAYER_ATTRIBUTE, &sheet, 0, 0);
    KUiRise* pWnd = KUiRise::OpenWindow(sheet.an[kMountGradeField], sheet.an[kMountExperienceField]);
    if (!pWnd || bShow)
        return;
    // Hidden, it leaves the world view its mouse.
    pWnd->Hide();
    g_EnableGameSpaceInput(true);
}

void RegisterMount()
{
    g_UiShellWindows[UIW_RISE] = {[] { return KUiRise::GetIfVisible() ? 1 : 0; }, &OpenMountFromSheet,
                                  [](int) { KUiRise::CloseWindow(); }};
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_CHIENMA, &OnMount);
}
}

void g_RegisterCharacterWindows()
{
    RegisterSkills();
    RegisterMeridians();
    RegisterMount();
}
