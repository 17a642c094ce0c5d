// Items: the windows of the player's items: the bag, the item grid and search box that the other
// item windows share, and the stack-split dialog.
#include "ItemWindowHooks.h"

#include "ItemSearchFilter.h"
#include "KUiItem.h"
#include "KUiObject.h"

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
}

void g_RegisterItemWindows()
{
    g_UiShellWindows[UIW_ITEM] = {[] { return KUiItem::GetIfVisible() ? 1 : 0; },
                                  [](int bShow) { KUiItem::OpenWindow(bShow != 0, true); },
                                  [](int bDestroy) { KUiItem::CloseWindow(bDestroy != 0); }};
    g_UiSchemeLoaders[USL_ITEM] = &KUiItem::LoadScheme;
    g_SetContainerItemHandler(UOC_BAG, &OnBagItem);
    g_ItemSearchViews[ISV_BAG] = &KUiItem::ShowSearchFilter;
}
