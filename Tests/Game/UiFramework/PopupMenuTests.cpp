/*
 * Drives the pop-up menu through its global functions: a test fills a data block, shows it for an
 * owner window, and feeds it keys and mouse points. The choice comes back to the owner as a
 * message that packs the menu id given when showing with the id of the item, or 0xFFFF for no
 * item. One menu is open at a time and it works on the caller's block, so the block must live
 * until the menu is closed. The skin has to be loaded before a block is initialised, because that
 * is when its colours and flags are copied.
 */
#include "UiFrameworkFixture.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using Events = std::vector<tq::WindowEvent>;

// Menus in the skin of a pop-up file of the test's own, written under its GBK name.
class PopupMenuTest : public UiFrameworkTest
{
protected:
    void SetUp() override
    {
        UiFrameworkTest::SetUp();
        // Written before the load below, which reads the skin from this folder.
        tq::WriteWholeFile(m_Dir.File(g_szPopupSkinFile),
                           "[Main]\r\nIndent=6\r\n[Menu]\r\nBorderLineColor=1, 2, 3\r\nItemBgColor=10, 10, 10\r\n"
                           "SelItemBgColor=20, 20, 20\r\nTextColor=255, 255, 255\r\n");
        g_LoadPopupMenuIni(m_Dir.Path().c_str());
    }

    // A menu of the test's items at (100, 100), kept by the test.
    KPopupMenuData& Menu(std::vector<std::string> items)
    {
        // The items lie at the end of the block, so its size depends on their number. reset frees
        // the block of the previous call: a reference returned earlier is dead, and the menu shown
        // from it must be closed by then.
        m_Data.reset(static_cast<KPopupMenuData*>(std::calloc(1, PopupMenuDataSize(static_cast<int>(items.size())))));
        g_InitPopupMenuData(m_Data.get(), static_cast<int>(items.size()));
        for (size_t n = 0; n < items.size(); ++n)
        {
            std::strcpy(m_Data->Items[n].szText, items[n].c_str());
            m_Data->Items[n].nTextLen = static_cast<int>(items[n].size());
            // Ids start at 10, so an expected id such as 11 cannot be confused with the item's
            // index, 1.
            m_Data->Items[n].uItemId = 10 + static_cast<unsigned int>(n);
        }
        m_Data->nX = 100;
        m_Data->nY = 100;
        return *m_Data;
    }
    // The point in the middle of an item of an open menu of one column.
    int ItemY(int nItem) const { return m_Data->nY + nItem * m_Data->nItemHeight + m_Data->nItemHeight / 2; }
    // Hands the input straight to the menu, past the windows. The result is 1 when the menu took
    // it and 0 when it had no use for it or none is open.
    int Input(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam = 0)
    {
        return g_PopupMenuHandleInput(uMsg, wParam, lParam);
    }
    // The log is shared by the recording windows, so this shows in order which owner was told
    // what.
    Events Choices() const { return tq::MessagesOf(m_Log, {UIMSG_MENU_SELECT, UIMSG_MENU_SELECT_ALT}); }

    // The block comes from calloc, so it must go back through free, not delete.
    struct Free
    {
        void operator()(KPopupMenuData* p) const { std::free(p); }
    };
    std::unique_ptr<KPopupMenuData, Free> m_Data;
    tq::ScratchDir                         m_Dir;
    // Declared after m_Data and so destroyed before it: a menu left open by a test closes with its
    // owner while its block still exists.
    tq::RecordingWindow                    m_Owner{"O", m_Log};
};

TEST_F(PopupMenuTest, ANewMenuTakesTheSkinAndSizesItsItems)
{
    KPopupMenuData& menu = Menu({"ab", "abcd", "a"});
    EXPECT_EQ(menu.uFlags, PMF_SEPARATORS) << "the skin has border lines";
    EXPECT_EQ(menu.uBorderLineColor, 0xFF010203u);
    EXPECT_EQ(menu.Items[0].uBgColor, 0x0A0A0A0Au) << "the item background at transparency level 10";
    EXPECT_EQ(menu.uSelItemBgColor, 0x0A141414u);
    EXPECT_EQ(menu.uSelTextColor, 0u) << "a key the file lacks gives 0";
    EXPECT_EQ(menu.nSelItem, -1);
    g_ShowPopupMenu(&menu, &m_Owner, 3, 0);
    EXPECT_EQ(menu.nTextLeft, 6) << "the skin's indent";
    // The indent on both sides plus the longest text, four characters of 6 pixels: 12 + 24 = 36.
    EXPECT_EQ(menu.nItemWidth, 2 * 6 + 4 * 12 / 2);
    EXPECT_EQ(menu.nItemHeight, 2 * 1 + 12 + 1) << "one line and its separator";
    EXPECT_EQ(std::make_pair(int(menu.nX), int(menu.nY)), std::make_pair(100, 100));
    EXPECT_EQ(std::make_pair(int(menu.nReqX), int(menu.nReqY)), std::make_pair(100, 100));

    m_Represent.Clear();
    g_PaintAllWindows();
    std::vector<std::vector<int>> fills;
    for (const KDrawLine& fill : Drawn<KDrawLine>(DRAW_GENRE_FILL_RECT))
        fills.push_back({fill.x1, fill.y1, fill.x2, fill.y2});
    // The separator takes the first pixel row of an item, so the fill of item n runs from 100 +
    // 15n + 1 to 100 + 15n + 15.
    EXPECT_EQ(fills, (std::vector<std::vector<int>>{{100, 101, 136, 115}, {100, 116, 136, 130}, {100, 131, 136, 145}}));
    // Three items need four separators, one above each and one below the last.
    EXPECT_EQ(Drawn<KDrawLine>(DRAW_GENRE_LINE).size(), 2u + 4u) << "the sides and the separators";
}

TEST_F(PopupMenuTest, KeysMoveTheHighlightWithinTheItems)
{
    struct
    {
        int nSel;
        unsigned int uKey;
        int nConsumed, nSelAfter;
        bool bOpen;
    } cases[] = {
        {-1, VK_DOWN, 1, 0, true},  {-1, VK_UP, 0, -1, true},    {-1, VK_RETURN, 0, -1, true},
        {2, VK_DOWN, 0, 2, true},   {2, VK_UP, 1, 1, true},      {0, VK_UP, 0, 0, true},
        {1, VK_ESCAPE, 1, 1, false}, {1, 'A', 0, 1, true},       {1, VK_RETURN, 1, 1, false},
    };
    for (const auto& c : cases)
    {
        KPopupMenuData& menu = Menu({"a", "b", "c"});
        menu.nSelItem = static_cast<std::int16_t>(c.nSel);
        g_ShowPopupMenu(&menu, &m_Owner, 3, 0);
        m_Log.clear();
        EXPECT_EQ(Input(WM_KEYDOWN, c.uKey), c.nConsumed) << c.nSel << " " << c.uKey;
        EXPECT_EQ(menu.nSelItem, c.nSelAfter) << c.nSel << " " << c.uKey;
        EXPECT_EQ(Input(WM_CHAR, 'x') == 0 && Input(WM_KEYDOWN, 'Z') == 0, true);
        // The point lies outside the menu, which still takes the mouse while it is open; so the
        // result tells whether the key closed it.
        EXPECT_EQ(Input(WM_MOUSEMOVE, 0, UiMouseParam(0, 0)), c.bOpen ? 1 : 0) << "open menus take the mouse";
        // The next turn's Menu frees this block, so the menu must not stay open on it.
        g_ClosePopupMenu();
    }
    // The log starts anew with each turn, so this is what the last case left: menu id 3 and item
    // 1, whose id is 10 + 1.
    EXPECT_EQ(Choices(), (Events{tq::Message("O", UIMSG_MENU_SELECT, m_Owner.AsParam(), UiMenuSelectParam(3, 11))}))
        << "only Enter chose, and Escape said nothing";
}

TEST_F(PopupMenuTest, ClicksChooseAnItemOrNothing)
{
    KPopupMenuData& menu = Menu({"a", "b", "c"});
    g_ShowPopupMenu(&menu, &m_Owner, 7, 0);
    EXPECT_EQ(Input(WM_MOUSEMOVE, 0, UiMouseParam(110, ItemY(1))), 1);
    EXPECT_EQ(menu.nSelItem, 1);
    // The first pixel row holds the separator and belongs to no item.
    EXPECT_EQ(Input(WM_MOUSEMOVE, 0, UiMouseParam(110, menu.nY)), 1);
    EXPECT_EQ(menu.nSelItem, -1) << "the first pixel row highlights nothing";
    // Sent through the windows, unlike Input, to show that a click outside closes the menu,
    // reports 0xFFFF and does not reach the window below.
    Mouse(WM_LBUTTONDOWN, 500, 500);
    EXPECT_EQ(Choices(), (Events{tq::Message("O", UIMSG_MENU_SELECT, m_Owner.AsParam(), UiMenuSelectParam(7, 0xFFFF))}));
    EXPECT_EQ(tq::MessagesOf(m_Log, {WM_LBUTTONDOWN}), Events{}) << "the click went to the menu only";
    EXPECT_EQ(Input(WM_LBUTTONDOWN, 0, UiMouseParam(110, ItemY(1))), 0) << "closed";

    // The right button, or the item's right-hand area, make the other choice.
    m_Log.clear();
    // A new block is allowed here, since the click outside closed the menu. The clicks below close
    // theirs in the same way.
    Menu({"a", "b", "c"});
    g_ShowPopupMenu(m_Data.get(), &m_Owner, 7, 0);
    Input(WM_RBUTTONDOWN, 0, UiMouseParam(110, ItemY(2)));
    KPopupMenuData& area = Menu({"a", "b", "c"});
    area.nRightAreaWidth = 10;
    g_ShowPopupMenu(&area, &m_Owner, 8, 0);
    // The right-hand area is 10 pixels wide, so the offset -10 is its first pixel and -11, used
    // further down, the last one outside it.
    Input(WM_LBUTTONDOWN, 0, UiMouseParam(area.nX + area.nItemWidth - 10, ItemY(0)));
    KPopupMenuData& left = Menu({"a", "b", "c"});
    left.nRightAreaWidth = 10;
    g_ShowPopupMenu(&left, &m_Owner, 9, 0);
    Input(WM_LBUTTONDOWN, 0, UiMouseParam(left.nX + left.nItemWidth - 11, ItemY(0)));
    EXPECT_EQ(Choices(), (Events{tq::Message("O", UIMSG_MENU_SELECT_ALT, m_Owner.AsParam(), UiMenuSelectParam(7, 12)),
                                 tq::Message("O", UIMSG_MENU_SELECT_ALT, m_Owner.AsParam(), UiMenuSelectParam(8, 10)),
                                 tq::Message("O", UIMSG_MENU_SELECT, m_Owner.AsParam(), UiMenuSelectParam(9, 10))}));
}

TEST_F(PopupMenuTest, AMenuThatStaysOpenReportsEveryChoice)
{
    KPopupMenuData& menu = Menu({"a", "b"});
    // Added with |= to keep the separator flag that the skin put there.
    menu.uFlags |= PMF_STAY_OPEN;
    g_ShowPopupMenu(&menu, &m_Owner, 1, 0);
    Input(WM_LBUTTONDOWN, 0, UiMouseParam(110, ItemY(0)));
    Input(WM_LBUTTONDOWN, 0, UiMouseParam(110, ItemY(1)));
    // The click before it left item 1 highlighted, so Enter reports id 11 a second time.
    Input(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(Choices(), (Events{tq::Message("O", UIMSG_MENU_SELECT, m_Owner.AsParam(), UiMenuSelectParam(1, 10)),
                                 tq::Message("O", UIMSG_MENU_SELECT, m_Owner.AsParam(), UiMenuSelectParam(1, 11)),
                                 tq::Message("O", UIMSG_MENU_SELECT, m_Owner.AsParam(), UiMenuSelectParam(1, 11))}));
    EXPECT_EQ(Input(WM_KEYDOWN, VK_ESCAPE), 1);
}

TEST_F(PopupMenuTest, AMenuOpenedOverAnotherReplacesItSilently)
{
    tq::RecordingWindow second("S", m_Log);
    KPopupMenuData* pOwned = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(2)));
    g_InitPopupMenuData(pOwned, 2);
    // The flag hands the block over to the menu, so the test keeps no owner for it and does not
    // free it.
    pOwned->uFlags |= PMF_OWNS_DATA;
    g_ShowPopupMenu(pOwned, &m_Owner, 1, 0);
    g_ShowPopupMenu(&Menu({"a"}), &second, 2, 0);
    Input(WM_KEYDOWN, VK_DOWN);
    Input(WM_KEYDOWN, VK_RETURN);
    // The owner of the replaced menu is told nothing, not even 0xFFFF.
    EXPECT_EQ(Choices(), (Events{tq::Message("S", UIMSG_MENU_SELECT, second.AsParam(), UiMenuSelectParam(2, 10))}));

    // A menu goes with its owner; one without items opens nothing.
    {
        tq::RecordingWindow gone("G", m_Log);
        g_ShowPopupMenu(&Menu({"a"}), &gone, 0, 0);
    }
    // Escape is taken by an open menu, so a result of 0 shows that none is open. The checks below
    // use it in the same way.
    EXPECT_EQ(Input(WM_KEYDOWN, VK_ESCAPE), 0);
    KPopupMenuData& empty = Menu({"a"});
    empty.nNumItem = 0;
    g_ShowPopupMenu(&empty, &m_Owner, 0, 0);
    EXPECT_EQ(Input(WM_KEYDOWN, VK_ESCAPE), 0);
    g_ShowPopupMenu(nullptr, &m_Owner, 0, 0);
    EXPECT_EQ(Input(WM_KEYDOWN, VK_ESCAPE), 0);
}

TEST_F(PopupMenuTest, FiveItemsInTwoColumnsTakeThreeRows)
{
    KPopupMenuData& menu = Menu({"a", "b", "c", "d", "e"});
    g_ShowPopupMenu(&menu, &m_Owner, 0, 2);
    // Read after showing, because the size and the final position are worked out then.
    const int w = menu.nItemWidth, h = menu.nItemHeight, x = menu.nX, y = menu.nY;
    EXPECT_EQ(menu.nReqY, 100 + 10) << "five pixels a column";
    m_Represent.Clear();
    g_PaintPopupMenu();
    std::vector<std::pair<int, int>> corners;
    for (const KDrawLine& fill : Drawn<KDrawLine>(DRAW_GENRE_FILL_RECT))
        corners.emplace_back(fill.x1, fill.y1 - 1);
    // The columns are filled from top to bottom: a, b, c and then d, e. Taking 1 off y1 undoes the
    // separator row and gives the corner of the item.
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{
                           {x, y}, {x, y + h}, {x, y + 2 * h}, {x + w, y}, {x + w, y + h}}));
    // Column 1, row 1 is item 1 * 3 + 1 = 4, with id 14. The later click on row 2 of that column
    // finds no item.
    Input(WM_LBUTTONDOWN, 0, UiMouseParam(x + w + 1, y + h + 1));
    Menu({"a", "b", "c", "d", "e"});
    g_ShowPopupMenu(m_Data.get(), &m_Owner, 0, 2);
    Input(WM_LBUTTONDOWN, 0, UiMouseParam(m_Data->nX + w + 1, m_Data->nY + 2 * h + 1));
    EXPECT_EQ(Choices(), (Events{tq::Message("O", UIMSG_MENU_SELECT, m_Owner.AsParam(), UiMenuSelectParam(0, 14)),
                                 tq::Message("O", UIMSG_MENU_SELECT, m_Owner.AsParam(), UiMenuSelectParam(0, 0xFFFF))}))
        << "the second column has two rows";
}

TEST_F(PopupMenuTest, TheMenuSeesTheInputBeforeAnyWindow)
{
    tq::RecordingWindow focus("F", m_Log);
    g_SetFocusWindow(&focus);
    g_ShowPopupMenu(&Menu({"a", "b"}), &m_Owner, 0, 0);
    // Drops whatever taking the focus and opening the menu have logged.
    m_Log.clear();
    // The first two presses move the highlight from none to item 0 and then item 1. The third has
    // nowhere to go and falls through to the focus window.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(m_Log, (Events{tq::Message("F", WM_KEYDOWN, VK_DOWN)})) << "the key the menu had no use for";
}
}
