/*
 * Tests the item popup against a scripted core: Item() sets the answers for description, picture,
 * name, size and price, and the popup is then opened by id. From those answers it works out its
 * size, its centred place and whether the buy button shows. A click on that button leads to the
 * confirmation window, whose OK sends the operation and closes the popup.
 */
#include "TradeFixture.h"

class ChatItem : public tq::TradeTest
{
protected:
    // An item of the core: its description, size and sale price.
    void Item(const std::string& desc, int w, int h, int nSalePrice)
    {
        // Kept in statics, because the answers below are lambdas without a capture that run only
        // when the popup asks. A later Item() thus changes the item for popups opened after it.
        s_desc = desc;
        s_w = w;
        s_h = h;
        core.AnswerGameData(GDC_ITEM_DESC, [](void* pOut, intptr_t, int) {
            std::snprintf(static_cast<char*>(pOut), GDC_TIP_TEXT_SIZE, "%s", s_desc.c_str());
            return 1;
        });
        core.AnswerGameData(GDC_ITEM_IMAGE, [](void* pOut, intptr_t, int) {
            std::snprintf(static_cast<char*>(pOut), GDC_IMAGE_NAME_SIZE, "\\spr\\item\\sword.spr");
            return 1;
        });
        core.AnswerGameData(GDC_ITEM_NAME, [](void* pOut, intptr_t, int) {
            std::snprintf(static_cast<char*>(pOut), GDC_ITEM_NAME_SIZE, "Sword");
            return 0;
        });
        core.SetAnswer(tq::CoreShellSlot::GetItemSize, [](const tq::RecordedCall& call) {
            *reinterpret_cast<int*>(call.n[1]) = s_w;
            *reinterpret_cast<int*>(call.n[2]) = s_h;
            return 0;
        });
        core.AnswerGameData(GDC_BLACK_MARKET_PRICE, [nSalePrice](void*, intptr_t, int) { return nSalePrice; });
        // The 9 comes back as the third number of the purchase, "73 50 9 0", after the price.
        core.AnswerGameData(GDC_BLACK_MARKET_FLAG, [](void*, intptr_t, int) { return 9; });
    }
    static inline std::string s_desc;
    static inline int s_w = 1, s_h = 1;
};

TEST_F(ChatItem, ItemZeroShowsTheUnknownItemWithItsIdInRed)
{
    // Item() is not called here, so the text and the picture must come from the popup's own
    // fallback.
    g_UiWindowHooks.pfnOpenChatItem(0);
    KUiChatItem* pPopup = KUiChatItem::GetIfVisible();
    ASSERT_NE(nullptr, pPopup);
    EXPECT_EQ(Encoded("\nunknown <color=red>uId: 0<color>"), pPopup->GetText());
    EXPECT_STREQ("\\spr\\item\\unknown.spr", pPopup->GetImage());
    EXPECT_FALSE(pPopup->GetBuy().IsVisible());
}

TEST_F(ChatItem, TheSizeFollowsTheWidestLineAndTheItemsHeightAndThePopupIsCentred)
{
    const std::string line = tq::Tcvn3(u8"Kiếm gỗ cấp 1");
    Item(line, 2, 4, 0);
    KUiChatItem* pPopup = KUiChatItem::OpenWindow(5);
    ASSERT_NE(nullptr, pPopup);
    int w = 0, h = 0, x = 0, y = 0;
    pPopup->GetSize(&w, &h);
    pPopup->GetPosition(&x, &y);
    EXPECT_EQ(112, h) << "4 cells of 25 and 12";
    // The line has 13 TCVN3 bytes, so the width is 13 x 6 + 20 = 98. The popup then stands at x =
    // 512 - 49 = 463 and y = 384 - 56 - 25 = 303. The item's width of 2 cells has no part in it.
    EXPECT_EQ(int(line.size()) * 6 + 20, w) << "a character a cell";
    EXPECT_EQ((std::vector<int>{512 - w / 2, 384 - h / 2 - 25}), (std::vector<int>{x, y}));
    EXPECT_FALSE(pPopup->GetBuy().IsVisible());
}

TEST_F(ChatItem, ASalePriceShowsTheBuyButtonWhichBuysTheListingThroughTheConfirmation)
{
    Item("Sword", 1, 3, 50);
    Shown(UIW_SHOP_ONLINE);
    holdings = {{8, 100}};
    KUiChatItem* pPopup = KUiChatItem::OpenWindow(5);
    ASSERT_NE(nullptr, pPopup);
    ASSERT_TRUE(pPopup->GetBuy().IsVisible());
    EXPECT_EQ(50, KUiChatItem::GetSalePrice());
    Click(*pPopup, pPopup->GetBuy());
    KUiTradeConfirm* pConfirm = KUiTradeConfirm::GetIfVisible();
    ASSERT_NE(nullptr, pConfirm);
    EXPECT_EQ(KUiTradeConfirm::MODE_BUY, pConfirm->GetMode());
    EXPECT_EQ("Sword", TextOf(pConfirm->GetItemName()));
    EXPECT_NE(nullptr, KUiItem::GetIfVisible());
    // Discards what was sent up to here, so that the next call returns only what OK sends.
    TakeOperations();
    Click(*pConfirm, pConfirm->GetOk());
    EXPECT_EQ((std::vector<std::string>{"73 50 9 0"}), TakeOperations());
    EXPECT_EQ(nullptr, KUiChatItem::GetIfVisible());

    Item("Sword", 1, 3, 0);
    // The purchase closed the first popup, so the pointer has to be taken anew.
    pPopup = KUiChatItem::OpenWindow(6);
    EXPECT_FALSE(pPopup->GetBuy().IsVisible()) << "the last item's button is gone";
    EXPECT_EQ(0, KUiChatItem::GetSalePrice());
    // A press on the popup itself closes it.
    pPopup->WndProc(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(nullptr, KUiChatItem::GetIfVisible());
}
