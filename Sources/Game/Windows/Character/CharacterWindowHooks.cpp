// Character: the windows of the character itself: its figures, equipment and lock, its skills, its
// meridians, its mount, its life skills and its companion, another player's equipment; its
// portrait, the developer's browser of the NPCs' appearances, and the feature hub with its outfits.
#include "CharacterWindowHooks.h"

#include "AppShells.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KUiChooseFace.h"
#include "KUiDongHanh.h"
#include "KUiKinhMach.h"
#include "KUiLifeSkill.h"
#include "KUiObject.h"
#include "KUiParadeItem.h"
#include "KUiPlayerLock.h"
#include "KUiReviewNpc.h"
#include "KUiRise.h"
#include "KUiSkillData.h"
#include "KUiSkills.h"
#include "KUiStatus.h"
#include "KUiTinhNangVuiVe.h"
#include "PlayerSheetRecords.h"
#include "ShellWindowEntry.h"
#include "SysMsgHooks.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
// Every window that shows the worn equipment takes the change while it is shown.
void OnEquipmentItem(const KUiItemLocation& location, int bAdd)
{
    if (KUiStatus* pStatus = KUiStatus::GetIfVisible())
        pStatus->UpdateEquipSlot(location, bAdd != 0);
    if (KUiDongHanh* pCompanion = KUiDongHanh::GetIfVisible())
        pCompanion->UpdateEquipSlot(location, bAdd != 0);
}

void OnPlayerAttributes(intptr_t, intptr_t)
{
    if (KUiStatus* pStatus = KUiStatus::GetIfVisible())
        pStatus->Refresh();
}

void OnStatusPage(intptr_t p1, intptr_t)
{
    if (KUiStatus* pStatus = KUiStatus::GetInstance())
        pStatus->UpdateButtonState(static_cast<int>(p1));
}

void RegisterStatus()
{
    g_UiShellWindows[UIW_STATUS] = {[] { return KUiStatus::GetIfVisible() ? 1 : 0; },
                                    [](int bShow) { KUiStatus::OpenWindow(bShow != 0); },
                                    [](int bDestroy) { KUiStatus::CloseWindow(bDestroy != 0); }};
    g_pfnUiUpdateStatusBaseInfo = [] {
        if (KUiStatus* pStatus = KUiStatus::GetIfVisible())
            pStatus->UpdateBaseInfo();
    };
    g_UiPlayerDataHooks.pfnUpdateRuntimeData = [](const void* pRuntime) {
        if (KUiStatus* pStatus = KUiStatus::GetIfVisible(); pStatus && pRuntime)
            pStatus->UpdateRuntimeData(*static_cast<const KUiPlayerRuntimeInfo*>(pRuntime));
    };
    g_UiPlayerDataHooks.pfnUpdateAttributes = [](const void* pAttributes) {
        if (KUiStatus* pStatus = KUiStatus::GetIfVisible(); pStatus && pAttributes)
            pStatus->UpdateAttributes(*static_cast<const KUiPlayerAttribute*>(pAttributes));
    };
    g_SetContainerItemHandler(UOC_EQUIPMENT, &OnEquipmentItem);
    g_SetCoreNotifyHandler(CORENOTIFY_PLAYER_ATTRIBUTES, &OnPlayerAttributes);
    g_SetCoreNotifyHandler(CORENOTIFY_STATUS_PAGE, &OnStatusPage);
}

// Closing always destroys the prompt.
void RegisterPlayerLock()
{
    g_UiShellWindows[UIW_PLAYER_LOCK] = {[] { return KUiPlayerLock::GetIfVisible() ? 1 : 0; },
                                         [](int bShow) {
                                             if (KUiPlayerLock* pLock = KUiPlayerLock::OpenWindow(); pLock && !bShow)
                                                 pLock->Hide();
                                         },
                                         [](int) { KUiPlayerLock::CloseWindow(); }};
}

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

void OnCompanionList(intptr_t, intptr_t p2)
{
    if (KUiDongHanh* pCompanion = KUiDongHanh::GetIfVisible())
        pCompanion->UpdateData(reinterpret_cast<const char*>(p2));
}

void RegisterCompanion()
{
    g_UiShellWindows[UIW_DONG_HANH] = ShellWindow<KUiDongHanh>();
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_DONGHANH, &OnCompanionList);
}

void OnViewEquipment(intptr_t p1, intptr_t)
{
    KUiParadeItem::OpenWindow(reinterpret_cast<const KUiViewEquipment*>(p1));
}

void RegisterEquipmentView()
{
    g_UiShellWindows[UIW_PARADE_ITEM] = {[] { return KUiParadeItem::GetIfVisible() ? 1 : 0; },
                                         [](int bShow) {
                                             if (KUiParadeItem* pWnd = KUiParadeItem::OpenWindow(nullptr); pWnd && !bShow)
                                                 pWnd->Hide();
                                         },
                                         [](int bDestroy) { KUiParadeItem::CloseWindow(bDestroy != 0); }};
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_EQUIPMENT, &OnViewEquipment);
}

// The hub's pages share the hub: each closes it, and each is visible only while it is shown.
void HideIfAsked(KUiTinhNangVuiVe* pHub, int bShow)
{
    if (pHub && !bShow)
        KUiTinhNangVuiVe::CloseWindow(false);
}

void OnSkinState(intptr_t, intptr_t p2)
{
    KUiSkin::UpdateState(reinterpret_cast<const char*>(p2));
}

void RegisterFeatureHub()
{
    g_UiShellWindows[UIW_SKIN] = {[] { return KUiSkin::GetIfVisible() ? 1 : 0; },
                                  [](int bShow) {
                                      KUiSkin::OpenWindow();
                                      HideIfAsked(KUiTinhNangVuiVe::GetInstance(), bShow);
                                  },
                                  [](int bDestroy) { KUiSkin::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_ITEM_EXPIRE] = {[] { return KUiItemExpire::GetIfVisible() ? 1 : 0; },
                                         [](int bShow) {
                                             KUiItemExpire::OpenWindow();
                                             HideIfAsked(KUiTinhNangVuiVe::GetInstance(), bShow);
                                         },
                                         [](int bDestroy) { KUiItemExpire::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_ITEM_GOLD_EQUIP] = {
        [] { return KUiItemGoldEquip::GetIfVisible() ? 1 : 0; },
        [](int bShow) {
            KUiTinhNangVuiVe* pHub = KUiTinhNangVuiVe::OpenWindow(KUiTinhNangVuiVe::PAGE_GOLD_EQUIP);
            if (pHub)
                pHub->GetGoldPage().Refresh();
            HideIfAsked(pHub, bShow);
        },
        [](int bDestroy) { KUiItemGoldEquip::CloseWindow(bDestroy != 0); }};
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_UISKIN, &OnSkinState);
}

void OnLifeSkill(intptr_t, intptr_t p2)
{
    KUiLifeSkill::UpdateCraftResult(reinterpret_cast<const char*>(p2));
}

// Closing always destroys the window.
void RegisterLifeSkill()
{
    g_UiShellWindows[UIW_LIFE_SKILL] = {[] { return KUiLifeSkill::GetIfVisible() ? 1 : 0; },
                                        [](int bShow) {
                                            if (KUiLifeSkill* pWnd = KUiLifeSkill::OpenWindow(); pWnd && !bShow)
                                                pWnd->Hide();
                                        },
                                        [](int) { KUiLifeSkill::CloseWindow(); }};
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_LIFESKILL, &OnLifeSkill);
}

void RegisterNpcBrowser()
{
    g_UiShellWindows[UIW_REVIEW_NPC] = ShellWindow<KUiReviewNpc>();
}

// Nothing in the game opens the portrait picker; the shell only closes it.
void RegisterPortraitPicker()
{
    g_UiShellWindows[UIW_CHOOSE_FACE] = {[] { return KUiChooseFace::GetIfVisible() ? 1 : 0; }, nullptr,
                                         [](int) { KUiChooseFace::CloseWindow(); }};
}
}

void g_RegisterCharacterWindows()
{
    RegisterStatus();
    RegisterPlayerLock();
    RegisterSkills();
    RegisterMeridians();
    RegisterMount();
    RegisterCompanion();
    RegisterEquipmentView();
    RegisterLifeSkill();
    RegisterNpcBrowser();
    RegisterPortraitPicker();
    RegisterFeatureHub();
}
