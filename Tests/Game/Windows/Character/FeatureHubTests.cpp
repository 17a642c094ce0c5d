/*
 * Exercises the hub window that holds several pages behind tabs: expiring items, outfits, five
 * elements and gold sets. Pages are opened through the shell or the hub itself, clicked by
 * simulated mouse messages, and their menu choices are sent straight to the page. The core's
 * answers record what they were asked, so the tests check both what a page shows and which queries
 * it made. Closing differs by page, as some closes hide the hub and others destroy it, after which
 * earlier references to it or its pages must not be used.
 */
#include "CharacterFixture.h"

#include <string>
#include <vector>

#include "Character/KUiTinhNangVuiVe.h"
#include "PopupMenu.h"
#include "TextBytes.h"

using tq::CoreShellSlot;

namespace
{
class FeatureHub : public tq::CharacterTest
{
protected:
    void TearDown() override
    {
        // Done first, so a menu left open by a test does not outlast the windows.
        g_ClosePopupMenu();
        tq::CharacterTest::TearDown();
    }
    // The hub has to exist already: EXPECT_NE reports a missing one but does not stop the
    // dereference after it.
    static KUiTinhNangVuiVe& Hub()
    {
        EXPECT_NE(nullptr, KUiTinhNangVuiVe::GetInstance());
        return *KUiTinhNangVuiVe::GetInstance();
    }
    // The owner value tells the page which of its menus was used: the box number for the elements,
    // 148 for the gold set and 149 for its tier. No menu needs to be open.
    static void Choose(KWndWindow& page, int nOwnerValue, int nItem)
    {
        page.WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(&page), UiMenuSelectParam(nOwnerValue, nItem));
    }
    static std::vector<std::string> MenuItems()
    {
        std::vector<std::string> items;
        if (const KPopupMenuData* pMenu = g_GetPopupMenu())
            for (int i = 0; i < pMenu->nNumItem; ++i)
                items.push_back(std::string(pMenu->Items[i].szText, size_t(pMenu->Items[i].nTextLen)));
        return items;
    }
    // n expiring items with the ids 1..n, as the core lists them.
    void ExpiringItems(int nCount)
    {
        // Serves two kinds of query. Without a buffer it returns the full count; with one it
        // writes and returns no more than nRoom, so 45 items in a room of 20 give 20. Both kinds
        // add their day count to `days`.
        core.AnswerGameData(GDC_EXPIRING_ITEMS, [this, nCount](void* pOut, intptr_t nDays, int nRoom) {
            days.push_back(static_cast<int>(nDays));
            KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
            for (int i = 0; pEntries && i < nCount && i < nRoom; ++i)
                pEntries[i] = {UOG_ITEM, i + 1, 0, 0, 1, 2};
            return pEntries && nRoom < nCount ? nRoom : nCount;
        });
    }
    // Gives one id per box of the current page, 0 for an empty box, so positions are compared
    // along with ids.
    static std::vector<int> ExpiryIds()
    {
        std::vector<int> ids;
        KUiItemExpire& page = Hub().GetExpirePage();
        for (int i = 0; i < EXPIRE_PAGE_BOXES; ++i)
        {
            KUiObject object = {};
            ids.push_back(page.GetBox(i).GetBoxObject(&object) ? object.nId : 0);
        }
        return ids;
    }
    std::vector<int> days;
};
}

TEST_F(FeatureHub, OneHubSwitchesPagesAndColoursTheActiveTab)
{
    ExpiringItems(2);
    UiOpenWindow(UIW_ITEM_EXPIRE, true);
    KUiTinhNangVuiVe* pHub = KUiTinhNangVuiVe::GetIfVisible();
    ASSERT_NE(nullptr, pHub);
    EXPECT_NE(nullptr, KUiItemExpire::GetIfVisible());
    EXPECT_EQ(2, ExpiryIds()[1]);
    // Opening another page's window switches the page of the open hub; the expiry window then
    // counts as not visible although the hub is.
    UiOpenWindow(UIW_SKIN, true);
    EXPECT_EQ(pHub, KUiTinhNangVuiVe::GetIfVisible()) << "the same hub";
    EXPECT_EQ(KUiTinhNangVuiVe::PAGE_SKIN, pHub->GetActivePageIndex());
    EXPECT_EQ(nullptr, KUiItemExpire::GetIfVisible());
    EXPECT_NE(nullptr, KUiSkin::GetIfVisible());
    EXPECT_TRUE(UiIsWindowVisible(UIW_SKIN));
    EXPECT_FALSE(UiIsWindowVisible(UIW_ITEM_EXPIRE));
    // Its tab shows the expiry page as it was, without asking the core again.
    days.clear();
    ClickOn(pHub->GetTab(KUiTinhNangVuiVe::PAGE_EXPIRE));
    EXPECT_NE(nullptr, KUiItemExpire::GetIfVisible());
    EXPECT_TRUE(days.empty());
    EXPECT_EQ(2, ExpiryIds()[1]);
    EXPECT_TRUE(pHub->GetTab(KUiTinhNangVuiVe::PAGE_EXPIRE).IsButtonChecked());
    EXPECT_FALSE(pHub->GetTab(KUiTinhNangVuiVe::PAGE_SKIN).IsButtonChecked());
    // The outfit page's close only hides the hub; the five elements' destroys it.
    KUiSkin::CloseWindow(false);
    // The instance survives here, so pHub is still valid; after the close button below it is not.
    EXPECT_EQ(pHub, KUiTinhNangVuiVe::GetInstance());
    EXPECT_FALSE(UiIsWindowVisible(UIW_SKIN));
    KUiTinhNangVuiVe::OpenWindow(KUiTinhNangVuiVe::PAGE_FIVE_ELEMENTS);
    ClickOn(pHub->GetElementsPage().GetCloseButton());
    EXPECT_EQ(nullptr, KUiTinhNangVuiVe::GetInstance());
}

// Opening the mount window does not just hide the hub, it destroys it.
TEST_F(FeatureHub, TheMountWindowReplacesTheFiveElements)
{
    KUiTinhNangVuiVe::OpenWindow(KUiTinhNangVuiVe::PAGE_FIVE_ELEMENTS);
    ASSERT_NE(nullptr, KUiXemNguHanh::GetIfVisible());
    UiOpenWindow(UIW_RISE, true);
    EXPECT_EQ(nullptr, KUiTinhNangVuiVe::GetInstance());
}

TEST_F(FeatureHub, ChoosingAnElementRelabelsEveryPairAlongTheCycle)
{
    KUiXemNguHanh& page = KUiTinhNangVuiVe::OpenWindow(KUiTinhNangVuiVe::PAGE_FIVE_ELEMENTS)->GetElementsPage();
    ClickOn(page.GetBox(7));
    EXPECT_EQ((std::vector<std::string>{"Kim", tq::Tcvn3(u8"Thổ"), tq::Tcvn3(u8"Hỏa"), tq::Tcvn3(u8"Mộc"),
                                        tq::Tcvn3(u8"Thủy")}),
              MenuItems());
    g_ClosePopupMenu();
    // Item 3 is Mộc, given to box 7 and so to the pair 6 and 7. The other pairs follow the menu's
    // order from there: Thủy for 8 and 9, then round to Kim for 0 and 1.
    Choose(page, 7, 3);
    const char* const labels[FIVE_ELEMENT_BOXES] = {u8"Kim", u8"Kim", u8"Thổ", u8"Thổ", u8"Hỏa",
                                                    u8"Hỏa", u8"Mộc", u8"Mộc", u8"Thủy", u8"Thủy"};
    for (int i = 0; i < FIVE_ELEMENT_BOXES; ++i)
        EXPECT_EQ(tq::Tcvn3(labels[i]), ButtonLabel(page.GetBox(i))) << i;
}

TEST_F(FeatureHub, AGoldSetAtATierFillsTheEquipmentPlacesTheCoreNames)
{
    std::vector<std::vector<int>> asked;
    std::vector<int> tiers;
    core.AnswerGameData(GDC_GOLD_SET_PREVIEW, [&](void* pOut, intptr_t p1, int p2) {
        // The ids are copied during the call, always GOLD_SET_ITEMS of them, with 0 filling the
        // places a set does not use.
        const int* pnIds = reinterpret_cast<const int*>(p1);
        asked.push_back(std::vector<int>(pnIds, pnIds + GOLD_SET_ITEMS));
        tiers.push_back(p2);
        KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
        // Two of the four records must show, those at positions 1 and 26; 26 is the last place,
        // which makes 27 the first invalid one.
        pEntries[0] = {UOG_ITEM, 501, 0, 1, 2, 3};
        pEntries[1] = {UOG_ITEM, 502, 0, 27, 1, 1};   // no such place
        pEntries[2] = {UOG_NONE, 503, 0, 4, 1, 1};
        pEntries[3] = {UOG_ITEM, 504, 0, 26, 1, 1};
        return 4;
    });
    UiOpenWindow(UIW_ITEM_GOLD_EQUIP, true);
    KUiItemGoldEquip& page = Hub().GetGoldPage();
    // Opening the page asks the core exactly once, for set 0.
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 6, 0, 0, 0, 0, 0}), asked[0]);
    EXPECT_EQ(20, tiers[0]) << "the top tier first";
    EXPECT_EQ("10.0", Text(page.GetTierName()));
    EXPECT_EQ(tq::Tcvn3(u8"TL - Mộng Long"), Text(page.GetGroupName()));
    KUiObject object = {};
    ASSERT_TRUE(page.GetBox(1).GetBoxObject(&object));
    EXPECT_EQ(501, object.nId);
    EXPECT_EQ(3, object.nHeight);
    EXPECT_TRUE(page.GetBox(26).GetBoxObject(&object));
    EXPECT_FALSE(page.GetBox(4).GetBoxObject(&object));

    ClickOn(page.GetTierButton());
    const std::vector<std::string> tierItems = MenuItems();
    // Tiers 0 to 20 stand for half steps, so 20 is "10.0" and 3 is "1.5".
    ASSERT_EQ(21u, tierItems.size());
    EXPECT_EQ("0.0", tierItems[0]);
    EXPECT_EQ("10.0", tierItems[20]) << "the last is the initial tier";
    g_ClosePopupMenu();
    Choose(page, 149, 3);
    EXPECT_EQ("1.5", Text(page.GetTierName()));
    EXPECT_EQ(3, tiers.back());
    ClickOn(page.GetGroupButton());
    EXPECT_EQ(49u, MenuItems().size());
    EXPECT_EQ(tq::Tcvn3(u8"Hồng ảnh"), MenuItems()[48]);
    g_ClosePopupMenu();
    // The sets that do not follow the run of fives.
    const struct
    {
        int nSet;
        // Counting on in fives from set 0's first id 2, set 21 would start at 107 and set 22 at
        // 112; these two are exchanged. Set 38 has nine ids and set 48 four.
        std::vector<int> ids;
    } sets[] = {{21, {112, 113, 114, 115, 116, 0, 0, 0, 0, 0}}, {22, {107, 108, 109, 110, 111, 0, 0, 0, 0, 0}},
                {28, {353, 354, 355, 356, 357, 0, 0, 0, 0, 0}}, {38, {178, 179, 180, 181, 182, 183, 184, 185, 186, 0}},
                {48, {205, 206, 207, 208, 0, 0, 0, 0, 0, 0}}};
    for (const auto& set : sets)
    {
        Choose(page, 148, set.nSet);
        EXPECT_EQ(set.ids, asked.back()) << set.nSet;
        // Changing the set keeps the chosen tier.
        EXPECT_EQ(3, tiers.back()) << set.nSet;
    }
    // A choice outside the 49 sets leaves the page on the last valid one.
    Choose(page, 148, 10000);
    EXPECT_EQ(48, page.GetSet()) << "not a choice";
    ClickOn(page.GetCloseButton());
    EXPECT_EQ(nullptr, KUiTinhNangVuiVe::GetInstance());
}

TEST_F(FeatureHub, TheDaysComeFromTheEditAndThreeWhenItHoldsNone)
{
    ExpiringItems(1);
    KUiItemExpire::OpenWindow();
    KUiItemExpire& page = Hub().GetExpirePage();
    for (const char* pszDays : {"0", "", "7"})
    {
        days.clear();
        page.GetTimeEdit().SetText(pszDays, -1);
        page.Refresh();
        ASSERT_FALSE(days.empty());
        // Looks at the last query, since one refresh may ask more than once. "0" and an empty edit
        // both fall back to 3 days.
        EXPECT_EQ(pszDays[0] == '7' ? 7 : 3, days.back()) << pszDays;
    }
}

TEST_F(FeatureHub, EveryExpiringItemCanBePagedToTwentyAPage)
{
    ExpiringItems(45);
    KUiItemExpire::OpenWindow();
    KUiItemExpire& page = Hub().GetExpirePage();
    // 45 items at 20 a page make 20, 20 and 5.
    EXPECT_EQ(3, page.GetPageCount());
    EXPECT_EQ(1, ExpiryIds()[0]);
    EXPECT_EQ(20, ExpiryIds()[19]);
    const struct
    {
        KWndButton& button;
        int nFirst, nLast;
        // The turns build on each other: right from page 3 wraps to 1, and left from 1 wraps back
        // to 3. A last id of 0 marks the page that is not full.
        const char* pszPage;
    } turns[] = {{page.GetRightButton(), 21, 40, "2"}, {page.GetRightButton(), 41, 0, "3"},
                 {page.GetRightButton(), 1, 20, "1"}, {page.GetLeftButton(), 41, 0, "3"}};
    for (const auto& turn : turns)
    {
        // The page number changes with the click, but the boxes must keep these ids through eight
        // ticks and change on the ninth.
        const std::vector<int> before = ExpiryIds();
        ClickOn(turn.button);
        char szPage[32] = {};
        page.GetPageEdit().GetText(szPage, sizeof szPage, true);
        EXPECT_EQ(std::string(turn.pszPage), szPage);
        // The list follows after the edit has rested nine of the hub's ticks.
        for (int i = 0; i < 8; ++i)
            g_TickAllWindows();
        EXPECT_EQ(before, ExpiryIds()) << turn.pszPage;
        g_TickAllWindows();
        EXPECT_EQ(turn.nFirst, ExpiryIds()[0]) << turn.pszPage;
        EXPECT_EQ(turn.nLast, ExpiryIds()[19]) << turn.pszPage;
    }
    EXPECT_EQ(41, ExpiryIds()[0]);
    EXPECT_EQ(45, ExpiryIds()[4]);
    EXPECT_EQ(0, ExpiryIds()[5]);
}

TEST_F(FeatureHub, TheReminderSwitchGoesToTheCore)
{
    KUiItemExpire::OpenWindow();
    ops.clear();
    // A real mouse click on the control, unlike a bare button message, so the switch itself
    // changes state before the request goes out.
    ClickOn(Hub().GetExpirePage().GetDontShowAgain());
    EXPECT_EQ((std::vector<std::string>{"101 1 0"}), ops);
}
