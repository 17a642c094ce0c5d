/*
 * Checks the extra bag window against a fake core. The fixture answers the window's two queries,
 * the records it holds and the seconds of rent left, and opens it through the shell's window
 * table. A test then changes an answer, sends a notification or clicks, and compares the title,
 * the grid or the requests sent. Taking the requests also empties their log, so a test takes them
 * once before the step it wants to judge.
 */
#include "ItemFixture.h"

namespace
{
// PaintFills compares the whole value, so another shade in the window reads here as "not dimmed".
const unsigned kExpiredDim = 0x191079A5;
}

class ExpandItem : public tq::ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        // The core lists the extra bag's money record first.
        extra = {{UOG_MONEY, 0, 0, 0, 0, 0}, {UOG_ITEM, 21, 0, 0, 1, 1}, {UOG_ITEM, 22, 1, 0, 1, 1}};
        // The answer keeps this pointer and reads the vector at each query, so the records have to
        // stay a member.
        AnswerEntries(GDC_EXTRA_BAG_ITEMS, &extra);
        SecondsLeft(86400);
        m_bSavedOpenWithBag = g_bOpenExpandWithBag;
    }
    void TearDown() override
    {
        // The flag is a global that outlives the fixture; a value flipped by a test would reach
        // the next one.
        g_bOpenExpandWithBag = m_bSavedOpenWithBag;
        ItemTest::TearDown();
    }
    void SecondsLeft(int nSeconds) { core.AnswerGameData(GDC_EXTRA_BAG_SECONDS, [nSeconds](void*, intptr_t, int) { return nSeconds; }); }
    KUiExpandItem& Open()
    {
        UiOpenWindow(UIW_EXPAND_ITEM, true);
        KUiExpandItem* pWindow = KUiExpandItem::GetIfVisible();
        EXPECT_NE(nullptr, pWindow);
        return *pWindow;
    }
    static std::string Title(KUiExpandItem& window)
    {
        char szTitle[64] = {};
        window.GetTitle().GetText(szTitle, sizeof szTitle);
        return szTitle;
    }
    std::vector<KUiObjectEntry> extra;

private:
    bool m_bSavedOpenWithBag = true;
};

TEST_F(ExpandItem, TheTitleSaysTheTimeLeftAndTheGridDimsWhenItIsUp)
{
    // One window goes through all the rows, so their order matters. 86400 s is one day, shown as
    // 1.0; at 180 days the title is hidden and its text still says 1.0 from the row before.
    struct Case
    {
        int nSeconds;
        std::string title;
        bool bTitleShown;
        bool bDimmed;
    } cases[] = {
        {86400, tq::Tcvn3(u8"Còn 1.0 ngày"), true, false},
        {180 * 86400, tq::Tcvn3(u8"Còn 1.0 ngày"), false, false},
        {0, tq::Tcvn3(u8"Còn 1.0 ngày"), false, true},   // the title keeps what it said
        {-1, tq::Tcvn3(u8"Đã Hết Hạn"), false, true},
    };
    KUiExpandItem& window = Open();
    for (const Case& c : cases)
    {
        SecondsLeft(c.nSeconds);
        // The paint comes first because the new answer alone tells the window nothing; the title
        // is read after it.
        EXPECT_EQ(c.bDimmed, PaintFills(window, kExpiredDim)) << c.nSeconds << " s";
        EXPECT_EQ(c.title, Title(window)) << c.nSeconds << " s";
        EXPECT_EQ(c.bTitleShown, window.GetTitle().IsVisible() != 0) << c.nSeconds << " s";
    }
}

TEST_F(ExpandItem, TheMoneyRecordNeverShowsInTheGrid)
{
    KUiExpandItem& window = Open();
    EXPECT_EQ(2, window.GetItemBox().GetObjectCount());
    // The money names the same free cell and size as the item below, so only its kind can keep it
    // out.
    KUiItemLocation money = {{UOG_MONEY, 500, 2, 0, 1, 1}, UOC_EXTRA_BAG};
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&money), 1);
    EXPECT_EQ(2, window.GetItemBox().GetObjectCount());
    KUiItemLocation item = {{UOG_ITEM, 23, 2, 0, 1, 1}, UOC_EXTRA_BAG};
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&item), 1);
    EXPECT_EQ(3, window.GetItemBox().GetObjectCount());
}

TEST_F(ExpandItem, InAMapWithoutItHidesAndClearsTheSearchText)
{
    KUiExpandItem& window = Open();
    window.GetSearchBox().SetText("kim", -1);
    EXPECT_STREQ("kim", KUiItem::GetSearchFilter());
    InMap(710, false);
    // InMap only changes what the core answers; this second open request makes the shown window
    // hide.
    UiOpenWindow(UIW_EXPAND_ITEM, true);
    EXPECT_EQ(nullptr, KUiExpandItem::GetIfVisible());
    EXPECT_STREQ("", KUiItem::GetSearchFilter());
}

TEST_F(ExpandItem, TheThreeRequestsShareOneSecond)
{
    KUiExpandItem& window = Open();
    Step(1001);
    TakeOperations();
    const KUiExpandItem::BUTTON kRequests[] = {KUiExpandItem::BTN_COLLECT_LAG, KUiExpandItem::BTN_COLLECT_STACK,
                                               KUiExpandItem::BTN_SORT};
    // No time passes between these clicks, so only the first request goes out.
    for (KUiExpandItem::BUTTON eButton : kRequests)
        Click(window, window.GetButton(eButton));
    EXPECT_EQ((std::vector<std::string>{"79 802 0 0"}), TakeOperations());
    for (KUiExpandItem::BUTTON eButton : {KUiExpandItem::BTN_COLLECT_STACK, KUiExpandItem::BTN_SORT})
    {
        Step(1001);
        Click(window, window.GetButton(eButton));
    }
    EXPECT_EQ((std::vector<std::string>{"79 803 0 0", "79 801 -2 0"}), TakeOperations());

    // Once the rent is up only the sort refuses.
    SecondsLeft(0);
    Step(1001);
    Click(window, window.GetButton(KUiExpandItem::BTN_SORT));
    EXPECT_TRUE(TakeOperations().empty());
    EXPECT_EQ(tq::Tcvn3(u8"đã hết hạn\nkhông thể thao tác"), MessageBoxText());
    // No Step before this click: the refused sort has not used up the shared second.
    Click(window, window.GetButton(KUiExpandItem::BTN_COLLECT_LAG));
    EXPECT_EQ((std::vector<std::string>{"79 802 0 0"}), TakeOperations());
}

TEST_F(ExpandItem, ARightClickUsesTheItemOrWithCtrlMovesItIntoTheOpenBag)
{
    KUiExpandItem& window = Open();
    KUiObject item = {};
    static_cast<KUiObjectEntry&>(item) = extra[1];
    keys.Press(VK_CONTROL);
    TakeOperations();
    window.WndProc(UIMSG_OBJECT_RCLICK, reinterpret_cast<std::uintptr_t>(&item), 0);
    // Ctrl is down here too, but with no open bag to move into the item is used.
    EXPECT_EQ((std::vector<std::string>{"10 #21@6:0,0 6"}), TakeOperations()) << "the bag hidden";
    OpenBag();
    window.WndProc(UIMSG_OBJECT_RCLICK, reinterpret_cast<std::uintptr_t>(&item), 0);
    EXPECT_EQ((std::vector<std::string>{"68 #21@6:0,0 1"}), TakeOperations());
    keys.Lift(VK_CONTROL);

    // The check box says whether the bag opens it too.
    g_bOpenExpandWithBag = true;
    Click(window, window.GetButton(KUiExpandItem::BTN_OPEN_WITH_BAG));
    EXPECT_FALSE(g_bOpenExpandWithBag);
}
