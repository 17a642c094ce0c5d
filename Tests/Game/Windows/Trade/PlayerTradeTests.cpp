#include "WindowsTest.h"

#include <map>

#include "Dialogs/KUiGetString.h"
#include "GameDataCodes.h"
#include "Items/ItemWindowHooks.h"
#include "Items/KUiItem.h"
#include "CoreNotify.h"
#include "KClientCallback.h"
#include "KPopupDescWnd.h"
#include "KUiSession.h"
#include "TextBytes.h"
#include "Trade/KUiTrade.h"
#include "Trade/TradeWindowHooks.h"
#include "UiMessages.h"

namespace
{
class PlayerTrade : public tq::WindowsTest
{
protected:
    PlayerTrade() : WindowsTest(400000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        g_UiSession.SetStatus(UISTATUS_NORMAL);
        // One code serves both holdings: a non-null out pointer asks for xu, null for money. The
        // lambda reads the fields when called, so a test may change them after SetUp.
        core.AnswerGameData(GDC_MONEY_OR_COIN, [this](void* pOut, intptr_t, int) { return pOut ? nXu : nMoney; });
        // The state's number, 1 to 4, arrives in the pointer argument itself; it is not an address
        // and must not be dereferenced. A number missing from the map reads as 0.
        core.AnswerGameData(GDC_TRADE_STATE, [this](void* pOut, intptr_t, int) {
            return states[static_cast<int>(reinterpret_cast<intptr_t>(pOut))];
        });
        std::snprintf(mai.szName, sizeof mai.szName, "Mai");
    }
    void TearDown() override
    {
        // A test may end with any of these windows still up, or in another status. They are closed
        // and the status put back here so that nothing carries over to the next test, whose trade
        // opens only from the normal status.
        KUiGetString::CloseWindow(true);
        KUiTrade::CloseWindow();
        KUiItem::CloseWindow(true);
        KPopupDescWnd::Cancel();
        g_UiSession.SetStatus(UISTATUS_NORMAL);
        WindowsTest::TearDown();
    }
    KUiTrade* Open(int nNumberMode = 0)
    {
        // Returns null when the window refuses to open, which is why callers assert on it. The
        // calls recorded while opening are dropped, so later checks see just what the test itself
        // caused; the answers set in SetUp stay.
        KUiTrade* pWnd = KUiTrade::OpenWindow(&mai, nNumberMode);
        core.Clear();
        return pWnd;
    }
    static void Type(KUiTrade* pWnd, KWndEdit* pEdit, const char* pszText)
    {
        // The text is set first because the handler reads the edit when the message arrives; the
        // message itself carries nothing but the edit's address.
        pEdit->SetText(pszText, -1);
        pWnd->WndProc(UIMSG_EDIT_CHANGED, reinterpret_cast<std::uintptr_t>(pEdit), 0);
    }
    static void Click(KUiTrade* pWnd, KWndWindow* pButton)
    {
        // The message goes straight to the window, past the button, so it arrives even when the
        // button is disabled. What is tested is the window's own refusal.
        pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }
    static std::string Text(const KWndText& text)
    {
        char sz[128] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
    static std::string EditText(const KWndEdit& edit)
    {
        char sz[64] = {};
        edit.GetText(sz, sizeof sz, false);
        return sz;
    }
    void Ticks(KUiTrade* pWnd, int n)
    {
        // The window counts calls to Tick, not time, so no clock has to move here.
        for (int i = 0; i < n; ++i)
            pWnd->Tick();
    }
    // Own locked, own confirmed, other locked, other confirmed.
    void SetStates(int l, int c, int ol, int oc)
    {
        // Replaces the whole map, so nothing is left from an earlier call. The window notices when
        // it next asks the core, for example in UpdateTradeState or on a click.
        states = {{1, l}, {2, c}, {3, ol}, {4, oc}};
    }

    KUiNpcRef mai = {};
    // The figures expected in the tests rest on these holdings: an offer of 500 is cut to 300, and
    // one of 120 leaves 180.
    int nMoney = 300, nXu = 50;
    std::map<int, int> states = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
};
}

TEST_F(PlayerTrade, OpensOnlyFromTheNormalStatusAndTradesThen)
{
    g_UiSession.SetStatus(UISTATUS_SHOP);
    EXPECT_EQ(nullptr, KUiTrade::OpenWindow(&mai, 0));
    EXPECT_TRUE(core.Calls(tq::CoreShellSlot::OperationRequest).empty()) << "the core learns nothing";
    g_UiSession.SetStatus(UISTATUS_NORMAL);
    KUiTrade* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(UISTATUS_TRADE, g_UiSession.GetStatus());
    EXPECT_EQ("Mai", Text(*pWnd->GetOtherName()));
    EXPECT_EQ("300 " + tq::Tcvn3(u8"lượng"), Text(*pWnd->GetTakewithMoney()));
    EXPECT_EQ("50", Text(*pWnd->GetTakewithXu()));
    EXPECT_EQ("0 xu", Text(*pWnd->GetOtherXu()));
    EXPECT_FALSE(pWnd->GetTradeButton()->IsEnabled());
    // The argument 1 marks a trade that went through. That is what brings the bag back; a
    // cancelled trade leaves it closed.
    pWnd->EndTrade(1);
    EXPECT_EQ(nullptr, KUiTrade::GetIfVisible());
    EXPECT_EQ(UISTATUS_NORMAL, g_UiSession.GetStatus());
    EXPECT_NE(nullptr, KUiItem::GetIfVisible()) << "a trade that went through opens the bag again";
}

TEST_F(PlayerTrade, TheOfferIsCutToTheHoldingAndSentOnce15TicksAfterTheLastKey)
{
    KUiTrade* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    Type(pWnd, pWnd->GetSelfMoney(), "5");
    // These five ticks must not count. Every change of text starts the wait of 15 again; without
    // that the offer would already go out at the tenth tick of the 14 below.
    Ticks(pWnd, 5);
    Type(pWnd, pWnd->GetSelfMoney(), "50");
    Type(pWnd, pWnd->GetSelfMoney(), "500");
    EXPECT_EQ("300", EditText(*pWnd->GetSelfMoney()));
    EXPECT_EQ("0 " + tq::Tcvn3(u8"lượng"), Text(*pWnd->GetTakewithMoney()));
    // Twenty digits do not fit in 64 bits, so the amount must be held at the limit while it is
    // read. A wrapped value could come out below 50 and pass as a real offer.
    Type(pWnd, pWnd->GetSelfXu(), "99999999999999999999");
    EXPECT_EQ("50", EditText(*pWnd->GetSelfXu()));
    EXPECT_EQ("0 xu", Text(*pWnd->GetTakewithXu()));
    Ticks(pWnd, 14);
    EXPECT_TRUE(TakeOperations().empty());
    Ticks(pWnd, 1);
    // Both edits share one countdown and one operation: 17 carries the money, then the xu.
    EXPECT_EQ((std::vector<std::string>{"17 300 50 0"}), TakeOperations());
    Ticks(pWnd, 40);
    EXPECT_TRUE(TakeOperations().empty()) << "once";
    Type(pWnd, pWnd->GetSelfMoney(), "120");
    EXPECT_EQ("180 " + tq::Tcvn3(u8"lượng"), Text(*pWnd->GetTakewithMoney())) << "the difference goes back";
}

TEST_F(PlayerTrade, ButtonsWaitForTheOfferAndLockThenConfirm)
{
    KUiTrade* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    Type(pWnd, pWnd->GetSelfMoney(), "100");
    Click(pWnd, pWnd->GetOkButton());
    Click(pWnd, pWnd->GetCancelButton());
    EXPECT_TRUE(TakeOperations().empty()) << "nothing during the countdown";
    // The fifteenth tick ends the countdown and sends the offer. That operation is taken and
    // dropped so that the next check sees the lock alone.
    Ticks(pWnd, 15);
    TakeOperations();
    // Set before the click because the window reads its lock state while handling it. The button
    // ends up checked and the edit disabled from this answer, not from the click itself.
    SetStates(1, 0, 0, 0);
    Click(pWnd, pWnd->GetOkButton());
    EXPECT_EQ((std::vector<std::string>{"19 0 0 0"}), TakeOperations());
    EXPECT_TRUE(pWnd->GetOkButton()->IsButtonChecked());
    EXPECT_FALSE(pWnd->GetOkButton()->IsEnabled());
    EXPECT_FALSE(pWnd->GetSelfMoney()->IsEnabled());
    // Locking does not bar the way out: cancel still sends 22 and closes the window.
    Click(pWnd, pWnd->GetCancelButton());
    EXPECT_EQ((std::vector<std::string>{"22 0 0 0"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiTrade::GetIfVisible());
}

// Escape typed into an edit cancels the trade and ends there: the game's own Escape (its menu)
// does not run as well.
TEST_F(PlayerTrade, EscapeInAnEditCancelsTheTradeAndNothingElse)
{
    // Static because the hook is a plain function pointer, and a lambda that captures cannot
    // become one. It is zeroed on entry since a static keeps its value if the test runs again.
    static int s_nHotKeys;
    s_nHotKeys = 0;
    int (*const pfnSaved)(int, int) = g_pfnRunHotKey;
    g_pfnRunHotKey = [](int, int) { ++s_nHotKeys; return 1; };
    KUiTrade* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    Type(pWnd, pWnd->GetSelfMoney(), "100");
    Ticks(pWnd, 15);
    TakeOperations();
    // The key goes through the dispatcher to the focused edit instead of directly to the trade
    // window, since the dispatcher is where the game's hot key could also run.
    g_SetFocusWindow(pWnd->GetSelfMoney());
    g_DispatchWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    g_pfnRunHotKey = pfnSaved;
    EXPECT_EQ((std::vector<std::string>{"22 0 0 0"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiTrade::GetIfVisible());
    EXPECT_EQ(0, s_nHotKeys);
}

TEST_F(PlayerTrade, TheStatesSetTheConfirmButtonAndTheStateLine)
{
    struct Case
    {
        // The first four go to SetStates in its order; n is the number mode the window is opened
        // with.
        int l, c, ol, oc, n;
        bool bTradeEnabled, bTradeChecked;
        const char* pszInfo;
        int nColour;   // 0 wait, 1 lock, 2 unlock
    };
    // The confirm button needs both locks: the third row has the other side's alone and stays
    // disabled. Once the other side confirms, the line depends on the number mode, as rows four
    // and five show with equal states. An own confirmation checks the button and turns the line to
    // waiting.
    const Case cases[] = {
        {0, 0, 0, 0, 0, false, false, u8"Chờ đối phương khóa giao dịch", 2},
        {1, 0, 1, 0, 0, true, false, u8"Đối phương đã khóa giao dịch", 1},
        {0, 0, 1, 0, 0, false, false, u8"Đối phương đã khóa giao dịch", 1},
        {1, 0, 1, 1, 0, true, false, u8"Đối phương đã xác nhận", 1},
        {1, 0, 1, 1, 1, true, false, u8"Đối phương đang ra số", 1},
        {1, 1, 1, 0, 0, true, true, u8"Chờ xác nhận", 0},
    };
    KUiTrade* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    for (const Case& c : cases)
    {
        // The number mode is given at opening, so a case cannot reuse the window of the one
        // before.
        KUiTrade::CloseWindow();
        pWnd = Open(c.n);
        SetStates(c.l, c.c, c.ol, c.oc);
        pWnd->UpdateTradeState(0, 0);
        // The order must match the numbers in nColour, which index this array.
        const unsigned colours[] = {pWnd->GetWaitColor(), pWnd->GetLockColor(), pWnd->GetUnlockColor()};
        EXPECT_EQ(c.bTradeEnabled, pWnd->GetTradeButton()->IsEnabled() != 0) << c.pszInfo;
        EXPECT_EQ(c.bTradeChecked, pWnd->GetTradeButton()->IsButtonChecked() != 0) << c.pszInfo;
        EXPECT_EQ(tq::Tcvn3(c.pszInfo), Text(*pWnd->GetInfoText()));
        EXPECT_EQ(colours[c.nColour], pWnd->GetInfoText()->GetTextColor()) << c.pszInfo;
    }
    // Guards the checks in the loop: if both colours were equal, a line in the wrong one would
    // still pass.
    EXPECT_NE(pWnd->GetLockColor(), pWnd->GetUnlockColor()) << "the layout's colours";
    EXPECT_EQ(nullptr, KUiGetString::GetIfVisible()) << "no number asked";
}

TEST_F(PlayerTrade, InNumberModeTheMatchIsAskedAndCancellingItCancelsTheTrade)
{
    KUiTrade* pWnd = Open(1);
    ASSERT_NE(nullptr, pWnd);
    SetStates(1, 0, 1, 1);
    // The second argument asks for the matching number, the first, used further down, for the
    // player's own. The two prompts differ in their title.
    pWnd->UpdateTradeState(0, 1);
    KUiGetString* pAsk = KUiGetString::GetIfVisible();
    ASSERT_NE(nullptr, pAsk);
    EXPECT_EQ(tq::Tcvn3(u8"Mời đối số"), Text(pAsk->GetTitle()));
    pWnd->WndProc(UIMSG_REQUEST_RESULT, 0, reinterpret_cast<std::intptr_t>("42"));
    EXPECT_EQ((std::vector<std::string>{"20 42 0 0"}), TakeOperations()) << "the other side confirmed first";
    // With the own side confirmed and the other not, an answer goes out as 21 instead of 20. The
    // operation follows from the states at the time of the answer, not from the prompt.
    SetStates(1, 1, 1, 0);
    pWnd->WndProc(UIMSG_REQUEST_RESULT, 0, reinterpret_cast<std::intptr_t>("7"));
    EXPECT_EQ((std::vector<std::string>{"21 7 0 0"}), TakeOperations());
    pWnd->UpdateTradeState(1, 0);
    ASSERT_NE(nullptr, KUiGetString::GetIfVisible());
    EXPECT_EQ(tq::Tcvn3(u8"Mời ra số"), Text(KUiGetString::GetIfVisible()->GetTitle()));
    // Here -1 stands where the text's address would be and means the prompt was cancelled. It has
    // to be tested for before the parameter is read as a string.
    pWnd->WndProc(UIMSG_REQUEST_RESULT, 0, -1);
    EXPECT_EQ((std::vector<std::string>{"22 0 0 0"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiTrade::GetIfVisible());
}

TEST_F(PlayerTrade, TheOtherSidesOfferAndItsItemTip)
{
    KUiTrade* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    // Money and xu travel in the same structure as items: the genre tells them apart and nId holds
    // the amount. 25000 is shown as 2 times 10000 and a rest of 5000.
    KUiItemLocation money = {};
    money.nGenre = UOG_MONEY;
    money.nId = 25000;
    money.nContainer = UOC_TRADE_PEER;
    pWnd->UpdateOtherItem(&money, 1);
    EXPECT_EQ("2 " + tq::Tcvn3(u8"vạn") + " 5000 " + tq::Tcvn3(u8"lượng"), Text(*pWnd->GetOtherMoney()));
    KUiItemLocation xu = money;
    xu.nGenre = UOG_XU;
    xu.nId = 7;
    pWnd->UpdateOtherItem(&xu, 1);
    EXPECT_EQ("7 xu", Text(*pWnd->GetOtherXu()));

    KUiItemLocation sword = {};
    sword.nGenre = UOG_ITEM;
    sword.nId = 12;
    sword.nWidth = 1;
    sword.nHeight = 2;
    sword.nContainer = UOC_TRADE_PEER;
    pWnd->UpdateOtherItem(&sword, 1);
    EXPECT_EQ(1, pWnd->GetOtherGrid()->GetObjectCount());
    EXPECT_TRUE(KPopupDescWnd::IsOwner(pWnd, 0)) << "the new item's tip";
    // A second argument of 0 takes the item out again. Its tip must go with it, or it would
    // describe something no longer on offer.
    pWnd->UpdateOtherItem(&sword, 0);
    EXPECT_EQ(0, pWnd->GetOtherGrid()->GetObjectCount());
    EXPECT_FALSE(KPopupDescWnd::IsOwner(pWnd, 0));
}

TEST_F(PlayerTrade, ThePlayersSideAndItsRightClicks)
{
    KUiTrade* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    KUiItemLocation potion = {};
    potion.nGenre = UOG_ITEM;
    potion.nId = 30;
    potion.nWidth = 1;
    potion.nHeight = 1;
    potion.nContainer = UOC_BAG;
    pWnd->UpdateBagItem(&potion, 1);
    EXPECT_EQ(1, pWnd->GetBagGrid()->GetObjectCount());
    KUiItemLocation offered = potion;
    offered.nContainer = UOC_TRADE;
    pWnd->UpdateSelfItem(&offered, 1);
    EXPECT_EQ(1, pWnd->GetSelfGrid()->GetObjectCount());
    KUiItemLocation money = {};
    money.nGenre = UOG_MONEY;
    money.nId = 80;
    pWnd->UpdateSelfItem(&money, 1);
    EXPECT_EQ("80", EditText(*pWnd->GetSelfMoney()));
    // Drops what the updates above recorded, so that the two right clicks are the first and second
    // operation.
    core.Clear();
    // The order matters below: the bag's click is ops[0] and gives 6, the offer's is ops[1] and
    // gives 7. The grid passed as the last parameter tells the window which side was clicked.
    for (KUiItemMatrix* pGrid : {pWnd->GetBagGrid(), pWnd->GetSelfGrid()})
    {
        KUiObject object = {};
        pGrid->GetObjectByIndex(&object, 0);
        pWnd->WndProc(UIMSG_OBJECT_RCLICK, reinterpret_cast<std::uintptr_t>(&object),
                      reinterpret_cast<std::intptr_t>(pGrid));
    }
    const std::vector<tq::RecordedCall> ops = core.Calls(tq::CoreShellSlot::OperationRequest);
    ASSERT_EQ(2u, ops.size());
    EXPECT_EQ(COP_ITEM_SLOT, ops[0].n[0]);
    EXPECT_EQ(6, ops[0].n[2]);
    EXPECT_EQ(7, ops[1].n[2]);
    pWnd->UpdateBagItem(nullptr, 0);
    EXPECT_EQ(0, pWnd->GetBagGrid()->GetObjectCount()) << "reloaded from the core, which has none";
}

TEST_F(PlayerTrade, TheTradeNotificationsAndTheTwoContainersReachTheWindow)
{
    // The dispatches below reach the windows through the handlers registered here.
    g_RegisterItemWindows();
    g_RegisterTradeWindows();
    g_DispatchCoreNotify(CORENOTIFY_TRADE_START, 0, 0);
    EXPECT_EQ(nullptr, KUiTrade::GetIfVisible()) << "no partner, no trade";
    g_DispatchCoreNotify(CORENOTIFY_TRADE_START, reinterpret_cast<intptr_t>(&mai), 0);
    KUiTrade* pWnd = KUiTrade::GetIfVisible();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(UiIsWindowVisible(UIW_TRADE));

    KUiItemLocation item = {};
    item.nGenre = UOG_ITEM;
    item.nId = 30;
    item.nWidth = item.nHeight = 1;
    item.nContainer = UOC_BAG;
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&item), 1);
    EXPECT_EQ(1, pWnd->GetBagGrid()->GetObjectCount()) << "the bag's change goes to the trade";
    EXPECT_EQ(nullptr, KUiItem::GetIfVisible());
    // The player's own offer comes by the same notification as the bag and is told apart by its
    // container. The other side's offer has a notification of its own.
    item.nContainer = UOC_TRADE;
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&item), 1);
    EXPECT_EQ(1, pWnd->GetSelfGrid()->GetObjectCount());
    item.nContainer = UOC_TRADE_PEER;
    g_DispatchCoreNotify(CORENOTIFY_TRADE_ITEM, reinterpret_cast<intptr_t>(&item), 1);
    EXPECT_EQ(1, pWnd->GetOtherGrid()->GetObjectCount());
    SetStates(1, 0, 1, 0);
    g_DispatchCoreNotify(CORENOTIFY_TRADE_STATE, 0, 0);
    EXPECT_TRUE(pWnd->GetTradeButton()->IsEnabled());
    g_DispatchCoreNotify(CORENOTIFY_TRADE_END, 0, 0);
    EXPECT_EQ(nullptr, KUiTrade::GetIfVisible());
    EXPECT_EQ(nullptr, KUiItem::GetIfVisible()) << "a cancelled trade leaves the bag closed";
}
