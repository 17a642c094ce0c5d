/*
 * Checks the base window: its layout, its place in the tree, hit tests, dragging, focus and
 * deferred destruction. Windows get their geometry from a constructor or from an ini section
 * written by the test, and then act through direct calls or through mouse and key messages sent to
 * the window manager. The recording windows of a test write to one shared log, so a test can
 * compare the order of events across windows, and clears the log first where earlier events would
 * get in the way.
 */
#include "UiFrameworkFixture.h"

#include "KIniFile.h"

namespace
{
// A layout file written for the test and loaded as the windows read theirs.
class WindowTest : public UiFrameworkTest
{
protected:
    // Returns the fixture's single KIniFile, so a second call in one test would replace the
    // content behind the first reference. The load is checked with EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    KIniFile& Layout(const std::string& text)
    {
        const std::string path = m_Dir.File("layout.ini");
        tq::WriteWholeFile(path, text);
        EXPECT_TRUE(m_Ini.Load(path.c_str()));
        return m_Ini;
    }

    static std::pair<int, int> AbsoluteOf(const KWndWindow& wnd)
    {
        std::pair<int, int> at;
        wnd.GetAbsolutePos(&at.first, &at.second);
        return at;
    }
    static std::pair<int, int> PositionOf(const KWndWindow& wnd)
    {
        std::pair<int, int> at;
        wnd.GetPosition(&at.first, &at.second);
        return at;
    }
    static std::pair<int, int> SizeOf(const KWndWindow& wnd)
    {
        std::pair<int, int> size;
        wnd.GetSize(&size.first, &size.second);
        return size;
    }

    tq::ScratchDir m_Dir;
    KIniFile       m_Ini;
};

const char kLayout[] = "[Panel]\r\nLeft=10\r\nTop=20\r\nWidth=50\r\nHeight=30\r\nValue=7\r\nMoveable=1\r\n"
                       "FollowMove=1,0\r\nFollowSize=0,1\r\nDisable=1\r\nDummyWnd=1\r\n";

TEST_F(WindowTest, TheLayoutPlacesAChildTheSameWhicheverComesFirst)
{
    KIniFile& ini = Layout(kLayout);
    // One child joins the parent before Init and one after it. Both must end at 100 + 10, 50 + 20,
    // so neither Init nor AddChild may add the parent's offset twice or leave it out.
    tq::RecordingWindow parent("P", m_Log, 100, 50, 300, 200), early("E", m_Log), late("L", m_Log);
    parent.AddChild(&early);
    ASSERT_EQ(early.Init(&ini, "Panel"), 1);
    ASSERT_EQ(late.Init(&ini, "Panel"), 1);
    parent.AddChild(&late);
    for (const KWndWindow* child : {&early, &late})
    {
        EXPECT_EQ(AbsoluteOf(*child), std::make_pair(110, 70));
        EXPECT_EQ(SizeOf(*child), std::make_pair(50, 30));
        EXPECT_EQ(child->GetValue(), 7);
        // Each half of a pair sets its own bit: FollowMove=1,0 gives only the X bit and
        // FollowSize=0,1 only the Y bit.
        EXPECT_EQ(child->GetFlags(), WND_S_VISIBLE | WND_S_MOVEABLE | WND_S_FOLLOW_MOVE_X | WND_S_FOLLOW_SIZE_Y |
                                         WND_S_DISABLED | WND_S_DUMMY);
    }
    // The parent's move by (5, 5) shifts the child on the screen, while its position relative to
    // the parent stays as laid out.
    parent.SetPosition(105, 55);
    EXPECT_EQ(AbsoluteOf(late), std::make_pair(115, 75));
    EXPECT_EQ(PositionOf(late), std::make_pair(10, 20));
}

TEST_F(WindowTest, MissingKeysTakeTheirDefaultsAndNullArgumentsAreRefused)
{
    KIniFile& ini = Layout(kLayout);
    tq::RecordingWindow wnd("W", m_Log);
    ASSERT_EQ(wnd.Init(&ini, "Panel"), 1);
    // A missing section still counts as success and overwrites what the first Init set; only a
    // null argument makes Init return 0.
    EXPECT_EQ(wnd.Init(&ini, "NoSuchSection"), 1);
    EXPECT_EQ(wnd.GetFlags(), WND_S_VISIBLE) << "zero keys clear the bits they set";
    EXPECT_EQ(SizeOf(wnd), std::make_pair(0, 0));
    EXPECT_EQ(PositionOf(wnd), std::make_pair(0, 0));
    EXPECT_EQ(wnd.GetValue(), 0);
    EXPECT_EQ(wnd.Init(nullptr, "Panel"), 0);
    EXPECT_EQ(wnd.Init(&ini, nullptr), 0);
}

TEST_F(WindowTest, ChildrenFollowTheParentsSize)
{
    KIniFile& ini = Layout("[Move]\r\nLeft=20\r\nWidth=10\r\nHeight=10\r\nFollowMove=1,0\r\n"
                           "[Grow]\r\nWidth=40\r\nHeight=40\r\nFollowSize=1,1\r\n"
                           "[Inner]\r\nLeft=5\r\nWidth=10\r\nHeight=10\r\nFollowMove=1,1\r\n"
                           "[Still]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\n");
    tq::RecordingWindow parent("P", m_Log, 0, 0, 200, 100), move("M", m_Log), grow("G", m_Log), inner("I", m_Log),
        still("S", m_Log);
    for (auto [child, section] : {std::make_pair(&move, "Move"), std::make_pair(&grow, "Grow"),
                                  std::make_pair(&still, "Still")})
    {
        child->Init(&ini, section);
        parent.AddChild(child);
    }
    inner.Init(&ini, "Inner");
    grow.AddChild(&inner);

    // The parent grows by (60, 30). "Move" follows in x only, 20 + 60 = 80, and "Grow" takes the
    // growth into its size, 40 + 60 by 40 + 30. Its own growth then moves "Inner" from (5, 0) to
    // (65, 30).
    parent.SetSize(260, 130);
    EXPECT_EQ(PositionOf(move), std::make_pair(80, 0));
    EXPECT_EQ(SizeOf(move), std::make_pair(10, 10));
    EXPECT_EQ(SizeOf(grow), std::make_pair(100, 70));
    EXPECT_EQ(PositionOf(inner), std::make_pair(65, 30)) << "a grandchild follows its own parent in turn";
    EXPECT_EQ(AbsoluteOf(inner), std::make_pair(65, 30));
    EXPECT_EQ(PositionOf(still), std::make_pair(1, 2));
    EXPECT_EQ(SizeOf(still), std::make_pair(3, 4));

    // A negative width is held at 0.
    parent.SetSize(-5, 40);
    EXPECT_EQ(SizeOf(parent), std::make_pair(0, 40));
}

TEST_F(WindowTest, HitTestsKeepToTheRectangleAndItsChildren)
{
    tq::RecordingWindow wnd("W", m_Log, 10, 20, 30, 40);
    struct
    {
        // The right and bottom edges are outside: with left 10 and width 30 the last column hit is
        // 39, and with top 20 and height 40 the last row is 59.
        int x, y, hit;
    } cases[] = {{10, 20, 1}, {39, 59, 1}, {40, 20, 0}, {10, 60, 0}, {9, 20, 0}, {10, 19, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(wnd.PtInWindow(c.x, c.y), c.hit) << c.x << ", " << c.y;
    wnd.Hide();
    EXPECT_EQ(wnd.PtInWindow(10, 20), 0) << "hidden";

    KIniFile& ini = Layout("[Group]\r\nDummyWnd=1\r\n");
    tq::RecordingWindow group("G", m_Log), a("A", m_Log, 0, 0, 10, 10), b("B", m_Log, 50, 50, 10, 10);
    group.Init(&ini, "Group");
    group.AddChild(&a);
    group.AddChild(&b);
    EXPECT_EQ(group.PtInWindow(5, 5), 1);
    EXPECT_EQ(group.PtInWindow(55, 55), 1);
    EXPECT_EQ(group.PtInWindow(30, 30), 0) << "a grouping window has no area of its own";
}

TEST_F(WindowTest, TheTopChildIsTheLastEnabledOneUnderThePoint)
{
    tq::RecordingWindow parent("P", m_Log, 0, 0, 100, 100), early("E", m_Log, 10, 10, 50, 50),
        late("L", m_Log, 30, 30, 50, 50), inner("I", m_Log, 5, 5, 5, 5);
    parent.AddChild(&early);
    parent.AddChild(&late);
    late.AddChild(&inner);
    EXPECT_EQ(parent.TopChildFromPoint(40, 40), &late);
    EXPECT_EQ(parent.TopChildFromPoint(36, 36), &inner) << "the deepest window";
    EXPECT_EQ(parent.TopChildFromPoint(15, 15), &early);
    EXPECT_EQ(parent.TopChildFromPoint(95, 5), &parent) << "no child under the point";
    EXPECT_EQ(parent.TopChildFromPoint(150, 5), nullptr) << "outside";
    // A disabled child is passed over, and the search falls through to the sibling beneath it.
    late.Enable(0);
    EXPECT_EQ(parent.TopChildFromPoint(40, 40), &early);
    parent.Enable(0);
    EXPECT_EQ(parent.TopChildFromPoint(95, 5), &parent) << "the window itself even when disabled";
}

TEST_F(WindowTest, ADragMovesTheWindowAndReportsEveryStepToTheParent)
{
    tq::RecordingWindow parent("P", m_Log, 0, 0, 400, 300), still("S", m_Log, 200, 10, 20, 20);
    KIniFile& ini = Layout("[Drag]\r\nLeft=100\r\nTop=100\r\nWidth=50\r\nHeight=50\r\nMoveable=1\r\n");
    tq::RecordingWindow drag("D", m_Log);
    drag.Init(&ini, "Drag");
    parent.AddChild(&drag);
    parent.AddChild(&still);
    g_AddTopWindow(&parent, WL_NORMAL);

    EXPECT_EQ(still.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(205, 15)), 1) << "not moveable: taken, no drag";
    Mouse(WM_MOUSEMOVE, 230, 15);
    EXPECT_EQ(PositionOf(still), std::make_pair(200, 10));

    m_Log.clear();
    // The window is gripped 20 pixels inside its corner and keeps that distance: the cursor at
    // (117, 122) puts it at (97, 102), the cursor at (-5, -8) at (-25, -28).
    Mouse(WM_LBUTTONDOWN, 120, 120);
    Mouse(WM_MOUSEMOVE, 117, 122);
    EXPECT_EQ(PositionOf(drag), std::make_pair(97, 102));
    // Captured, the drag goes on left of and above the client area: the coordinates stay signed.
    Mouse(WM_MOUSEMOVE, -5, -8);
    EXPECT_EQ(PositionOf(drag), std::make_pair(-25, -28));
    Mouse(WM_LBUTTONUP, -5, -8);
    // Steps count from the previous cursor point, not from the press: -5 - 117 = -122 and -8 - 122
    // = -130. The release adds a last report with a step of zero.
    EXPECT_EQ(tq::MessagesOf(m_Log, {UIMSG_WND_DRAGGED}),
              (std::vector<tq::WindowEvent>{tq::Message("P", UIMSG_WND_DRAGGED, drag.AsParam(), UiDragStepParam(-3, 2)),
                                            tq::Message("P", UIMSG_WND_DRAGGED, drag.AsParam(), UiDragStepParam(-122, -130)),
                                            tq::Message("P", UIMSG_WND_DRAGGED, drag.AsParam(), 0)}));
    EXPECT_EQ(tq::MessagesOf(m_Log, {UIMSG_CAPTURE_LOST}),
              (std::vector<tq::WindowEvent>{tq::Message("D", UIMSG_CAPTURE_LOST)}));
    Mouse(WM_MOUSEMOVE, 50, 50);
    EXPECT_EQ(PositionOf(drag), std::make_pair(-25, -28)) << "the drag ended";
}

TEST_F(WindowTest, APaintKeepsADraggedWindowOnTheCursor)
{
    tq::RecordingWindow drag("D", m_Log, 10, 10, 50, 50);
    KIniFile& ini = Layout("[Drag]\r\nLeft=10\r\nTop=10\r\nWidth=50\r\nHeight=50\r\nMoveable=1\r\n");
    drag.Init(&ini, "Drag");
    g_AddTopWindow(&drag, WL_NORMAL);
    Mouse(WM_LBUTTONDOWN, 20, 20);
    // The cursor moves without a mouse message, so the paint itself has to apply the step of (20,
    // 5).
    g_SetCursorPos(40, 25);
    g_PaintAllWindows();
    EXPECT_EQ(PositionOf(drag), std::make_pair(30, 15));
}

TEST_F(WindowTest, TheRightButtonIsNotedToTheParent)
{
    tq::RecordingWindow parent("P", m_Log, 0, 0, 100, 100), child("C", m_Log, 0, 0, 10, 10);
    parent.AddChild(&child);
    // The parent gets the same point as the child and the child as the sender; a window without a
    // parent has nobody to tell and returns 0.
    EXPECT_EQ(child.WndProc(WM_RBUTTONDOWN, 0, UiMouseParam(3, 4)), 1);
    EXPECT_EQ(parent.WndProc(WM_RBUTTONDOWN, 0, UiMouseParam(3, 4)), 0) << "no parent";
    EXPECT_EQ(tq::MessagesOf(m_Log, {UIMSG_RBUTTON_NOTIFY}),
              (std::vector<tq::WindowEvent>{
                  tq::Message("P", UIMSG_RBUTTON_NOTIFY, child.AsParam(), UiMouseParam(3, 4))}));
}

TEST_F(WindowTest, HidingAWindowDropsTheFocusOfItsDescendants)
{
    tq::RecordingWindow top("T", m_Log, 0, 0, 100, 100), middle("M", m_Log), edit("E", m_Log);
    top.AddChild(&middle);
    middle.AddChild(&edit);
    g_SetFocusWindow(&edit);
    g_PushModalWindow(&top);
    // Drops the events logged while the focus was set, so that the comparison below holds only
    // what Hide caused.
    m_Log.clear();
    top.Hide();
    EXPECT_EQ(g_GetFocusWindow(), nullptr);
    EXPECT_EQ(m_Log, (std::vector<tq::WindowEvent>{tq::Message("E", UIMSG_KILL_FOCUS, 0)}));
    tq::RecordingWindow other("O", m_Log, 0, 0, 50, 50);
    other.Answer(WM_KEYDOWN, 1);
    g_AddTopWindow(&other, WL_NORMAL);
    // A window still on the modal stack would keep this key from O.
    Key('A');
    EXPECT_EQ(tq::EventsOf(m_Log, "O").size(), 1u) << "the hidden window left the modal stack";

    // Unlinking takes the window out of the tree with its children, and keeps it shown.
    g_SetFocusWindow(&edit);
    top.Show();
    middle.Unlink();
    EXPECT_TRUE(middle.IsVisible());
    EXPECT_EQ(top.GetFirstChild(), nullptr);
    EXPECT_EQ(edit.GetParent(), &middle);
    EXPECT_EQ(g_GetFocusWindow(), nullptr);
}

TEST_F(WindowTest, SiblingsReorderAndReportTheirBounds)
{
    tq::RecordingWindow parent("P", m_Log, 0, 0, 100, 100), a("A", m_Log, 10, 10, 10, 10), b("B", m_Log, 50, 5, 5, 5),
        c("C", m_Log, 20, 60, 10, 10), d("D", m_Log, 90, 90, 30, 30);
    parent.AddChild(&a);
    parent.AddChild(&b);
    parent.AddChild(&c);
    c.AddChild(&d);
    // The last sibling is the top one, so A moves to the end of the list and the order becomes B,
    // C, A.
    a.BringToTop();
    EXPECT_EQ(parent.GetFirstChild(), &b);
    EXPECT_EQ(b.GetNextSibling(), &c);
    EXPECT_EQ(c.GetNextSibling(), &a);
    EXPECT_EQ(a.GetNextSibling(), nullptr);
    EXPECT_EQ(d.GetTopWindow(), &parent);

    RECT bounds;
    parent.GetChildrenBounds(&bounds);
    // D lies outside its parent C and still counts in full: it starts at 20 + 90, 60 + 90 and ends
    // at (140, 180). Left comes from A and top from B.
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.top, 5);
    EXPECT_EQ(bounds.right, 140) << "a grandchild's box counts";
    EXPECT_EQ(bounds.bottom, 180);
    a.GetChildrenBounds(&bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.right, 10) << "no children: the empty box at the window";
    parent.GetChildrenBounds(nullptr);

    a.MoveCursorToCenter();
    int x = 0, y = 0;
    g_GetCursorPos(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(15, 15));
}

TEST_F(WindowTest, ADestroyedTopWindowIsPaintedUntilTheNextTickPass)
{
    // Allocated with new because the tick pass deletes a destroyed top window. The child can live
    // on the stack: Destroy on a window that is not a top window leads to no deletion here.
    auto* pTop = new tq::RecordingWindow("T", m_Log, 0, 0, 100, 100);
    tq::RecordingWindow child("C", m_Log, 0, 0, 10, 10);
    auto* pParent = new tq::RecordingWindow("P", m_Log, 200, 0, 100, 100);
    pParent->AddChild(&child);
    g_AddTopWindow(pTop, WL_NORMAL);
    g_AddTopWindow(pParent, WL_NORMAL);
    pTop->Destroy();
    child.Destroy();
    g_PaintAllWindows();
    EXPECT_EQ(tq::EventsOf(m_Log, "T"), (std::vector<tq::WindowEvent>{tq::Painted("T")}));
    m_Log.clear();
    g_TickAllWindows();
    EXPECT_EQ(tq::EventsOf(m_Log, "T"), (std::vector<tq::WindowEvent>{tq::Deleted("T")}));
    EXPECT_EQ(tq::EventsOf(m_Log, "C"), (std::vector<tq::WindowEvent>{})) << "a child is not visited";
    m_Log.clear();
    // Clicks where T used to be; a manager still holding the deleted window would reach it here.
    Mouse(WM_LBUTTONDOWN, 50, 50);
    g_PaintAllWindows();
    EXPECT_EQ(tq::EventsOf(m_Log, "T"), (std::vector<tq::WindowEvent>{})) << "gone";
    EXPECT_EQ(tq::EventsOf(m_Log, "C"), (std::vector<tq::WindowEvent>{tq::Painted("C")})) << "the child stays";
    delete pParent;
}
}
