/*
 * Plays clicks, keys and core notices against the bag window and compares the operations it sends,
 * written as text, with the expected ones. An operation reads as its number, then an item as
 * #id@container:column,row or - for none, then further arguments. TakeOperations() hands over what
 * has gathered since its last call, so one step's check also clears the way for the next. Shown()
 * makes another window count as open until its entry in g_UiShellWindows is emptied. Together with
 * the session status and the held keys, these windows decide what a click means.
 */
#include "ItemFixture.h"

#include "Dialogs/KUiGetMoney.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiInformation.h"
#include "CoreNotify.h"
#include "KClientCallback.h"

using tq::BagItem;

class ItemWindow : public tq::ItemTest
{
protected:
    // Item 13 at column 4, row 0, which most click tests use. It is the third entry of the
    // fixture's bag, so a change of that order changes these tests.
    const BagItem& Potion() const { return bag[2]; }
};

TEST_F(ItemWindow, OpeningListsTheBagWithTheMoneyAndTheCoin)
{
    // One query serves both figures: asked with an out pointer the core answers 37, which belongs
    // in the gold text, and without one 123456, which belongs in the money text.
    core.AnswerGameData(GDC_MONEY_OR_COIN, [](void* pOut, intptr_t, int) { return pOut ? 37 : 123456; });
    KUiItem& bagWindow = OpenBag();
    EXPECT_EQ(3, bagWindow.GetItemBox().GetObjectCount());
    KUiObject object = {};
    ASSERT_TRUE(bagWindow.GetItemBox().GetObjectAt(&object, 4, 0));
    EXPECT_EQ(13, object.nId);
    char szText[64] = {};
    bagWindow.GetGoldText().GetText(szText, sizeof szText);
    EXPECT_STREQ("37", szText);
    // The expected text is made by the same kind of control, so the test checks the amount without
    // fixing how money is written.
    KWndText256 money;
    money.SetMoneyText(123456);
    char szMoney[64] = {};
    money.GetText(szMoney, sizeof szMoney);
    bagWindow.GetMoneyText().GetText(szText, sizeof szText);
    EXPECT_STREQ(szMoney, szText) << "in the money format";
    // Listing the bag leaves automatic play's settings alone ("do not pick up medicine" among them).
    EXPECT_TRUE(core.Calls(tq::CoreShellSlot::AutoPlaySetting).empty());
    EXPECT_TRUE(g_UiShellWindows[UIW_ITEM].pfnIsVisible());
}

TEST_F(ItemWindow, ALeftClickDoesWhatTheStatusSays)
{
    // The same click on the potion under different states. In status 0 it picks the item up, "3"
    // with no target, and in status 3 it sells. In status 5 it acts on a damaged item and ignores
    // a sound one. Statuses 7 and 8 serve for one click and fall back to 0, while 3, 4 and 5 stay.
    struct Case
    {
        int nStatus;
        bool bDamaged;
        std::vector<std::string> ops;
        int nStatusAfter;
    } cases[] = {
        {0, false, {"3 #13@5:4,0 -"}, 0},
        {3, false, {"25 #13@5:4,0 1"}, 3},
        {4, false, {}, 4},
        {5, false, {}, 5},
        {5, true, {"26 #13@5:4,0 0"}, 5},
        {7, false, {"46 #13@5:4,0 1"}, 0},
        {8, false, {"47 #13@5:4,0 2"}, 0},
    };
    KUiItem& bagWindow = OpenBag();
    for (const Case& c : cases)
    {
        // Set anew for each case, because a click may have changed the status.
        g_UiSession.SetStatus(c.nStatus);
        core.SetResult(tq::CoreShellSlot::IsItemDamaged, c.bDamaged ? 1 : 0);
        // Drops what earlier steps left, so the comparison covers this click alone.
        TakeOperations();
        PickUp(bagWindow, Potion());
        EXPECT_EQ(c.ops, TakeOperations()) << "status " << c.nStatus << (c.bDamaged ? ", damaged" : "");
        EXPECT_EQ(c.nStatusAfter, g_UiSession.GetStatus()) << "status " << c.nStatus;
    }

    // Putting the held item down on the shoes swaps them; on an empty cell it only drops.
    g_UiSession.SetStatus(0);
    // The drop needs an object in the hand, so bag[0], item 11, is held directly without a click
    // that would send an operation of its own.
    KUiObject held = Object(bag[0]);
    ASSERT_TRUE(g_HoldObject(&held, &g_PaintHeldObject));
    KUiObjectPlace shoes = {&bagWindow.GetItemBox(), 0, 2, 0};
    KUiObjectPlace drop = {&bagWindow.GetItemBox(), 0, 2, 0};
    // With both places given, item 12 is picked up and the held 11 put down on the same cell: "3
    // #12@5:2,0 #11@5:2,0".
    bagWindow.WndProc(UIMSG_OBJECT_PICKDROP, reinterpret_cast<std::uintptr_t>(&shoes),
                      reinterpret_cast<std::intptr_t>(&drop));
    KUiObjectPlace empty = {&bagWindow.GetItemBox(), 0, 0, 5};
    // A zero in the place of the picked item means that nothing is lifted, so the operation starts
    // with - and names just the target cell 0,5.
    bagWindow.WndProc(UIMSG_OBJECT_PICKDROP, 0, reinterpret_cast<std::intptr_t>(&empty));
    EXPECT_EQ((std::vector<std::string>{"3 #12@5:2,0 #11@5:2,0", "3 - #11@5:0,5"}), TakeOperations());
    // The held object is global state, so it is let go before the test ends.
    g_DropHeldObject();
}

TEST_F(ItemWindow, ARightClickUsesTheItemOrMovesItIntoTheOpenItemWindow)
{
    KUiItem& bagWindow = OpenBag();
    const std::string potion = "#13@5:4,0";
    RightClick(bagWindow, Potion());
    EXPECT_EQ((std::vector<std::string>{"10 " + potion + " 5"}), TakeOperations()) << "used";
    // Ctrl alone changes nothing: it takes an open extra bag as well to turn the use, operation
    // 10, into a move, operation 67.
    keys.Press(VK_CONTROL);
    RightClick(bagWindow, Potion());
    EXPECT_EQ((std::vector<std::string>{"10 " + potion + " 5"}), TakeOperations()) << "Ctrl without the extra bag";
    Shown(UIW_EXPAND_ITEM);
    RightClick(bagWindow, Potion());
    EXPECT_EQ((std::vector<std::string>{"67 " + potion + " 5"}), TakeOperations()) << "into the extra bag";
    // The extra bag stays shown for the rest of the test. With Ctrl up it no longer takes the
    // item, so the windows below get their turn.
    keys.Lift(VK_CONTROL);

    Shown(UIW_STORE_BOX);
    // The chest's current box number becomes the last figure of the move, here 2.
    g_ItemWindowHooks.pfnGetStoreCurrentBox = [] { return 2; };
    RightClick(bagWindow, Potion());
    EXPECT_EQ((std::vector<std::string>{"67 " + potion + " 2"}), TakeOperations()) << "into the chest shown";
    // The entry is emptied before the next window is shown, so that one target at a time is
    // tested.
    g_UiShellWindows[UIW_STORE_BOX] = {};
    Shown(UIW_GIVE);
    RightClick(bagWindow, Potion());
    EXPECT_EQ((std::vector<std::string>{"67 " + potion + " 10"}), TakeOperations()) << "into the hand-in box";
    g_UiShellWindows[UIW_GIVE] = {};
    Shown(UIW_CRAFTING);
    // The hook sends an operation of its own, which makes the order visible: 94 must come before
    // the move into the crafting window.
    g_ItemWindowHooks.pfnReportCraftMaterials = [] { g_pCoreShell->OperationRequest(COP_CRAFT_MATERIAL, 0, 0, 0); };
    RightClick(bagWindow, Potion());
    EXPECT_EQ((std::vector<std::string>{"94 0 0 0", "67 " + potion + " 12"}), TakeOperations())
        << "the crafting boxes told first";
    g_UiShellWindows[UIW_CRAFTING] = {};

    // Selling: at once in status 3, with Shift in a shop, never while the premium shop is shown.
    g_UiSession.SetStatus(3);
    RightClick(bagWindow, Potion());
    EXPECT_EQ((std::vector<std::string>{"25 " + potion + " 1"}), TakeOperations());
    // In status 2 the same click sells with Shift alone; without it nothing is sent.
    g_UiSession.SetStatus(2);
    RightClick(bagWindow, Potion());
    EXPECT_TRUE(TakeOperations().empty()) << "the hint only";
    keys.Press(VK_SHIFT);
    RightClick(bagWindow, Potion());
    EXPECT_EQ((std::vector<std::string>{"25 " + potion + " 1"}), TakeOperations());
    // Shift is still held and the status is still 2, so the premium shop is the one thing that
    // stops the sale here.
    Shown(UIW_SUPER_SHOP);
    RightClick(bagWindow, Potion());
    EXPECT_TRUE(TakeOperations().empty());
    g_UiShellWindows[UIW_SUPER_SHOP] = {};
    keys.Lift(VK_SHIFT);
    g_UiSession.SetStatus(6);
    RightClick(bagWindow, Potion());
    EXPECT_TRUE(TakeOperations().empty()) << "pricing";
    g_UiSession.SetStatus(0);
    // Back in status 0, where the first click of this test used the potion, the visible stall now
    // blocks that use.
    g_ItemWindowHooks.stallView.pfnIsVisible = [] { return 1; };
    RightClick(bagWindow, Potion());
    EXPECT_TRUE(TakeOperations().empty()) << "another player's stall is shown";
}

TEST_F(ItemWindow, AShiftClickOpensTheSplitDialogOnlyForAStackOfTwoOrMore)
{
    KUiItem& bagWindow = OpenBag();
    keys.Press(VK_SHIFT);
    // A stack of 1 cannot be split, yet with Shift held the click does not pick the item up
    // either.
    PickUp(bagWindow, bag[1]);
    EXPECT_EQ(nullptr, KUiBreakItem::GetIfVisible()) << "a stack of 1";
    EXPECT_TRUE(TakeOperations().empty());

    PickUp(bagWindow, Potion());
    KUiBreakItem* pSplit = KUiBreakItem::GetIfVisible();
    ASSERT_NE(nullptr, pSplit);
    EXPECT_EQ(4, pSplit->GetMaximum());
    char szName[64] = {};
    pSplit->GetItemName().GetText(szName, sizeof szName);
    EXPECT_EQ(Potion().name, szName) << "the name of the sale information";
    EXPECT_TRUE(TakeOperations().empty()) << "nothing picked up";

    // Shift and a right click split at once, but not while the dialog is open.
    KUiBreakItem::CloseWindow(false);
    RightClick(bagWindow, Potion());
    // Shift is still down from the start of the test. The split is reported apart from the
    // operations, which is why both lists are checked.
    EXPECT_EQ((std::vector<std::string>{"13 0 0"}), TakeSplits());
    EXPECT_TRUE(TakeOperations().empty());

    // Closing the bag closes the dialog.
    PickUp(bagWindow, Potion());
    ASSERT_NE(nullptr, KUiBreakItem::GetIfVisible());
    // The same right click that split the stack above is ignored now, because the dialog is
    // already asking about it.
    RightClick(bagWindow, Potion());
    EXPECT_TRUE(TakeSplits().empty()) << "while the dialog is open";
    UiCloseWindow(UIW_ITEM, false);
    EXPECT_EQ(nullptr, KUiBreakItem::GetIfVisible());
}

// The wait is over after more than 1000 ms: a click exactly 1000 after the first is refused, one
// at 1001 is sent. The refused click does not start the wait again, or the third click, 1 ms after
// it, would be refused too.
TEST_F(ItemWindow, TwoSortClicksWithinASecondSendOneRequest)
{
    KUiItem& bagWindow = OpenBag();
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_SORT));
    Step(1000);
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_SORT));
    EXPECT_EQ((std::vector<std::string>{"79 804 -3 0"}), TakeOperations());
    Step(1);
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_SORT));
    EXPECT_EQ((std::vector<std::string>{"79 804 -3 0"}), TakeOperations());
}

TEST_F(ItemWindow, TheButtonsThatAskTheServerOrRunAScript)
{
    KUiItem& bagWindow = OpenBag();
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_DESTROY));
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_UNLIMITED_CHEST));
    EXPECT_EQ((std::vector<std::string>{"79 999 1 0", "76 0 0 0"}), TakeOperations());
    // Status 6 blocks even the close button, so the bag must still be there afterwards.
    g_UiSession.SetStatus(6);
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_DESTROY));
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_UNLIMITED_CHEST));
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_CLOSE));
    EXPECT_TRUE(TakeOperations().empty()) << "not while prices are marked";
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
    g_UiSession.SetStatus(0);

    // Money goes into the storage chest only while it is shown.
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_GET_MONEY));
    EXPECT_EQ(nullptr, KUiGetMoney::GetIfVisible());
    Shown(UIW_STORE_BOX);
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_GET_MONEY));
    EXPECT_NE(nullptr, KUiGetMoney::GetIfVisible());
    // The dialog is closed and its answers are handed to the bag by message instead, so the
    // amounts do not depend on typing.
    KUiGetMoney::CloseWindow(true);
    // A result of -1 sends nothing; 500 sends "5 1 500 0". One list for both messages shows that
    // the first left no trace.
    bagWindow.WndProc(UIMSG_REQUEST_RESULT, 0, -1);
    bagWindow.WndProc(UIMSG_REQUEST_RESULT, 0, 500);
    EXPECT_EQ((std::vector<std::string>{"5 1 500 0"}), TakeOperations());

    // Nothing at all while the hand-in box is shown.
    Shown(UIW_GIVE);
    // Both buttons are refused here although the status is 0: sorting sends no request and the bag
    // stays open.
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_SORT));
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_CLOSE));
    EXPECT_TRUE(TakeOperations().empty());
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
}

TEST_F(ItemWindow, TheStallButtonsRefuseAnUnprotectedPlayerAndSendNothing)
{
    // Comes before the bag is opened, so the window finds this state from the start.
    Unprotected();
    KUiItem& bagWindow = OpenBag();
    for (KUiItem::BUTTON eButton : {KUiItem::BTN_MAKE_ADV, KUiItem::BTN_MARK_PRICE, KUiItem::BTN_MAKE_STALL})
    {
        // The box of the previous button is closed, so that each button has to bring up its own
        // message.
        KUiInformation::Close();
        Click(bagWindow, bagWindow.GetButton(eButton));
        EXPECT_TRUE(KUiInformation::Instance().IsVisible()) << "button " << eButton;
        EXPECT_EQ(tq::Tcvn3(u8"Trạng thái không được bảo vệ\nkhông thể tiến hành bày bán"), MessageBoxText());
        EXPECT_TRUE(TakeOperations().empty()) << "button " << eButton;
        EXPECT_EQ(nullptr, KUiGetString::GetIfVisible());
        // A status of 0 shows that the price button did not start pricing, which would be status
        // 6.
        EXPECT_EQ(0, g_UiSession.GetStatus());
    }
    KUiInformation::Close();
}

TEST_F(ItemWindow, TheStallNameTakesFourToSixteenCharactersAndOpensTheStall)
{
    KUiItem& bagWindow = OpenBag();
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_MAKE_STALL));
    KUiGetString* pAsk = KUiGetString::GetIfVisible();
    ASSERT_NE(nullptr, pAsk) << "a stall without a name asks for one";
    EXPECT_EQ(KUiGetString::KIND_ADVANCED, pAsk->GetKind());
    pAsk->GetInput().SetText("abc", -1);
    // Three characters are one too few. The dialog stays open for another try, and the message
    // about it is closed before the next one.
    Click(*pAsk, pAsk->GetOkButton());
    EXPECT_NE(nullptr, KUiGetString::GetIfVisible()) << "three characters are refused";
    EXPECT_TRUE(TakeOperations().empty());
    KUiInformation::Close();

    pAsk->GetInput().SetText("Quan Ao", -1);
    Click(*pAsk, pAsk->GetOkButton());
    EXPECT_EQ(nullptr, KUiGetString::GetIfVisible());
    // Seven characters pass: the name goes out with operation 54 and the bag keeps it for the next
    // opening.
    EXPECT_EQ((std::vector<std::string>{"54 Quan Ao"}), TakeOperations());
    EXPECT_STREQ("Quan Ao", bagWindow.GetStallName());

    // Without a link the stall does not open and its buttons say so; the name is kept.
    s_nStallNameAnswer = 0;
    // The buttons are first put as they look with an open stall, so the checks below prove that
    // the failed opening sets them back.
    bagWindow.GetButton(KUiItem::BTN_MAKE_STALL).CheckButton(1);
    bagWindow.GetButton(KUiItem::BTN_MAKE_ADV).Hide();
    // The bag has a name by now, so this click sends it at once without asking.
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_MAKE_STALL));
    EXPECT_EQ((std::vector<std::string>{"54 Quan Ao"}), TakeOperations());
    EXPECT_FALSE(bagWindow.GetButton(KUiItem::BTN_MAKE_STALL).IsButtonChecked());
    EXPECT_TRUE(bagWindow.GetButton(KUiItem::BTN_MAKE_ADV).IsVisible());
}

TEST_F(ItemWindow, ThePlayersStallKeepsItsButtonDownAndThePriceButtonTogglesClickOnlyGrids)
{
    KUiItem& bagWindow = OpenBag();
    // Stands in for the extra bag, which must follow the pricing mode together with the bag's own
    // grid.
    g_ItemWindowHooks.pfnSetExpandShopMode = [](int bOn) { Event("extra bag shop mode " + std::to_string(bOn)); };
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_MARK_PRICE));
    EXPECT_EQ(6, g_UiSession.GetStatus());
    EXPECT_NE(0u, bagWindow.GetItemBox().GetFlags() & WNDOBJ_S_CLICK_ONLY);
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_MARK_PRICE));
    EXPECT_EQ(0, g_UiSession.GetStatus());
    EXPECT_EQ(0u, bagWindow.GetItemBox().GetFlags() & WNDOBJ_S_CLICK_ONLY);
    // One call for each click, on and then off, keeps the two grids in step.
    EXPECT_EQ((std::vector<std::string>{"extra bag shop mode 1", "extra bag shop mode 0"}), events);

    // The status is set directly and not by the button, so that ending it is the work of the next
    // tick alone.
    g_UiSession.SetStatus(6);
    core.SetResult(tq::CoreShellSlot::GetNpcStallState, 1);
    // The bag learns of the stall by asking the core in its tick. It then ends the pricing, keeps
    // the stall button down and hides the advertising button.
    bagWindow.Tick();
    EXPECT_EQ(0, g_UiSession.GetStatus()) << "a stall ends the pricing";
    EXPECT_TRUE(bagWindow.GetButton(KUiItem::BTN_MAKE_STALL).IsButtonChecked());
    EXPECT_FALSE(bagWindow.GetButton(KUiItem::BTN_MAKE_ADV).IsVisible());
    Click(bagWindow, bagWindow.GetButton(KUiItem::BTN_MARK_PRICE));
    EXPECT_EQ(0, g_UiSession.GetStatus()) << "no prices while the stall is open";
    // The end of the stall is noticed in the same way, and both buttons return to their former
    // look.
    core.SetResult(tq::CoreShellSlot::GetNpcStallState, 0);
    bagWindow.Tick();
    EXPECT_FALSE(bagWindow.GetButton(KUiItem::BTN_MAKE_STALL).IsButtonChecked());
    EXPECT_TRUE(bagWindow.GetButton(KUiItem::BTN_MAKE_ADV).IsVisible());
}

TEST_F(ItemWindow, ClosingLeavesTheBagOpenWhileTheHandInBoxOrTheCraftingWindowIsShown)
{
    // Both neighbours record their closing, which shows that they are closed even when the bag
    // itself refuses.
    g_UiShellWindows[UIW_EXPAND_ITEM].pfnClose = [](int) { Event("extra bag closed"); };
    g_UiShellWindows[UIW_SHOP].pfnClose = [](int) { Event("shop closed"); };
    for (UI_WINDOW eWindow : {UIW_GIVE, UIW_CRAFTING})
    {
        // A filter is set so that a refused closing can be told from a real one, which clears it.
        KUiItem::SetSearchFilter("Ao");
        OpenBag();
        Shown(eWindow);
        UiCloseWindow(UIW_ITEM, false);
        EXPECT_NE(nullptr, KUiItem::GetIfVisible()) << eWindow;
        EXPECT_STREQ("Ao", KUiItem::GetSearchFilter());
        // Emptied so that the next round is held open by its own window, and the last closing by
        // none.
        g_UiShellWindows[eWindow] = {};
    }
    // Two refused closings give two pairs, the shop before the extra bag in each.
    EXPECT_EQ((std::vector<std::string>{"shop closed", "extra bag closed", "shop closed", "extra bag closed"}), events)
        << "the bag's neighbours close all the same";
    UiCloseWindow(UIW_ITEM, false);
    EXPECT_EQ(nullptr, KUiItem::GetIfVisible());
    EXPECT_STREQ("", KUiItem::GetSearchFilter());
}

TEST_F(ItemWindow, TheBagsChangesGoToTheTradeWindowWhileATradeIsOpen)
{
    KUiItem& bagWindow = OpenBag();
    KUiItemLocation boots = {};
    // Fills the base part of the location in one go: item 21 at column 0, row 5, two cells wide
    // and two high. The container is a member of its own and is set after it.
    static_cast<KUiObjectEntry&>(boots) = {UOG_ITEM, 21, 0, 5, 2, 2};
    boots.nContainer = UOC_BAG;
    // The last argument tells whether the item comes, 1, or goes, 0. Here the count rises from 3
    // to 4.
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&boots), 1);
    EXPECT_EQ(4, bagWindow.GetItemBox().GetObjectCount());

    Shown(UIW_TRADE);
    g_ItemWindowHooks.pfnUpdateTradeBagItem = [](const KUiItemLocation& location, int bAdd) {
        Event("trade " + std::to_string(location.nId) + " " + std::to_string(bAdd));
    };
    // The removal goes to the trade window in place of the bag, so the grid still counts 4 items.
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&boots), 0);
    EXPECT_EQ((std::vector<std::string>{"trade 21 0"}), events);
    EXPECT_EQ(4, bagWindow.GetItemBox().GetObjectCount()) << "the bag is not told";
    g_UiShellWindows[UIW_TRADE] = {};
    // The same notice with the trade entry emptied reaches the bag again and takes the item out.
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&boots), 0);
    EXPECT_EQ(3, bagWindow.GetItemBox().GetObjectCount());
}
