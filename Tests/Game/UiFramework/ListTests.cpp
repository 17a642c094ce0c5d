/*
 * Drives two list controls through window messages and direct calls, then compares what they told
 * their parent, which texts they drew and where, and how they filled the selection. KWndList shows
 * an array of records that it reads in place; KWndList2 holds its own items, grouped into nodes
 * whose sub-items can be collapsed. Both fixtures load the same layout text, put the list under a
 * recording parent and clear the event log before the test body starts. Pixel positions in the
 * tests follow from the sizes in that layout, so the two have to change together.
 */
#include "ControlFixture.h"

#include <cstring>

#include "KWndList.h"
#include "KWndList2.h"
#include "KWndScrollBar.h"

namespace
{
// Font 12 gives rows of 13 pixels and RowDis adds to that, so Grid has a pitch of 15 and fits 4
// rows into 65, while a height of 65 without RowDis fits 5 rows and 52 fits 4. Half and Tree128
// leave SelItemBgAlpha out to exercise its default; Thin and Tree300 set it beyond 255.
const char kLists[] =
    "[Grid]\r\nWidth=120\r\nHeight=65\r\nFont=12\r\nRowDis=2\r\nNumColumn=3\r\nColor=1,1,1\r\nSelColor=2,2,2\r\n"
    "SelItemBgColor=0,0,255\r\nSelItemBgAlpha=255\r\n"
    "[Half]\r\nWidth=100\r\nHeight=65\r\nFont=12\r\nSelItemBgColor=0,0,255\r\n"
    "[Thin]\r\nWidth=100\r\nHeight=65\r\nFont=12\r\nSelItemBgColor=0,0,255\r\nSelItemBgAlpha=300\r\n"
    "[Hover]\r\nWidth=100\r\nHeight=52\r\nFont=12\r\nHighLight=1\r\nHighLightColor=3,3,3\r\nColor=1,1,1\r\n"
    "[Multi]\r\nWidth=100\r\nHeight=52\r\nFont=12\r\nMultiSel=1\r\n"
    "[Left]\r\nWidth=100\r\nHeight=52\r\nFont=12\r\nHAlign=3\r\n"
    "[Centre]\r\nWidth=100\r\nHeight=52\r\nFont=12\r\nHAlign=1\r\n"
    "[Bar]\r\nType=1\r\nWidth=10\r\nHeight=52\r\nSlideEnd=52\r\n"
    "[Tree]\r\nWidth=100\r\nHeight=65\r\nFont=12\r\nNode=1\r\nSelItemBgColor=0,0,255\r\nSelItemBgAlpha=255\r\n"
    "[Tree128]\r\nWidth=100\r\nHeight=65\r\nFont=12\r\nNode=1\r\nSelItemBgColor=0,0,255\r\n"
    "[Tree300]\r\nWidth=100\r\nHeight=65\r\nFont=12\r\nNode=1\r\nSelItemBgColor=0,0,255\r\nSelItemBgAlpha=300\r\n";

// Twenty bytes: the text at offset 0 and the colour at offset 16. The size is handed to the list
// as the distance between records.
struct Row
{
    char szName[16];
    unsigned int uColor;
};

// A row of the list at (x, y) of the recording parent: the point in the middle of row nRow, column
// nColumn.
std::intptr_t At(int nColumn, int nRow, int nColumnWidth = 40, int nPitch = 15)
{
    // The defaults fit Grid: 120 / 3 columns = 40 wide, 13 + 2 = 15 high, so At(1, 1) is the point
    // (45, 20). Sections with one column pass 100 and 13. The offset of 5 keeps the point inside
    // the cell.
    return UiMouseParam(nColumn * nColumnWidth + 5, nRow * nPitch + 5);
}

// A layout section and the top byte expected in the colour of its selection fill.
struct LevelCase
{
    const char* pszSection;
    unsigned int uLevel;
};

class ListTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Layout(kLists);
        for (int i = 0; i < int(sizeof(m_Rows) / sizeof(m_Rows[0])); ++i)
        {
            // Each text carries its index, so a drawn text tells which item it belongs to. Colour
            // 0 leaves the choice to the list's own colour.
            std::snprintf(m_Rows[i].szName, sizeof(m_Rows[i].szName), "r%d", i);
            m_Rows[i].uColor = 0;
        }
    }
    void Make(KWndList& list, const char* pszSection, int nCount)
    {
        ASSERT_EQ(list.Init(Ini(), pszSection), 1);
        m_Parent.AddChild(&list);
        // The list goes on reading m_Rows after this call: tests change a record later and see the
        // change without setting the content again. The array must therefore outlive the list.
        list.SetContent(m_Rows, nCount, sizeof(Row), 0);
        m_Log.clear();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Text& text : TextsDrawn())
            names.push_back(text.text);
        return names;
    }

    // Forty rows, so that multiple selection is also tried beyond the first 32 items.
    Row m_Rows[40];
};

TEST_F(ListTest, RowsThatFitIncludeTheRowDistanceAndAreShownAndHitInsideTheList)
{
    KWndList list;
    Make(list, "Grid", 20);
    EXPECT_EQ(12, list.GetVisibleItemCount());   // 65 / 15 = 4 rows of 3
    list.PaintWindow();
    const std::vector<Text> texts = TextsDrawn();
    ASSERT_EQ(12u, texts.size());
    // Item 11 sits in column 11 % 3 = 2 and row 11 / 3 = 3, hence x = 2 * 40 and y = 3 * 15.
    EXPECT_EQ((Text{"r11", 80, 45}), texts.back());
    for (const Text& text : texts)
        EXPECT_LE(text.y + 13, 65) << text;
    // 85 / 40 = column 2 and 50 / 15 = row 3, which gives 3 * 3 + 2 = 11.
    EXPECT_EQ(11, list.GetItemIndexAt(85, 50));
    EXPECT_EQ(-1, list.GetItemIndexAt(5, 62));    // below the last whole row
    EXPECT_EQ(-1, list.GetItemIndexAt(125, 5));   // right of the last column
    list.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(5, 62));
    EXPECT_TRUE(Told().empty());
}

TEST_F(ListTest, AClickSelectsOnceAndTheCurrentItemStaysQuiet)
{
    KWndList list;
    Make(list, "Grid", 20);
    list.WndProc(WM_LBUTTONDOWN, 0, At(1, 1));
    // At(1, 1) is item 1 * 3 + 1 = 4. It is current after the first press, so the second one tells
    // nothing.
    list.WndProc(WM_LBUTTONDOWN, 0, At(1, 1));
    list.WndProc(WM_LBUTTONDBLCLK, 0, At(2, 0));
    list.WndProc(WM_RBUTTONDOWN, 0, At(0, 2));
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({Tell(UIMSG_LIST_SEL_CHANGE, list, 4),
                                                   Tell(UIMSG_LIST_ITEM_DBLCLK, list, 2),
                                                   Tell(UIMSG_LIST_ITEM_RCLICK, list, 6)}));
    // Neither the double click on item 2 nor the right click on item 6 moved the selection.
    EXPECT_EQ(4, list.GetCurSel());
}

TEST_F(ListTest, SelectingScrollsTheItemIntoViewByWholeRows)
{
    KWndList list;
    Make(list, "Grid", 20);
    EXPECT_EQ(13, list.SetCurSel(13));
    // Item 13 is in row 4. Showing it as the last of 4 rows makes row 1 the top, and row 1 starts
    // with item 3.
    EXPECT_EQ(3, list.GetTopItemIndex());   // rows 3..14 shown
    list.SetCurSel(1);
    EXPECT_EQ(0, list.GetTopItemIndex());
    // An index past the end clears the selection and is told as -1; it is not ignored.
    EXPECT_EQ(-1, list.SetCurSel(20));
    EXPECT_EQ(Told().back(), Tell(UIMSG_LIST_SEL_CHANGE, list, -1));
}

TEST_F(ListTest, MultipleSelectionKeepsItsBitsUntilNewContent)
{
    KWndList list;
    Make(list, "Multi", 40);
    // With MultiSel the call marks the item and returns its index, but the parent hears nothing.
    EXPECT_EQ(5, list.SetCurSel(5));
    EXPECT_EQ(-1, list.SetCurSel(40));
    EXPECT_TRUE(Told().empty());
    list.SetTopItemIndex(36);
    list.WndProc(WM_LBUTTONDOWN, 0, At(0, 3, 100, 13));   // item 39
    // Scrolling between the clicks shows that the marks belong to items, not to the rows on
    // screen.
    list.SetTopItemIndex(0);
    list.WndProc(WM_LBUTTONDOWN, 0, At(0, 0, 100, 13));   // item 0
    EXPECT_TRUE(list.IsItemSelected(39));
    EXPECT_TRUE(list.IsItemSelected(0));
    EXPECT_TRUE(list.IsItemSelected(5));
    list.WndProc(WM_LBUTTONDOWN, 0, At(0, 0, 100, 13));   // toggles item 0 off
    EXPECT_FALSE(list.IsItemSelected(0));
    // Even the same array counts as new content and drops the marks.
    list.SetContent(m_Rows, 40, sizeof(Row), 0);
    EXPECT_FALSE(list.IsItemSelected(39));
    EXPECT_FALSE(list.IsItemSelected(5));
}

TEST_F(ListTest, TheSelectionBackgroundLevelFollowsItsOpacity)
{
    // The top byte of the fill is not plain alpha: it is 0 for the opaque 255, 15 when the key is
    // absent and 22 for 300. The low byte is the blue 255 of the layout.
    for (const LevelCase& c : {LevelCase{"Grid", 0}, LevelCase{"Half", 15}, LevelCase{"Thin", 22}})
    {
        KWndList list;
        Make(list, c.pszSection, 5);
        list.SetCurSel(0);
        EXPECT_EQ(c.uLevel << 24 | 0xFF, OneFill(list)) << c.pszSection;
        list.Unlink();
    }
}

TEST_F(ListTest, TextColoursComeFromTheRecordThenTheHover)
{
    KWndList list;
    Make(list, "Hover", 3);
    list.SetItemColorOffset(offsetof(Row, uColor));
    m_Rows[1].uColor = 0xFF00FF00;
    list.WndProc(WM_MOUSEMOVE, 0, At(0, 2, 100, 13));
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({Tell(UIMSG_LIST_HOVER_CHANGE, list, 2)}));
    list.PaintWindow();
    std::vector<long long> colours;
    for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(4))
        colours.push_back(call.n[4]);
    // Row 0 has colour 0 in its record and falls back to Color=1,1,1; row 1 uses its record; row 2
    // is under the cursor and takes HighLightColor=3,3,3.
    EXPECT_EQ(colours, std::vector<long long>({0xFF010101, 0xFF00FF00, 0xFF030303}));
    list.WndProc(WM_MOUSEMOVE, 0, UiMouseParam(5, 50));   // past the last item
    EXPECT_EQ(Told().back(), Tell(UIMSG_LIST_HOVER_CHANGE, list, -1));
}

TEST_F(ListTest, AlignmentCountsEachByteAsHalfTheFont)
{
    struct Case
    {
        const char* pszSection;
        int x;
    };
    // A text such as "r0" is two bytes of 6 pixels, 12 in all, so centred in 100 it starts at 44.
    for (const Case& c : {Case{"Left", 0}, Case{"Centre", (100 - 2 * 6) / 2}})
    {
        KWndList list;
        Make(list, c.pszSection, 1);
        // Drops what the previous case drew; otherwise the count of one text would fail in the
        // second round.
        m_Represent.Clear();
        list.PaintWindow();
        ASSERT_EQ(1u, TextsDrawn().size());
        EXPECT_EQ(c.x, TextsDrawn()[0].x) << c.pszSection;
        list.Unlink();
    }
}

TEST_F(ListTest, TheWheelMovesOnlyAnEnabledBar)
{
    KWndList list;
    KWndScrollBar bar;
    Make(list, "Left", 3);
    ASSERT_EQ(bar.Init(Ini(), "Bar"), 1);
    m_Parent.AddChild(&bar);
    list.SetScrollbar(&bar);
    EXPECT_FALSE(bar.IsEnabled());   // 3 items fit in 4 rows
    list.WndProc(WM_MOUSEWHEEL, std::uintptr_t(-120) << 16, 0);
    EXPECT_EQ(0, bar.GetScrollPos());
    list.SetContent(m_Rows, 10, sizeof(Row), 0);
    EXPECT_TRUE(bar.IsEnabled());
    // 10 items less the 4 rows that fit leave 6 positions to scroll.
    EXPECT_EQ(6, bar.GetMaxValue());
    // The wheel distance travels in the high word. Two notches of 120 downwards move the bar by
    // two rows.
    list.WndProc(WM_MOUSEWHEEL, std::uintptr_t(std::uint16_t(-240)) << 16, 0);
    EXPECT_EQ(2, bar.GetScrollPos());
}

TEST_F(ListTest, ItemTextsAreCopiedWithinTheBuffer)
{
    KWndList list;
    Make(list, "Left", 3);
    std::strcpy(m_Rows[2].szName, "abcdefgh");
    char szOut[8];
    std::memset(szOut, 'x', sizeof(szOut));
    // A size of 4 leaves room for three characters and the terminator, so the filler at index 4
    // has to survive.
    list.GetItemText(2, szOut, 4);
    EXPECT_STREQ("abc", szOut);
    EXPECT_EQ('x', szOut[4]);
    list.GetItemText(3, szOut, sizeof(szOut));
    EXPECT_STREQ("", szOut);
    list.GetItemText(2, nullptr, 8);   // nothing, no crash
    EXPECT_EQ(1, list.FindItemByText(0, "r1"));
    // The item at the given index is not searched itself: "r1" is found from 0 but no longer from
    // 1.
    EXPECT_EQ(-1, list.FindItemByText(1, "r1"));
    EXPECT_EQ(0, list.GetItemInt(0, sizeof(Row) - 2));   // would pass the record's end
}

// Node A (data 0) with a1 and a2, node B (data 1) with b1, all collapsed.
class NodeListTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Layout(kLists);
        Make(m_List, "Tree");
        m_List.AddItem(0, "A", true);
        m_List.AddItem(1, "a1", false);
        m_List.AddItem(2, "a2", false);
        m_List.AddItem(3, "B", true);
        m_List.AddItem(4, "b1", false);
        m_Log.clear();
    }
    void Make(KWndList2& list, const char* pszSection)
    {
        ASSERT_EQ(list.Init(Ini(), pszSection), 1);
        m_Parent.AddChild(&list);
    }
    // Rows are 13 pixels high here, so row 1 is hit at y = 18. The default x of 50 lies clear of
    // the expander, which x = 4 hits.
    static std::intptr_t Row(int nRow, int x = 50) { return UiMouseParam(x, nRow * 13 + 5); }

    KWndList2 m_List;
};

TEST_F(NodeListTest, GroupsTakeTheCounterOfTheirNode)
{
    std::vector<int> data;
    for (int i = 0; i < m_List.GetCount(); ++i)
        data.push_back(m_List.GetItemData(i));
    EXPECT_EQ(data, std::vector<int>({0, 0, 0, 1, 1}));
}

TEST_F(NodeListTest, RowsMapToTheItemsShownOnThem)
{
    EXPECT_EQ(m_List.ShownItems(), std::vector<int>({0, 3}));
    m_List.WndProc(WM_LBUTTONDOWN, 0, Row(1));
    EXPECT_EQ(3, m_List.GetCurSel());
    m_List.WndProc(WM_LBUTTONDOWN, 0, Row(1, 4));   // B's expander
    EXPECT_EQ(m_List.ShownItems(), std::vector<int>({0, 3, 4}));
    m_List.WndProc(WM_LBUTTONDOWN, 0, Row(2));
    EXPECT_EQ(4, m_List.GetCurSel());
    // Each press ends with an item-over event, and a changed selection is told before it. The
    // press on the expander leaves B selected, so it adds an item-over event alone.
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({Tell(UIMSG_LIST_SEL_CHANGE, m_List, 3),
                                                   Tell(UIMSG_LIST_ITEM_OVER, m_List, 3),
                                                   Tell(UIMSG_LIST_ITEM_OVER, m_List, 3),
                                                   Tell(UIMSG_LIST_SEL_CHANGE, m_List, 4),
                                                   Tell(UIMSG_LIST_ITEM_OVER, m_List, 4)}));
    m_Log.clear();
    m_List.WndProc(WM_LBUTTONDOWN, 0, Row(3));   // past the last shown row
    EXPECT_TRUE(Told().empty());
    m_List.PaintWindow();
    // Nodes are written at x = 12 and sub-items at 24. The y follows the shown row: b1 is item 4
    // but stands on row 2, at 26.
    std::vector<Text> expected = {{"A", 12, 0}, {"B", 12, 13}, {"b1", 24, 26}};
    EXPECT_EQ(TextsDrawn(), expected);
}

TEST_F(NodeListTest, EveryMouseActionMapsARowToTheSameItem)
{
    // A node added at the start keeps the counter, so Z and A share the group of a1.
    KWndList2 list;
    Make(list, "Tree");
    list.AddItem(0, "A", true);
    list.AddItem(1, "a1", false);
    list.AddItem(0, "Z", true);
    m_Log.clear();
    // The items are now Z, A, a1, with a1 hidden, so row 1 is A. Both nodes need a row of their
    // own although they share a group.
    list.WndProc(WM_LBUTTONDBLCLK, 0, Row(1));
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({Tell(UIMSG_LIST_ITEM_DBLCLK, list, 1)}));
    EXPECT_EQ(list.ShownItems(), std::vector<int>({0, 1, 2}));   // A expanded by the double click
    list.WndProc(WM_LBUTTONDBLCLK, 0, Row(1));
    m_Log.clear();
    list.WndProc(WM_LBUTTONDOWN, 0, Row(1));
    EXPECT_EQ(1, list.GetCurSel());
}

TEST_F(NodeListTest, ADoubleClickSelectsQuietlyAndToggles)
{
    m_List.WndProc(WM_LBUTTONDBLCLK, 0, Row(0));
    EXPECT_EQ(0, m_List.GetCurSel());
    // The selection moved to item 0, yet no selection change is told, just the double click.
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({Tell(UIMSG_LIST_ITEM_DBLCLK, m_List, 0)}));
    EXPECT_EQ(m_List.ShownItems(), std::vector<int>({0, 1, 2, 3}));
}

TEST_F(NodeListTest, SelectionStepsSkipHiddenSubItems)
{
    // The direction of a step comes from the current item, so each call here depends on where the
    // previous one ended.
    m_List.SetCurSel(0);
    EXPECT_EQ(3, m_List.SetCurSel(1));   // down from collapsed A passes a1 and a2
    EXPECT_EQ(0, m_List.SetCurSel(2));   // up from B onto a hidden sub-item of A
    m_List.SetCurSel(3);
    EXPECT_EQ(3, m_List.SetCurSel(4));   // the last item, under collapsed B
    EXPECT_EQ(3, m_List.SetCurSel(7));   // out of range: unchanged
}

TEST_F(NodeListTest, InsertingBeforeTheSelectionMovesIt)
{
    m_List.SetCurSel(3);
    m_Log.clear();
    m_List.AddItem(1, "x", false);
    EXPECT_EQ(4, m_List.GetCurSel());
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({Tell(UIMSG_LIST_SEL_CHANGE, m_List, 4)}));
    EXPECT_EQ(-1, m_List.AddItem(0, nullptr, false));
    // Removing the selected item leaves nothing selected; the neighbour does not take over.
    m_List.RemoveItem(4);
    EXPECT_EQ(-1, m_List.GetCurSel());
}

TEST_F(NodeListTest, TipsShowOnTheCurrentItemAndKeepTheirFirst511Bytes)
{
    const std::string longTip(600, 't');
    EXPECT_EQ(511, m_List.SetItemTip(3, longTip.c_str(), int(longTip.size())));
    char szTip[600];
    EXPECT_EQ(511, m_List.GetItemTip(3, szTip, sizeof(szTip)));
    EXPECT_EQ(-1, m_List.GetItemTip(3, szTip, 511));   // does not fit with its terminator
    EXPECT_EQ(-1, m_List.SetItemTip(9, "x", 1));
    m_List.SetItemTip(0, "Group", -1);
    m_List.WndProc(WM_LBUTTONDOWN, 0, Row(0));
    EXPECT_TRUE(KMouseOverWnd::IsOwner(&m_List, 0));
    // Two rows are shown, so row 3 at y = 44 has no item.
    m_List.WndProc(WM_MOUSEMOVE, 0, Row(3));   // past the last row: the tip goes
    EXPECT_FALSE(KMouseOverWnd::IsOwner(&m_List, 0));
}

TEST_F(NodeListTest, AnOpaqueSelectionBackgroundStaysOpaque)
{
    // The same levels as in the plain list: 0x0F is 15 and 0x16 is 22.
    for (const LevelCase& c : {LevelCase{"Tree", 0}, LevelCase{"Tree128", 0x0F}, LevelCase{"Tree300", 0x16}})
    {
        KWndList2 list;
        Make(list, c.pszSection);
        list.AddItem(0, "only", false);
        list.SetCurSel(0);
        EXPECT_EQ(c.uLevel << 24 | 0xFF, OneFill(list)) << c.pszSection;
        list.Unlink();
    }
}

TEST_F(NodeListTest, TheScrollRangeCountsShownRows)
{
    KWndScrollBar bar;
    ASSERT_EQ(bar.Init(Ini(), "Bar"), 1);
    m_Parent.AddChild(&bar);
    for (int i = 0; i < 6; ++i)
        m_List.AddItem(5, "s", true);   // 8 nodes shown, 5 rows fit
    m_List.SetScrollbar(&bar);
    EXPECT_TRUE(bar.IsEnabled());
    // 8 shown rows less 5 that fit; the hidden sub-items a1, a2 and b1 do not count.
    EXPECT_EQ(3, bar.GetMaxValue());
    // The setter takes a shown row while the getter answers with an item index.
    m_List.SetTopItemIndex(1);
    EXPECT_EQ(3, m_List.GetTopItemIndex());   // row 1 is B
    m_List.ResetContent();
    EXPECT_FALSE(bar.IsEnabled());
    EXPECT_EQ(0, bar.GetMaxValue());
}
}
