#pragma once

// What the bag asks of the windows that work beside it and are built on their own: the trade,
// the extra bag, the storage chest, the crafting window, the shop's dialogs and another player's
// stall. Each owner fills its entries when it is registered; an empty entry is not called.
#include "UiShellWindows.h"

struct KUiItemLocation;
struct KUiItemTradeInfo;

struct KItemWindowHooks
{
    // The trade window shows the bag while a trade is open and takes its changes then
    // (KUiTrade::UpdateBagItem).
    void (*pfnUpdateTradeBagItem)(const KUiItemLocation& location, int bAdd);
    // The extra bag's grid in click-only mode (KUiExpandItem::SetShopMode).
    void (*pfnSetExpandShopMode)(int bOn);
    // The storage chest shown: -1 the main chest, 0..4 an expansion chest (KUiStoreBox::GetCurrentBox).
    int  (*pfnGetStoreCurrentBox)();
    // The crafting window tells the core its four material boxes (KUiCrafting::ReportMaterialBoxes).
    void (*pfnReportCraftMaterials)();
    // The shop's confirmation in a mode (KUiTradeConfirm::OpenWindow) and the stall price entry
    // with the item's current price (KUiSetPrice::OpenWindow).
    void (*pfnOpenTradeConfirm)(const KUiItemLocation* pLocation, const KUiItemTradeInfo* pInfo, int nMode);
    void (*pfnOpenSetPrice)(int nPrice, const KUiItemLocation* pLocation, const KUiItemTradeInfo* pInfo);
    // Another player's stall (KUiPlayerShop): shown, and closed.
    KUiShellWindow stallView;
};

extern KItemWindowHooks g_ItemWindowHooks;

// Whether the bag opens the extra bag with it: true at start; the extra bag's check button and the
// character's automatic-play settings change it.
extern bool g_bOpenExpandWithBag;

// The maps where neither the extra bag nor the storage chest is offered.
bool g_IsItemRoomBarredMap(int nMapId);

// Fills the UI shell's tables with the item windows: the bag's entries of the window table, the
// scheme loaders and the container notices, and the bag's view of the shared search text. The
// application calls it once before the user interface starts.
void g_RegisterItemWindows();
