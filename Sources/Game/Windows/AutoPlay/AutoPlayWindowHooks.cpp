// AutoPlay: the automatic-play window and its pages, which keep the character's automatic-play
// settings and hand them to the core.
#include "AutoPlayWindowHooks.h"

#include "CoreNotify.h"
#include "KAutoSkill_SelSkill.h"
#include "KUiAutoPlay.h"
#include "UiChatHooks.h"
#include "UiShellWindows.h"

namespace
{
// A pick reaches the window only while the player sees it.
void OnAutoPlayValue(intptr_t p1, intptr_t p2)
{
    if (p1 && p2 && KUiAutoPlay::GetIfVisible())
        KUiAutoPlay::UpdateData(static_cast<int>(p1), static_cast<unsigned>(p2));
}

void OnAutoPlaySwitch(intptr_t p1, intptr_t)
{
    KUiAutoPlay::SetAutoState(p1 != 0);
}

// Automatic play's own lines go to the chat's fourth channel, from "Auto".
const int  kMessageChannelIndex = 3;
const char kMessageSender[] = "Auto";

void OnAutoPlayMessage(intptr_t p1, intptr_t p2)
{
    if (!p2 || p1 <= 0 || !g_UiChatHooks.pfnGetChannelId || !g_UiChatHooks.pfnAddChannelMessage)
        return;
    g_UiChatHooks.pfnAddChannelMessage(g_UiChatHooks.pfnGetChannelId(kMessageChannelIndex), kMessageSender,
                                       reinterpret_cast<const char*>(p2), static_cast<int>(p1), nullptr, 0);
}

void OnSkillOffer(intptr_t, intptr_t p2)
{
    KAutoSkill_SelSkill::OpenWindow(static_cast<int>(p2));
}
}

void g_RegisterAutoPlayWindows()
{
    g_UiShellWindows[UIW_AUTO_PLAY] = {[] { return KUiAutoPlay::GetIfVisible() ? 1 : 0; },
                                       [](int bShow) { KUiAutoPlay::OpenWindow(bShow != 0); },
                                       [](int bDestroy) { KUiAutoPlay::CloseWindow(bDestroy != 0); }};
    // The window reads its own file; the session's user file is not its.
    g_UiSettingsHooks[USO_AUTO_PLAY] = {[](KIniFile*) { return KUiAutoPlay::LoadSettings(); }, nullptr};
    g_UiAutoPlayHooks.pfnSetAutoState = [](int bOn) { KUiAutoPlay::SetAutoState(bOn != 0); };
    g_UiAutoPlayHooks.pfnSetAutoDaTauState = [](int bOn) { KUiAutoPlay::SetAutoDaTauState(bOn != 0); };
    g_UiAutoPlayHooks.pfnSetFullRoom = [](int bChecked) { KUiAutoPlay::SetFullRoom(bChecked != 0); };
    g_UiAutoPlayHooks.pfnCopySettingsFromClient = [](int nKind, unsigned long uProcessId) {
        KUiAutoPlay::CopySettingsFromClient(nKind, uProcessId);
    };
    g_UiAutoPlayHooks.pfnWriteSharedMemory = [] { KUiAutoPlay::WriteSharedMemory(); };
    g_UiAutoPlayHooks.pfnPostToOtherClients = &KUiAutoPlay::PostToOtherClients;
    // The skill sheet's key opens it on the training map (mode 0: the skills taken so far).
    g_UiShellWindows[UIW_AUTO_SKILL_PICKER] = {
        [] { return KAutoSkill_SelSkill::GetIfVisible() ? 1 : 0; },
        [](int) { KAutoSkill_SelSkill::OpenWindow(KAutoSkill_SelSkill::MODE_SHOW); },
        [](int bDestroy) { KAutoSkill_SelSkill::CloseWindow(bDestroy != 0); }};
    g_SetCoreNotifyHandler(CORENOTIFY_AUTOPLAY_VALUE, &OnAutoPlayValue);
    g_SetCoreNotifyHandler(CORENOTIFY_AUTOPLAY_SWITCH, &OnAutoPlaySwitch);
    g_SetCoreNotifyHandler(CORENOTIFY_AUTOPLAY_MESSAGE, &OnAutoPlayMessage);
    g_SetCoreNotifyHandler(CORENOTIFY_AUTOSKILL_PICKER, &OnSkillOffer);
}
