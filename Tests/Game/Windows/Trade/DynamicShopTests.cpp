/*
 * Tests the shop window whose type buttons come from a notice: the record gives the number of
 * types and a row for each, and the fixture's typeGoods supplies the goods. The last argument of
 * the notice picks the receiver, 1 for this window and 0 for the premium shop's hook. The window
 * and the session status move together, so the tests check both after opening, buying and Esc.
 */
#include "TradeFixture.h"

class DynamicShop : public tq::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        record.nTypeCount = 3;
        record.nPageRow[0] = 11;
        record.nPageRow[1] = 12;
        record.nPageRow[2] = 15;
        // The second argument of Goods() is the page: type 0 has both goods on page 0 and reads
        // "1/1", type 1 spreads them over pages 0 and 1 and reads "1/2". Type 2 gets none here and
        // serves as the empty type.
        typeGoods[0] = {Goods(1, 0), Goods(2, 0, 1, 0)};
        typeGoods[1] = {Goods(3, 0), Goods(4, 1)};
    }
    KUiShopRecord record = {};
};

TEST_F(DynamicShop, TheRecordsTypesLabelTheirButtonsAndASecondNoticeChangesNothing)
{
    Notify(CORENOTIFY_SUPER_SHOP, &record, 1);
    KUiDynamicShop* pShop = KUiDynamicShop::GetIfVisible();
    ASSERT_NE(nullptr, pShop);
    EXPECT_EQ(UISTATUS_SHOP, g_UiSession.GetStatus());
    const char* const kLabels[] = {"11", "12", "15"};
    for (int i = 0; i < KUiDynamicShop::TYPE_BUTTON_COUNT; ++i)
    {
        // Buttons past the record's type count must be hidden. The "!= 0" makes a bool of the
        // visibility, to match the left side.
        EXPECT_EQ(i < 3, pShop->GetTypeButton(i).IsVisible() != 0) << i;
        if (i < 3)
        {
            EXPECT_EQ(kLabels[i], LabelOf(pShop->GetTypeButton(i)));
        }
    }
    EXPECT_TRUE(pShop->GetTypeButton(0).IsButtonChecked());
    EXPECT_EQ("1/1", TextOf(pShop->GetPageText()));
    EXPECT_FALSE(pShop->GetLeft().IsEnabled() || pShop->GetRight().IsEnabled());
    EXPECT_EQ(2, pShop->GetItemBox().GetObjectCount());

    Click(*pShop, pShop->GetTypeButton(1));
    EXPECT_EQ("1/2", TextOf(pShop->GetPageText()));
    EXPECT_TRUE(pShop->GetRight().IsEnabled() && !pShop->GetLeft().IsEnabled());
    EXPECT_TRUE(pShop->GetTypeButton(1).IsButtonChecked() && !pShop->GetTypeButton(0).IsButtonChecked());

    // Differs in the type count and the first row, so taking it over would show "99" and hide
    // button 2. The chosen type 1 must stay as well.
    KUiShopRecord other = record;
    other.nTypeCount = 1;
    other.nPageRow[0] = 99;
    Notify(CORENOTIFY_SUPER_SHOP, &other, 1);
    EXPECT_EQ(pShop, KUiDynamicShop::GetIfVisible());
    EXPECT_EQ(1, pShop->GetCurrentType());
    EXPECT_EQ("11", LabelOf(pShop->GetTypeButton(0)));
    EXPECT_TRUE(pShop->GetTypeButton(2).IsVisible());
}

TEST_F(DynamicShop, ANoticeOfZeroGoesToThePremiumShopOnly)
{
    // Static, since the hook is a lambda without a capture.
    static const KUiShopRecord* s_pTaken = nullptr;
    g_TradeWindowHooks.pfnSuperShopRecord = [](const KUiShopRecord* pRecord) { s_pTaken = pRecord; };
    Notify(CORENOTIFY_SUPER_SHOP, &record, 0);
    // Compares addresses: the hook gets the sender's own record and not a copy.
    EXPECT_EQ(&record, s_pTaken);
    EXPECT_EQ(nullptr, KUiDynamicShop::GetIfVisible());
}

TEST_F(DynamicShop, AnEmptyTypeReadsNoPageAndEscClosesFromTheShopStatus)
{
    Notify(CORENOTIFY_SUPER_SHOP, &record, 1);
    KUiDynamicShop* pShop = KUiDynamicShop::GetIfVisible();
    ASSERT_NE(nullptr, pShop);
    Click(*pShop, pShop->GetTypeButton(2));
    EXPECT_EQ("_/_", TextOf(pShop->GetPageText()));

    Toggle(*pShop, pShop->GetBuy());
    EXPECT_EQ(UISTATUS_BUY, g_UiSession.GetStatus());
    TakeOperations();
    ClickGoods(*pShop, UOG_GOODS, 3);
    EXPECT_EQ((std::vector<std::string>{"24 #3@10:0,0 1"}), TakeOperations());
    // Esc works in two steps: the first only ends buying, which restores the shop status and
    // releases the button, and the second closes the window and returns the session to normal.
    Key(*pShop, VK_ESCAPE);
    EXPECT_EQ(UISTATUS_SHOP, g_UiSession.GetStatus());
    EXPECT_FALSE(pShop->GetBuy().IsButtonChecked());
    Key(*pShop, VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiDynamicShop::GetIfVisible());
    EXPECT_EQ(UISTATUS_NORMAL, g_UiSession.GetStatus());
}
