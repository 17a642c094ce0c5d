// Items: the windows of the player's items: the bag, the extra bag, the hand-in box and the
// storage chest, the item grid and search box that they share, the stack-split dialog, the
// crafting window and the gem assembly window; the staff's item grant.
#include "ItemWindowHooks.h"

#include <cstring>

#include "CoreNotify.h"
#include "ItemSearchFilter.h"
#include "KUiCrafting.h"
#include "KUiExpandItem.h"
#include "KUiGive.h"
#include "KUiItem.h"
#include "KUiItemAdmin.h"
#include "KUiObject.h"
#include "KUiStoreBox.h"
#include "KUiTrembleItem.h"
#include "ShellWindowEntry.h"

KItemWindowHooks g_ItemWindowHooks = {};
bool g_bOpenExpandWithBag = true;

namespace
{
// The server's name of the black market's view, which is no hand-in.
const char kOpenBlackMarket[] = "OpenChoDen";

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

void OnExtraBagItem(const KUiItemLocation& location, int bAdd)
{
    KUiExpandItem::UpdateItem(&location, bAdd);
}

void OnGiveBoxItem(const KUiItemLocation& location, int bAdd)
{
    KUiGive::UpdateItem(&location, bAdd);
}

// Containers 11 to 16 are the main chest and the expansion chests 1 to 5.
void OnStoreItem(const KUiItemLocation& location, int bAdd)
{
    KUiStoreBox::UpdateItem(location.nContainer - UOC_STORE1 - 1, &location, bAdd != 0);
}

void OnStoreBox(intptr_t p1, intptr_t)
{
    KUiStoreBox::OpenWindow(static_cast<int>(p1));
}

// The server's view by name and its text: the black market's own window, or the hand-in box,
// which a view without a name or a text closes.
void OnGiveBox(intptr_t p1, intptr_t p2)
{
    const char* pszTitle = reinterpret_cast<const char*>(p1);
    const char* pszText = reinterpret_cast<const char*>(p2);
    if (pszTitle && std::strcmp(pszTitle, kOpenBlackMarket) == 0)
    {
        if (!UiIsWindowVisible(UIW_SHOP_ONLINE))
            UiOpenWindow(UIW_SHOP_ONLINE, true);
    }
    else if (!pszTitle || !pszText)
        KUiGive::CloseWindow(true);
    else
        KUiGive::OpenWindow(pszTitle, pszText);
}
}

bool g_IsItemRoomBarredMap(int nMapId)
{
    return nMapId == 397 || nMapId == 710 || nMapId == 853 || nMapId == 968;
}

void g_RegisterItemWindows()
{
    g_UiShellWindows[UIW_ITEM] = {[] { return KUiItem::GetIfVisible() ? 1 : 0; },
                                  [](int bShow) { KUiItem::OpenWindow(bShow != 0, true); },
                                  [](int bDestroy) { KUiItem::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_EXPAND_ITEM] = ShellWindow<KUiExpandItem>();
    // The server opens the hand-in box with its title and text; the escape key only asks it to
    // cancel, and the server closes it.
    g_UiShellWindows[UIW_GIVE] = {[] { return KUiGive::GetIfVisible() ? 1 : 0; }, nullptr,
                                  [](int) { KUiGive::CancelGive(); }};
    g_UiShellWindows[UIW_STORE_BOX] = ShellWindow<KUiStoreBox>();
    g_UiSchemeLoaders[USL_ITEM] = &KUiItem::LoadScheme;
    g_UiSchemeLoaders[USL_EXPAND_ITEM] = &KUiExpandItem::LoadScheme;
    g_UiSchemeLoaders[USL_STORE_BOX] = &KUiStoreBox::LoadScheme;
    g_SetContainerItemHandler(UOC_BAG, &OnBagItem);
    g_SetContainerItemHandler(UOC_EXTRA_BAG, &OnExtraBagItem);
    for (int nContainer = UOC_STORE1; nContainer <= UOC_STORE6; ++nContainer)
        g_SetContainerItemHandler(nContainer, &OnStoreItem);
    g_SetContainerItemHandler(UOC_GIVE_BOX, &OnGiveBoxItem);
    g_SetCoreNotifyHandler(CORENOTIFY_STORE_BOX, &OnStoreBox);
    g_SetCoreNotifyHandler(CORENOTIFY_GIVE_BOX, &OnGiveBox);
    g_ItemSearchViews[ISV_BAG] = &KUiItem::ShowSearchFilter;
    g_ItemSearchViews[ISV_EXPAND_ITEM] = &KUiExpandItem::ShowSearchFilter;
    g_ItemSearchViews[ISV_STORE_BOX] = &KUiStoreBox::ShowSearchFilter;
    g_ItemWindowHooks.pfnSetExpandShopMode = &KUiExpandItem::SetShopMode;
    g_ItemWindowHooks.pfnGetStoreCurrentBox = &KUiStoreBox::GetCurrentBox;
    RegisterCrafting();
    RegisterGemAssembly();
    g_UiShellWindows[UIW_ITEM_ADMIN] = ShellWindow<KUiItemAdmin>();
}
