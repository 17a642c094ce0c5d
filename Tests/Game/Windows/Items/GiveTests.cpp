/*
 * Tests the give box, which a notification opens with a title and a text. The title picks the
 * mode, and the mode decides whether prices are asked and which checks run before the assemble
 * button sends its request. The fixture's item and kind lists are read afresh at each query, so a
 * test changes them between clicks on the same window. Closing by hand only sends a cancel, and
 * the window stays until something else takes it away.
 */
#include "ItemFixture.h"

#include "Dialogs/KUiDaTau.h"
#include "UiShell.h"

class GiveBox : public tq::ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        box = {{UOG_ITEM, 31, 0, 0, 1, 1}};
        AnswerEntries(GDC_GIVE_BOX_ITEMS, &box);
        kinds = {{}};
        // A null buffer asks for the count alone. The answer is the full count even when the
        // capacity let fewer records be copied.
        core.AnswerGameData(GDC_GIVE_BOX_KINDS, [this](void* pOut, intptr_t nCapacity, int) {
            for (int i = 0; pOut && i < nCapacity && i < int(kinds.size()); ++i)
                static_cast<KUiItemKindInfo*>(pOut)[i] = kinds[size_t(i)];
            return int(kinds.size());
        });
    }
    // Notification 53 with the view's name and text.
    KUiGive* Open(const char* pszTitle)
    {
        // The notification carries bare addresses, so the text is static and stays valid after the
        // call.
        static const char kText[] = "Đặt vật phẩm vào";
        g_DispatchCoreNotify(CORENOTIFY_GIVE_BOX, reinterpret_cast<intptr_t>(pszTitle), reinterpret_cast<intptr_t>(kText));
        return KUiGive::GetIfVisible();
    }
    // Assemble with the prices typed, and the operations and message box it gave.
    std::vector<std::string> Assemble(KUiGive& give, const char* pszVan, const char* pszXu, std::string* pMessage)
    {
        give.GetPriceVan().SetText(pszVan, -1);
        give.GetPriceXu().SetText(pszXu, -1);
        // A message left from an earlier call would be taken for the answer to this click, so the
        // box is hidden and the request log emptied first.
        KUiInformation::Instance().Hide();
        TakeOperations();
        Click(give, give.GetAssembleButton());
        *pMessage = KUiInformation::Instance().IsVisible() ? MessageBoxText() : "";
        return TakeOperations();
    }
    std::vector<KUiObjectEntry> box;
    std::vector<KUiItemKindInfo> kinds;
};

TEST_F(GiveBox, TheBlackMarketAsksOnePriceWithinItsBounds)
{
    // The converted title is a temporary that ends with this statement, so the pointer is good
    // only while Open runs.
    KUiGive* pGive = Open(tq::Tcvn3(u8"Chợ Đen").c_str());
    ASSERT_NE(nullptr, pGive);
    EXPECT_EQ(KUiGive::MODE_BLACK_MARKET, pGive->GetMode());
    EXPECT_TRUE(pGive->GetPriceVan().IsVisible());
    // One request carries both currencies, told apart by the sign: 50 vạn goes out as 50 and 20 xu
    // as -20. A price of 5 is under the lower bound of 10 vạn, 600 is over the upper bound of 500
    // xu, and two prices at once are refused even when each is within its bounds.
    struct Case
    {
        const char* pszVan;
        const char* pszXu;
        std::vector<std::string> ops;
        std::string message;
    } cases[] = {
        {"50", "", {"72 1 50 0"}, ""},
        {"", "20", {"72 1 -20 0"}, ""},
        {"5", "", {}, tq::Tcvn3(u8"Giá rao bán phải từ\n10v - 100kv")},
        {"", "600", {}, tq::Tcvn3(u8"Giá rao bán phải từ\n5xu - 500xu")},
        {"20", "20", {}, tq::Tcvn3(u8"Chỉ có thể điền\n1 trong 2 giá bán xu hoặc vạn")},
    };
    for (const Case& c : cases)
    {
        std::string message;
        // This call fills the message that the next check reads.
        EXPECT_EQ(c.ops, Assemble(*pGive, c.pszVan, c.pszXu, &message)) << c.pszVan << " / " << c.pszXu;
        EXPECT_EQ(c.message, message) << c.pszVan << " / " << c.pszXu;
    }
}

TEST_F(GiveBox, ASingleItemModeRefusesTwoItemsThenALockedOneBeforeGold)
{
    KUiGive* pGive = Open(tq::Tcvn3(u8"Dã Tẩu").c_str());
    ASSERT_NE(nullptr, pGive);
    EXPECT_FALSE(pGive->GetPriceVan().IsVisible());
    std::string message;
    box.push_back({UOG_ITEM, 32, 1, 0, 1, 1});
    EXPECT_TRUE(Assemble(*pGive, "", "", &message).empty());
    EXPECT_EQ(tq::Tcvn3(u8"Lỗi: Chỉ đặt vào 1 vật phẩm mỗi lần"), message);
    box.pop_back();
    // Lock and nature are both set, so the message shows which check comes first. Clearing the
    // lock alone then brings out the gold refusal, and clearing both lets the request through.
    kinds[0].nLock = 1;
    kinds[0].nNature = 1;
    EXPECT_TRUE(Assemble(*pGive, "", "", &message).empty());
    EXPECT_EQ(tq::Tcvn3(u8"Lỗi: vật phẩm này đã bị khóa không thể thao tác"), message);
    kinds[0].nLock = 0;
    EXPECT_TRUE(Assemble(*pGive, "", "", &message).empty());
    EXPECT_EQ(tq::Tcvn3(u8"Lỗi: vật phẩm này thuộc nhóm trang bị Hoàng Kim không thể thao tác"), message);
    kinds[0].nNature = 0;
    EXPECT_EQ((std::vector<std::string>{"45 1 0 0"}), Assemble(*pGive, "", "", &message));
}

TEST_F(GiveBox, OnlyTheServerClosesItUnlessItIsEmpty)
{
    KUiGive* pGive = Open("Trả nhiệm vụ");
    ASSERT_NE(nullptr, pGive);
    EXPECT_EQ(KUiGive::MODE_OTHER, pGive->GetMode());
    EXPECT_NE(nullptr, KUiItem::GetIfVisible()) << "the bag opens with it";
    TakeOperations();
    Click(*pGive, pGive->GetCloseButton());
    // Operation 45 carries 0 for a cancel and 1 for an assembly.
    EXPECT_EQ((std::vector<std::string>{"45 0 0 0"}), TakeOperations());
    EXPECT_NE(nullptr, KUiGive::GetIfVisible());

    // With nothing in the box there is nothing to hand back, so the same button closes the window
    // at once.
    box.clear();
    Click(*pGive, pGive->GetAssembleButton());
    EXPECT_EQ((std::vector<std::string>{"57 0 0 0"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiGive::GetIfVisible());
}

TEST_F(GiveBox, AnUnprotectedPlayerIsRefusedInTheListedMaps)
{
    InMap(397, true);
    EXPECT_EQ(nullptr, Open("Trả nhiệm vụ"));
    const std::string refusal =
        tq::Tcvn3(u8"Trạng thái <color=yellow>[ không được bảo vệ ]<color> không thể sử dụng tính năng này");
    // The raw calls are read because the third parameter is the address of a text, which
    // TakeOperations would write as a number. The text is read after the request has returned, so
    // it has to outlive the call.
    const std::vector<tq::RecordedCall> ops = core.Calls(tq::CoreShellSlot::OperationRequest);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(COP_AUTOPLAY_MESSAGE, ops.back().n[0]);
    EXPECT_EQ(static_cast<long long>(refusal.size()), ops.back().n[1]);
    EXPECT_EQ(refusal, reinterpret_cast<const char*>(ops.back().n[2]));

    // The player is still unprotected; only the map differs, so the refusal depends on the map
    // number.
    InMap(398, true);
    EXPECT_NE(nullptr, Open("Trả nhiệm vụ"));
    const std::vector<std::string> taken = TakeOperations();
    // Opening may send other requests as well, so this one is looked for among them; its
    // counterpart on closing is "57 0 0 0".
    EXPECT_NE(taken.end(), std::find(taken.begin(), taken.end(), "57 1 14 0"));
}

TEST_F(GiveBox, TheEscapeKeyOnlyCancelsWhileTheRewardChoiceCloses)
{
    KUiGive* pGive = Open("Trả nhiệm vụ");
    ASSERT_NE(nullptr, pGive);
    TakeOperations();
    EXPECT_TRUE(UiCloseAllWindows(false));
    EXPECT_EQ((std::vector<std::string>{"45 0 0 0"}), TakeOperations());
    EXPECT_EQ(pGive, KUiGive::GetIfVisible());

    // Opening the reward choice closes the give box without a click, and the close request goes
    // out with it.
    KUiDaTau::OpenWindow(0);
    const std::vector<std::string> taken = TakeOperations();
    EXPECT_NE(taken.end(), std::find(taken.begin(), taken.end(), "57 0 0 0"));
    EXPECT_EQ(nullptr, KUiGive::GetIfVisible());
    // ItemTest's TearDown does not close this window, so the test does it.
    KUiDaTau::CloseWindow();
}
