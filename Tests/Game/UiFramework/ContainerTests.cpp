/*
 * Checks the windows that hold or arrange others, such as sliding windows, tool bars, page sets
 * and pages, along with shadows and text buttons. They are built from one shared layout text or
 * directly in code, then driven by messages and paints. Slides run on a fake clock: a test
 * advances it, updates the tick count and paints, and the paint does the moving. What a window
 * passes on is read from the recording parent's log, and tool bar children write to that same log
 * through file-level variables.
 */
#include "ControlFixture.h"

#include <cstring>

#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "GameDataCodes.h"
#include "KWndButton.h"
#include "KWndClassRegistry.h"
#include "KWndPage.h"
#include "KWndPageSet.h"
#include "KWndPureTextBtn.h"
#include "KWndShadow.h"
#include "KWndShowAnimate.h"
#include "KWndToolBar.h"
#include "RecordingUiWindowHooks.h"
#include "UiClock.h"

namespace
{
// The bar has no Button2 on purpose, and Two names a class that is not registered, so that
// stopping and skipping can be told apart. Still has a StartPos equal to its Left and Top.
const char kContainers[] =
    "[Slide]\r\nLeft=400\r\nTop=100\r\nWidth=50\r\nHeight=50\r\nStartPos=100,100\r\nEndPos=400,400\r\n"
    "[Still]\r\nLeft=400\r\nTop=100\r\nWidth=50\r\nHeight=50\r\nStartPos=400,100\r\n"
    "[Shadow]\r\nWidth=30\r\nHeight=20\r\nShadowColor=0,0,0\r\n"
    "[Opaque]\r\nWidth=30\r\nHeight=20\r\nShadowColor=0,0,0\r\nShadowColorAlpha=255\r\n"
    "[Bar]\r\nWidth=200\r\nHeight=30\r\nButton0=One\r\nButton1=Two\r\nButton3=Four\r\nButton4=None\r\n"
    "[One]\r\nClassType=ListsTestWindow\r\nLeft=5\r\n"
    "[Two]\r\nClassType=ListsNoSuchClass\r\n"
    "[Four]\r\nClassType=ListsTestWindow\r\nLeft=40\r\n"
    "[Label]\r\nWidth=100\r\nHeight=14\r\nText=Layout\r\nColor=9,9,9\r\nSelColor=7,7,7\r\n";

// The windows the tool bars make of class "ListsTestWindow": recording windows C0, C1, ... of the
// test's log.
std::vector<tq::WindowEvent>* s_pToolLog = nullptr;
// Numbers the windows made so far; a test resets it so that its first one is C0.
int s_nToolWindows = 0;
// The class table takes a plain function without arguments, so the log and the number have to come
// from the variables above. The tool bar that asked for the window deletes it.
KWndWindow* CreateToolWindow()
{
    return new tq::RecordingWindow("C" + std::to_string(s_nToolWindows++), *s_pToolLog);
}

class ContainerTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Layout(kContainers);
    }
};

// Logs where each slide ended.
class Sliding : public KWndShowAnimate
{
public:
    // Counts the calls, so that a test sees both a missing and a repeated end.
    void OnAnimateEnd() override { ++m_nEnds; }
    int  X() const
    {
        int x = 0, y = 0;
        GetPosition(&x, &y);
        return x;
    }
    int m_nEnds = 0;
};

TEST_F(ContainerTest, ASlideInTakesTenStepsOfThirtyPixelsOnTheUiClock)
{
    tq::FakeClock<&g_pfnUiClock> clock(1000);
    // Must come before Show, so that the slide starts from the fake time and not from an older
    // tick count.
    g_UpdateUiTickCount();
    Sliding wnd;
    ASSERT_EQ(1, wnd.Init(Ini(), "Slide"));
    EXPECT_FALSE(wnd.IsVisible());
    // Show moves the window from its place at 400 to StartPos 100. The way back is 300 pixels, ten
    // steps of 30.
    wnd.Show();
    EXPECT_EQ(100, wnd.X());
    std::vector<int> steps;
    for (int i = 0; i < 10; ++i)
    {
        // One step is due every 50 ms, so each round moves the window exactly once.
        clock.Advance(50);
        g_UpdateUiTickCount();
        wnd.PaintWindow();
        steps.push_back(wnd.X());
    }
    EXPECT_EQ(steps, std::vector<int>({130, 160, 190, 220, 250, 280, 310, 340, 370, 400}));
    EXPECT_EQ(1, wnd.m_nEnds);
    EXPECT_FALSE(wnd.IsSliding());
}

TEST_F(ContainerTest, ALatePaintCatchesUpSeveralSteps)
{
    tq::FakeClock<&g_pfnUiClock> clock(1000);
    g_UpdateUiTickCount();
    Sliding wnd;
    ASSERT_EQ(1, wnd.Init(Ini(), "Slide"));
    wnd.Show();
    // 160 ms hold three whole steps of 50, so one paint moves 3 * 30 = 90 pixels, from 100 to 190.
    clock.Advance(160);
    g_UpdateUiTickCount();
    wnd.PaintWindow();
    EXPECT_EQ(190, wnd.X());
}

TEST_F(ContainerTest, HidingSlidesToTheEndPositionOrHidesAtOnce)
{
    tq::FakeClock<&g_pfnUiClock> clock(1000);
    g_UpdateUiTickCount();
    Sliding slide, still;
    ASSERT_EQ(1, slide.Init(Ini(), "Slide"));
    ASSERT_EQ(1, still.Init(Ini(), "Still"));
    still.Show();   // its start is its place: shown at once
    EXPECT_EQ(1, still.m_nEnds);
    EXPECT_EQ(400, still.X());
    still.Show();   // visible and idle: only told again
    EXPECT_EQ(2, still.m_nEnds);
    still.Hide();   // no EndPos: hidden at once, not told
    EXPECT_FALSE(still.IsVisible());
    EXPECT_EQ(2, still.m_nEnds);

    slide.Show();
    for (int i = 0; i < 10; ++i)
    {
        clock.Advance(50);
        g_UpdateUiTickCount();
        slide.PaintWindow();
    }
    slide.Hide();
    EXPECT_TRUE(slide.IsVisible());
    // From (400, 100) to EndPos (400, 400) is again 300 pixels: 500 ms cover all ten steps in a
    // single paint. Until that paint the window stays visible.
    clock.Advance(500);
    g_UpdateUiTickCount();
    slide.PaintWindow();
    EXPECT_FALSE(slide.IsVisible());
    int x = 0, y = 0;
    slide.GetPosition(&x, &y);
    EXPECT_EQ(400, y);   // stays at its end position
    // One end for the slide in and one for the slide out.
    EXPECT_EQ(2, slide.m_nEnds);
}

TEST_F(ContainerTest, AShadowTintsAtItsLevelAndNeverTakesTheMouse)
{
    struct Case
    {
        const char* pszSection;
        size_t nFills;
    };
    for (const Case& c : {Case{"Shadow", 1}, Case{"Opaque", 0}})
    {
        KWndShadow shadow;
        ASSERT_EQ(1, shadow.Init(Ini(), c.pszSection));
        m_Represent.Clear();
        shadow.PaintWindow();
        const std::vector<KDrawLine> fills = Drawn<KDrawLine>(DRAW_GENRE_FILL_RECT);
        // At alpha 255 nothing is filled at all, while the section without the key gets one fill.
        ASSERT_EQ(c.nFills, fills.size()) << c.pszSection;
        // Black from ShadowColor, with 0x0F in the top byte as the level used when
        // ShadowColorAlpha is absent.
        if (c.nFills)
            EXPECT_EQ(0x0F000000u, fills[0].colour);
        // The point lies inside the 30 by 20 area, so only the shadow's own answer can make this
        // 0.
        EXPECT_EQ(0, shadow.PtInWindow(5, 5));
    }
}

TEST_F(ContainerTest, AToolBarMakesItsChildrenUpToTheFirstMissingKey)
{
    // Static, so that its address stays good however long the registry holds on to it.
    static const KWndClassInfo info = {"ListsTestWindow", &CreateToolWindow};
    g_RegisterWindowClass(g_GetWindowClassRegistry(), &info);
    s_pToolLog = &m_Log;
    s_nToolWindows = 0;
    {
        // The inner block ends the bar's life before the log is read below; its children must be
        // deleted by then.
        KWndToolBar bar;
        ASSERT_EQ(1, bar.Init(Ini(), "Bar"));
        m_Parent.AddChild(&bar);
        // One is made, Two is skipped, and the search ends at the missing Button2. Four is
        // therefore never reached, though its class is registered.
        ASSERT_EQ(1, bar.GetItemCount());   // Button2 is missing; Two names no class
        EXPECT_STREQ("One", bar.GetItem(0)->szSection);
        int x = 0, y = 0;
        bar.GetItem(0)->pWnd->GetPosition(&x, &y);
        EXPECT_EQ(5, x);
        // The bar passes a child's click on unchanged, with the child still as the sender.
        bar.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(bar.GetItem(0)->pWnd), 0);
        EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({tq::Message(
                              "P", UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(bar.GetItem(0)->pWnd))}));
    }
    EXPECT_EQ(tq::EventsOf(m_Log, "C0").back(), tq::Deleted("C0"));
    // The log belongs to this test's fixture, so the pointer must not outlive it.
    s_pToolLog = nullptr;
}

TEST_F(ContainerTest, APageSetShowsOnePageAndChecksOnlyItsTab)
{
    KWndPageSet set;
    KWndPage pages[3];
    KWndButton tabs[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(1, set.AddPage(&pages[i], &tabs[i]));
    // A null page is refused, and the three tabs and pages stay as they were.
    EXPECT_EQ(0, set.AddPage(nullptr, &tabs[0]));
    // The first page added becomes the active one without a call to ActivePage.
    EXPECT_TRUE(pages[0].IsVisible());
    EXPECT_FALSE(pages[1].IsVisible());
    EXPECT_EQ(1, set.ActivePage(2));
    EXPECT_FALSE(pages[0].IsVisible());
    EXPECT_TRUE(pages[2].IsVisible());
    EXPECT_EQ((std::vector<int>{tabs[0].IsButtonChecked(), tabs[1].IsButtonChecked(), tabs[2].IsButtonChecked()}),
              (std::vector<int>{0, 0, 1}));
    // Choosing the page already shown gives 0, the same answer as an index out of range.
    EXPECT_EQ(0, set.ActivePage(2));
    EXPECT_EQ(0, set.ActivePage(-1));
    // The tabs lie above the pages: the last children of the set.
    EXPECT_EQ(&tabs[0], set.GetFirstChild()->GetNextSibling()->GetNextSibling()->GetNextSibling());
    tabs[2].CheckButton(0);   // a click on a check-box tab toggled it
    // The click names the active tab, so the page does not change, but the set still has to check
    // the tab again. Otherwise no tab would be marked.
    set.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&tabs[2]), 0);
    EXPECT_EQ(1, tabs[2].IsButtonChecked());
    EXPECT_EQ(2, set.GetActivePageIndex());
    set.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&tabs[1]), 0);
    EXPECT_EQ(&pages[1], set.GetActivePage());
}

TEST_F(ContainerTest, APageHandsMouseAndButtonMessagesToItsParent)
{
    KWndPage page;
    m_Parent.AddChild(&page);
    page.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(3, 4));
    // The 7 is no window, and it arrives as it was sent: the page passes the value on without
    // using it.
    page.WndProc(UIMSG_BUTTON_CLICK, 7, 0);
    page.WndProc(WM_RBUTTONDOWN, 0, 0);   // the base: a right-button note
    // The right press does not arrive as itself but as a note that names the page as its sender.
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({tq::Message("P", WM_LBUTTONDOWN, 0, UiMouseParam(3, 4)),
                                                   tq::Message("P", UIMSG_BUTTON_CLICK, 7, 0),
                                                   tq::Message("P", UIMSG_RBUTTON_NOTIFY,
                                                               reinterpret_cast<std::uintptr_t>(&page), 0)}));
}

class TextButtonTest : public ContainerTest
{
protected:
    // The buffer is larger than the 64 bytes a label keeps, so a cut seen in a test comes from the
    // button. A negative length turns into "?".
    std::string Label(KWndPureTextBtn& button)
    {
        char sz[80];
        const int n = button.GetText(sz, sizeof(sz));
        return n < 0 ? "?" : std::string(sz, size_t(n));
    }
    void Click(KWndPureTextBtn& button)
    {
        button.WndProc(WM_LBUTTONDOWN, 0, 0);
        button.WndProc(WM_LBUTTONUP, 0, 0);
    }
};

TEST_F(TextButtonTest, LabelsKeepTheirFirst64BytesAndACodeWhole)
{
    KWndPureTextBtn button;
    // Text set before Init wins over the layout's Text; fromLayout below shows that the layout's
    // is used when none was set.
    button.SetText("Mine", -1);
    ASSERT_EQ(1, button.Init(Ini(), "Label"));
    EXPECT_EQ("Mine", Label(button));
    button.SetIntText(5, '%');
    EXPECT_EQ("5%", Label(button));
    // A 0 as the second argument means that no character follows the number.
    button.SetIntText(5, 0);
    EXPECT_EQ("5", Label(button));
    const std::string longText(100, 'a');
    button.SetText(longText.c_str(), -1);
    EXPECT_EQ(longText.substr(0, 64), Label(button));
    std::string coloured(62, 'a');
    // The code is four bytes long and starts at byte 62, so the limit of 64 would split it. It is
    // left out whole and 62 bytes remain. The z after \x30 is not a hex digit, which ends the
    // escape.
    coloured += "\x02\x10\x20\x30zz";   // a colour code across byte 64
    button.SetText(coloured.c_str(), int(coloured.size()));
    EXPECT_EQ(std::string(62, 'a'), Label(button));
    KWndPureTextBtn fromLayout;
    ASSERT_EQ(1, fromLayout.Init(Ini(), "Label"));
    EXPECT_EQ("Layout", Label(fromLayout));
}

TEST_F(TextButtonTest, AClickTellsTheParentUnlessTheMouseLeftOrTheButtonIsDisabled)
{
    KWndPureTextBtn button;
    ASSERT_EQ(1, button.Init(Ini(), "Label"));
    m_Parent.AddChild(&button);
    Click(button);
    button.WndProc(WM_LBUTTONDOWN, 0, 0);
    // The leave cancels the press, so the release after it sends nothing.
    button.WndProc(UIMSG_MOUSE_LEAVE, 0, 0);
    button.WndProc(WM_LBUTTONUP, 0, 0);
    button.Enable(0);
    Click(button);
    // Three attempts leave one message, the first; the disabled button ignored the last.
    EXPECT_EQ(tq::MessagesOf(m_Log, {UIMSG_BUTTON_CLICK}),
              std::vector<tq::WindowEvent>({Tell(UIMSG_BUTTON_CLICK, button)}));
}

TEST_F(TextButtonTest, PressedOrCheckedButtonsUseTheSelectionColours)
{
    KWndPureTextBtn button;
    ASSERT_EQ(1, button.Init(Ini(), "Label"));
    button.PaintWindow();
    button.CheckButton(1);
    button.PaintWindow();
    std::vector<KTextOutParam> params;
    // Text buttons draw through slot 5, with the text parameters as argument 1.
    for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(5))
        params.push_back(call.As<KTextOutParam>(1));
    ASSERT_EQ(2u, params.size());
    EXPECT_EQ(0xFF090909u, params[0].colour);
    EXPECT_EQ(0xFF070707u, params[1].colour);
    // "Layout" has six characters of 6 pixels, so it starts at (100 - 36) / 2 = 32.
    EXPECT_EQ((100 - 6 * 6) / 2, params[0].x);
}

TEST_F(TextButtonTest, ALinkedButtonOpensTheLinkedItem)
{
    tq::RecordingUiWindowHooks hooks;
    tq::FakeCoreShell core;
    g_pCoreShell = &core;
    // Answers with item 77 only if the caller passes somewhere to write the record, so a click
    // that passes null would open item 0.
    core.AnswerGameData(GDC_LINK_ITEM, [](void* pOut, intptr_t, int) { return pOut ? 77 : 0; });
    KWndPureTextBtn button;
    ASSERT_EQ(1, button.Init(Ini(), "Label"));
    m_Parent.AddChild(&button);
    KUiLinkRecord link = {};
    std::strcpy(link.szLink, "4,1,2,3");
    button.SetLink(&link);
    // With an item window already open, the click has to close it as well as open the new one.
    hooks.SetChatItemVisible(true);
    Click(button);
    // The link takes the place of the click message: the parent hears nothing.
    EXPECT_TRUE(Told().empty());
    const std::vector<tq::RecordedCall> made = core.Calls(tq::CoreShellSlot::GetGameData);
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(GDC_LINK_ITEM, made[0].n[0]);
    ASSERT_EQ(1u, hooks.Calls(tq::UiWindowHook::CloseChatItem).size());
    const std::vector<tq::RecordedCall> opened = hooks.Calls(tq::UiWindowHook::OpenChatItem);
    ASSERT_EQ(1u, opened.size());
    // The number that the core shell returned is the one handed to the window that opens.
    EXPECT_EQ(77, opened[0].n[0]);
}
}
