// Character: the windows of the character itself, its figures, equipment and lock.
#include "CharacterWindowHooks.h"

#include "CoreNotify.h"
#include "GameDataRecords.h"
#include "KUiObject.h"
#include "KUiPlayerLock.h"
#include "KUiStatus.h"
#include "PlayerSheetRecords.h"
#include "UiShellWindows.h"

namespace
{
// Every window that shows the worn equipment takes the change while it is shown.
void OnEquipmentItem(const KUiItemLocation& location, int bAdd)
{
    if (KUiStatus* pStatus = KUiStatus::GetIfVisible())
        pStatus->UpdateEquipSlot(location, bAdd != 0);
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
}

void g_RegisterCharacterWindows()
{
    RegisterStatus();
    RegisterPlayerLock();
}
