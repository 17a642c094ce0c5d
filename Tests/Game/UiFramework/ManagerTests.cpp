/*
 * Exercises the window manager's routing of keys and mouse input, its tick and paint passes, and
 * the single object it can hold. The manager works through free functions on shared state: three
 * layers of top windows, a modal stack, the focus, the capture, the hover window and the world
 * view. Recording windows append what they receive to one log, so a test compares both who was
 * told and in which order. Tests set up windows first, clear the log, and then send the input they
 * want to judge.
 */
#include "UiFrameworkFixture.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "FakeCoreShell.h"
#include "FakeKeyState.h"
#include "KUiObject.h"

namespace
{
using tq::Message;
using tq::Ticked;
using Events = std::vector<tq::WindowEvent>;

class ManagerTest : public UiFrameworkTest
{
protected:
    // Which windows took the key press, in order.
    Events KeyPress(unsigned int uKey = 'A', unsigned int uMsg = WM_KEYDOWN)
    {
        // Clearing first leaves just the events of this key in the log; the caller gets a copy of
        // them.
        m_Log.clear();
        Key(uKey, uMsg);
        return m_Log;
    }
};

TEST_F(ManagerTest, TheModalStackKeepsTheFourNewestAndRaisesOneThatIsPushedAgain)
{
    tq::RecordingWindow a("A", m_Log), b("B", m_Log), c("C", m_Log), d("D", m_Log), e("E", m_Log);
    std::map<std::string, KWndWindow*> windows;
    for (tq::RecordingWindow* pWnd : {&a, &b, &c, &d, &e})
    {
        g_PushModalWindow(pWnd);
        windows[pWnd->Name()] = pWnd;
    }
    // After A to E the stack holds B, C, D, E. Pushing C again moves it to the top without a
    // second entry, giving B, D, E, C, which comes off as C, E, D, B.
    g_PushModalWindow(&c);
    // The active modal window takes every key; removing it uncovers the next one.
    std::string order;
    // The limit of 5 ends the loop even if a window could not be removed. The window named by the
    // first event is the one that took the key, and the map leads from its name back to the
    // pointer.
    for (Events events = KeyPress(); !events.empty() && order.size() < 5; events = KeyPress())
    {
        order += events[0].window;
        g_RemoveModalWindow(windows[events[0].window]);
    }
    EXPECT_EQ(order, "CEDB") << "A fell off the stack without a word";
    EXPECT_EQ(tq::EventsOf(m_Log, "A"), Events{});
}

TEST_F(ManagerTest, AModalWindowKeepsEveryoneElseFromTheInput)
{
    tq::RecordingWindow modal("M", m_Log, 100, 100, 50, 50), other("O", m_Log, 300, 300, 50, 50), space("G", m_Log),
        focus("F", m_Log);
    // O would take the key if it were ever asked, so its absence from the log below has a meaning.
    other.Answer(WM_KEYDOWN, 1);
    g_AddTopWindow(&modal, WL_NORMAL);
    g_AddTopWindow(&other, WL_NORMAL);
    g_SetGameSpaceWindow(&space);
    g_EnableGameSpaceInput(true);
    g_PushModalWindow(&modal);
    int nHotKeys = 0;
    // The hook is a plain function pointer, so the lambda cannot capture; it reaches the local
    // counter through this static pointer.
    static int* s_pnHotKeys;
    s_pnHotKeys = &nHotKeys;
    g_pfnRunHotKey = [](int, int) { ++*s_pnHotKeys; return 1; };

    m_Log.clear();
    Mouse(WM_LBUTTONDOWN, 310, 310);
    EXPECT_EQ(m_Log, Events{}) << "a click outside the modal window reaches nobody";
    Mouse(WM_LBUTTONDOWN, 110, 110);
    // The modal window receives the point as it was sent, not relative to its own corner at (100,
    // 100).
    EXPECT_EQ(tq::MessagesOf(m_Log, {WM_LBUTTONDOWN}), (Events{Message("M", WM_LBUTTONDOWN, 0, UiMouseParam(110, 110))}));

    g_SetFocusWindow(&focus);
    // The focus is still asked before the modal window. F does not take the key, so M gets it
    // next, and the routing stops there.
    EXPECT_EQ(KeyPress(), (Events{Message("F", WM_KEYDOWN, 'A'), Message("M", WM_KEYDOWN, 'A')}));
    EXPECT_EQ(nHotKeys, 0) << "no hot key while a modal window is open";
}

TEST_F(ManagerTest, KeysGoToTheFocusTheHotKeysTheLayersAndLastTheWorldView)
{
    tq::RecordingWindow bottom("B", m_Log), middle1("M", m_Log), middle2("N", m_Log), top("T", m_Log), hidden("H", m_Log),
        space("G", m_Log), focus("F", m_Log);
    g_AddTopWindow(&bottom, WL_BOTTOM);
    g_AddTopWindow(&middle1, WL_NORMAL);
    g_AddTopWindow(&hidden, WL_NORMAL);
    // A window put on layer 7 is treated as one of the middle layer: it is asked after M and
    // before B.
    g_AddTopWindow(&middle2, 7);
    g_AddTopWindow(&top, WL_TOPMOST);
    hidden.Hide();
    g_SetGameSpaceWindow(&space);
    g_SetFocusWindow(&focus);

    static std::vector<std::pair<int, int>> s_HotKeys;
    // Statics outlive the test body, so they are reset here for the case that the test is run more
    // than once.
    s_HotKeys.clear();
    static int s_nHotKeyResult;
    s_nHotKeyResult = 0;
    g_pfnRunHotKey = [](int nKey, int nModifiers) { s_HotKeys.emplace_back(nKey, nModifiers); return s_nHotKeyResult; };
    tq::FakeKeyState<&g_pfnWndKeyState> keys;
    // Control and Alt stay down for the whole test, which is why the hot keys are called with
    // modifiers 6 throughout.
    keys.Press(VK_CONTROL);
    keys.Press(VK_MENU);

    // Nobody takes it: every window in turn, top layer first, then the world view only while its
    // input is enabled.
    EXPECT_EQ(KeyPress(), (Events{Message("F", WM_KEYDOWN, 'A'), Message("T", WM_KEYDOWN, 'A'),
                                  Message("M", WM_KEYDOWN, 'A'), Message("N", WM_KEYDOWN, 'A'),
                                  Message("B", WM_KEYDOWN, 'A')}));
    // The hook is asked once per press, after the focus. Its result 0 lets the routing go on to
    // the layers.
    EXPECT_EQ(s_HotKeys, (std::vector<std::pair<int, int>>{{'A', 6}}));
    g_EnableGameSpaceInput(true);
    EXPECT_EQ(KeyPress().back(), Message("G", WM_KEYDOWN, 'A'));

    // A window that takes it ends the routing.
    middle1.Answer(WM_KEYDOWN, 1);
    // N, B and the enabled world view come after M and are no longer asked.
    EXPECT_EQ(KeyPress().back(), Message("M", WM_KEYDOWN, 'A'));
    s_nHotKeyResult = 1;
    EXPECT_EQ(KeyPress(), (Events{Message("F", WM_KEYDOWN, 'A')})) << "a hot key that ran";
    focus.Answer(WM_KEYDOWN, 1);
    s_HotKeys.clear();
    EXPECT_EQ(KeyPress(), (Events{Message("F", WM_KEYDOWN, 'A')}));
    // The focus window comes before the hot keys, so a key it takes, such as one typed into a
    // text, triggers none.
    EXPECT_TRUE(s_HotKeys.empty());

    // Only key presses, and the release of the print-screen key, are offered to the hot keys.
    g_SetFocusWindow(nullptr);
    // The hook still returns 1 here. The focus was cleared because F would take a key press before
    // the hooks could see it.
    KeyPress('A', WM_KEYUP);
    KeyPress('A', WM_CHAR);
    KeyPress(VK_SNAPSHOT, WM_KEYUP);
    KeyPress(VK_F10, WM_SYSKEYDOWN);
    EXPECT_EQ(s_HotKeys, (std::vector<std::pair<int, int>>{{VK_SNAPSHOT, 6}, {VK_F10, 6}}));
}

TEST_F(ManagerTest, TheCursorEnteringAWindowIsToldInOrder)
{
    SideBySide windows(m_Log);
    tq::RecordingWindow &a = windows.a, &b = windows.b;
    // Puts the cursor over A, so that the next move has a window to leave.
    Mouse(WM_MOUSEMOVE, 10, 10);
    m_Log.clear();
    Mouse(WM_MOUSEMOVE, 110, 10);
    // Leaving is finished before entering starts, and each window hears of it before its parent P
    // does. The move itself comes last, to the window now under the cursor.
    EXPECT_EQ(m_Log, (Events{Message("A", UIMSG_MOUSE_LEAVE), Message("P", UIMSG_CHILD_MOUSE_LEAVE, a.AsParam()),
                             Message("B", UIMSG_MOUSE_ENTER), Message("P", UIMSG_CHILD_MOUSE_ENTER, b.AsParam()),
                             Message("B", WM_MOUSEMOVE, 0, UiMouseParam(110, 10))}));
    m_Log.clear();
    // Hiding alone sends nothing about the hover. B still counts as the hover window until the
    // next move, when the parent takes its place.
    b.Hide();
    Mouse(WM_MOUSEMOVE, 111, 10);
    EXPECT_EQ(m_Log, (Events{Message("B", UIMSG_MOUSE_LEAVE), Message("P", UIMSG_CHILD_MOUSE_LEAVE, b.AsParam()),
                             Message("P", UIMSG_MOUSE_ENTER), Message("P", WM_MOUSEMOVE, 0, UiMouseParam(111, 10))}))
        << "a hidden hover window hears it has been left with the next move";
}

TEST_F(ManagerTest, TheCaptureWindowGetsTheMouseEverywhere)
{
    tq::RecordingWindow slider("S", m_Log, 0, 0, 50, 50), other("O", m_Log, 100, 100, 50, 50), space("G", m_Log);
    g_AddTopWindow(&slider, WL_NORMAL);
    g_AddTopWindow(&other, WL_NORMAL);
    g_SetGameSpaceWindow(&space);
    g_EnableGameSpaceInput(true);
    // Makes S the hover window before it captures the mouse, so that the loss of the hover can be
    // seen in the log.
    Mouse(WM_MOUSEMOVE, 10, 10);
    g_SetMouseCapture(&slider);
    m_Log.clear();
    Mouse(WM_MOUSEMOVE, 120, 120);
    // A point above the screen keeps its negative y on the way to the window.
    Mouse(WM_MOUSEMOVE, 500, -20);
    EXPECT_EQ(m_Log, (Events{Message("S", UIMSG_MOUSE_LEAVE), Message("S", WM_MOUSEMOVE, 0, UiMouseParam(120, 120)),
                             Message("S", WM_MOUSEMOVE, 0, UiMouseParam(500, -20))}))
        << "the hover window becomes none, and neither the window under the cursor nor the world view hear of it";
    m_Log.clear();
    g_SetMouseCapture(&other);
    g_ReleaseMouseCapture();
    // Handing the capture to O tells S that it lost it; releasing tells O. A window that gains the
    // capture is not told.
    EXPECT_EQ(m_Log, (Events{Message("S", UIMSG_CAPTURE_LOST), Message("O", UIMSG_CAPTURE_LOST)}));
}

TEST_F(ManagerTest, AButtonDownRaisesOnlyMiddleLayerWindows)
{
    // Two windows per layer, overlapping from x = 50 on. The clicks at x = 10 hit just the first
    // of each pair, which lies below the second.
    tq::RecordingWindow b1("B", m_Log, 0, 0, 100, 100), b2("C", m_Log, 50, 0, 100, 100), m1("M", m_Log, 0, 200, 100, 100),
        m2("N", m_Log, 50, 200, 100, 100), t1("T", m_Log, 0, 400, 100, 100), t2("U", m_Log, 50, 400, 100, 100);
    g_AddTopWindow(&b1, WL_BOTTOM);
    g_AddTopWindow(&b2, WL_BOTTOM);
    g_AddTopWindow(&m1, WL_NORMAL);
    g_AddTopWindow(&m2, WL_NORMAL);
    g_AddTopWindow(&t1, WL_TOPMOST);
    g_AddTopWindow(&t2, WL_TOPMOST);
    Mouse(WM_LBUTTONDOWN, 10, 10);
    Mouse(WM_LBUTTONDOWN, 10, 410);
    // Siblings run from bottom to top, so the clicked window still being followed by the other one
    // means it was not raised.
    EXPECT_EQ(b1.GetNextSibling(), &b2);
    EXPECT_EQ(t1.GetNextSibling(), &t2);
    Mouse(WM_MOUSEMOVE, 10, 210);
    EXPECT_EQ(m1.GetNextSibling(), &m2) << "a move raises nothing";

    KUiObject held = {};
    held.nGenre = UOG_ITEM;
    held.nId = 3;
    ASSERT_EQ(g_HoldObject(&held, nullptr), 1);
    Mouse(WM_LBUTTONDOWN, 10, 210);
    EXPECT_EQ(m1.GetNextSibling(), &m2) << "nothing is raised while an object is held";
    g_DropHeldObject();
    // The right button raises as well, and with the object dropped the order of the pair turns
    // round.
    Mouse(WM_RBUTTONDOWN, 10, 210);
    EXPECT_EQ(m2.GetNextSibling(), &m1);
    // Both middle windows cover (60, 250), so the hit shows which one is on top.
    EXPECT_EQ(g_TopWindowFromPoint(60, 250, false), &m1) << "the raised window is hit first";
}

TEST_F(ManagerTest, AClickElsewhereTakesTheFocusFirst)
{
    tq::RecordingWindow edit("E", m_Log, 0, 0, 100, 20), button("B", m_Log, 0, 50, 100, 20);
    g_AddTopWindow(&edit, WL_NORMAL);
    g_AddTopWindow(&button, WL_NORMAL);
    g_SetFocusWindow(&edit);
    m_Log.clear();
    Mouse(WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(g_GetFocusWindow(), &edit) << "a click on the focus window keeps it";
    m_Log.clear();
    Mouse(WM_LBUTTONDOWN, 10, 60);
    // E loses the focus before B hears the click, so an edit can finish its work first. The
    // parameter is 0 because no window follows as the focus.
    EXPECT_EQ(tq::MessagesOf(m_Log, {UIMSG_KILL_FOCUS, WM_LBUTTONDOWN}),
              (Events{Message("E", UIMSG_KILL_FOCUS, 0), Message("B", WM_LBUTTONDOWN, 0, UiMouseParam(10, 60))}));
    EXPECT_EQ(g_GetFocusWindow(), nullptr);

    // The focus moves with both windows told; a modal window of another tree takes it away.
    g_SetFocusWindow(&edit);
    m_Log.clear();
    g_SetFocusWindow(&button);
    // Each message names the other window: the loser gets the new focus, the winner the old one.
    EXPECT_EQ(m_Log, (Events{Message("E", UIMSG_KILL_FOCUS, button.AsParam()), Message("B", UIMSG_SET_FOCUS, edit.AsParam())}));
    m_Log.clear();
    g_PushModalWindow(&edit);
    // B is not inside the modal window's tree, so it may not keep the focus. E is not given it
    // either.
    EXPECT_EQ(m_Log, (Events{Message("B", UIMSG_KILL_FOCUS, 0)}));
    EXPECT_EQ(g_GetFocusWindow(), nullptr);
}

TEST_F(ManagerTest, TheWorldViewGetsTheMouseNoWindowTakes)
{
    tq::RecordingWindow wnd("W", m_Log, 0, 0, 50, 50), space("G", m_Log);
    g_AddTopWindow(&wnd, WL_NORMAL);
    g_SetGameSpaceWindow(&space);
    static int s_nCursorRestored;
    // A static again, because the hook is called through a plain function pointer; it starts from
    // 0 on each run.
    s_nCursorRestored = 0;
    g_pfnApplyStatusCursor = [] { ++s_nCursorRestored; };
    Mouse(WM_MOUSEMOVE, 100, 100);
    EXPECT_EQ(tq::EventsOf(m_Log, "G"), Events{}) << "blocked";
    g_EnableGameSpaceInput(true);
    Mouse(WM_MOUSEMOVE, 100, 100);
    Mouse(WM_LBUTTONDOWN, 100, 100);
    EXPECT_EQ(tq::EventsOf(m_Log, "G").size(), 2u);
    EXPECT_EQ(s_nCursorRestored, 0);
    // The step from the world view to W is what calls the hook. The next move stays inside W and
    // must not call it again.
    Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(s_nCursorRestored, 1) << "leaving the world view gives the cursor back to the UI status";
    Mouse(WM_MOUSEMOVE, 11, 10);
    EXPECT_EQ(s_nCursorRestored, 1);
    EXPECT_EQ(g_SendToGameSpace(WM_KEYDOWN, 'Z', 0), 0);
    EXPECT_EQ(tq::EventsOf(m_Log, "G").back(), Message("G", WM_KEYDOWN, 'Z'));
}

TEST_F(ManagerTest, MouseButtonsAndTheSpaceKeyHintTheCoresAutomaticPlay)
{
    tq::FakeCoreShell core;
    g_pCoreShell = &core;
    Mouse(WM_LBUTTONDOWN, 1, 1);
    Mouse(WM_LBUTTONUP, 1, 1);
    Mouse(WM_RBUTTONDOWN, 1, 1);
    Mouse(WM_RBUTTONUP, 1, 1);
    Key(VK_SPACE);
    Key('A');
    std::vector<std::vector<long long>> hints;
    for (const tq::RecordedCall& call : core.Calls(tq::CoreShellSlot::AutoPlaySetting))
        hints.push_back(call.n);
    // The left button sends 2 and the right button 98, followed by 1 when pressed and 0 when
    // released. The space key sends 99 with its own key code, 32. The key A adds no call.
    EXPECT_EQ(hints, (std::vector<std::vector<long long>>{{2, 1, 0, 0}, {2, 0, 0, 0}, {98, 1, 0, 0}, {98, 0, 0, 0},
                                                          {99, 32, 0, 0}}));
}

TEST_F(ManagerTest, TheTickPassDeletesDestroyedWindowsAndTicksTheOthers)
{
    // On the heap because the tick pass deletes it; the test must neither delete it nor use it
    // afterwards.
    auto* pGone = new tq::RecordingWindow("X", m_Log);
    tq::RecordingWindow shown("S", m_Log), hidden("H", m_Log), disabled("D", m_Log), modal("M", m_Log),
        later("L", m_Log);
    g_AddTopWindow(&shown, WL_BOTTOM);
    g_AddTopWindow(pGone, WL_NORMAL);
    g_AddTopWindow(&modal, WL_NORMAL);
    g_AddTopWindow(&hidden, WL_NORMAL);
    g_AddTopWindow(&disabled, WL_NORMAL);
    g_AddTopWindow(&later, WL_NORMAL);
    hidden.Hide();
    disabled.Enable(0);
    g_PushModalWindow(&modal);
    // Gives the manager a pointer to the window that is about to go, so that it has something to
    // forget.
    g_SetFocusWindow(pGone);
    pGone->Destroy();
    // Focus and destroy messages belong to the setup and would upset the exact comparison below.
    m_Log.clear();
    g_TickAllWindows();
    // The layers are ticked from the bottom, skipping H and D. M was added before L but comes
    // after it, since the modal window moves to the top of its layer. The destroyed window is
    // deleted at the end and gets no tick.
    EXPECT_EQ(m_Log, (Events{Ticked("S"), Ticked("L"), Ticked("M"), tq::Deleted("X")}));
    EXPECT_EQ(g_GetFocusWindow(), nullptr) << "the manager forgot the deleted window";
    EXPECT_EQ(later.GetNextSibling(), &modal) << "the modal window is kept at the top of its layer";
}

TEST_F(ManagerTest, ThePaintPassDrawsTheWorldTheLayersAndThenWhatFloatsAbove)
{
    tq::RecordingWindow space("G", m_Log), spaceChild("g", m_Log), bottom("B", m_Log), middle("M", m_Log),
        child("c", m_Log), hidden("H", m_Log), hiddenChild("h", m_Log), top("T", m_Log);
    space.AddChild(&spaceChild);
    middle.AddChild(&child);
    hidden.AddChild(&hiddenChild);
    // Added from the top layer down, so that the painted order has to come from the layers and not
    // from the order of adding.
    g_AddTopWindow(&top, WL_TOPMOST);
    g_AddTopWindow(&middle, WL_NORMAL);
    g_AddTopWindow(&hidden, WL_NORMAL);
    g_AddTopWindow(&bottom, WL_BOTTOM);
    hidden.Hide();
    g_SetGameSpaceWindow(&space);
    g_ShowGameSpace(true);
    KUiObject held = {};
    held.nGenre = UOG_ITEM;
    held.nId = 9;
    ASSERT_EQ(g_HoldObject(&held, [](int x, int y, const KUiObject* pObject, int) {
                  // Draws a point whose colour is a character, '0' + 9 = '9', the same kind of tag
                  // that stands for a window in the log.
                  KDrawPoint point = {x, y, 0, static_cast<std::uint32_t>('0' + pObject->nId)};
                  g_pRepresentShell->DrawPrimitives(1, &point, DRAW_GENRE_POINT, true);
                  return 0;
              }),
              1);
    // The menu data ends in its items, so the block is sized for one item. PMF_OWNS_DATA passes
    // the block on with the menu, and the test does not free it.
    KPopupMenuData* pMenu = static_cast<KPopupMenuData*>(std::calloc(1, PopupMenuDataSize(1)));
    g_InitPopupMenuData(pMenu, 1);
    pMenu->uFlags = PMF_OWNS_DATA;
    std::strcpy(pMenu->Items[0].szText, "menu");
    pMenu->Items[0].nTextLen = 4;
    g_ShowPopupMenu(pMenu, nullptr, 0, 0);
    static const char kTip[] = "tip";
    KMouseOverWnd::Setup(nullptr, 0, 0, 0, false, true, false);
    KMouseOverWnd::SetTitleText(kTip, 3, 0xFFFFFFFF, 0);
    Mouse(WM_MOUSEMOVE, 40, 30);
    // Drops whatever the setup and the mouse move drew, leaving the paint pass alone in the log.
    m_Represent.Clear();

    g_PaintAllWindows();
    // The windows' points by their tags, and the texts in brackets.
    std::string order;
    for (const tq::RecordedCall& call : m_Represent.Log().All())
    {
        // Slot 20 also takes other kinds of primitives; just points are counted, because they
        // carry the tags. Slot 5 brings the texts.
        if (call.nSlot == 20 && call.n[1] == DRAW_GENRE_POINT)
            order += static_cast<char>(call.As<KDrawPoint>().colour);
        else if (call.nSlot == 5)
            order += "[" + call.s[0] + "]";
    }
    // H and h are both missing: a hidden window keeps its child from being drawn, although the
    // child itself was not hidden.
    EXPECT_EQ(order, "GgBMcT9[menu][tip]")
        << "the world view, the layers bottom up with their children, the held object, the menu, the tip";

    g_ShowGameSpace(false);
    m_Log.clear();
    g_PaintAllWindows();
    EXPECT_EQ(tq::EventsOf(m_Log, "G"), Events{});
}

TEST_F(ManagerTest, OneObjectAtATimeIsHeld)
{
    KUiObject out;
    // Fills the record with a pattern, so that a field the call leaves alone would show up as
    // 0x5A.
    std::memset(&out, 0x5A, sizeof(out));
    EXPECT_EQ(g_GetHeldObject(&out), 0);
    EXPECT_EQ(out.nGenre, 0);
    EXPECT_EQ(out.btFrame[3], 0) << "the whole record is cleared";
    KUiObject none = {};
    EXPECT_EQ(g_HoldObject(&none, g_PaintHeldObject), 0) << "genre 0";
    EXPECT_EQ(g_HoldObject(nullptr, g_PaintHeldObject), 0);
    KUiObject first = {}, second = {};
    first.nGenre = UOG_ITEM;
    first.nId = 5;
    second.nGenre = UOG_SKILL;
    EXPECT_EQ(g_HoldObject(&first, g_PaintHeldObject), 1);
    // A second object is refused and does not replace the first, as the id 5 read back shows.
    EXPECT_EQ(g_HoldObject(&second, g_PaintHeldObject), 0);
    EXPECT_EQ(g_GetHeldObject(&out), 1);
    EXPECT_EQ(out.nId, 5);

    tq::FakeCoreShell core;
    g_pCoreShell = &core;
    // The held object is drawn at the last known cursor position, so 70 and 80 come back as the
    // coordinates of the core's draw call.
    Mouse(WM_MOUSEMOVE, 70, 80);
    g_PaintAllWindows();
    ASSERT_EQ(core.Calls(tq::CoreShellSlot::DrawGameObject).size(), 1u);
    EXPECT_EQ(core.Calls(tq::CoreShellSlot::DrawGameObject)[0].n, (std::vector<long long>{UOG_ITEM, 5, 70, 80, 0, 0, 0}));
    g_ResetWindowManager();
    EXPECT_EQ(g_GetHeldObject(nullptr), 0) << "dropped at reset";
}
}
