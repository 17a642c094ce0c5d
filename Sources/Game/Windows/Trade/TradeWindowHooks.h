#pragma once

// Trade: the NPC shop with its confirmation and price entry, another player's stall, the
// refining-stone shop, the player market, the premium shop with its cart and the chat item pop-up.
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

// Fills the UI shell's window table with the trade windows, the shop's scheme loader, the bag's
// entries for the dialogs and the stall, the chat link's pop-up, and the notifications of the
// stall, the premium and refining shops and the market. The application calls it once before the user interface starts.
void g_RegisterTradeWindows();
