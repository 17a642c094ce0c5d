// AutoPlay: the automatic-play window and its pages, which keep the character's automatic-play
// settings and hand them to the core.
#include "AutoPlayWindowHooks.h"

#include "CoreNotify.h"
#include "KUiAutoPlay.h"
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
    g_SetCoreNotifyHandler(CORENOTIFY_AUTOPLAY_VALUE, &OnAutoPlayValue);
    g_SetCoreNotifyHandler(CORENOTIFY_AUTOPLAY_SWITCH, &OnAutoPlaySwitch);
}
