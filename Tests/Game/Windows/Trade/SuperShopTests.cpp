/*
 * Tests the super shop window and the shopping cart it opens, from the type tabs and goods cells
 * to the purchase sent to the core. SetUp replaces the fixture's trade info answer with one that
 * also knows list prices and new arrivals, and adds an answer for the goods of a type. Open sends
 * the shop notice with a record of types, and Cart goes on from there by pressing the first cell's
 * buy button. Prices are looked up in goodsPrices at the time of each question, so a test can
 * change one while the cart is open.
 */
#include "TradeFixture.h"

class SuperShop : public tq::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // The answer has two forms. Without a buffer it returns the number of entries, and with
        // one it copies them and returns the page of the last entry, so a type's goods must be
        // listed in page order. A type that was not filled gets an empty list from the map and
        // answers 0 to both.
        core.SetAnswer(tq::CoreShellSlot::GetShopPageItems, [](const tq::RecordedCall& call) {
            const std::vector<KUiShopPageEntry>& typed = (*s_pGoods)[int(call.n[0])];
            if (!call.n[1])
                return int(typed.size());
            std::copy(typed.begin(), typed.end(), reinterpret_cast<KUiShopPageEntry*>(call.n[1]));
            return typed.empty() ? 0 : typed.back().nPage;
        });
        s_pGoods = &typeGoods;
        // Set after TradeTest::SetUp so that it takes the place of the answer given there. The
        // location comes in through pOut and the record to fill comes through pInfo. An unknown id
        // or a container other than UOC_SHOP returns 0 and leaves the record untouched.
        core.AnswerGameData(GDC_ITEM_TRADE_INFO, [](void* pOut, intptr_t pInfo, int) {
            const KUiItemLocation* pLocation = static_cast<const KUiItemLocation*>(pOut);
            const auto found = s_pPrices->find(pLocation->nId);
            if (found == s_pPrices->end() || pLocation->nContainer != UOC_SHOP)
                return 0;
            KUiItemTradeInfo& info = *reinterpret_cast<KUiItemTradeInfo*>(pInfo);
            std::snprintf(info.szName, sizeof info.szName, "%s", found->second.name.c_str());
            info.nPrice = found->second.nPrice;
            info.nBasePrice = found->second.nListPrice;
            info.nShopMode = found->second.nCurrency;
            info.btPriceByte = found->second.bNew ? 1 : 0;
            return 1;
        });
        s_pPrices = &goodsPrices;
    }
    struct GoodsPrice
    {
        std::string name;
        int nPrice, nListPrice, nCurrency;
        bool bNew;
    };
    // A record of the types, each a row of the shop table.
    static KUiShopRecord Record(std::vector<int> types, int nCount = -1)
    {
        // Rows past the given types stay 0. A count of -1 means as many types as rows, while
        // another value lets the record claim more types than it has rows for.
        KUiShopRecord record = {};
        for (size_t i = 0; i < types.size(); ++i)
            record.nPageRow[i] = types[i];
        record.nTypeCount = nCount < 0 ? int(types.size()) : nCount;
        return record;
    }
    KUiSuperShop* Open(const KUiShopRecord& record)
    {
        Notify(CORENOTIFY_SUPER_SHOP, &record, 0);
        return KUiSuperShop::GetIfVisible();
    }
    // The cart for goods 1 at a price in a currency, with a holding of it.
    KUiShoppingCart* Cart(int nPrice, int nCurrency, int nHolding)
    {
        typeGoods[0] = {Goods(1, 0)};
        goodsPrices[1] = {tq::Tcvn3(u8"Tiên thảo lộ"), nPrice, nPrice, nCurrency, false};
        // The whole table is replaced, so the player holds nothing in other currencies.
        holdings = {{nCurrency, nHolding}};
        KUiSuperShop* pShop = Open(Record({0}));
        if (!pShop)
            return nullptr;
        // The click goes to the cell and not to the shop window, because the cell is what handles
        // its own buy button.
        Click(pShop->GetCell(0), pShop->GetCell(0).GetBuy());
        return KUiShoppingCart::GetIfVisible();
    }
    static void Type(KUiShoppingCart& cart, const char* pszCount)
    {
        cart.GetCountEdit().SetText(pszCount, -1);
        // The cart is told of the change by hand and then ticked once, after which its count,
        // total and remainder can be read.
        cart.WndProc(UIMSG_EDIT_CHANGED, reinterpret_cast<std::uintptr_t>(&cart.GetCountEdit()), 0);
        cart.Tick();
    }

    std::map<int, GoodsPrice> goodsPrices;

private:
    // The answers capture nothing and reach the tables through these pointers, which SetUp points
    // at the current test's object before any window asks.
    static inline std::map<int, std::vector<KUiShopPageEntry>>* s_pGoods = nullptr;
    static inline std::map<int, GoodsPrice>* s_pPrices = nullptr;
};

TEST_F(SuperShop, ElevenTypesShowEightTabsThatScrollByOneAndStopAtTheEnds)
{
    // The record claims eleven types but fills ten rows. The steps below expect scrolling to stop
    // at first type 2, which is 10 - 8 tabs.
    KUiSuperShop* pShop = Open(Record({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 11));
    ASSERT_NE(nullptr, pShop);
    EXPECT_EQ(UISTATUS_SHOP, g_UiSession.GetStatus());
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
    for (int i = 0; i < KUiSuperShop::TAB_COUNT; ++i)
        EXPECT_TRUE(pShop->GetTab(i).IsVisible()) << i;
    EXPECT_TRUE(pShop->GetTab(0).IsButtonChecked());
    // The walk presses left at the start, right three times and left three times. The repeated
    // rows show that a press at either end changes nothing, and the last row leaves type 0 first,
    // which the label checks after the loop rely on.
    const struct
    {
        bool bRight;
        int nFirst;
        bool bRightEnabled, bLeftEnabled;
    } steps[] = {{false, 0, true, false}, {true, 1, true, true}, {true, 2, false, true}, {true, 2, false, true},
                 {false, 1, true, true},  {false, 0, true, false}, {false, 0, true, false}};
    for (const auto& step : steps)
    {
        Click(*pShop, step.bRight ? pShop->GetRight() : pShop->GetLeft());
        EXPECT_EQ(step.nFirst, pShop->GetFirstType());
        EXPECT_EQ(step.bRightEnabled, pShop->GetRight().IsEnabled() != 0) << step.nFirst;
        EXPECT_EQ(step.bLeftEnabled, pShop->GetLeft().IsEnabled() != 0) << step.nFirst;
    }
    EXPECT_EQ(tq::Tcvn3(u8"Tiệm thuốc và binh khí"), LabelOf(pShop->GetTab(0))) << "the shop table's text";
    EXPECT_EQ("7", LabelOf(pShop->GetTab(7))) << "a type the table lacks shows its number";

    Click(*pShop, pShop->GetTab(2));
    EXPECT_EQ(2, pShop->GetCurrentType());
    EXPECT_EQ("2", TextOf(pShop->GetGuide()));
    EXPECT_EQ("_/_", TextOf(pShop->GetPageInfo())) << "a type without goods";

    Key(*pShop, VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiSuperShop::GetIfVisible());
    EXPECT_EQ(UISTATUS_NORMAL, g_UiSession.GetStatus());
}

TEST_F(SuperShop, ADiscountShowsTheBadgeOfItsTensAndOtherDiscountsTheLayoutsBadge)
{
    // Goods 1 cost 49000 of 70000, which is 30 percent off and has a badge of its own. Goods 2
    // cost 75 of 100, and 25 is not a full ten, so the general badge shows. Goods 3 and 4 cost
    // their list price. Goods 4 lie on page 1, counted from 0, which makes the page text "1/2".
    typeGoods[0] = {Goods(1, 0), Goods(2, 0), Goods(3, 0), Goods(4, 1)};
    goodsPrices[1] = {"A", 49000, 70000, 0, true};
    goodsPrices[2] = {"B", 75, 100, 1, false};
    goodsPrices[3] = {"C", 100, 100, 1, false};
    goodsPrices[4] = {"D", 5, 5, 1, false};
    KUiSuperShop* pShop = Open(Record({0}));
    ASSERT_NE(nullptr, pShop);
    KWndImage& badge30 = pShop->GetCell(0).GetBadge();
    EXPECT_TRUE(badge30.IsVisible());
    EXPECT_STREQ("\\spr\\Ui3\\\xC2\xF2\xC2\xF4\\\xD0\xC2\xC6\xE6\xD5\xE4\xB8\xF3\xBD\xE7\xC3\xE6\\30_vn.spr",
                 badge30.GetImageFile());
    EXPECT_TRUE(pShop->GetCell(0).GetNewArrival().IsVisible());
    EXPECT_EQ(tq::Tcvn3(u8"49000 lượng"), TextOf(pShop->GetCell(0).GetPrice()));
    EXPECT_EQ(tq::Tcvn3(u8"70000 lượng"), TextOf(pShop->GetCell(0).GetListPrice()));
    KWndImage& badge25 = pShop->GetCell(1).GetBadge();
    EXPECT_TRUE(badge25.IsVisible());
    EXPECT_NE(std::string::npos, std::string(badge25.GetImageFile()).find("discount_vn.spr"));
    EXPECT_EQ("75 xu", TextOf(pShop->GetCell(1).GetPrice()));
    EXPECT_FALSE(pShop->GetCell(2).GetBadge().IsVisible()) << "no discount";
    EXPECT_FALSE(pShop->GetCell(3).GetBuy().IsVisible()) << "one page at a time";
    EXPECT_EQ("1/2", TextOf(pShop->GetPageInfo()));
    Click(*pShop, pShop->GetNextPage());
    EXPECT_EQ("2/2", TextOf(pShop->GetPageInfo()));
    EXPECT_EQ("D", TextOf(pShop->GetCell(0).GetName()));
    EXPECT_FALSE(pShop->GetNextPage().IsEnabled());
}

TEST_F(SuperShop, TheCartsCountStepsAndIsCutToOnePurchaseAndAShortHoldingDisablesTheBuy)
{
    KUiShoppingCart* pCart = Cart(30, 1, 100);
    ASSERT_NE(nullptr, pCart);
    ASSERT_TRUE(KUiSuperShop::GetIfVisible()->GetShoppingCart().IsEnabled());
    pCart->Tick();
    EXPECT_EQ(1, pCart->GetCount());
    EXPECT_TRUE(pCart->GetConfirm().IsEnabled());
    Click(*pCart, pCart->GetDelCount());
    EXPECT_EQ(0, pCart->GetCount()) << "from 1 down to 0";
    EXPECT_FALSE(pCart->GetConfirm().IsEnabled());

    // Four pieces at 30 come to 120 against a holding of 100, so 20 are missing. The typed count
    // is kept and only the confirm button is disabled; one piece less costs 90 and can be paid.
    Type(*pCart, "4");
    EXPECT_EQ("100 xu", TextOf(pCart->GetHolding()));
    EXPECT_EQ("120 xu", TextOf(pCart->GetTotal()));
    EXPECT_EQ("-20 xu", TextOf(pCart->GetLeft()));
    EXPECT_EQ(unsigned(KUiShoppingCart::NEGATIVE_COLOR), pCart->GetLeft().GetTextColor());
    EXPECT_FALSE(pCart->GetConfirm().IsEnabled());
    Click(*pCart, pCart->GetDelCount());
    EXPECT_EQ(3, pCart->GetCount());
    EXPECT_EQ(unsigned(KUiShoppingCart::POSITIVE_COLOR), pCart->GetLeft().GetTextColor());
    EXPECT_TRUE(pCart->GetConfirm().IsEnabled());

    // The holding still pays for only three, so 255 is the limit of one purchase and has nothing
    // to do with the money.
    Type(*pCart, "300");
    EXPECT_EQ(255, pCart->GetCount());
    EXPECT_EQ("255", EditText(pCart->GetCountEdit()));
    Click(*pCart, pCart->GetAddCount());
    EXPECT_EQ(255, pCart->GetCount());
}

TEST_F(SuperShop, TheCartBuysItsCountAfterAskingThePriceAgainAndAChangedPriceIsOnlyShown)
{
    KUiShoppingCart* pCart = Cart(30, 1, 1000000);
    ASSERT_NE(nullptr, pCart);
    Type(*pCart, "3");
    TakeOperations();
    // The price changes behind the open cart, which still shows 30. Confirming has to notice the
    // difference and send nothing.
    goodsPrices[1].nPrice = 40;
    Click(*pCart, pCart->GetConfirm());
    EXPECT_TRUE(TakeOperations().empty());
    ASSERT_EQ(1u, chatLines.size());
    EXPECT_EQ(tq::Tcvn3(u8"Giá bán đã thay đổi, vui lòng cập nhật game rồi thử lại"), chatLines[0]);
    ASSERT_EQ(pCart, KUiShoppingCart::GetIfVisible());
    pCart->Tick();
    EXPECT_EQ("40 xu", TextOf(pCart->GetUnitPrice()));

    // The second confirmation finds the price it now shows, so it buys, still with the count of 3
    // typed before the change.
    Key(*pCart, VK_RETURN);
    EXPECT_EQ((std::vector<std::string>{"24 #1@10:0,0 3"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiShoppingCart::GetIfVisible());
    EXPECT_FALSE(KUiSuperShop::GetIfVisible()->GetShoppingCart().IsEnabled());
}
