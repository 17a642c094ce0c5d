/*
 * Drives the player stall window through the two core notices that open and close it, and checks
 * the window, the session status and the operations sent to the core. SetUp fills the stall, price
 * and holding tables that TradeTest answers from, so the owner notice alone is enough to open a
 * stocked stall. A test changes those tables and notifies again to see the view follow.
 */
#include "TradeFixture.h"

class Stall : public tq::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        std::snprintf(owner.szName, sizeof owner.szName, "%s", tq::Tcvn3(u8"Mai").c_str());
        owner.uNpcId = 4242;
        stall = {Item(21, 0), Item(22, 1)};
        // Only item 21 gets a price, so the trade info answer returns 0 for item 22.
        prices[21] = {tq::Tcvn3(u8"Nhẫn"), 3000, 0};
        holdings = {{0, 10000}};
    }
    static KUiItemLocation Item(int nId, int x)
    {
        KUiItemLocation location = {};
        static_cast<KUiObjectEntry&>(location) = {UOG_STALL_ITEM, nId, x, 0, 1, 1};
        return location;
    }
    KUiNpcRef owner = {};
};

TEST_F(Stall, TheNoticeOpensTheStallAndWhileShownReloadsItInPlace)
{
    Notify(CORENOTIFY_PLAYER_SHOP, &owner, 0);
    KUiPlayerShop* pStall = KUiPlayerShop::GetIfVisible();
    ASSERT_NE(nullptr, pStall);
    EXPECT_EQ(UISTATUS_BUY, g_UiSession.GetStatus());
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
    EXPECT_EQ(tq::Tcvn3(u8"Mai"), TextOf(pStall->GetOwnerName()));
    EXPECT_EQ(2, pStall->GetGoodsCount());
    int x = 0, y = 0;
    // A moved window tells a reload in place from a reopening, since 123, 45 must survive the
    // second notice.
    pStall->SetPosition(123, 45);

    stall.pop_back();
    Notify(CORENOTIFY_PLAYER_SHOP, &owner, 0);
    EXPECT_EQ(pStall, KUiPlayerShop::GetIfVisible());
    EXPECT_EQ(1, pStall->GetGoodsCount());
    EXPECT_EQ(1, pStall->GetItemBox().GetObjectCount());
    pStall->GetPosition(&x, &y);
    EXPECT_EQ(123, x);
    EXPECT_EQ(45, y);
}

TEST_F(Stall, TheCloseNoticeWithoutAStallDoesNothingAndWithOneEndsTheView)
{
    Notify(CORENOTIFY_PLAYER_SHOP_CLOSE, nullptr, 0);
    EXPECT_TRUE(TakeOperations().empty());

    Notify(CORENOTIFY_PLAYER_SHOP, &owner, 0);
    // Drops what opening the stall sent, so that the check below sees the closing operation alone.
    TakeOperations();
    Notify(CORENOTIFY_PLAYER_SHOP_CLOSE, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"55 4242 0 0"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiPlayerShop::GetIfVisible());
    EXPECT_EQ(UISTATUS_NORMAL, g_UiSession.GetStatus());
}

TEST_F(Stall, EscSetsBuyModeBackBeforeItCloses)
{
    Notify(CORENOTIFY_PLAYER_SHOP, &owner, 0);
    KUiPlayerShop* pStall = KUiPlayerShop::GetIfVisible();
    ASSERT_NE(nullptr, pStall);
    // With the status forced away from buying, the first Esc is spent on setting it back and the
    // second one closes the window.
    g_UiSession.SetStatus(UISTATUS_SHOP);
    Key(*pStall, VK_ESCAPE);
    EXPECT_EQ(UISTATUS_BUY, g_UiSession.GetStatus());
    EXPECT_EQ(pStall, KUiPlayerShop::GetIfVisible());
    Key(*pStall, VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiPlayerShop::GetIfVisible());
}

TEST_F(Stall, APurchaseConfirmsOnePieceAndBuysItFromTheStall)
{
    Notify(CORENOTIFY_PLAYER_SHOP, &owner, 0);
    KUiPlayerShop* pStall = KUiPlayerShop::GetIfVisible();
    ASSERT_NE(nullptr, pStall);
    ClickGoods(*pStall, UOG_STALL_ITEM, 21);
    KUiTradeConfirm* pDialog = KUiTradeConfirm::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(KUiTradeConfirm::MODE_BUY_STALL, pDialog->GetMode());
    EXPECT_EQ("1", EditText(pDialog->GetCount()));
    EXPECT_FALSE(pDialog->GetCount().IsEnabled());
    TakeOperations();
    Click(*pDialog, pDialog->GetOk());
    // The sent text reads as operation, #id@container:x,y, and a last value.
    EXPECT_EQ((std::vector<std::string>{"56 #21@10:0,0 0"}), TakeOperations());
}
