/*
 * Supplies the fixture the trade tests derive from, together with helpers that stand in for the
 * player's clicks, keys and typing. Each answer given to the fake core reads the tables of the
 * running test through s_pSelf when it is called, so a test may change a table at any moment and
 * the next question sees it. Notices go in through Notify, input goes straight to a window's
 * WndProc, and the results are read from the controls or from chatLines. TearDown closes the
 * windows first and only then takes away the handlers, the hooks and s_pSelf.
 */
#pragma once

// The trade windows' tests: the item windows' fixture (ItemFixture.h) with the trade windows
// registered as the program registers them, a core that answers the shop's goods, prices and the
// player's holdings from the test's tables, and the chat pad's system lines written down.
#include "Items/ItemFixture.h"

#include <map>

#include "Chat/KUiSysMsgCentre.h"
#include "CoreNotify.h"
#include "EncodedText.h"
#include "KClientCallback.h"
#include "KUiNpcRef.h"
#include "ShopRecords.h"
#include "Trade/KUiChatItem.h"
#include "Trade/KUiDynamicShop.h"
#include "Trade/KUiPlayerShop.h"
#include "Trade/KUiSetPrice.h"
#include "Trade/KUiShop.h"
#include "Trade/KUiShopOnline.h"
#include "Trade/KUiShoppingCart.h"
#include "Trade/KUiSuperShop.h"
#include "Trade/KUiTradeConfirm.h"
#include "Trade/TradeWindowHooks.h"
#include "UiWindowHooks.h"

namespace tq
{
// A price of the fake core: goods (genre 9) and stall items (genre 11) by id.
struct TradePrice
{
    std::string name;   // TCVN3
    int nPrice;
    int nCurrency;
};

class TradeTest : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        g_RegisterTradeWindows();
        // The hook and the core answers capture nothing, so this pointer is their only way to the
        // test. It has to be set before a window or a notice can cause one of them to be called.
        s_pSelf = this;
        g_SysMsgHooks.pfnShowChatSystemText = [](const char* pszText, int nLength) {
            // The line is taken by its given length and does not count on a closing zero.
            s_pSelf->chatLines.emplace_back(pszText, size_t(nLength));
        };
        KUiSysMsgCentre::OpenWindow();
        // A null pOut asks only for the number of goods. With a buffer all of them are copied, so
        // the caller must have room for the number it was told.
        core.AnswerGameData(GDC_SHOP_PAGES, [](void* pOut, intptr_t, int) {
            const std::vector<KUiShopPageEntry>& goods = s_pSelf->goods;
            if (pOut)
                std::copy(goods.begin(), goods.end(), static_cast<KUiShopPageEntry*>(pOut));
            return int(goods.size());
        });
        core.AnswerGameData(GDC_SHOP_ROW, [](void*, intptr_t, int) { return s_pSelf->nShopNumber; });
        core.AnswerGameData(GDC_SHOP_MODE, [](void*, intptr_t, int) { return s_pSelf->nShopCurrency; });
        core.AnswerGameData(GDC_STALL_ITEMS, [](void* pOut, intptr_t, int) {
            const std::vector<KUiItemLocation>& stall = s_pSelf->stall;
            if (pOut)
                std::copy(stall.begin(), stall.end(), static_cast<KUiItemLocation*>(pOut));
            return int(stall.size());
        });
        // Despite its name pOut brings the location in, and pInfo is the address of the record to
        // fill. A missing location becomes end(), which is tested first so that pLocation is not
        // read when null. Only the name, the price and the currency are written; the other fields
        // keep what the caller put there.
        core.AnswerGameData(GDC_ITEM_TRADE_INFO, [](void* pOut, intptr_t pInfo, int) {
            const KUiItemLocation* pLocation = static_cast<const KUiItemLocation*>(pOut);
            const auto found = pLocation ? s_pSelf->prices.find(pLocation->nId) : s_pSelf->prices.end();
            if (found == s_pSelf->prices.end() || !pInfo || pLocation->nContainer != UOC_SHOP)
                return 0;
            KUiItemTradeInfo& info = *reinterpret_cast<KUiItemTradeInfo*>(pInfo);
            std::snprintf(info.szName, sizeof info.szName, "%s", found->second.name.c_str());
            info.nPrice = found->second.nPrice;
            info.nShopMode = found->second.nCurrency;
            return 1;
        });
        core.SetAnswer(CoreShellSlot::GetPlayerCurrency, [](const RecordedCall& call) {
            const auto found = s_pSelf->holdings.find(int(call.n[0]));
            // A currency the test did not list counts as a holding of 0.
            return found == s_pSelf->holdings.end() ? 0 : found->second;
        });
        core.SetAnswer(CoreShellSlot::GetShopPageLayout, [](const RecordedCall& call) {
            // Indexing adds an empty list for a type the test did not fill, so such a type answers
            // 0 entries.
            const std::vector<KUiShopPageEntry>& typed = s_pSelf->typeGoods[int(call.n[0])];
            if (call.n[1])
                std::copy(typed.begin(), typed.end(), reinterpret_cast<KUiShopPageEntry*>(call.n[1]));
            return int(typed.size());
        });
        // Only the player's base info is filled in, with the map taken from the test. Other scene
        // operations just get 0 and leave their arguments alone.
        core.SetAnswer(CoreShellSlot::SceneOperation, [](const RecordedCall& call) {
            if (call.n[0] == SOP_PLAYER_BASE_INFO)
            {
                KUiPlayerBaseInfo& me = *reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1]);
                me.nMapId = s_pSelf->nMapId;
                me.nTaxRate = 10;
                me.nPriceRate = 5;
            }
            return 0;
        });
    }
    void TearDown() override
    {
        // The windows go while the core answers still have a test to read, since a question asked
        // after s_pSelf is null would read through a null pointer.
        KUiTradeConfirm::CloseWindow(true);
        KUiShoppingCart::CloseWindow();
        KUiSuperShop::CloseWindow(true);
        KUiChatItem::CloseWindow(true);
        KUiGive::CloseWindow(true);
        KUiShopOnline::CloseWindow(true);
        KUiSetPrice::CloseWindow(true);
        KUiPlayerShop::CloseWindow();
        KUiDynamicShop::CloseWindow();
        KUiShop::CloseWindow(true);
        KUiSysMsgCentre::CloseWindow();
        // The handlers and hooks are global and would otherwise outlive this test and reach into
        // the next one.
        for (unsigned uId :
             {CORENOTIFY_PLAYER_SHOP, CORENOTIFY_PLAYER_SHOP_CLOSE, CORENOTIFY_SUPER_SHOP, CORENOTIFY_SHOP_GOODS})
            g_SetCoreNotifyHandler(uId, nullptr);
        g_UiWindowHooks.pfnIsChatItemVisible = nullptr;
        g_UiWindowHooks.pfnCloseChatItem = nullptr;
        g_UiWindowHooks.pfnOpenChatItem = nullptr;
        g_UiSchemeLoaders[USL_SHOP] = nullptr;
        g_TradeWindowHooks = {};
        s_pSelf = nullptr;
        ItemTest::TearDown();
    }

    // Goods of the NPC shop at a cell of a page.
    static KUiShopPageEntry Goods(int nId, int nPage, int x = 0, int y = 0)
    {
        KUiShopPageEntry entry = {};
        // Assigning through the base sets only the entry part; the fields that belong to the page
        // entry stay 0 until the page is set below.
        static_cast<KUiObjectEntry&>(entry) = {UOG_GOODS, nId, x, y, 1, 1};
        entry.nPage = nPage;
        return entry;
    }
    // The grid's record of goods or of a stall item, as a click on it reports it.
    static KUiObject GridObject(int nGenre, int nId)
    {
        KUiObject object = {};
        static_cast<KUiObjectEntry&>(object) = {nGenre, nId, 0, 0, 1, 1};
        return object;
    }
    static void ClickGoods(KWndWindow& wnd, int nGenre, int nId, bool bRight = false)
    {
        // The record lives on this stack frame, so its address is good only while WndProc runs.
        KUiObject object = GridObject(nGenre, nId);
        wnd.WndProc(bRight ? UIMSG_OBJECT_RCLICK : UIMSG_OBJECT_CLICK, reinterpret_cast<std::uintptr_t>(&object), 0);
    }
    // A check button's click, which turns it over before the window hears of it.
    static void Toggle(KWndWindow& wnd, KWndButton& button)
    {
        // The state must be turned first, because the window reads the button when the click
        // arrives and would otherwise see the old state.
        button.CheckButton(button.IsButtonChecked() ? 0 : 1);
        Click(wnd, button);
    }
    static void Key(KWndWindow& wnd, int nKey) { wnd.WndProc(WM_KEYDOWN, std::uintptr_t(nKey), 0); }
    static std::string TextOf(const KWndText& text)
    {
        char sz[256] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
    static std::string EditText(const KWndEdit& edit)
    {
        char sz[64] = {};
        edit.GetText(sz, sizeof sz, false);
        return sz;
    }
    static std::string LabelOf(const KWndLabeledButton& button)
    {
        char sz[WNDLBTN_LABEL_SIZE] = {};
        button.GetLabel(sz, sizeof sz);
        return sz;
    }
    // The confirmation for a location of the genre and id, as the shop or the stall opens it.
    static KUiTradeConfirm* Confirm(int nGenre, int nId, int nPrice, int nCurrency, int nMode)
    {
        KUiItemLocation location = {};
        static_cast<KUiObjectEntry&>(location) = {nGenre, nId, 0, 0, 1, 1};
        location.nContainer = UOC_SHOP;
        // The price and currency come from the arguments and not from the prices table. A test in
        // which OK asks for the price again has to keep the two equal, or make them differ on
        // purpose.
        KUiItemTradeInfo info = {};
        info.nPrice = nPrice;
        info.nShopMode = nCurrency;
        return KUiTradeConfirm::OpenWindow(&location, &info, nMode);
    }
    // A text with its tags turned into the codes the controls keep.
    static std::string Encoded(std::string text)
    {
        int nPlain = 0;
        // The text is encoded in place in the by-value copy and then cut to the length the encoder
        // returns, so the caller's string is unchanged.
        text.resize(size_t(TEncodeText(reinterpret_cast<unsigned char*>(&text[0]), int(text.size()), &nPlain)));
        return text;
    }
    static void Notify(unsigned uId, const void* p1, intptr_t p2)
    {
        g_DispatchCoreNotify(uId, reinterpret_cast<intptr_t>(p1), p2);
    }

    std::vector<KUiShopPageEntry> goods;
    std::map<int, std::vector<KUiShopPageEntry>> typeGoods;   // the refining shop's, by type button
    std::vector<KUiItemLocation> stall;
    std::map<int, TradePrice> prices;
    std::map<int, int> holdings;                               // by currency kind
    std::vector<std::string> chatLines;
    // Defaults a test may overwrite before it opens a shop; the answers read them afresh on each
    // call.
    int nShopNumber = 7;
    int nShopCurrency = 0;
    int nMapId = 1;

private:
    static inline TradeTest* s_pSelf = nullptr;
};
}
