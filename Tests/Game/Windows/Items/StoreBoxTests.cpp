/*
 * Drives the chest window against a fake core that answers one list per chest, each with a money
 * record and an item. Open sends the notification that shows a chest; the tests then click, send
 * window messages or container notifications, and read back the window's state, its painted fills
 * or the operations it sent. Box numbers count the extra chests from 0, while the lists and the
 * chest buttons have the main chest at 0, so box n goes with list and button n + 1.
 */
#include "ItemFixture.h"

#include "Dialogs/KUiGetMoney.h"

namespace
{
// The fill painted over a chest that is not owned; its absence counts as owned.
const unsigned kNotOwnedDim = 0x191079A5;
}

// The lists are members, so the addresses handed to the core's answers stay valid while the test
// runs.
class StoreBox : public tq::ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        // A money record and an item in each chest.
        for (int i = 0; i < 6; ++i)
        {
            // The amounts and ids differ by chest, so a value on the window tells its list: 1001
            // and item 41 can only come from chests[1].
            chests[i] = {{UOG_MONEY, 1000 + i, 0, 0, 0, 0}, {UOG_ITEM, 40 + i, 0, 0, 1, 1}};
            AnswerEntries(GDC_STORE1_ITEMS + unsigned(i), &chests[i]);
        }
        // One extra chest is owned unless a test says otherwise: box 0 is, box 2 is not.
        Owned(1);
    }
    void Owned(int nChests) { core.AnswerGameData(GDC_EXTRA_CHESTS, [nChests](void*, intptr_t, int) { return nChests; }); }
    // Notification 35 for the chest.
    KUiStoreBox* Open(int nBox)
    {
        // The result is null when the notification leaves the window hidden, as in map 968.
        g_DispatchCoreNotify(CORENOTIFY_STORE_BOX, nBox, 0);
        return KUiStoreBox::GetIfVisible();
    }
    static std::string Text(KWndText256& text)
    {
        char sz[64] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
    static std::string MoneyText(int nMoney)
    {
        // The expected text goes through the same kind of control as the window's own, so the
        // tests do not fix how an amount is written.
        KWndText256 money;
        money.SetMoneyText(nMoney);
        return Text(money);
    }
    std::vector<KUiObjectEntry> chests[6];
};

TEST_F(StoreBox, AChestNotOwnedIsCoveredAndItsButtonDisabled)
{
    KUiStoreBox* pStore = Open(0);
    ASSERT_NE(nullptr, pStore);
    EXPECT_NE(nullptr, KUiItem::GetIfVisible()) << "the bag opens with it";
    EXPECT_FALSE(PaintFills(*pStore, kNotOwnedDim));
    EXPECT_EQ(MoneyText(1001), Text(pStore->GetMoneyText()));
    EXPECT_EQ(tq::Tcvn3(u8"Rương mở rộng 1"), Text(pStore->GetChestName()));

    ASSERT_EQ(pStore, Open(2));
    EXPECT_TRUE(PaintFills(*pStore, kNotOwnedDim));
    // Both tables go by button: box 2 checks button 3, and the owned box 0 has button 1.
    const int kEnabled[] = {0, 1, 0, 0, 0, 0};
    const int kChecked[] = {0, 0, 0, 1, 0, 0};
    for (int i = 0; i < KUiStoreBox::CHEST_BUTTONS; ++i)
    {
        EXPECT_EQ(kEnabled[i], pStore->GetChestButton(i).IsEnabled()) << "StoreBoxBtn" << i + 1;
        EXPECT_EQ(kChecked[i], pStore->GetChestButton(i).IsButtonChecked()) << "StoreBoxBtn" << i + 1;
    }
    // The main chest's button takes it back; a button of a chest not owned shows nothing new.
    Click(*pStore, pStore->GetChestButton(4));
    EXPECT_EQ(2, pStore->GetShownBox());
    Click(*pStore, pStore->GetButton(KUiStoreBox::BTN_LEFT));
    EXPECT_EQ(1, pStore->GetShownBox());
    Click(*pStore, pStore->GetChestButton(0));
    EXPECT_EQ(KUiStoreBox::MAIN_CHEST, pStore->GetShownBox());
    EXPECT_EQ(tq::Tcvn3(u8"Rương chứa đồ"), Text(pStore->GetChestName()));
}

TEST_F(StoreBox, MoneyCountsFromEveryChestItemsOnlyFromTheOneShown)
{
    KUiStoreBox* pStore = Open(0);
    ASSERT_NE(nullptr, pStore);
    // Location 11 is not that of the chest shown, which is 12, yet its amount is taken. It
    // replaces the old one: 777, not 1001 + 777.
    KUiItemLocation money = {{UOG_MONEY, 777, 0, 0, 0, 0}, 11};
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&money), 1);
    EXPECT_EQ(777, pStore->GetMoney());
    EXPECT_EQ(MoneyText(777), Text(pStore->GetMoneyText()));

    // The chest starts with one item, so a count of 1 means this one was left out; the next, at
    // location 12, makes it 2.
    KUiItemLocation other = {{UOG_ITEM, 50, 1, 0, 1, 1}, 15};
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&other), 1);
    EXPECT_EQ(1, pStore->GetItemBox().GetObjectCount()) << "chest 3 while chest 1 is shown";
    KUiItemLocation own = {{UOG_ITEM, 51, 1, 0, 1, 1}, 12};
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&own), 1);
    EXPECT_EQ(2, pStore->GetItemBox().GetObjectCount());
}

TEST_F(StoreBox, ItsSearchFiltersTheBagsAndClosingClearsIt)
{
    KUiStoreBox* pStore = Open(KUiStoreBox::MAIN_CHEST);
    ASSERT_NE(nullptr, pStore);
    UiOpenWindow(UIW_EXPAND_ITEM, true);
    KUiExpandItem* pExtra = KUiExpandItem::GetIfVisible();
    ASSERT_NE(nullptr, pExtra);
    pStore->GetSearchBox().SetText("kim", -1);
    char szText[ITEM_SEARCH_TEXT_SIZE] = {};
    KUiItem::GetIfVisible()->GetSearchBox().GetText(szText, sizeof szText, false);
    EXPECT_STREQ("kim", szText);
    EXPECT_STREQ("kim", pExtra->GetItemBox().GetSearchText());
    EXPECT_STREQ("kim", pStore->GetItemBox().GetSearchText());
    Click(*pStore, pStore->GetButton(KUiStoreBox::BTN_CLOSE));
    EXPECT_EQ(nullptr, KUiStoreBox::GetIfVisible());
    EXPECT_STREQ("", KUiItem::GetIfVisible()->GetItemBox().GetSearchText());
    EXPECT_STREQ("", pExtra->GetItemBox().GetSearchText());
}

TEST_F(StoreBox, InMap968ItStaysHidden)
{
    // Opening it once before the map change shows that the later null is due to the map.
    ASSERT_NE(nullptr, Open(KUiStoreBox::MAIN_CHEST));
    InMap(968, false);
    EXPECT_EQ(nullptr, Open(KUiStoreBox::MAIN_CHEST));
}

TEST_F(StoreBox, TheWithdrawalAsksTheAmountAndSendsIt)
{
    KUiStoreBox* pStore = Open(KUiStoreBox::MAIN_CHEST);
    ASSERT_NE(nullptr, pStore);
    Click(*pStore, pStore->GetButton(KUiStoreBox::BTN_GET_MONEY));
    EXPECT_NE(nullptr, KUiGetMoney::GetIfVisible());
    // Empties the record, so the next comparison sees only what the amount's message causes.
    TakeOperations();
    pStore->WndProc(UIMSG_REQUEST_RESULT, 0, 100);
    EXPECT_EQ((std::vector<std::string>{"5 0 100 0"}), TakeOperations());
    pStore->WndProc(UIMSG_REQUEST_RESULT, 0, 0);
    EXPECT_TRUE(TakeOperations().empty());
    KUiGetMoney::CloseWindow(true);

    // One sort a second, of the chest shown.
    Step(1001);
    // No time passes between the two clicks, so the second falls within the same second and one
    // operation is recorded.
    Click(*pStore, pStore->GetButton(KUiStoreBox::BTN_SORT));
    Click(*pStore, pStore->GetButton(KUiStoreBox::BTN_SORT));
    EXPECT_EQ((std::vector<std::string>{"79 801 -1 0"}), TakeOperations());
}
