#pragma once

// Trade: the NPC shop with its confirmation and price entry, another player's stall, the
// refining-stone shop, the trade between players, the player market, the premium shop with its cart
// and the chat item pop-up.
struct KUiShopRecord;

struct KTradeWindowHooks
{
    // The premium shop takes the shop record of notification 56 with a second parameter of 0
    // (KUiSuperShop::UpdateData while shown, else OpenWindow).
    void (*pfnSuperShopRecord)(const KUiShopRecord* pRecord);
    // The value of the market listing that the chat item pop-up shows (the market buys through it
    // while it is visible).
    int  (*pfnChatItemValue)();
};

extern KTradeWindowHooks g_TradeWindowHooks;

// Fills the UI shell's window table with the trade windows, the shop's and the player trade's
// scheme loaders, the bag's entries for the dialogs, the stall and the player trade, the player
// trade's offer container, the chat link's pop-up, and the notifications of the stall, the premium
// and refining shops, the market and the player trade. The application calls it once before the
// user interface starts.
void g_RegisterTradeWindows();
