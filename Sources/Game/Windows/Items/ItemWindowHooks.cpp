// Items: the windows of the player's items: the bag, the item grid and search box that the other
// item windows share, the stack-split dialog, the crafting window and the gem assembly window.
#include "ItemWindowHooks.h"

#include "CoreNotify.h"
#include "ItemSearchFilter.h"
#include "KUiCrafting.h"
#include "KUiItem.h"
#include "KUiObject.h"
#include "KUiTrembleItem.h"
#include "ShellWindowEntry.h"

KItemWindowHooks g_ItemWindowHooks = {};
bool g_bOpenExpandWithBag = true;

namespace
{
// The trade window shows the bag while a trade is open; the bag window takes its changes
// otherwise.
void OnBagItem(const KUiItemLocation& location, int bAdd)
{
    if (UiIsWindowVisible(UIW_TRADE))
    {
        if (g_ItemWindowHooks.pfnUpdateTradeBagItem)
            g_ItemWindowHooks.pfnUpdateTradeBagItem(location, bAdd);
    }
    else if (KUiItem::GetIfVisible())
        KUiItem::UpdateItem(&location, bAdd);
}

// The server opens the crafting window for a recipe kind and closes it; the shell's close asks
// the server to cancel.
void RegisterCrafting()
{
    g_UiShellWindows[UIW_CRAFTING] = {[] { return KUiCrafting::GetIfVisible() ? 1 : 0; }, nullptr,
                                      [](int) { KUiCrafting::CancelCrafting(); }};
    g_ItemWindowHooks.pfnReportCraftMaterials = &KUiCrafting::ReportMaterialBoxes;
    g_SetContainerItemHandler(UOC_CRAFT_BOX,
                              [](const KUiItemLocation& location, int bAdd) { KUiCrafting::UpdateItem(&location, bAdd != 0); });
    g_SetCoreNotifyHandler(CORENOTIFY_CRAFTING, [](intptr_t p1, intptr_t) { KUiCrafting::OpenWindow(static_cast<int>(p1)); });
    g_SetCoreNotifyHandler(CORENOTIFY_CRAFTING_CLOSE, [](intptr_t, intptr_t) { KUiCrafting::CloseWindow(); });
}

void RegisterGemAssembly()
{
    g_UiShellWindows[UIW_TREMBLE_ITEM] = ShellWindow<KUiTrembleItem>();
    g_SetContainerItemHandler(UOC_GEM_BOX, [](const KUiItemLocation& location, int bAdd) {
        KUiTrembleItem::UpdateItem(&location, bAdd != 0);
    });
}
}

void g_RegisterItemWindows()
{
    g_UiShellWindows[UIW_ITEM] = {[] { return KUiItem::GetIfVisible() ? 1 : 0; },
                                  [](int bShow) { KUiItem::OpenWindow(bShow != 0, true); },
                                  [](int bDestroy) { KUiItem::CloseWindow(bDestroy != 0); }};
    g_UiSchemeLoaders[USL_ITEM] = &KUiItem::LoadScheme;
    g_SetContainerItemHandler(UOC_BAG, &OnBagItem);
    g_ItemSearchViews[ISV_BAG] = &KUiItem::ShowSearchFilter;
    RegisterCrafting();
    RegisterGemAssembly();
}
