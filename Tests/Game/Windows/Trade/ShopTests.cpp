/*
 * Opens the shop by its core notification, with goods, prices, holdings and map taken from the
 * trade fixture's fields, and checks paging, currency, buying and the mode buttons. Those fields
 * have to be set before the shop opens or refreshes, since that is when it takes them up.
 * Purchases are checked through the recorded operations, modes through the session status, which
 * also decides what a click on goods does.
 */
#include "TradeFixture.h"

class Shop : public tq::TradeTest
{
protected:
    // The shop as notification 19 opens it.
    KUiShop* Open()
    {
        // Reads the visible window back after the notification, so a refused opening gives null
        // even if a shop was up before.
        Notify(CORENOTIFY_NPC_SHOP_OPEN, nullptr, 0);
        return KUiShop::GetIfVisible();
    }
};

TEST_F(Shop, OpensOnTheFirstOfThreePagesWithTheBagTheTitleAndTheTaxes)
{
    // The second argument is the page: two goods on page 0, one on page 1 and one on page 2, hence
    // three pages.
    goods = {Goods(1, 0), Goods(2, 0, 1, 0), Goods(3, 1), Goods(4, 2)};
    KUiShop* pShop = Open();
    ASSERT_NE(nullptr, pShop);
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
    EXPECT_EQ(UISTATUS_SHOP, g_UiSession.GetStatus());
    EXPECT_EQ(tq::Tcvn3(u8"Hiệu Thuốc"), TextOf(pShop->GetTitle()));
    EXPECT_EQ(tq::Tcvn3(u8"Thuế: 10%"), TextOf(pShop->GetTax()));
    EXPECT_EQ("VAT: 5%", TextOf(pShop->GetVat()));
    EXPECT_FALSE(pShop->GetRepairAll().IsVisible());
    EXPECT_EQ(3, pShop->GetPageCount());
    EXPECT_EQ(2, pShop->GetItemBox().GetObjectCount());
    for (KWndLabeledButton* pButton : {&pShop->GetLeft(), &pShop->GetRight()})
        EXPECT_TRUE(pButton->IsVisible() && pButton->IsEnabled());

    // The steps run in order on the same shop. Left on page 0 and right on page 2 stay where they
    // are, so paging stops at both ends and does not wrap.
    struct Step
    {
        KWndLabeledButton& button;
        int nPage;
        int nGoodsShown;
    } steps[] = {{pShop->GetLeft(), 0, 2}, {pShop->GetRight(), 1, 1}, {pShop->GetRight(), 2, 1},
                 {pShop->GetRight(), 2, 1}, {pShop->GetLeft(), 1, 1}};
    for (const Step& step : steps)
    {
        Click(*pShop, step.button);
        EXPECT_EQ(step.nPage, pShop->GetCurrentPage());
        EXPECT_EQ(step.nGoodsShown, pShop->GetItemBox().GetObjectCount());
    }
}

TEST_F(Shop, OnePageHidesThePageButtonsAndNoGoodsKeepWhatWasShown)
{
    goods = {Goods(1, 0)};
    KUiShop* pShop = Open();
    ASSERT_NE(nullptr, pShop);
    EXPECT_FALSE(pShop->GetLeft().IsVisible() || pShop->GetRight().IsVisible());

    // A refresh that finds no goods must leave the old page and title standing, even though the
    // shop number has been set as well.
    goods.clear();
    nShopNumber = 10;
    pShop->Refresh();
    EXPECT_EQ(1, pShop->GetItemBox().GetObjectCount());
    EXPECT_EQ(tq::Tcvn3(u8"Hiệu Thuốc"), TextOf(pShop->GetTitle()));
}

TEST_F(Shop, ABarredPlaceClosesTheShopInsteadOfOpeningIt)
{
    goods = {Goods(1, 0)};
    ASSERT_NE(nullptr, Open());
    // The first shop is still open here, so the second notification must close it and put the
    // status back, not merely decline to open another.
    nMapId = 397;
    EXPECT_EQ(nullptr, Open());
    EXPECT_EQ(UISTATUS_NORMAL, g_UiSession.GetStatus());
    EXPECT_TRUE(KUiShop::IsBarredMap(250) && KUiShop::IsBarredMap(927) && !KUiShop::IsBarredMap(249));
}

TEST_F(Shop, TheHoldingIsGroupedInTheShopsCurrencyAndMoneyCountsInVan)
{
    goods = {Goods(1, 0)};
    // Currency 0 is shown from entry 8, not from entry 0, so 999 must not appear. Currency 6 has
    // no entry and shows 0, while 12 gives an empty text.
    holdings = {{0, 999}, {1, 2500}, {8, 1234567}};
    const struct
    {
        int nCurrency;
        const char* pszShown;
    } cases[] = {{0, u8"1.234.567 vạn"}, {1, u8"2.500 xu"}, {6, u8"0 uy danh"}, {12, u8""}};
    for (const auto& c : cases)
    {
        nShopCurrency = c.nCurrency;
        KUiShop* pShop = Open();
        ASSERT_NE(nullptr, pShop);
        EXPECT_EQ(tq::Tcvn3(c.pszShown), TextOf(pShop->GetMoney())) << c.nCurrency;
    }
}

TEST_F(Shop, ClicksOnGoodsBuyAtOnceInBuyModeOrWithShiftAndRightClickAloneOnlyHints)
{
    goods = {Goods(1, 0)};
    prices[1] = {tq::Tcvn3(u8"Kim sáng dược"), 500, 0};
    holdings = {{0, 100000}};
    KUiShop* pShop = Open();
    ASSERT_NE(nullptr, pShop);
    // Drops whatever opening the shop recorded, so the lists below hold purchases alone.
    TakeOperations();

    ClickGoods(*pShop, UOG_GOODS, 1, true);
    EXPECT_TRUE(TakeOperations().empty());
    ASSERT_EQ(1u, chatLines.size());
    EXPECT_NE(std::string::npos, chatLines[0].find("Shift"));

    keys.Press(VK_SHIFT);
    ClickGoods(*pShop, UOG_GOODS, 1, true);
    // Shift is let go before the left click below, which has to show the question a plain click
    // asks.
    keys.Lift(VK_SHIFT);
    EXPECT_EQ((std::vector<std::string>{"24 #1@10:0,0 1"}), TakeOperations());

    ClickGoods(*pShop, UOG_GOODS, 1);
    EXPECT_NE(nullptr, KUiTradeConfirm::GetIfVisible()) << "a left click asks first";
    EXPECT_EQ(KUiTradeConfirm::MODE_BUY, KUiTradeConfirm::GetIfVisible()->GetMode());
    // Closed here so that the last check proves buy mode opened no question of its own.
    KUiTradeConfirm::CloseWindow(false);

    Toggle(*pShop, pShop->GetBuy());
    EXPECT_EQ(UISTATUS_BUY, g_UiSession.GetStatus());
    ClickGoods(*pShop, UOG_GOODS, 1);
    ClickGoods(*pShop, UOG_GOODS, 1, true);
    EXPECT_EQ((std::vector<std::string>{"24 #1@10:0,0 1", "24 #1@10:0,0 1"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiTradeConfirm::GetIfVisible());
}

TEST_F(Shop, TheModeButtonsSetTheStatusAndEscReturnsToTheShopBeforeItCloses)
{
    goods = {Goods(1, 0)};
    KUiShop* pShop = Open();
    ASSERT_NE(nullptr, pShop);
    Toggle(*pShop, pShop->GetSell());
    EXPECT_EQ(UISTATUS_SELL, g_UiSession.GetStatus());
    // Choosing a mode while another is on replaces it, so the sell button must come up again.
    Toggle(*pShop, pShop->GetRepair());
    EXPECT_EQ(UISTATUS_REPAIR, g_UiSession.GetStatus());
    EXPECT_FALSE(pShop->GetSell().IsButtonChecked());
    ClickGoods(*pShop, UOG_GOODS, 1);
    EXPECT_EQ(nullptr, KUiTradeConfirm::GetIfVisible()) << "the shop only buys";

    // The first Escape only leaves the mode. The second, now in the plain shop status, closes the
    // shop together with the bag.
    Key(*pShop, VK_ESCAPE);
    EXPECT_EQ(UISTATUS_SHOP, g_UiSession.GetStatus());
    EXPECT_FALSE(pShop->GetRepair().IsButtonChecked());
    EXPECT_NE(nullptr, KUiShop::GetIfVisible());

    Key(*pShop, VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiShop::GetIfVisible());
    EXPECT_EQ(nullptr, KUiItem::GetIfVisible());
    EXPECT_EQ(UISTATUS_NORMAL, g_UiSession.GetStatus());
}
