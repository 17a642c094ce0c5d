/*
 * Tests the trade confirmation dialog and the dialog that sets a stall price. The confirmation is
 * opened with a location, a price record and a mode; the tests type a count, tick the dialog and
 * read back the count, the total, the colour and the OK button. Pressing OK is checked by the
 * operation the core receives, which depends on the mode and the kind of item. The price dialog is
 * checked for its upper limit, its wording in vạn and what it sends on OK and on Esc.
 */
#include "TradeFixture.h"

class TradeConfirm : public tq::TradeTest
{
protected:
    // Goods 1 of a money shop at 50000 lượng, the player holding the amount.
    KUiTradeConfirm& BuyGoods(int nHolding)
    {
        // The price goes both into the table and into the record passed to Confirm, so the dialog
        // and the core agree until a test changes the table.
        holdings = {{0, nHolding}};
        prices[1] = {tq::Tcvn3(u8"Ngựa"), 50000, 0};
        KUiTradeConfirm* pDialog = Confirm(UOG_GOODS, 1, 50000, 0, KUiTradeConfirm::MODE_BUY);
        // An ASSERT returns without a value and so cannot stand in a function that returns a
        // reference.
        EXPECT_NE(nullptr, pDialog);
        return *pDialog;
    }
    static void Type(KUiTradeConfirm& dialog, const char* pszCount)
    {
        // Setting the text alone is not enough for the checks; the dialog works out the kept count
        // and the total in its Tick.
        dialog.GetCount().SetText(pszCount, -1);
        dialog.Tick();
    }
};

TEST_F(TradeConfirm, TheTotalOfMoneyReadsInVanAndTheCountIsCutToWhatTheHoldingPays)
{
    KUiTradeConfirm& dialog = BuyGoods(1000000);
    EXPECT_EQ(tq::Tcvn3(u8"Mua vật phẩm"), TextOf(dialog.GetTitle()));
    EXPECT_EQ(tq::Tcvn3(u8"lượng"), TextOf(dialog.GetMoneyUnit()));
    EXPECT_EQ("1", EditText(dialog.GetCount()));
    EXPECT_EQ(tq::Tcvn3(u8"5 vạn"), TextOf(dialog.GetPrice()));
    EXPECT_TRUE(dialog.GetIncrease().IsVisible() && dialog.GetCount().IsEnabled());

    // One vạn is 10000, so three pieces at 50000 read as 15 vạn. A holding of 1000000 pays for 20,
    // which cuts 25 to 20. A negative count becomes 0, and the price then shown is that of one
    // piece. This row must stay last, because the checks after the loop need a count of 0.
    const struct
    {
        const char* pszTyped;
        const char* pszKept;
        const char* pszPrice;
    } cases[] = {{"3", "3", u8"15 vạn"}, {"25", "20", u8"100 vạn"}, {"-2", "0", u8"5 vạn"}};
    for (const auto& c : cases)
    {
        Type(dialog, c.pszTyped);
        EXPECT_EQ(c.pszKept, EditText(dialog.GetCount())) << c.pszTyped;
        EXPECT_EQ(tq::Tcvn3(c.pszPrice), TextOf(dialog.GetPrice())) << c.pszTyped;
    }
    EXPECT_FALSE(dialog.GetOk().IsEnabled()) << "count 0";
    EXPECT_EQ(dialog.GetCantBuyColor(), dialog.GetPrice().GetTextColor());
    // The colour checks would prove nothing if both colours were the same.
    EXPECT_NE(dialog.GetPriceColor(), dialog.GetCantBuyColor());

    Type(dialog, "2");
    EXPECT_TRUE(dialog.GetOk().IsEnabled());
    EXPECT_EQ(dialog.GetPriceColor(), dialog.GetPrice().GetTextColor());
}

TEST_F(TradeConfirm, AFreeItemAfterOneThePlayerCouldNotPayIsBuyable)
{
    KUiTradeConfirm& dialog = BuyGoods(10);
    EXPECT_FALSE(dialog.GetOk().IsEnabled());
    // Opened while the unpayable one is still up, so a disabled button or a warning colour left
    // over from it would show here. The price of 0 also leaves no holding / price to limit the
    // count by.
    KUiTradeConfirm* pFree = Confirm(UOG_GOODS, 2, 0, 0, KUiTradeConfirm::MODE_BUY);
    ASSERT_NE(nullptr, pFree);
    EXPECT_TRUE(pFree->GetOk().IsEnabled());
    EXPECT_EQ(pFree->GetPriceColor(), pFree->GetPrice().GetTextColor());
}

TEST_F(TradeConfirm, ACountIsNeverMoreThanOnePurchaseCarries)
{
    // At a price of 1 the holding would pay for 100000 pieces, so only the limit of one purchase
    // can cut the count.
    holdings = {{1, 100000}};
    KUiTradeConfirm* pDialog = Confirm(UOG_GOODS, 1, 1, 1, KUiTradeConfirm::MODE_BUY);
    ASSERT_NE(nullptr, pDialog);
    Type(*pDialog, "300");
    EXPECT_EQ("255", EditText(pDialog->GetCount()));
    EXPECT_EQ("255", TextOf(pDialog->GetPrice()));
    // The button's own limit of 99 is lower than the typed limit of 255. A count already above 99
    // is left as it is and not pulled down, and from 98 two clicks give 99.
    for (int i = 0; i < 3; ++i)
        Click(*pDialog, pDialog->GetIncrease());
    EXPECT_EQ("255", EditText(pDialog->GetCount())) << "the + button stops at 99";
    Type(*pDialog, "98");
    Click(*pDialog, pDialog->GetIncrease());
    Click(*pDialog, pDialog->GetIncrease());
    EXPECT_EQ("99", EditText(pDialog->GetCount()));
}

TEST_F(TradeConfirm, OkBuysAtTheSamePriceAndAChangedPriceIsShownAndNotBought)
{
    KUiTradeConfirm& dialog = BuyGoods(1000000);
    Type(dialog, "3");
    TakeOperations();
    // Only the core's table changes, so the dialog still holds 50000 when OK is pressed. It must
    // then show 3 * 60000 = 18 vạn and stay open.
    prices[1].nPrice = 60000;
    Click(dialog, dialog.GetOk());
    EXPECT_TRUE(TakeOperations().empty());
    ASSERT_EQ(1u, chatLines.size());
    EXPECT_EQ(tq::Tcvn3(u8"Giá bán đã thay đổi, vui lòng cập nhật game rồi thử lại"), chatLines[0]);
    EXPECT_NE(nullptr, KUiTradeConfirm::GetIfVisible());
    EXPECT_EQ(tq::Tcvn3(u8"18 vạn"), TextOf(dialog.GetPrice())) << "the new price";

    // The key goes through the general dispatch and not straight to the dialog, so this also
    // checks that the open dialog receives it. The shown price now matches the table and the
    // purchase goes out.
    g_DispatchWindowMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ((std::vector<std::string>{"24 #1@10:0,0 3"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiTradeConfirm::GetIfVisible());
}

TEST_F(TradeConfirm, TheModesFixTheCountAndSendTheirOperation)
{
    holdings = {{0, 1000}, {8, 500}};
    // In each of these cases the count is fixed at one piece or hidden. The last sent value is not
    // always that count: selling sends 1, while the stall purchase and the repair send 0. Items of
    // the table kind are sent by their id, here 2, without a location.
    const struct
    {
        int nGenre;
        int nMode;
        const char* pszTitle;
        bool bCountShown;
        const char* pszSent;
    } cases[] = {
        {UOG_STALL_ITEM, KUiTradeConfirm::MODE_BUY_STALL, u8"Mua vật phẩm", true, "56 #2@10:0,0 0"},
        {UOG_ITEM, KUiTradeConfirm::MODE_SELL, u8"Bán vật phẩm", true, "25 #2@10:0,0 1"},
        {UOG_ITEM, KUiTradeConfirm::MODE_REPAIR, u8"Sử chữa trang bị", false, "26 #2@10:0,0 0"},
        {UOG_TABLE_ITEM, KUiTradeConfirm::MODE_BUY, u8"Mua vật phẩm", true, "73 0 2 0"},
        {UOG_TABLE_ITEM, KUiTradeConfirm::MODE_TAKE_BACK, u8"Thu hồi", true, "73 0 2 0"},
    };
    Shown(UIW_SHOP_ONLINE);
    for (const auto& c : cases)
    {
        // Taking back is priced in currency 8, the other modes in currency 0, and the holdings
        // cover a price of 100 in both.
        KUiTradeConfirm* pDialog = Confirm(c.nGenre, 2, 100, c.nMode == KUiTradeConfirm::MODE_TAKE_BACK ? 8 : 0, c.nMode);
        ASSERT_NE(nullptr, pDialog);
        EXPECT_EQ(tq::Tcvn3(c.pszTitle), TextOf(pDialog->GetTitle())) << c.nMode;
        EXPECT_EQ(c.bCountShown, pDialog->GetCount().IsVisible() != 0) << c.nMode;
        if (c.bCountShown)
        {
            EXPECT_EQ("1", EditText(pDialog->GetCount())) << c.nMode;
            EXPECT_FALSE(pDialog->GetCount().IsEnabled() || pDialog->GetIncrease().IsVisible()) << c.nMode;
        }
        EXPECT_EQ(c.nMode != KUiTradeConfirm::MODE_TAKE_BACK, pDialog->GetPrice().IsVisible() != 0) << c.nMode;
        pDialog->Tick();
        TakeOperations();
        Click(*pDialog, pDialog->GetOk());
        EXPECT_EQ((std::vector<std::string>{c.pszSent}), TakeOperations()) << c.nMode;
        EXPECT_EQ(nullptr, KUiTradeConfirm::GetIfVisible());
    }
}

TEST_F(TradeConfirm, RefusesWithoutARecordAndForTheMarkedKind)
{
    KUiItemLocation location = {};
    KUiItemTradeInfo info = {};
    EXPECT_EQ(nullptr, KUiTradeConfirm::OpenWindow(nullptr, &info, KUiTradeConfirm::MODE_BUY));
    EXPECT_EQ(nullptr, KUiTradeConfirm::OpenWindow(&location, nullptr, KUiTradeConfirm::MODE_BUY));
    // Genre 4 with detail type 1 is turned away before a window opens. The same genre with detail
    // type 2 opens, so both fields have to match.
    info.nGenre = 4;
    info.nDetailType = 1;
    EXPECT_EQ(nullptr, KUiTradeConfirm::OpenWindow(&location, &info, KUiTradeConfirm::MODE_BUY));
    info.nDetailType = 2;
    EXPECT_NE(nullptr, KUiTradeConfirm::OpenWindow(&location, &info, KUiTradeConfirm::MODE_BUY));
}

class SetPrice : public tq::TradeTest
{
};

TEST_F(SetPrice, ThePriceIsCutTo200MillionShownInVanAndCancelClearsIt)
{
    KUiItemLocation location = {};
    static_cast<KUiObjectEntry&>(location) = {UOG_ITEM, 12, 2, 0, 2, 2};
    location.nContainer = UOC_BAG;
    KUiItemTradeInfo info = {};
    EXPECT_EQ(nullptr, KUiSetPrice::OpenWindow(5, &location, nullptr));
    KUiSetPrice* pDialog = KUiSetPrice::OpenWindow(5, &location, &info);
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ("5", EditText(pDialog->GetPriceEdit()));
    EXPECT_EQ(&pDialog->GetPriceEdit(), g_GetFocusWindow());

    // The price is cut as soon as the text is set, without a Tick. 123456 splits into 12 vạn and
    // 3456 lượng. 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, yet it has to end at the
    // limit. That row comes last, and OK then sends its 200000000.
    const struct
    {
        const char* pszTyped;
        const char* pszKept;
        const char* pszShown;
    } cases[] = {{"300000000", "200000000", u8"20000 vạn"}, {"123456", "123456", u8"12 vạn 3456 lượng"},
                 {"50000", "50000", u8"5 vạn"}, {"999", "999", u8"999 lượng"}, {"4294967297", "200000000", u8"20000 vạn"}};
    for (const auto& c : cases)
    {
        pDialog->GetPriceEdit().SetText(c.pszTyped, -1);
        EXPECT_EQ(c.pszKept, EditText(pDialog->GetPriceEdit())) << c.pszTyped;
        EXPECT_EQ(tq::Tcvn3(c.pszShown), TextOf(pDialog->GetPrice())) << c.pszTyped;
    }
    TakeOperations();
    Click(*pDialog, pDialog->GetOk());
    EXPECT_EQ((std::vector<std::string>{"53 #12@5:2,0 200000000"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiSetPrice::GetIfVisible());

    pDialog = KUiSetPrice::OpenWindow(700, &location, &info);
    ASSERT_NE(nullptr, pDialog);
    // Esc sends the same operation as OK but with a price of 0, whatever price the dialog was
    // opened with.
    g_DispatchWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ((std::vector<std::string>{"53 #12@5:2,0 0"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiSetPrice::GetIfVisible());
}
