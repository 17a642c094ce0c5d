// Trade: the NPC shop with its confirmation and price entry, another player's stall, the
// refining-stone shop, the trade between players, the player market, the premium shop with its cart,
// the chat item pop-up, and payments: the web-transaction tracker and the payment QR.
#include "TradeWindowHooks.h"

#include "CoreNotify.h"
#include "Items/ItemWindowHooks.h"
#include "KUiChatItem.h"
#include "KUiDynamicShop.h"
#include "KUiNpcRef.h"
#include "KUiPlayerShop.h"
#include "KUiSetPrice.h"
#include "KUiShop.h"
#include "KUiShopOnline.h"
#include "KUiShoppingCart.h"
#include "KUiSuperShop.h"
#include "KUiShowQR.h"
#include "KTransactionTracker.h"
#include "KUiTrade.h"
#include "KUiTradeConfirm.h"
#include "NetHooks.h"
#include "ShellWindowEntry.h"
#include "ShopRecords.h"
#include "UiShell.h"
#include "UiShellWindows.h"
#include "UiWindowHooks.h"

// Both pointers are null until g_RegisterTradeWindows fills them, so a caller has to test them
// first, as OnSuperShop does.
KTradeWindowHooks g_TradeWindowHooks = {};

namespace
{
// Opens the stall view, or reloads the one shown.
void OnPlayerShop(intptr_t p1, intptr_t)
{
    // The parameter is used only to open a new view; a visible one reloads without being given it.
    if (KUiPlayerShop* pStall = KUiPlayerShop::GetIfVisible())
        pStall->UpdateData();
    else
        KUiPlayerShop::OpenWindow(reinterpret_cast<const KUiNpcRef*>(p1));
}

void OnPlayerShopClose(intptr_t, intptr_t)
{
    if (KUiPlayerShop::GetIfVisible())
        KUiPlayerShop::CloseWindow();
}

// A listing of the market's page.
void OnMarketGoods(intptr_t p1, intptr_t)
{
    // Listings that arrive while the market is hidden are dropped.
    if (KUiShopOnline* pMarket = KUiShopOnline::GetIfVisible())
        pMarket->UpdateData(reinterpret_cast<const KMarketGoods*>(p1));
}

void OnSuperShopRecord(const KUiShopRecord* pRecord)
{
    if (KUiSuperShop* pShop = KUiSuperShop::GetIfVisible())
        pShop->UpdateData(pRecord);
    else
        KUiSuperShop::OpenWindow(pRecord);
}

// A second parameter of 0 is the premium shop's record, any other the refining shop's.
void OnSuperShop(intptr_t p1, intptr_t p2)
{
    // The record pointer is passed on unchanged to whichever shop takes it. The premium shop is
    // reached through the hook table rather than by a direct call, so replacing pfnSuperShopRecord
    // redirects its records. A refining shop already on screen is not given the new record.
    const KUiShopRecord* pRecord = reinterpret_cast<const KUiShopRecord*>(p1);
    if (p2 == 0)
    {
        if (g_TradeWindowHooks.pfnSuperShopRecord)
            g_TradeWindowHooks.pfnSuperShopRecord(pRecord);
    }
    else if (!KUiDynamicShop::GetIfVisible())
        KUiDynamicShop::OpenWindow(pRecord);
}

void OnShowQR(intptr_t, intptr_t p2)
{
    // The payload is in the second parameter here, as text, while the first is unused.
    KUiShowQR::OpenWindow(reinterpret_cast<const char*>(p2));
}

// Joins two separate paths: the core notification that opens the QR window, and the network
// layer's hooks, which lead to the transaction tracker's functions. The tracker has no entry in
// the window table here.
void RegisterPayments()
{
    // A table entry holds a visibility test giving 1 or 0, a slot left null here, and a close
    // function. The close function gets its flag as an int, hence the comparison with 0.
    g_UiShellWindows[UIW_SHOW_QR] = {[] { return KUiShowQR::GetIfVisible() ? 1 : 0; }, nullptr,
                                     [](int bDestroy) { KUiShowQR::CloseWindow(bDestroy != 0); }};
    g_SetCoreNotifyHandler(CORENOTIFY_VIEW_SHOWQR, &OnShowQR);
    g_NetHooks.pfnTransactionReply = &g_OnTransactionReply;
    g_NetHooks.pfnResetTransactionTracker = &g_ResetTransactionTracker;
    g_NetHooks.pfnUpdateTransactionTracker = &g_UpdateTransactionTracker;
    g_NetHooks.pfnShowTransactionNotice = &g_ShowTransactionNotice;
    g_NetHooks.pfnSetTransactionSession = &g_SetTransactionSession;
}

// The trade starts once the other game windows are closed.
void OnTradeStart(intptr_t p1, intptr_t p2)
{
    // A start without the other player's reference is ignored before any window is closed.
    if (!p1)
        return;
    // The closing must come before the opening, so that the new trade window cannot be among the
    // windows it closes.
    UiCloseAllWindows(false);
    KUiTrade::OpenWindow(reinterpret_cast<const KUiNpcRef*>(p1), static_cast<int>(p2));
}

void OnTradeItem(intptr_t p1, intptr_t p2)
{
    // Carries the other player's side of the trade. Like the state and end handlers below, it does
    // nothing when no trade window is visible, so a late notification cannot reopen the trade.
    if (KUiTrade* pTrade = KUiTrade::GetIfVisible())
        pTrade->UpdateOtherItem(reinterpret_cast<const KUiItemLocation*>(p1), static_cast<int>(p2));
}

void OnTradeState(intptr_t p1, intptr_t p2)
{
    if (KUiTrade* pTrade = KUiTrade::GetIfVisible())
        pTrade->UpdateTradeState(static_cast<int>(p1), static_cast<int>(p2));
}

void OnTradeEnd(intptr_t, intptr_t p2)
{
    if (KUiTrade* pTrade = KUiTrade::GetIfVisible())
        pTrade->EndTrade(static_cast<int>(p2));
}

// Item changes reach the trade window by three routes that must not be mixed up: the bag hook
// leads to UpdateBagItem, the trade container's handler to UpdateSelfItem, and the core's item
// notification to UpdateOtherItem.
void RegisterPlayerTrade()
{
    // The destroy flag is dropped because this window's CloseWindow takes no argument; the
    // refining shop, the cart and the stall view do the same.
    g_UiShellWindows[UIW_TRADE] = {[] { return KUiTrade::GetIfVisible() ? 1 : 0; }, nullptr,
                                   [](int) { KUiTrade::CloseWindow(); }};
    g_UiSchemeLoaders[USL_TRADE] = &KUiTrade::LoadScheme;
    g_ItemWindowHooks.pfnUpdateTradeBagItem = [](const KUiItemLocation& location, int bAdd) {
        if (KUiTrade* pTrade = KUiTrade::GetIfVisible())
            pTrade->UpdateBagItem(&location, bAdd);
    };
    // Registered for the container UOC_TRADE, so it hears of changes to the player's own offer and
    // not of those in the bag.
    g_SetContainerItemHandler(UOC_TRADE, [](const KUiItemLocation& location, int bAdd) {
        if (KUiTrade* pTrade = KUiTrade::GetIfVisible())
            pTrade->UpdateSelfItem(&location, bAdd);
    });
    g_SetCoreNotifyHandler(CORENOTIFY_TRADE_START, &OnTradeStart);
    g_SetCoreNotifyHandler(CORENOTIFY_TRADE_ITEM, &OnTradeItem);
    g_SetCoreNotifyHandler(CORENOTIFY_TRADE_STATE, &OnTradeState);
    g_SetCoreNotifyHandler(CORENOTIFY_TRADE_END, &OnTradeEnd);
}
}

// Only stores function pointers and table entries; no window is opened here. The lambdas capture
// nothing, which lets them convert to the plain function pointers that the tables hold, and each
// looks up the current window instance when it is called. A new trade window needs its entry here
// before the shell can test or close it by its UIW index.
void g_RegisterTradeWindows()
{
    g_UiShellWindows[UIW_SHOP] = ShellWindow<KUiShop>();
    g_UiShellWindows[UIW_TRADE_CONFIRM] = {[] { return KUiTradeConfirm::GetIfVisible() ? 1 : 0; }, nullptr,
                                           [](int bDestroy) { KUiTradeConfirm::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_DYNAMIC_SHOP] = {[] { return KUiDynamicShop::GetIfVisible() ? 1 : 0; }, nullptr,
                                          [](int) { KUiDynamicShop::CloseWindow(); }};
    g_UiShellWindows[UIW_SHOP_ONLINE] = ShellWindow<KUiShopOnline>();
    g_UiShellWindows[UIW_SUPER_SHOP] = {[] { return KUiSuperShop::GetIfVisible() ? 1 : 0; }, nullptr,
                                        [](int bDestroy) { KUiSuperShop::CloseWindow(bDestroy != 0); }};
    g_UiShellWindows[UIW_SHOPPING_CART] = {[] { return KUiShoppingCart::GetIfVisible() ? 1 : 0; }, nullptr,
                                           [](int) { KUiShoppingCart::CloseWindow(); }};
    g_UiShellWindows[UIW_CHAT_ITEM] = {[] { return KUiChatItem::GetIfVisible() ? 1 : 0; }, nullptr,
                                       [](int bDestroy) { KUiChatItem::CloseWindow(bDestroy != 0); }};
    // The pop-up is reachable twice, through its table entry and through these hooks; both use the
    // same visibility test and the same close call, so a change to one belongs in the other too.
    g_UiWindowHooks.pfnIsChatItemVisible = [] { return KUiChatItem::GetIfVisible() != nullptr; };
    g_UiWindowHooks.pfnCloseChatItem = [](int bDestroy) { KUiChatItem::CloseWindow(bDestroy != 0); };
    g_UiWindowHooks.pfnOpenChatItem = [](int nItem) { KUiChatItem::OpenWindow(nItem); };
    g_TradeWindowHooks.pfnSuperShopRecord = &OnSuperShopRecord;
    g_TradeWindowHooks.pfnChatItemValue = &KUiChatItem::GetSalePrice;
    g_UiSchemeLoaders[USL_SHOP] = &KUiShop::LoadScheme;
    // The bag's code picks the mode and the confirmation gets it unchanged, whereas BuyOrAsk in
    // the shops always passes MODE_BUY.
    g_ItemWindowHooks.pfnOpenTradeConfirm = [](const KUiItemLocation* pLocation, const KUiItemTradeInfo* pInfo,
                                               int nMode) { KUiTradeConfirm::OpenWindow(pLocation, pInfo, nMode); };
    g_ItemWindowHooks.pfnOpenSetPrice = [](int nPrice, const KUiItemLocation* pLocation,
                                           const KUiItemTradeInfo* pInfo) {
        KUiSetPrice::OpenWindow(nPrice, pLocation, pInfo);
    };
    // The stall view's entry goes into the item hooks instead of g_UiShellWindows, so code that
    // walks the shell's table does not meet it there.
    g_ItemWindowHooks.stallView = {[] { return KUiPlayerShop::GetIfVisible() ? 1 : 0; }, nullptr,
                                   [](int) { KUiPlayerShop::CloseWindow(); }};
    g_SetCoreNotifyHandler(CORENOTIFY_PLAYER_SHOP, &OnPlayerShop);
    g_SetCoreNotifyHandler(CORENOTIFY_PLAYER_SHOP_CLOSE, &OnPlayerShopClose);
    // One notification serves both the premium and the refining shop; OnSuperShop tells them apart
    // by the second parameter.
    g_SetCoreNotifyHandler(CORENOTIFY_SUPER_SHOP, &OnSuperShop);
    g_SetCoreNotifyHandler(CORENOTIFY_SHOP_GOODS, &OnMarketGoods);
    RegisterPayments();
    RegisterPlayerTrade();
}
