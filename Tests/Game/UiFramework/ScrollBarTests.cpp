/*
 * Drives a KWndScrollBar through its setters, its WndProc and the window manager, and checks its
 * position, slider place, messages and drawing. Each test first calls Make with a section of
 * kBars, which loads the bar and puts it under m_Parent. The expected numbers follow from those
 * sections: in V the slider's centre runs from 10 to 110 and its button is 20 high, so its top
 * runs from 0 to 100. Messages gather in the shared m_Log, which some tests clear once their
 * starting position is set.
 */
#include "ControlFixture.h"

#include "KWndScrollBar.h"

namespace
{
const char kBars[] =
    "[V]\r\nType=1\r\nWidth=20\r\nHeight=120\r\nSlideBegin=10\r\nSlideEnd=110\r\nMax=50\r\nPageSize=10\r\n"
    "[V_Btn]\r\nWidth=20\r\nHeight=20\r\n"
    "[H]\r\nWidth=200\r\nHeight=20\r\nSlideEnd=180\r\nMax=10\r\n"
    "[H_Btn]\r\nWidth=10\r\nHeight=20\r\n"
    "[Track]\r\nType=1\r\nImage=\\spr\\track.spr\r\nRepeatImg=1\r\nWidth=20\r\nHeight=100\r\n";

class ScrollBarTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_Represent.AddSprite("\\spr\\track.spr", 1, 20, 30);
        Layout(kBars);
    }
    // Returns void because ASSERT_EQ needs it: on failure it leaves this function, before the bar
    // joins the parent.
    void Make(const char* pszSection)
    {
        ASSERT_EQ(m_Bar.Init(Ini(), pszSection), 1);
        m_Parent.AddChild(&m_Bar);
    }
    int SliderTop()
    {
        int x = 0, y = 0;
        m_Bar.GetSlideButton()->GetPosition(&x, &y);
        return y;
    }
    std::vector<tq::WindowEvent> Reports() const { return tq::MessagesOf(m_Log, {UIMSG_SCROLL_POS}); }
    tq::WindowEvent Report(int nPos) const { return Tell(UIMSG_SCROLL_POS, m_Bar, nPos); }

    KWndScrollBar m_Bar;
};

TEST_F(ScrollBarTest, TheSliderCentreMovesOverTheSlideRangeWithThePosition)
{
    Make("V");
    struct Case
    {
        int nMin, nMax, nPos, nTop;
    };
    // Position 25 of 0..50 puts the centre at 10 + 25 * 100 / 50 = 60, so the top is 50. The range
    // from 5 shows that the minimum is taken off first.
    for (const Case& c : {Case{0, 50, 0, 0}, Case{0, 50, 25, 50}, Case{0, 50, 50, 100}, Case{5, 55, 5, 0},
                          Case{5, 55, 55, 100}})
    {
        m_Bar.SetValueRange(c.nMin, c.nMax);
        m_Bar.SetScrollPos(c.nPos);
        EXPECT_EQ(c.nTop, SliderTop()) << c.nMin << ".." << c.nMax << " at " << c.nPos;
    }
}

TEST_F(ScrollBarTest, LargeRangesPlaceTheSliderWithoutOverflow)
{
    Make("V");
    m_Bar.SetValueRange(0, 2000000000);
    // 1000000000 times the 100 pixels of the slide range does not fit in 32 bits.
    m_Bar.SetScrollPos(1000000000);
    EXPECT_EQ(50, SliderTop());
    m_Bar.SetScrollPos(2000000000);
    EXPECT_EQ(100, SliderTop());
}

TEST_F(ScrollBarTest, ATrackClickMovesOnePageAndReportsOnlyChanges)
{
    Make("V");
    m_Bar.SetScrollPos(45);
    m_Log.clear();
    m_Bar.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(5, 118));   // below the slider
    // 45 plus a page of 10 is 55, which is held at the maximum of 50.
    EXPECT_EQ(Reports(), std::vector<tq::WindowEvent>({Report(50)}));
    m_Bar.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(5, 118));
    EXPECT_EQ(1u, Reports().size());
    m_Bar.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(5, 2));     // above it
    EXPECT_EQ(40, m_Bar.GetScrollPos());
}

TEST_F(ScrollBarTest, PositionsAndRangesAreClamped)
{
    Make("V");
    m_Bar.SetScrollPos(30);
    m_Log.clear();
    m_Bar.SetScrollPos(30);
    EXPECT_TRUE(Reports().empty());
    m_Bar.SetScrollPos(80);
    EXPECT_EQ(50, m_Bar.GetScrollPos());
    m_Bar.SetScrollPos(30);
    m_Log.clear();
    m_Bar.SetValueRange(30, 20);   // inverted: ignored
    EXPECT_EQ(50, m_Bar.GetMaxValue());
    EXPECT_TRUE(Reports().empty());
    // Position 30 lies above the new maximum, so shrinking the range moves it to 20 and reports
    // that.
    m_Bar.SetValueRange(0, 20);
    EXPECT_EQ(Reports(), std::vector<tq::WindowEvent>({Report(20)}));
}

TEST_F(ScrollBarTest, DraggingTheSliderStepsCentredOnTheSliderPositions)
{
    Make("V");
    m_Bar.SetValueRange(0, 10);
    m_Bar.WndProc(UIMSG_BUTTON_DOWN, reinterpret_cast<std::uintptr_t>(m_Bar.GetSlideButton()), 0);
    struct Case
    {
        int y, nPos;
    };
    // Ten steps over 100 pixels make 10 pixels a step, rounded to the nearest: 14 is 4 past the
    // start and gives 0, 15 is 5 past and gives 1. The last case leaves 0, on which the checks
    // below rely, since a live drag to 60 would give 5.
    for (const Case& c : {Case{14, 0}, Case{15, 1}, Case{24, 1}, Case{25, 2}, Case{105, 10}, Case{300, 10},
                          Case{-40, 0}})
    {
        m_Bar.WndProc(WM_MOUSEMOVE, MK_LBUTTON, UiMouseParam(5, c.y));
        EXPECT_EQ(c.nPos, m_Bar.GetScrollPos()) << "mouse at " << c.y;
    }
    m_Bar.WndProc(WM_MOUSEMOVE, 0, UiMouseParam(5, 60));   // the button is up: nothing
    EXPECT_EQ(0, m_Bar.GetScrollPos());
    m_Bar.WndProc(WM_LBUTTONUP, 0, 0);
    m_Bar.WndProc(WM_MOUSEMOVE, MK_LBUTTON, UiMouseParam(5, 60));
    EXPECT_EQ(0, m_Bar.GetScrollPos());
}

TEST_F(ScrollBarTest, TheWindowManagerCarriesADragFromTheSliderToTheBar)
{
    Make("V");
    g_AddTopWindow(&m_Parent, WL_NORMAL);
    Mouse(WM_LBUTTONDOWN, 5, 5);   // on the slider at the bar's top
    g_DispatchWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, UiMouseParam(5, 60));
    EXPECT_EQ(25, m_Bar.GetScrollPos());
    g_DispatchWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, UiMouseParam(5, 55));   // on the slider now
    // 45 pixels past the start at 2 pixels a step is 22.5, rounded up to 23.
    EXPECT_EQ(23, m_Bar.GetScrollPos());
    g_DispatchWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, UiMouseParam(5, -30));   // above the window
    EXPECT_EQ(0, m_Bar.GetScrollPos());
    Mouse(WM_LBUTTONUP, 5, 5);   // on the slider, which followed the mouse
    g_DispatchWindowMessage(WM_MOUSEMOVE, MK_LBUTTON, UiMouseParam(5, 60));
    EXPECT_EQ(0, m_Bar.GetScrollPos());
    EXPECT_EQ(Reports(), std::vector<tq::WindowEvent>({Report(25), Report(23), Report(0)}));
    g_pPressedButton = nullptr;
}

TEST_F(ScrollBarTest, AWidenedBarKeepsTheMarginAfterItsSlideRange)
{
    Make("H");
    // 200 - 180 leaves a margin of 20, so width 260 ends the slide at 240. At width 10 the end
    // would be -10, so it stops at the beginning.
    m_Bar.SetSize(260, 20);
    EXPECT_EQ(240, m_Bar.GetSlideEnd());
    m_Bar.SetSize(10, 20);
    EXPECT_EQ(m_Bar.GetSlideBegin(), m_Bar.GetSlideEnd());
}

TEST_F(ScrollBarTest, TheTrackRepeatsAlongTheBar)
{
    Make("Track");
    m_Represent.Clear();
    m_Bar.PaintWindow();
    std::vector<int> tops;
    for (const KDrawPicture& picture : Drawn<KDrawPicture>(DRAW_GENRE_PICTURE))
        tops.push_back(picture.y);
    // The 30-pixel sprite repeats while its top is inside the 100-pixel bar, so the last one
    // starts at 90.
    EXPECT_EQ(tops, std::vector<int>({0, 30, 60, 90}));
}
}
