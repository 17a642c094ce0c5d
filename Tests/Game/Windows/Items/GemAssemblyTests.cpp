/*
 * Drives the gem box window with drops, clicks, keys and core notifications, and checks its
 * requests and chat lines. The window opens on a notification and shows the items the core lists.
 * A drop only sends a move request; a box changes when the container notification comes, which Put
 * plays. Assembling goes from the button or Enter to a question, then to an effect, and only at
 * its end to the server. Held items and logged requests carry over between steps, so tests clear
 * them.
 */
#include "CraftFixture.h"

using tq::CraftTest;

namespace
{
const int kGem = 4;
const int kEquipment = 0;

class GemAssembly : public CraftTest
{
protected:
    void SetUp() override
    {
        CraftTest::SetUp();
        // The last number decides which box takes an item. Gem 239 fits the level box, 240 the
        // spirit box and 238 the gold and earth boxes, while 300 fits none of those tried.
        // Equipment 2 is taken and equipment 10 is refused.
        Item(30, kEquipment, 2);
        Item(31, kGem, 239);
        Item(32, kGem, 240);
        Item(33, kGem, 238);
        Item(34, kGem, 300);
        Item(35, kEquipment, 10);
    }
    KUiTrembleItem& Open()
    {
        // Records put into gems before this call are shown as soon as the window opens.
        Notify(CORENOTIFY_GEM_BOX, 0, 0);
        KUiTrembleItem* pWnd = KUiTrembleItem::GetIfVisible();
        EXPECT_NE(nullptr, pWnd);
        return *pWnd;
    }
    void Put(int nBox, int nId)
    {
        // The list is changed before the notification so that both tell the same; the box number
        // serves as index and as the record's y.
        gems[nBox] = {UOG_ITEM, nId, 0, nBox, 1, 1};
        BoxChange(UOC_GEM_BOX, nBox, nId, true);
    }
    static void Press(KUiTrembleItem& wnd, int nKey) { wnd.WndProc(WM_KEYDOWN, nKey, 0); }
    std::string ReturnInfo(const char* pszUtf8) { return tq::Tcvn3(pszUtf8); }
};

const char kConfirmText[] = u8"Khảm bảo thạch vào trang bị này?";
}

TEST_F(GemAssembly, OpeningShowsTheRoomsItemsAndClosingReportsThem)
{
    gems[0] = {UOG_ITEM, 30, 0, 0, 2, 3};
    gems[1] = {UOG_ITEM, 31, 0, 1, 1, 1};
    KUiTrembleItem& wnd = Open();
    KUiObject object = {};
    ASSERT_TRUE(wnd.GetBox(KUiTrembleItem::BOX_ITEM).GetBoxObject(&object));
    EXPECT_EQ(30, object.nId);
    EXPECT_TRUE(wnd.GetBox(KUiTrembleItem::BOX_LEVEL).GetBoxObject(&object));
    EXPECT_FALSE(wnd.GetBox(KUiTrembleItem::BOX_SPIRIT).GetBoxObject(&object));
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
    BoxChange(UOC_GEM_BOX, 1, 31, false);
    EXPECT_FALSE(wnd.GetBox(KUiTrembleItem::BOX_LEVEL).GetBoxObject(&object));
    ClickOn(wnd.GetCloseButton());
    EXPECT_EQ(nullptr, KUiTrembleItem::GetIfVisible());
    // Nothing was taken earlier, so this also shows that neither opening nor the gem's leaving
    // sent a listed request.
    EXPECT_EQ((std::vector<std::string>{"63 16 0"}), TakeOps());
}

TEST_F(GemAssembly, EachBoxTakesItsKindAndSaysWhyNot)
{
    const struct
    {
        int nBox, nItem;
        const char* pszText;   // null: taken; "": refused silently
    } cases[] = {
        {KUiTrembleItem::BOX_ITEM, 30, nullptr},
        {KUiTrembleItem::BOX_ITEM, 31, u8"Ô này chỉ đặt vào trang bị."},
        {KUiTrembleItem::BOX_ITEM, 35, ""},
        {KUiTrembleItem::BOX_LEVEL, 31, nullptr},
        {KUiTrembleItem::BOX_LEVEL, 32, u8"Ô này chỉ đặt vào bảo thạch cấp."},
        {KUiTrembleItem::BOX_SPIRIT, 32, nullptr},
        {KUiTrembleItem::BOX_SPIRIT, 30, u8"Ô này chỉ đặt vào bảo thạch linh."},
        {KUiTrembleItem::BOX_GOLD, 33, nullptr},
        {KUiTrembleItem::BOX_EARTH, 33, nullptr},
        {KUiTrembleItem::BOX_WATER, 34, u8"Ô này chỉ đặt vào bảo thạch ngũ hành."},
        {KUiTrembleItem::BOX_LUCKY, 34, u8"Chưa thể dùng bảo thạch may mắn."},
    };
    KUiTrembleItem& wnd = Open();
    TakeOps();
    for (const auto& c : cases)
    {
        // Chat lines pile up, so a refusal from the row before would count against this one.
        chat.clear();
        DropOn(wnd, wnd.GetBox(c.nBox), c.nItem);
        if (!c.pszText)
        {
            // The first place is what is picked up, here nothing, and the second where the held
            // item goes. Item 30 on box 0 gives "3 null [4 30 0 20]".
            EXPECT_EQ((std::vector<std::string>{"3 null [4 " + std::to_string(c.nItem) + " " + std::to_string(c.nBox) +
                                                " 20]"}),
                      TakeOps())
                << c.nBox << " " << c.nItem;
            EXPECT_TRUE(chat.empty());
            continue;
        }
        EXPECT_TRUE(TakeOps().empty()) << c.nBox << " " << c.nItem;
        EXPECT_EQ(*c.pszText ? std::vector<std::string>{tq::Tcvn3(c.pszText)} : std::vector<std::string>{}, chat)
            << c.nBox << " " << c.nItem;
    }
    // The held object is global, and a refused item stays in the hand until it is dropped here.
    g_DropHeldObject();
}

TEST_F(GemAssembly, ALuckyGemStaysInTheHandAndAStackIsToldOneAtATime)
{
    KUiTrembleItem& wnd = Open();
    TakeOps();
    // The stack is looked at before the kind of gem: two pieces get the text about the count, and
    // a single one gets the text about lucky gems.
    Item(36, kGem, 241).nStack = 2;
    DropOn(wnd, wnd.GetBox(KUiTrembleItem::BOX_LUCKY), 36);
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Chỉ đặt vào số lượng 1 vật phậm.")}), chat);
    Item(36, kGem, 241);
    chat.clear();
    DropOn(wnd, wnd.GetBox(KUiTrembleItem::BOX_LUCKY), 36);
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Chưa thể dùng bảo thạch may mắn.")}), chat);
    EXPECT_TRUE(TakeOps().empty());
    KUiObject held = {};
    EXPECT_TRUE(g_GetHeldObject(&held));
    EXPECT_EQ(36, held.nId);
    g_DropHeldObject();
}

TEST_F(GemAssembly, AnUntradableItemIsRefusedEverywhereWithoutAWord)
{
    KUiTrembleItem& wnd = Open();
    TakeOps();
    for (int nItem : {30, 31, 32, 33})
        untradable.insert(nItem);
    // The pairs include ones that are normally taken, such as 30 on the equipment box, so only the
    // trade state can be refusing them.
    for (int nBox = 0; nBox < GEM_BOXES; ++nBox)
        for (int nItem : {30, 31, 32, 33})
            DropOn(wnd, wnd.GetBox(nBox), nItem);
    EXPECT_TRUE(TakeOps().empty());
    EXPECT_TRUE(chat.empty());
    // With a refused drop on a filled box its own item is still picked up.
    Put(KUiTrembleItem::BOX_GOLD, 33);
    DropOn(wnd, wnd.GetBox(KUiTrembleItem::BOX_GOLD), 30);
    // The places are now the other way round: item 33 leaves box 3 and nothing is put down, so
    // item 30 was not sent.
    EXPECT_EQ((std::vector<std::string>{"3 [4 33 3 20] null"}), TakeOps());
    g_DropHeldObject();
}

TEST_F(GemAssembly, TwoItemsAskForTheAssemblyAndOtherCountsSayWhy)
{
    KUiTrembleItem& wnd = Open();
    ClickOn(wnd.GetAssembleButton());
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Cần đặt vào trang bị và một viên bảo thạch.")}), chat);
    Put(KUiTrembleItem::BOX_ITEM, 30);
    Put(KUiTrembleItem::BOX_LEVEL, 31);
    // Three boxes are filled, but the count stays at two, equipment and level gem, so the question
    // still comes.
    Put(KUiTrembleItem::BOX_LUCKY, 36);
    chat.clear();
    ClickOn(wnd.GetAssembleButton());
    EXPECT_EQ(tq::Tcvn3(kConfirmText), MessageBoxText());
    EXPECT_TRUE(chat.empty()) << "the lucky gem does not count";
    ClickOn(KUiInformation::Instance().GetButton(1));
    EXPECT_FALSE(wnd.IsPlaying()) << "cancelled";
    // The gold gem does count, which makes three, and the window answers in the chat without
    // asking.
    Put(KUiTrembleItem::BOX_GOLD, 33);
    ClickOn(wnd.GetAssembleButton());
    EXPECT_EQ("", MessageBoxText());
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Mỗi lần chỉ khảm được một viên bảo thạch.")}), chat);
}

TEST_F(GemAssembly, TheConfirmedEffectRunsTwiceOverThenTheServerRunsMain)
{
    // The fake renderer gets the sprite before the window opens, so that the effect has something
    // to play.
    represent.AddSprite("\\spr\\Ui3\\tremble\\effect.spr", 10, 120, 120, 0, 0, 1, 60);
    KUiTrembleItem& wnd = Open();
    Put(KUiTrembleItem::BOX_ITEM, 30);
    Put(KUiTrembleItem::BOX_LEVEL, 31);
    Press(wnd, VK_RETURN);
    EXPECT_EQ(tq::Tcvn3(kConfirmText), MessageBoxText());
    // Button 0 confirms and button 1, used in the test above, cancels.
    ClickOn(KUiInformation::Instance().GetButton(0));
    EXPECT_TRUE(wnd.IsPlaying());
    EXPECT_TRUE(wnd.GetEffect().IsVisible());
    EXPECT_FALSE(wnd.GetAssembleButton().IsEnabled());
    TakeOps();
    // Close does nothing while it plays; Enter asks again.
    wnd.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&wnd.GetCloseButton()), 0);
    EXPECT_EQ(&wnd, KUiTrembleItem::GetIfVisible());
    Press(wnd, VK_RETURN);
    EXPECT_EQ(tq::Tcvn3(kConfirmText), MessageBoxText());
    // Closing the second question unanswered leaves the running effect alone.
    KUiInformation::Close();
    for (int nTick = 1; nTick <= 20; ++nTick)
        Tick(100);
    EXPECT_TRUE(TakeOps().empty());
    // Twenty ticks of 100 send nothing and the twenty-first sends the request, so the server is
    // not asked before the effect is over.
    Tick(100);
    EXPECT_EQ((std::vector<std::string>{"62 1 main"}), TakeOps());
    EXPECT_FALSE(wnd.IsPlaying());
    EXPECT_FALSE(wnd.GetEffect().IsVisible());
    EXPECT_TRUE(wnd.GetAssembleButton().IsEnabled());
    EXPECT_TRUE(wnd.GetCloseButton().IsEnabled());
}
