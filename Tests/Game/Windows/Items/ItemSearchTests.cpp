/*
 * Sets texts in the bag's search box and reads the effect from the recorded drawing calls, turning
 * the dimming rectangles back into item ids. A text goes from the box to a filter shared by the
 * item windows, and from there to the registered views. The grid holds the folded form and dims
 * the items whose folded names lack it. The filter can also be set from outside, and then the box
 * follows it.
 */
#include "ItemFixture.h"

namespace
{
const unsigned int kDim = 0x04101010;

std::string Folded(const std::string& text)
{
    char sz[ITEM_SEARCH_TEXT_SIZE];
    g_FoldItemSearchText(text.c_str(), sz, sizeof sz);
    return sz;
}
}

class ItemSearch : public tq::ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        // A fourth item beside the fixture's 11 to 13, added before a test opens the bag. Its name
        // folds to "bao kiem", so it matches both "ao" and "kiem".
        bag.push_back({14, 5, 0, 1, 3, tq::Tcvn3(u8"Bảo kiếm"), 1});
    }
    // The ids of the items the grid dims, in paint order, and their rectangles.
    std::vector<int> Dimmed(KUiItem& bagWindow, std::vector<KDrawLine>* pRects = nullptr)
    {
        // Emptied first, so that earlier painting is not counted again.
        represent.Clear();
        bagWindow.GetItemBox().PaintWindow();
        std::vector<int> ids;
        for (const tq::RecordedCall& call : represent.Log().OfSlot(20))
        {
            const KDrawLine rect = call.As<KDrawLine>();
            if (call.n[1] != DRAW_GENRE_FILL_RECT || rect.colour != kDim)
                continue;
            KUiObject object = {};
            // The rectangle starts at the item's upper left corner, so the cell under that point
            // tells which item was dimmed.
            bagWindow.GetItemBox().GetObjectByIndex(&object, bagWindow.GetItemBox().ObjectIndexAt(rect.x1, rect.y1));
            ids.push_back(object.nId);
            if (pRects)
                pRects->push_back(rect);
        }
        return ids;
    }
};

TEST_F(ItemSearch, AnEmptyBoxShowsTheGreyHintAndDimsNothing)
{
    KUiItem& bagWindow = OpenBag();
    KUiItemSearchBox& box = bagWindow.GetSearchBox();
    represent.Clear();
    box.PaintWindow();
    std::vector<tq::RecordedCall> texts;
    for (const tq::RecordedCall& call : represent.Log().OfSlot(4))
        if (call.s[0] == tq::Tcvn3(u8"tìm kiếm..."))
            texts.push_back(call);
    ASSERT_EQ(1u, texts.size()) << "the hint";
    int x = 0, y = 0;
    box.GetAbsolutePos(&x, &y);
    // The hint is 11 long because TCVN3 stores an accented small letter in one byte.
    EXPECT_EQ((std::vector<long long>{12, 11, x + 4, y, 0xFF909090, 0, -32767, 0}), texts[0].n)
        << "font, length, place, colour, line width, depth and no border";
    EXPECT_TRUE(Dimmed(bagWindow).empty());

    box.SetText("a", -1);
    represent.Clear();
    box.PaintWindow();
    for (const tq::RecordedCall& call : represent.Log().OfSlot(4))
        EXPECT_NE(tq::Tcvn3(u8"tìm kiếm..."), call.s[0]) << "no hint over a text";
}

TEST_F(ItemSearch, AoAndItsAccentedFormsDimEveryItemWhoseFoldedNameLacksIt)
{
    KUiItem& bagWindow = OpenBag();
    // Case, the accents of the vowel and the tone marks all fold away, so the eight spellings must
    // act alike.
    for (const char* pszTyped : {u8"Ao", u8"AO", u8"ao", u8"áo", u8"Ăo", u8"Âo", u8"ạo", u8"ảO"})
    {
        bagWindow.GetSearchBox().SetText(tq::Tcvn3(pszTyped).c_str(), -1);
        EXPECT_STREQ("ao", bagWindow.GetItemBox().GetSearchText()) << pszTyped;
        EXPECT_EQ((std::vector<int>{12, 13}), Dimmed(bagWindow)) << pszTyped << ": the shoes and the medicine";
    }
    std::vector<KDrawLine> rects;
    Dimmed(bagWindow, &rects);
    ASSERT_EQ(2u, rects.size());
    int x = 0, y = 0, w = 0, h = 0;
    bagWindow.GetItemBox().GetAbsolutePos(&x, &y);
    bagWindow.GetItemBox().GetSize(&w, &h);
    // The grid is 7 cells wide and 12 high. The first rectangle is that of the shoes, which cover
    // columns 2 and 3 and rows 0 and 1, so its right edge lies at 4 cells plus 3 pixels.
    const int nCell = w / 7;
    EXPECT_EQ(x + 2 * nCell, rects[0].x1);
    EXPECT_EQ(y, rects[0].y1);
    EXPECT_EQ(x + 4 * nCell + 3, rects[0].x2) << "three pixels wider than the item";
    EXPECT_EQ(y + 2 * (h / 12), rects[0].y2);

    bagWindow.GetSearchBox().SetText(tq::Tcvn3(u8"kiếm").c_str(), -1);
    EXPECT_EQ((std::vector<int>{11, 12, 13}), Dimmed(bagWindow));
    bagWindow.GetSearchBox().SetText("", -1);
    EXPECT_TRUE(Dimmed(bagWindow).empty());
}

TEST_F(ItemSearch, ToneMarkBytesAreDroppedAndTheTextIsCutAt79)
{
    // When adding a case, mind that a \x escape swallows the hex digits after it: the o after \xB0
    // ends it, but an a would not.
    struct Case
    {
        std::string text, folded;
    } cases[] = {
        {"a\xB0o", "ao"},           {"A\xB1\xB2O\xB3\xB4", "ao"}, {"\xB0\xB1\xB2\xB3\xB4", ""},
        {tq::Tcvn3(u8"Đường"), "duong"}, {"Giay 12", "giay 12"},   {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.folded, Folded(c.text)) << c.text;
    EXPECT_EQ(std::string(79, 'x'), Folded(std::string(100, 'X')));
    // The limit counts the bytes written, not those read: after 200 dropped bytes there is still
    // room for 79 letters.
    EXPECT_EQ(std::string(79, 'x'), Folded(std::string(200, '\xB0') + std::string(100, 'X')))
        << "dropped bytes take no room";

    KUiItem& bagWindow = OpenBag();
    // The shared filter and the box keep the capitals; the grid alone gets the folded form.
    KUiItem::SetSearchFilter(std::string(100, 'A').c_str());
    EXPECT_EQ(std::string(79, 'A'), KUiItem::GetSearchFilter());
    EXPECT_EQ(std::string(79, 'a'), bagWindow.GetItemBox().GetSearchText());
    char szBox[ITEM_SEARCH_TEXT_SIZE] = {};
    bagWindow.GetSearchBox().GetText(szBox, sizeof szBox, false);
    EXPECT_EQ(std::string(79, 'A'), szBox);
}

TEST_F(ItemSearch, TheSharedFilterReachesEveryBoxOnceWithoutANestedUpdate)
{
    // As the storage chest's registration fills its view.
    g_ItemSearchViews[ISV_STORE_BOX] = [](const char* pszFilter) { Event(pszFilter); };
    KUiItem& bagWindow = OpenBag();
    // What opening the bag sent to the view is not part of the check.
    events.clear();

    // As the storage chest passes what was typed into its box.
    KUiItem::SetSearchFilter("Giay");
    // Setting the filter also changes the text of the bag's box, which normally sets the filter in
    // turn. A single event shows that this inner round is held back.
    EXPECT_EQ((std::vector<std::string>{"Giay"}), events) << "the bag's box changing does not apply it again";
    char szBox[ITEM_SEARCH_TEXT_SIZE] = {};
    bagWindow.GetSearchBox().GetText(szBox, sizeof szBox, false);
    EXPECT_STREQ("Giay", szBox);
    EXPECT_EQ((std::vector<int>{11, 13, 14}), Dimmed(bagWindow));

    // Typed into the bag's own box.
    events.clear();
    bagWindow.GetSearchBox().SetText("kim", -1);
    EXPECT_EQ((std::vector<std::string>{"kim"}), events);
    EXPECT_STREQ("kim", KUiItem::GetSearchFilter());

    // A new scheme's layout shows it again; closing the bag clears it everywhere.
    events.clear();
    char szScheme[128] = {};
    ASSERT_TRUE(g_UiSession.GetSchemePath(szScheme, sizeof szScheme));
    g_UiSchemeLoaders[USL_ITEM](szScheme);
    bagWindow.GetSearchBox().GetText(szBox, sizeof szBox, false);
    EXPECT_STREQ("kim", szBox);
    UiCloseWindow(UIW_ITEM, false);
    EXPECT_EQ(nullptr, KUiItem::GetIfVisible());
    // Just the last event counts here: whatever closing sends before it, the view must end with an
    // empty filter.
    EXPECT_EQ("", events.back());
    EXPECT_STREQ("", KUiItem::GetSearchFilter());
}
