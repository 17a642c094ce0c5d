/*
 * Tests the crafting window from opening to the request for a craft. The core's notice opens it
 * with a kind, which decides what each box takes, how the success rate is worked out and whether
 * an effect plays first. Items are put in the fixture's room and announced to the window, Upgrade
 * is clicked, and the window then asks about locked items, plays the effect over several ticks or
 * sends the request at once. The fixture logs the operations in order, and closing during an
 * effect is held back until the request is out.
 */
#include "CraftFixture.h"

using tq::CraftTest;

namespace
{
// Item genres as the core's records give them; together with the detail number they decide the
// rate and the box.
const int kMaterial = 6;
const int kEquipment = 0;

// Adds the steps of a craft to the fixture: open for a kind, fill a box, click Upgrade, wait for
// the request.
class CraftingWindow : public CraftTest
{
protected:
    // The generated effect: 27 frames 60 ms apart.
    void WithEffect() { represent.AddSprite("\\spr\\Ui3\\craft\\effect.spr", 27, 220, 150, 0, 0, 1, 60); }
    KUiCrafting& Open(int nKind)
    {
        Notify(CORENOTIFY_CRAFTING, nKind, 0);
        KUiCrafting* pWnd = KUiCrafting::GetIfVisible();
        EXPECT_NE(nullptr, pWnd);
        // Drops what opening itself sends, so the tests start from an empty log.
        TakeOps();
        return *pWnd;
    }
    // The item in the room's box, as the core reports it.
    void Put(int nBox, int nId)
    {
        // The room is filled before the notice goes out, so that a query made while handling it
        // already finds the item.
        room[nBox] = {UOG_ITEM, nId, 0, nBox, 1, 1};
        BoxChange(UOC_CRAFT_BOX, nBox, nId, true);
    }
    void Upgrade(KUiCrafting& wnd) { Click(&wnd, &wnd.GetUpgradeButton()); }
    // Kind 2 with a material in its first box, and Upgrade clicked.
    KUiCrafting& StartKindTwo()
    {
        // Kind 2 plays the effect, so on return the craft has begun but no request has been sent.
        KUiCrafting& wnd = Open(2);
        Item(40, kMaterial, 100);
        Put(0, 40);
        Upgrade(wnd);
        return wnd;
    }
    // Ticks 100 ms apart until an operation goes out; the tick's number, 0 within the limit none.
    int TicksToRequest(int nLimit)
    {
        // The log must be empty at the start, or the first tick would already count. What was sent
        // stays there for TakeOps.
        for (int n = 1; n <= nLimit; ++n)
        {
            Tick(100);
            if (!ops.empty())
                return n;
        }
        return 0;
    }
};
}

TEST_F(CraftingWindow, OpeningTellsTheCoreTheKindAndClearsItsBoxes)
{
    Notify(CORENOTIFY_CRAFTING, 2, 0);
    KUiCrafting* pWnd = KUiCrafting::GetIfVisible();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(2, pWnd->GetKind());
    // First the kind is reported, then the request that empties the boxes.
    EXPECT_EQ((std::vector<std::string>{"93 2 0", "94 99 99"}), TakeOps());
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
    EXPECT_FALSE(pWnd->GetRateText().IsVisible());
    EXPECT_FALSE(pWnd->GetEffect().IsVisible());
    const std::vector<std::string> guide = Lines(&pWnd->GetGuideList());
    ASSERT_EQ(1u, guide.size());
    EXPECT_NE(std::string::npos, guide[0].find(tq::Tcvn3(u8"[*] Lưu ý")));
    // The shell's close asks the server to cancel; only the server's close closes it.
    UiCloseWindow(UIW_CRAFTING, false);
    EXPECT_EQ((std::vector<std::string>{"84 0 0"}), TakeOps());
    EXPECT_NE(nullptr, KUiCrafting::GetIfVisible());
    Notify(CORENOTIFY_CRAFTING_CLOSE, 0, 0);
    EXPECT_EQ(nullptr, KUiCrafting::GetIfVisible());
}

TEST_F(CraftingWindow, TheRerollChanceFallsFromCertainToNone)
{
    // The chance depends on the sum of the two numbers: certain at 0, gone at 20.
    EXPECT_DOUBLE_EQ(100.0, KUiCrafting::ComputeRerollChance(0, 0));
    EXPECT_DOUBLE_EQ(0.0, KUiCrafting::ComputeRerollChance(20, 0));
    double dLast = 100.0;
    for (int nSum = 1; nSum <= 20; ++nSum)
    {
        // Splits the sum in two, 5 into 3 and 2 for instance, and compares the result with 5 and
        // 0. Neighbouring sums may share a chance, so it need only not rise.
        const double dChance = KUiCrafting::ComputeRerollChance(nSum - nSum / 2, nSum / 2);
        EXPECT_LE(dChance, dLast) << nSum;
        EXPECT_DOUBLE_EQ(dChance, KUiCrafting::ComputeRerollChance(nSum, 0)) << "only the sum counts";
        dLast = dChance;
    }
    EXPECT_GT(KUiCrafting::ComputeRerollChance(4, 0), 0.0);
    EXPECT_LT(KUiCrafting::ComputeRerollChance(4, 0), 100.0);
}

TEST_F(CraftingWindow, TheKindsRatesShowInTheirColours)
{
    const struct
    {
        // The key goes into the item's level. For kind 21 the particular number counts as well as
        // the level: particular 1 gives 55% at level 3 and 10% at level 6.
        int nKind, nBox, nGenre, nDetail, nParticular, nKey;
        const char* pszText;
        unsigned uColour;
    } cases[] = {
        {17, 1, kMaterial, 501, 0, 0, u8"Tỷ lệ: 80.00%", 0xFF00FF00},
        {17, 1, kMaterial, 515, 0, 0, u8"Tỷ lệ: 10.00%", 0xFFFF0000},
        {23, 1, kMaterial, 505, 0, 0, u8"Tỷ lệ: 60.00%", 0xFFFFFF00},
        {21, 0, kEquipment, 10, 2, 10, u8"Tỷ lệ: 100.00%", 0xFF00FF00},
        {21, 0, kEquipment, 10, 32, 1, u8"Tỷ lệ: 10.00%", 0xFFFF0000},
        {21, 0, kEquipment, 10, 1, 3, u8"Tỷ lệ: 55.00%", 0xFFFFFF00},
        {21, 0, kEquipment, 10, 1, 6, u8"Tỷ lệ: 10.00%", 0xFFFF0000},
        {2, 0, kMaterial, 4829, 0, 0, u8"Tỷ lệ: 50.00%", 0xFFFFFF00},
        {2, 2, kMaterial, 4833, 0, 0, u8"Tỷ lệ: 30.00%", 0xFFFF8000},
    };
    for (const auto& c : cases)
    {
        KUiCrafting& wnd = Open(c.nKind);
        KUiItemInfo& item = Item(40, c.nGenre, c.nDetail);
        item.nParticular = c.nParticular;
        item.nLevel = c.nKey;
        Put(c.nBox, 40);
        EXPECT_TRUE(wnd.GetRateText().IsVisible()) << c.nKind << " " << c.nDetail;
        EXPECT_EQ(tq::Tcvn3(c.pszText), Text(wnd.GetRateText())) << c.nKind << " " << c.nDetail;
        EXPECT_EQ(c.uColour, wnd.GetRateText().GetTextColor()) << c.nKind << " " << c.nDetail;
        // The room belongs to the test and is not emptied by the window, so the item is taken out
        // before the next kind opens.
        room[c.nBox] = {};
        Notify(CORENOTIFY_CRAFTING_CLOSE, 0, 0);
    }
}

TEST_F(CraftingWindow, AStoneOutsideTheRatedRangeLeavesTheRate)
{
    KUiCrafting& wnd = Open(17);
    Item(40, kMaterial, 501);
    Item(41, kMaterial, 530);
    // Both stones go into the same box. Detail 501 gives 80%; 530 gives no rate of its own, and
    // the text keeps the old one.
    Put(1, 40);
    Put(1, 41);
    EXPECT_EQ(tq::Tcvn3(u8"Tỷ lệ: 80.00%"), Text(wnd.GetRateText()));
    EXPECT_DOUBLE_EQ(80.0, wnd.GetRate());
}

TEST_F(CraftingWindow, ALuckItemWithAnEquipmentsLuckShowsTheRerollChance)
{
    KUiCrafting& wnd = Open(2);
    Item(40, kMaterial, 4543);
    // Two luck numbers in one field, 2 in the low 16 bits and 3 above them, which makes 196610.
    // The reroll chance is taken from their sum, 5.
    Item(41, kEquipment, 3).nLuck = 2 | 3 << 16;
    Put(0, 40);
    Put(1, 41);
    EXPECT_DOUBLE_EQ(KUiCrafting::ComputeRerollChance(2, 3), wnd.GetRate());
    // Without the luck item nothing rates the room.
    room[0] = {};
    // The room is emptied first and the removal announced after, the same order as in Put.
    BoxChange(UOC_CRAFT_BOX, 0, 40, false);
    EXPECT_FALSE(wnd.GetRateText().IsVisible());
}

TEST_F(CraftingWindow, EachBoxTakesOnlyWhatTheKindAllows)
{
    KUiCrafting& wnd = Open(3);
    Item(40, kMaterial, 100);
    // For kind 3, box 0 refuses a material and nothing is sent, while box 1 takes it: the request
    // names item 40 and box 1.
    DropOn(wnd, wnd.GetBox(0), 40);
    EXPECT_TRUE(TakeOps().empty());
    DropOn(wnd, wnd.GetBox(1), 40);
    EXPECT_EQ((std::vector<std::string>{"3 null [4 40 1 21]"}), TakeOps());
    // An item the core does not know passes; right-clicked, a box's item goes back to the bag.
    DropOn(wnd, wnd.GetBox(0), 77);
    EXPECT_EQ((std::vector<std::string>{"3 null [4 77 0 21]"}), TakeOps());
    Put(2, 40);
    // The right click names the box it fell on; the request carries the item and its box, with -1
    // after them.
    wnd.WndProc(UIMSG_OBJECT_RCLICK, 0, reinterpret_cast<std::intptr_t>(&wnd.GetBox(2)));
    EXPECT_EQ((std::vector<std::string>{"68 [4 40 2 21] -1"}), TakeOps());
    g_DropHeldObject();
}

TEST_F(CraftingWindow, AKindWithoutTheEffectAsksAtOnceAndOnlyOnceIn250Ms)
{
    KUiCrafting& wnd = Open(16);
    Item(40, kEquipment, 3);
    Item(41, kEquipment, 4);
    // Nothing lies in the room yet, so this click is ignored. Neither it nor the next refused one
    // starts the 250 ms wait, as the first complete try goes out with the clock unmoved.
    Upgrade(wnd);
    Put(0, 40);
    Put(1, 41);
    Upgrade(wnd);
    EXPECT_TRUE(TakeOps().empty()) << "the third box is empty";
    Item(42, kEquipment, 9);
    Item(43, kMaterial, 4833);
    Put(2, 42);
    Put(3, 43);
    EXPECT_DOUBLE_EQ(30.0, wnd.GetRate());
    Upgrade(wnd);
    EXPECT_EQ((std::vector<std::string>{"80 16 0", "94 99 99"}), TakeOps());
    // Only the clock moves here. At 249 ms the click is dropped, at 250 it counts. The fake core
    // merely logs the request to empty the boxes, so the items are still there for the second
    // craft.
    Step(249);
    Upgrade(wnd);
    EXPECT_TRUE(TakeOps().empty());
    Step(1);
    Upgrade(wnd);
    EXPECT_EQ((std::vector<std::string>{"80 16 0", "94 99 99"}), TakeOps());
}

TEST_F(CraftingWindow, TheEffectPlaysBeforeTheRequest)
{
    // The picture must be in the renderer before the craft starts; without it the effect ends
    // early, as the next test shows.
    WithEffect();
    KUiCrafting& wnd = StartKindTwo();
    EXPECT_TRUE(ops.empty());
    EXPECT_EQ(KUiCrafting::EFFECT_START, wnd.GetEffectState());
    Tick(100);
    EXPECT_TRUE(wnd.GetEffect().IsVisible());
    EXPECT_FALSE(wnd.GetUpgradeButton().IsEnabled());
    // The same close asks the server to cancel when no effect is playing.
    UiCloseWindow(UIW_CRAFTING, false);
    EXPECT_TRUE(ops.empty()) << "no cancel while it plays";
    // By the clock 27 frames of 60 ms are 1620 ms, or 17 ticks. Taking more than 26 means the
    // frames are not skipped to catch up with the time.
    EXPECT_GT(TicksToRequest(100), 26);
    EXPECT_EQ((std::vector<std::string>{"80 2 0", "94 99 99"}), TakeOps());
    EXPECT_FALSE(wnd.GetEffect().IsVisible());
    EXPECT_TRUE(wnd.GetUpgradeButton().IsEnabled());
    // The request goes out one tick before the window is idle again.
    Tick(100);
    EXPECT_EQ(KUiCrafting::EFFECT_IDLE, wnd.GetEffectState());
}

TEST_F(CraftingWindow, AnEffectWithoutItsPictureStillEndsInTheRequest)
{
    KUiCrafting& wnd = StartKindTwo();
    // With no frames to play the request still comes, on the fourth tick, so a missing picture
    // cannot hold a craft up for good.
    EXPECT_EQ(4, TicksToRequest(10));
    EXPECT_EQ((std::vector<std::string>{"80 2 0", "94 99 99"}), TakeOps());
}

TEST_F(CraftingWindow, TheServersCloseDuringTheEffectWaitsForItsEnd)
{
    WithEffect();
    KUiCrafting& wnd = StartKindTwo();
    Tick(100);
    Notify(CORENOTIFY_CRAFTING_CLOSE, 0, 0);
    EXPECT_EQ(&wnd, KUiCrafting::GetIfVisible());
    // The close is remembered, not dropped: the craft's request goes out first and the window
    // disappears on the tick after it.
    EXPECT_GT(TicksToRequest(100), 0);
    EXPECT_EQ((std::vector<std::string>{"80 2 0", "94 99 99"}), TakeOps());
    Tick(100);
    EXPECT_EQ(nullptr, KUiCrafting::GetIfVisible());
}

TEST_F(CraftingWindow, ALockedItemAsksFirstAndAYesGoesOn)
{
    KUiCrafting& wnd = Open(2);
    // One locked item is enough for the warning in the guide and for the question.
    Item(40, kMaterial, 100).nLock = 1;
    Put(0, 40);
    const std::vector<std::string> guide = Lines(&wnd.GetGuideList());
    ASSERT_EQ(1u, guide.size());
    const std::string warning = tq::Tcvn3(u8"Lưu ý: trang bị sẽ bị khóa sau khi thực hiện chức năng này");
    size_t nWarnings = 0;
    // The guide is a single entry, so the repeats are counted inside its text.
    for (size_t at = guide[0].find(warning); at != std::string::npos; at = guide[0].find(warning, at + 1))
        ++nWarnings;
    EXPECT_EQ(4u, nWarnings);
    Upgrade(wnd);
    EXPECT_EQ(tq::Tcvn3(u8"Có vật phẩm khóa tham gia\nvật phẩm sau khi thao tác cũng sẽ bị khóa\nBạn có muốn tiếp tục ?"),
              MessageBoxText());
    char szButton[32] = {};
    KUiInformation::Instance().GetButton(1).GetText(szButton, sizeof szButton);
    EXPECT_EQ(tq::Tcvn3(u8"Đồng ý"), szButton);
    // Button 0 refuses and leaves the window idle, so the next Upgrade asks again; button 1 starts
    // the effect.
    ClickOn(KUiInformation::Instance().GetButton(0));
    EXPECT_EQ(KUiCrafting::EFFECT_IDLE, wnd.GetEffectState()) << "refused";
    Upgrade(wnd);
    ClickOn(KUiInformation::Instance().GetButton(1));
    EXPECT_EQ(KUiCrafting::EFFECT_START, wnd.GetEffectState());
}

TEST_F(CraftingWindow, AnItemSwappedWhileTheLockQuestionIsOpenVoidsTheYes)
{
    KUiCrafting& wnd = Open(2);
    Item(40, kMaterial, 100).nLock = 1;
    Item(41, kMaterial, 101).nLock = 1;
    Put(0, 40);
    Upgrade(wnd);
    // The new item is locked too, so the lock alone cannot tell the two apart. The yes was given
    // for item 40, and with 41 in its box neither the effect nor a request follows.
    Put(0, 41);
    ClickOn(KUiInformation::Instance().GetButton(1));
    EXPECT_EQ(KUiCrafting::EFFECT_IDLE, wnd.GetEffectState());
    EXPECT_TRUE(ops.empty());
}
