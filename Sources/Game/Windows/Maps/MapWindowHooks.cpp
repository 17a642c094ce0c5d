// Maps: the mini map with the process's map mode, the world map and the cave map.
#include "MapWindowHooks.h"

#include "KUiCaveList.h"
#include "KUiMiniMap.h"
#include "KUiWorldmap.h"
#include "KUiSceneInfo.h"
#include "ShellWindowEntry.h"
#include "UiScriptHooks.h"
#include "UiShellWindows.h"

// No window needs to exist yet: the hooks hold static functions and lambdas without captures,
// which look up an instance when called.
void g_RegisterMapWindows()
{
    g_UiShellWindows[UIW_MINI_MAP] = ShellWindow<KUiMiniMap>();
    g_UiSchemeLoaders[USL_MINI_MAP] = &KUiMiniMap::LoadScheme;
    g_UiMiniMapHooks.pfnGetMapMode = &KUiMiniMap::GetMapMode;
    g_UiMiniMapHooks.pfnSetMapMode = &KUiMiniMap::SetMapMode;
    g_UiMiniMapHooks.pfnCancelFlagMode = &KUiMiniMap::CancelFlagMode;
    g_UiScriptHooks.pfnToggleMapMode = &KUiMiniMap::ToggleMapMode;
    // The stated return type turns the mini map pointer into its base class.
    g_UiScriptHooks.pfnGetMiniMap = []() -> KWndWindow* { return KUiMiniMap::GetInstance(); };
    // Filled by position, and all four lambdas have the same signature, so a swapped pair would
    // still compile.
    g_MapWindowEntries = {[] { KUiWorldmap::OpenWindow(); }, [] { KUiWorldmap::CloseWindow(false); },
                          [] { KUiCaveList::OpenWindow(); }, [] { KUiCaveList::CloseWindow(false); }};
    // The untyped pointer must refer to a KUiSceneInfo; without a mini map the update is dropped.
    g_UiPlayerDataHooks.pfnUpdatePlaceInfo = [](const void* pPlace) {
        if (KUiMiniMap* pMiniMap = KUiMiniMap::GetInstance())
            pMiniMap->UpdatePlaceInfo(*static_cast<const KUiSceneInfo*>(pPlace));
    };
}
