/*
 * Tests the market window against a scripted core: SetUp() records the queries the window sends,
 * and the tests play the server by returning listings through the goods notice. A query carries
 * the page and the filters, may go out once a second and hides the cells, which return as listings
 * arrive for them. The seller's name, held against the role and account names, decides whether a
 * click on a listing leads to buying or to taking back. Step() moves the time, so the order of
 * steps and clicks matters.
 */
#include "TradeFixture.h"

#include <cstring>

#include "AutoPlaySettingIds.h"
#include "LaunchGlobals.h"

namespace
{
// The query records of the market's requests, as the core was handed them.
std::vector<KMarketGoods> s_Queries;
}

class Market : public tq::TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // The list lives outside the fixture and would otherwise still hold the queries of the
        // test before.
        s_Queries.clear();
        // Copies the record during the call, since n[1] is only an address in the caller's memory.
        // Operations of other kinds are answered with 1 too, but not recorded.
        core.SetAnswer(tq::CoreShellSlot::OperationRequest, [](const tq::RecordedCall& call) {
            if (call.n[0] == COP_MARKET_QUERY)
                s_Queries.push_back(*reinterpret_cast<const KMarketGoods*>(call.n[1]));
            return 1;
        });
        // The attribute keys the core knows: sinh lực only.
        core.SetAnswer(tq::CoreShellSlot::AutoPlaySetting, [](const tq::RecordedCall& call) {
            // Gives the id 85 for the one known key and -1 for the rest, which the filter test
            // expects to go out as no attribute at all.
            return call.n[0] == APS_FIND_ATTRIB && call.s[0] == "lifemax_v" ? 85 : -1;
        });
        // The usual goods are a named item of 1 x 3 cells with a picture; the attribute test
        // replaces this answer to see the fallbacks.
        core.AnswerGameData(GDC_MARKET_GOODS, [](void* pOut, intptr_t, int) {
            KUiMarketGoodsInfo& info = *static_cast<KUiMarketGoodsInfo*>(pOut);
            std::snprintf(info.szName, sizeof info.szName, "%s", tq::Tcvn3(u8"Kiếm gỗ").c_str());
            std::snprintf(info.szImage, sizeof info.szImage, "\\spr\\item\\sword.spr");
            info.nWidth = 1;
            info.nHeight = 3;
            return 1;
        });
        // The two names differ only in case, so the ownership test also shows that case counts.
        std::snprintf(g_RoleName, sizeof g_RoleName, "Hero");
        std::snprintf(g_AccountName, sizeof g_AccountName, "hero");
    }
    void TearDown() override
    {
        // Both names are globals, so they are emptied for the tests that follow.
        g_RoleName[0] = g_AccountName[0] = 0;
        TradeTest::TearDown();
    }
    KUiShopOnline* Open()
    {
        UiOpenWindow(UIW_SHOP_ONLINE, true);
        return KUiShopOnline::GetIfVisible();
    }
    // A listing of the server's answer in a cell, on a page of the pages.
    static KMarketGoods Listing(int nEntry, int nPrice, const char* pszSeller = "Mai", int nPage = 1, int nPages = 3)
    {
        // Genre and attributes stay 0 unless a test fills them in, and an attribute left at 0 is
        // expected to show no line.
        KMarketGoods goods = {};
        goods.nEntry = nEntry;
        goods.nPrice = nPrice;
        std::snprintf(goods.szSeller, sizeof goods.szSeller, "%s", pszSeller);
        goods.nPage = nPage;
        goods.nPageCount = nPages;
        goods.nSeries = 2;
        return goods;
    }
    static std::string TipOf(KWndButton& button)
    {
        char sz[WNDTEXT_TIP_SIZE] = {};
        const int n = button.GetToolTipText(sz, sizeof sz);
        // A result of 0 or less becomes an empty string; cast straight to size_t, -1 would turn
        // into a huge length.
        return std::string(sz, size_t(n > 0 ? n : 0));
    }
};

TEST_F(Market, OpeningAsksForPageOneWithEveryFilterAtAllAndRequestsComeOncePerSecond)
{
    KUiShopOnline* pMarket = Open();
    ASSERT_NE(nullptr, pMarket);
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
    ASSERT_EQ(1u, s_Queries.size());
    // The reference is used only before the next query, because a push_back can move the records.
    const KMarketGoods& first = s_Queries[0];
    EXPECT_EQ(1, first.nPage);
    // With no category chosen the three item values go out as -1. The series uses 5 for all of
    // them, whereas a chosen series goes out as its own number, such as 3 in the next test.
    EXPECT_EQ((std::vector<int>{-1, -1, -1, 5, 0, 0, 0}),
              (std::vector<int>{first.nGenre, first.nDetail, first.nParticular, first.nSeries, first.nLevel,
                                first.Attrib[0].nId, first.Attrib[0].nValue}));
    EXPECT_EQ("All", EditText(pMarket->GetFilterEdit(KUiShopOnline::FILTER_CATEGORY)));
    EXPECT_EQ("All", EditText(pMarket->GetFilterEdit(KUiShopOnline::FILTER_SERIES)));
    EXPECT_FALSE(pMarket->GetRight().IsEnabled()) << "the page buttons wait for the answer";

    // Stands for the server's answer: page 1 of 3 turns the page text to "1/3" and enables only
    // the button to the right.
    const KMarketGoods answer = Listing(0, 10);
    Notify(CORENOTIFY_SHOP_GOODS, &answer, 0);
    EXPECT_EQ("1/3", TextOf(pMarket->GetPageInfo()));
    EXPECT_TRUE(pMarket->GetRight().IsEnabled());
    EXPECT_FALSE(pMarket->GetLeft().IsEnabled());

    // The query sent on opening counts as well, so a full second has to pass before the first
    // click.
    Step(1001);
    Click(*pMarket, pMarket->GetRight());
    Step(500);
    Click(*pMarket, pMarket->GetRight());
    ASSERT_EQ(2u, s_Queries.size()) << "the second click within the second is dropped";
    EXPECT_EQ(2, s_Queries[1].nPage);
    EXPECT_EQ("1/1", TextOf(pMarket->GetPageInfo())) << "until the answer comes";
    EXPECT_FALSE(pMarket->GetCell(0).IsVisible()) << "a request hides the cells";
    // This is 1100 ms after the last query that was sent, so the click passes. Counted from the
    // dropped click it would be 600 ms and too early, so a dropped click must not restart the
    // wait.
    Step(600);
    Click(*pMarket, pMarket->GetFilterBtn());
    EXPECT_EQ(3u, s_Queries.size());
}

TEST_F(Market, AChosenCategoryCarriesItsValuesAndTheTypedNumberAndAKnownAttributeItsLeastValue)
{
    KUiShopOnline* pMarket = Open();
    ASSERT_NE(nullptr, pMarket);
    pMarket->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(KUiShopOnline::FILTER_CATEGORY, 4));
    pMarket->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(KUiShopOnline::FILTER_SERIES, 3));
    // Stands for a menu left without a choice, which must not change the filter's text.
    pMarket->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(KUiShopOnline::FILTER_ATTRIB, UI_MENU_NO_ITEM));
    EXPECT_EQ(tq::Tcvn3(u8"VP nhiệm vụ (4)"), EditText(pMarket->GetFilterEdit(KUiShopOnline::FILTER_CATEGORY)));
    EXPECT_EQ(tq::Tcvn3(u8"Hỏa"), EditText(pMarket->GetFilterEdit(KUiShopOnline::FILTER_SERIES)));
    EXPECT_EQ("All", EditText(pMarket->GetFilterEdit(KUiShopOnline::FILTER_ATTRIB))) << "no choice leaves it";
    EXPECT_EQ(1u, s_Queries.size()) << "a choice sends nothing";
    pMarket->GetTxtFilter().SetText("12", -1);
    pMarket->GetMinValue().SetText("30", -1);

    // The typed 30 counts only with an attribute the core knows: choice 0 is "All", choice 1 finds
    // id 85 and carries the 30, and choice 2 has an unknown key, so id and value both go out as 0.
    const struct
    {
        int nAttrib;
        int nId, nValue;
    } cases[] = {{0, 0, 0}, {1, 85, 30}, {2, 0, 0}};
    for (const auto& c : cases)
    {
        pMarket->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(KUiShopOnline::FILTER_ATTRIB, c.nAttrib));
        // Each pass needs its own second, or its click would send nothing and back() would return
        // the query of the pass before.
        Step(1001);
        Click(*pMarket, pMarket->GetFilterBtn());
        const KMarketGoods& query = s_Queries.back();
        // Genre 4 comes from the category, detail 12 from the typed number and series 3 from the
        // menu. A search by the filter button starts at page 1.
        EXPECT_EQ((std::vector<int>{1, 0, 4, 12, 0, 3, 0, c.nId, c.nValue}),
                  (std::vector<int>{query.nPage, query.nNature, query.nGenre, query.nDetail, query.nParticular,
                                    query.nSeries, query.nLevel, query.Attrib[0].nId, query.Attrib[0].nValue}))
            << c.nAttrib;
    }
}

TEST_F(Market, ThePriceReadsInVanOrXuWithTheSellerInTheTip)
{
    KUiShopOnline* pMarket = Open();
    ASSERT_NE(nullptr, pMarket);
    const struct
    {
        int nPrice;
        const char* pszLabel;
        unsigned uColor;
        const char* pszTip;
    } cases[] = {
        {-3, u8"3 xu", 0xFFF70F1B, u8"Giá: ???"},
        {2500, u8"2k500v", 0xFFFFF700, u8"Giá: <color=yellow>2500 vạn<color>\nNgười bán: <color=yellow>Mai<color>\nClick để mua"},
        {3000, u8"3kv", 0xFFFFF700, nullptr},
        {750, u8"750 vạn", 0xFFFFF700, nullptr},
        {0, u8"???", 0, u8"Giá: ???"},
    };
    for (const auto& c : cases)
    {
        KWndSellItemOnline& cell = pMarket->GetCell(4);
        const KMarketGoods goods = Listing(4, c.nPrice);
        Notify(CORENOTIFY_SHOP_GOODS, &goods, 0);
        ASSERT_TRUE(cell.IsVisible()) << c.nPrice;
        EXPECT_EQ(tq::Tcvn3(c.pszLabel), LabelOf(cell.GetBuy())) << c.nPrice;
        // A colour of 0 or a null tip in the table means that this part of the case is not
        // compared.
        if (c.uColor)
        {
            EXPECT_EQ(c.uColor, cell.GetBuy().GetLabelColor()) << c.nPrice;
        }
        if (c.pszTip)
        {
            EXPECT_EQ(Encoded(tq::Tcvn3(c.pszTip)), TipOf(cell.GetBuy())) << c.nPrice;
        }
    }
    // The loop has just shown this cell, so finding it hidden proves that the empty price cleared
    // it.
    const KMarketGoods empty = Listing(4, KWndSellItemOnline::PRICE_EMPTY);
    Notify(CORENOTIFY_SHOP_GOODS, &empty, 0);
    EXPECT_FALSE(pMarket->GetCell(4).IsVisible());
}

TEST_F(Market, AttributesShowTheirAbbreviationsOrTheDescriptionWithItsCount)
{
    KUiShopOnline* pMarket = Open();
    ASSERT_NE(nullptr, pMarket);
    KMarketGoods goods = Listing(0, 5);
    // Id 86 has the abbreviation "SL", and 139 has "KNVC" with its value counted in levels. Slot 2
    // stays 0 and must be hidden, not closed up, and 200 has no abbreviation, so its number stands
    // in as the name.
    goods.Attrib[0] = {86, 120};
    goods.Attrib[1] = {139, 2};
    goods.Attrib[3] = {200, 7};
    Notify(CORENOTIFY_SHOP_GOODS, &goods, 0);
    KWndSellItemOnline& cell = pMarket->GetCell(0);
    const std::vector<std::string> expected[] = {{"SL", "120"}, {"KNVC", tq::Tcvn3(u8"2cấp")}, {}, {"200", "7"}};
    for (int i = 0; i < 4; ++i)
    {
        // An empty pair in the table stands for a line that must not be visible.
        if (expected[i].empty())
        {
            EXPECT_FALSE(cell.GetAttribName(i).IsVisible()) << i;
            continue;
        }
        EXPECT_EQ(expected[i], (std::vector<std::string>{TextOf(cell.GetAttribName(i)), TextOf(cell.GetAttribValue(i))}))
            << i;
    }
    EXPECT_FALSE(cell.GetInfo().IsVisible());
    EXPECT_TRUE(cell.GetSeries().IsVisible());
    int x0 = 0, y0 = 0, x3 = 0, y3 = 0;
    cell.GetAttribName(0).GetPosition(&x0, &y0);
    cell.GetAttribName(3).GetPosition(&x3, &y3);
    EXPECT_EQ((std::vector<int>{x0 + 62, y0 + 12}), (std::vector<int>{x3, y3})) << "line 3 stands right of line 2";
    KUiObject object = {};
    cell.GetObjectBox().GetBoxObject(&object);
    // The last two numbers are the width and height from the core's goods answer, not from the
    // listing.
    EXPECT_EQ((std::vector<int>{UOG_ITEM, 1500, 1, 3}),
              (std::vector<int>{object.nGenre, object.nId, object.nWidth, object.nHeight}));

    // The attributes are still in the record, but with genre 1 the cell is expected to show the
    // description and the stack count in their place.
    goods.nGenre = 1;
    // Writes only the description and the count. The name must then read as empty to give "unknown
    // item", so the window has to hand the core a cleared record.
    core.AnswerGameData(GDC_MARKET_GOODS, [](void* pOut, intptr_t, int) {
        KUiMarketGoodsInfo& info = *static_cast<KUiMarketGoodsInfo*>(pOut);
        std::snprintf(info.szIntro, sizeof info.szIntro, "Hoa");
        info.btStack = 12;
        return 1;
    });
    Notify(CORENOTIFY_SHOP_GOODS, &goods, 0);
    EXPECT_FALSE(cell.GetAttribName(0).IsVisible());
    EXPECT_EQ("Hoa", TextOf(cell.GetInfo()));
    EXPECT_EQ("12", TextOf(cell.GetInfo2()));
    EXPECT_EQ("unknown item", TextOf(cell.GetName())) << "a record without a name or picture";
    EXPECT_TRUE(cell.GetBackground().IsVisible()) << "the unknown picture is one cell";
}

TEST_F(Market, AnotherSellersListingIsBoughtAndTheOwnOneTakenBackWithThePriceHidden)
{
    KUiShopOnline* pMarket = Open();
    ASSERT_NE(nullptr, pMarket);
    // The own listings carry the role name with a price in vạn and the account name with a price
    // in xu. Both must be recognised, while "Mai" is a stranger under either currency.
    const struct
    {
        const char* pszSeller;
        int nPrice;
        int nMode;
        bool bPriceShown;
    } cases[] = {{"Mai", 40, KUiTradeConfirm::MODE_BUY, true},
                 {"Mai", -7, KUiTradeConfirm::MODE_BUY, true},
                 {"Hero", 40, KUiTradeConfirm::MODE_TAKE_BACK, false},
                 {"hero", -7, KUiTradeConfirm::MODE_TAKE_BACK, false}};
    for (const auto& c : cases)
    {
        const KMarketGoods goods = Listing(6, c.nPrice, c.pszSeller);
        Notify(CORENOTIFY_SHOP_GOODS, &goods, 0);
        // The button belongs to the cell, so the click goes to the cell and not to the market
        // window.
        Click(pMarket->GetCell(6), pMarket->GetCell(6).GetBuy());
        KUiTradeConfirm* pConfirm = KUiTradeConfirm::GetIfVisible();
        ASSERT_NE(nullptr, pConfirm) << c.pszSeller;
        EXPECT_EQ(c.nMode, pConfirm->GetMode()) << c.pszSeller;
        EXPECT_EQ(c.bPriceShown, pConfirm->GetPrice().IsVisible() != 0) << c.pszSeller;
        if (c.nMode == KUiTradeConfirm::MODE_TAKE_BACK)
        {
            EXPECT_EQ(tq::Tcvn3(u8"Thu hồi"), TextOf(pConfirm->GetTitle()));
        }
        EXPECT_EQ(tq::Tcvn3(u8"Kiếm gỗ"), TextOf(pConfirm->GetItemName()));
        // Closed after each case, or the next one could find this window and pass without having
        // opened its own.
        KUiTradeConfirm::CloseWindow(false);
    }
    // From here the hand-in box counts as shown, which must block both the click on a listing and
    // the closing of the market.
    Shown(UIW_GIVE);
    Click(pMarket->GetCell(6), pMarket->GetCell(6).GetBuy());
    EXPECT_EQ(nullptr, KUiTradeConfirm::GetIfVisible()) << "not while the hand-in box is shown";
    KUiShopOnline::CloseWindow(true);
    EXPECT_NE(nullptr, KUiShopOnline::GetIfVisible()) << "nor closed";
    // The shell's table is global, so the entry is emptied by hand; left as it is, it would go on
    // blocking the market in later tests.
    g_UiShellWindows[UIW_GIVE] = {};
}
