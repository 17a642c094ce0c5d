/*
 * Tests the application window through its whole life: creation, message loop, input routing,
 * hover timing, activation, outside commands and closing. Most tests queue steps on a ScriptedApp,
 * which run inside the live loop. Messages are posted when the loop itself should fetch them and
 * sent when only the window procedure matters. Facts about the window are gathered in steps,
 * because the window is gone when Start returns, and compared afterwards with the records of
 * inputs, dispatched messages and passes.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "KFileDialog.h"
#include "KWin32App.h"
#include "ScriptedApp.h"
#include "TestSupport.h"

namespace
{
const DWORD kGameStyle = 0x10CA0080;

std::string ClassOf(HWND window)
{
    // Starts out empty, so a failed call gives an empty string; a name longer than 63 characters
    // would be cut.
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::string TitleOf(HWND window)
{
    char title[64] = "";
    GetWindowTextA(window, title, sizeof(title));
    return title;
}
}

TEST(Win32App, OpensTheGameWindowWithItsClassStyleAndFrame)
{
    struct Size
    {
        int width, height;
    };
    const Size sizes[] = {{640, 480}, {810, 610}, {1034, 778}, {320, 200}};
    // Every size gets an application of its own. This works because Start unregisters the window
    // class at its end, leaving the name free for the next round.
    for (const Size& size : sizes)
    {
        tq::ScriptedApp app;
        RECT            outer = {}, client = {};
        std::string     className, title;
        LONG            style = 0, extendedStyle = 0;
        UINT            classStyle = 0;
        LONG_PTR        brush = 0, cursor = 0;
        HWND            drawWindow = nullptr;
        app.Do([&] {
            HWND window = g_GetMainHWnd();
            GetWindowRect(window, &outer);
            GetClientRect(window, &client);
            className     = ClassOf(window);
            title         = TitleOf(window);
            style         = GetWindowLongA(window, GWL_STYLE);
            extendedStyle = GetWindowLongA(window, GWL_EXSTYLE);
            classStyle    = GetClassLongA(window, GCL_STYLE);
            brush         = GetClassLongPtrA(window, GCLP_HBRBACKGROUND);
            cursor        = GetClassLongPtrA(window, GCLP_HCURSOR);
            drawWindow    = g_GetDrawHWnd();
        });
        ASSERT_EQ(app.Start(size.width, size.height, 7), 1);
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        EXPECT_EQ(className, "Tavren3Class");
        EXPECT_EQ(title, "Tavren3Class");
        EXPECT_EQ(outer.left, 0);
        EXPECT_EQ(outer.top, 0);
        // The size asked for is that of the client area; the frame adds 6 to the width and 25 to
        // the height, so 640 x 480 gives a window of 646 x 505.
        EXPECT_EQ(outer.right - outer.left, size.width + 6);
        EXPECT_EQ(outer.bottom - outer.top, size.height + 25);
        // Only the bits in the mask are required; the system may have set others.
        EXPECT_EQ(static_cast<DWORD>(style) & kGameStyle, kGameStyle);
        EXPECT_TRUE(extendedStyle & WS_EX_APPWINDOW);
        EXPECT_EQ(classStyle, static_cast<UINT>(CS_DBLCLKS));
        // Stock brushes and system cursors are shared objects, so asking for them again gives the
        // same handle and comparing handles is enough.
        EXPECT_EQ(brush, reinterpret_cast<LONG_PTR>(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(cursor, reinterpret_cast<LONG_PTR>(LoadCursorA(nullptr, IDC_ARROW)));
        EXPECT_EQ(drawWindow, app.window);
        EXPECT_EQ(app.gameInits, 1);
        EXPECT_EQ(app.initWidth, size.width);
        EXPECT_EQ(app.initHeight, size.height);
        EXPECT_EQ(app.initParam, 7);
    }
}

TEST(Win32App, RunsTheGameLoopWhileIdleAndExitsOnceAfterTheWindowIsGone)
{
    tq::ScriptedApp app;
    app.Passes(50);
    ASSERT_EQ(app.Start(), 1);
    EXPECT_FALSE(app.timedOut);
    // Not an exact number: the script is done in pass 50, but a further pass has to find it
    // finished and answer 0 before the window is closed.
    EXPECT_GE(app.passes, 50);
    EXPECT_EQ(app.exits, 1);
    EXPECT_FALSE(app.windowAliveAtExit) << "GameExit runs after the window is destroyed";
    EXPECT_EQ(app.CountInputs(WM_CLOSE), 1);
    EXPECT_EQ(app.CountDispatched(WM_DESTROY), 1);
}

TEST(Win32App, InitStopsAtTheFirstFailingStep)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    {
        // The class is taken: registration fails, no window is made and GameInit is not called.
        WNDCLASSA taken     = {};
        taken.lpfnWndProc   = DefWindowProcA;
        taken.hInstance     = instance;
        taken.lpszClassName = "Tavren3Class";
        // Start unregisters by name and instance, so it also removes this class, and the second
        // block below can register its own.
        ASSERT_NE(RegisterClassA(&taken), 0);
        tq::ScriptedApp app;
        EXPECT_EQ(app.Start(), 0);
        EXPECT_EQ(app.window, nullptr);
        EXPECT_EQ(app.gameInits, 0);
        EXPECT_EQ(app.passes, 0);
    }
    {
        tq::ScriptedApp app;
        // Here the window does get created. Start destroys it after the failure, so that nothing
        // is left for the following tests.
        app.gameInitResult = 0;
        EXPECT_EQ(app.Start(), 0);
        EXPECT_EQ(app.gameInits, 1);
        EXPECT_EQ(app.passes, 0) << "a failed GameInit leaves the loop unrun";
    }
}

TEST(Win32App, BaseApplicationWaitsForMessagesAndClosesOnWmClose)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The plain base class, without script or time limit. The close message is posted before Run,
    // as Run does not return until the application ends, and the class is unregistered by hand
    // because Start is not there to do it.
    KWin32App app;
    ASSERT_EQ(app.Init(instance, 101, 320, 240, 0), 1);
    HWND window = g_GetMainHWnd();
    ASSERT_TRUE(IsWindow(window));
    PostMessageA(window, WM_CLOSE, 0, 0);
    app.Run();
    EXPECT_FALSE(IsWindow(window));
    UnregisterClassA("Tavren3Class", instance);
}

TEST(Win32App, GameLoopReturningZeroClosesThroughWmCloseWhichHandleInputMayRefuse)
{
    tq::ScriptedApp app;
    int             closeRequests = 0;
    int             refusedAtPass = 0;
    // A non-zero answer to WM_CLOSE keeps the window open. The fourth pass finds the script over
    // and answers 0, which leads to the first close request; that one is refused. The loop then
    // runs on, answers 0 again, and the second request is let through.
    app.answer = [&](unsigned int message, unsigned long long, long long) {
        if (message != WM_CLOSE)
            return 0;
        if (++closeRequests > 1)
            return 0;
        refusedAtPass = app.passes;
        return 1;
    };
    app.Passes(3);
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(closeRequests, 2);
    const tq::SeenMessage* second = app.LastInput(WM_CLOSE);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->pass, refusedAtPass) << "the refused close keeps the window and the loop running";
    EXPECT_EQ(app.CountDispatched(WM_DESTROY), 1);
    EXPECT_EQ(app.exits, 1);
}

TEST(Win32App, OutsideWindowCommandsBecomePendingAndAreStillDispatched)
{
    struct Case
    {
        std::vector<UINT> toWindow;
        UINT              toThread;
        int               pending;
    };
    // WM_USER + 1 to + 3 count as commands, while WM_USER and WM_USER + 4 lie just outside the
    // range and must leave the pending value at 0.
    const Case cases[] = {
        {{WM_USER + 1}, 0, WM_USER + 1},
        {{WM_USER + 2, WM_USER + 3}, 0, WM_USER + 3},   // the last one seen is kept
        {{}, WM_USER + 2, WM_USER + 2},                 // a thread message counts as well
        {{WM_USER + 4, WM_USER}, 0, 0},
    };
    tq::ScriptedApp app;
    std::vector<int> pendingSeen;
    std::vector<int> dispatchedSeen;
    for (const Case& c : cases)
    {
        app.Do([&app, &c] {
            // Both records are reset so that each case is judged by itself. The messages are
            // posted in this step and looked at in the next, which gives the loop the chance to
            // fetch them between two passes.
            app.ClearPending();
            app.dispatched.clear();
            for (UINT message : c.toWindow)
                PostMessageA(app.window, message, 0, 0);
            if (c.toThread)
                PostThreadMessageA(GetCurrentThreadId(), c.toThread, 0, 0);
        });
        app.Do([&] {
            pendingSeen.push_back(app.Pending());
            int count = 0;
            for (UINT message = WM_USER; message <= WM_USER + 4; ++message)
                count += app.CountDispatched(message);
            dispatchedSeen.push_back(count);
        });
    }
    ASSERT_EQ(app.Start(), 1);
    ASSERT_EQ(pendingSeen.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(pendingSeen[i], cases[i].pending) << "case " << i;
        // A thread message belongs to no window, so it never reaches MsgProc: the third case has a
        // pending command but a count of 0.
        EXPECT_EQ(dispatchedSeen[i], static_cast<int>(cases[i].toWindow.size())) << "case " << i;
    }
}

// Run by the next test as a program of its own: what an outside controller sends to the game window.
TQ_CHILD_TEST(Win32App, OutsideControllerSends)
{
    HWND window = FindWindowA("Tavren3Class", nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 0, 0));
    const char     text[] = "Start()";
    // sizeof counts the terminating zero, so 8 bytes are sent for the 7 letters and signs. The
    // receiving test compares all 8.
    COPYDATASTRUCT copy   = {0, sizeof(text), const_cast<char*>(text)};
    // Sent instead of posted, because the system keeps the copied data valid only while the
    // receiver handles the message. The call returns once the application has answered.
    SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    ASSERT_TRUE(PostMessageA(window, KWin32App::WM_OUTSIDE_COMMAND, 15, 3));
}

TEST(Win32App, OutsideControllerInAnotherProcessReachesTheApplication)
{
    tq::ScriptedApp app;
    std::string     copied;
    app.answer = [&](unsigned int message, unsigned long long, long long lParam) {
        if (message == WM_COPYDATA)
        {
            const COPYDATASTRUCT* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            // The data belongs to the message and is gone after the answer, so it is copied here,
            // with the length taken from cbData.
            copied.assign(static_cast<const char*>(copy->lpData), copy->cbData);
        }
        return 0;
    };
    std::thread       controller;
    tq::ChildResult   child = {};
    std::atomic<bool> sent{false};
    app.Do([&] {
        // The child runs from a thread of its own: its SendMessage needs this application's loop
        // to keep fetching messages, and waiting for the child in a step would block both sides.
        controller = std::thread([&] {
            child = tq::RunChild("Win32App.OutsideControllerSends");
            sent  = true;
        });
    });
    // Waits for both, since the child ends after posting its last message, which may still be in
    // the queue at that moment.
    app.Then([&] { return sent.load() && app.CountInputs(KWin32App::WM_OUTSIDE_COMMAND) > 0; });
    ASSERT_EQ(app.Start(), 1);
    // After the join the thread has finished writing child, so it can be read below.
    controller.join();
    ASSERT_FALSE(app.timedOut);
    EXPECT_EQ(child.exitCode, 0u);
    EXPECT_EQ(app.Pending(), WM_USER + 1);
    EXPECT_EQ(app.CountDispatched(WM_USER + 1), 1);
    EXPECT_EQ(copied, std::string("Start()", 8));
    const tq::SeenMessage* command = app.LastInput(KWin32App::WM_OUTSIDE_COMMAND);
    EXPECT_EQ(command->wParam, 15u);
    EXPECT_EQ(command->lParam, 3);
    EXPECT_EQ(app.LastDispatched(KWin32App::WM_OUTSIDE_COMMAND)->result, 0);
}

TEST(Win32App, TrayIconReleaseShowsTheWindowAndAsksToBringItBack)
{
    tq::ScriptedApp app;
    bool            visibleAfterPress = true;
    int             pendingAfterPress = -1;
    app.Do([&] {
        // The window starts hidden, so its becoming visible can be put down to the tray messages.
        // The mouse event is in lParam: the press must change nothing, the release must show the
        // window.
        ShowWindow(app.window, SW_HIDE);
        PostMessageA(app.window, KWin32App::WM_TRAY_NOTIFY, 0, WM_LBUTTONDOWN);
    });
    app.Do([&] {
        visibleAfterPress = IsWindowVisible(app.window) != FALSE;
        pendingAfterPress = app.Pending();
        PostMessageA(app.window, KWin32App::WM_TRAY_NOTIFY, 0, WM_LBUTTONUP);
    });
    // Counts the press as well as the release, so the visibility is read only after the second
    // message has been handled.
    app.Then([&] { return app.CountDispatched(KWin32App::WM_TRAY_NOTIFY) == 2; });
    bool visible = false;
    app.Do([&] { visible = IsWindowVisible(app.window) != FALSE; });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_FALSE(visibleAfterPress);
    EXPECT_EQ(pendingAfterPress, 0);
    EXPECT_TRUE(visible);
    const tq::SeenMessage* release = app.LastDispatched(KWin32App::WM_TRAY_NOTIFY);
    ASSERT_NE(release, nullptr);
    // The snapshot is made before the base MsgProc runs, so a command found in it was set by the
    // loop when it fetched the message.
    EXPECT_EQ(release->pendingCmd, WM_USER + 2) << "the command is set before the message reaches MsgProc";
}

TEST(Win32App, AltAloneNeverOpensTheSystemMenu)
{
    tq::ScriptedApp app;
    app.Do([] {
        tq::SendKey(VK_MENU, 0x38, false);
        tq::SendKey(VK_MENU, 0x38, true);
    });
    app.Then([&] {
        // The system uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked
        // off before the comparison.
        for (const tq::SeenMessage& seen : app.dispatched)
            if (seen.message == WM_SYSCOMMAND && (seen.wParam & 0xFFF0) == SC_KEYMENU)
                return true;
        return false;
    });
    // Gives a menu time to open, so that the zero counts below mean something.
    app.Passes(30);
    ASSERT_EQ(app.Start(), 1);
    ASSERT_FALSE(app.timedOut) << "Alt gave no SC_KEYMENU";
    const tq::SeenMessage* keyMenu = app.LastDispatched(WM_SYSCOMMAND);
    ASSERT_NE(keyMenu, nullptr);
    EXPECT_EQ(keyMenu->result, 0);
    EXPECT_EQ(app.CountDispatched(WM_ENTERMENULOOP), 0);
    EXPECT_EQ(app.CountDispatched(WM_INITMENU), 0);
    EXPECT_EQ(app.CountInputs(WM_SYSKEYDOWN), 1);
    EXPECT_EQ(app.CountInputs(WM_SYSCOMMAND), 0) << "only SC_MINIMIZE goes to HandleInput";
}

namespace
{
// Indices of the passes in which hover was reported.
std::vector<int> HoverPasses(const tq::ScriptedApp& app, size_t from = 0)
{
    std::vector<int> passes;
    for (size_t i = from; i < app.inputs.size(); ++i)
        if (app.inputs[i].message == WM_MOUSEHOVER)
            passes.push_back(app.inputs[i].pass);
    return passes;
}
}

TEST(Win32App, RestingMouseReportsHoverAfterTheHoverTimeThenOnEverySeventhPass)
{
    const unsigned long kHoverTime = 60;
    tq::ScriptedApp     app;
    app.SetMouseHoverTime(kHoverTime);
    size_t secondMoveAt = 0;
    // The point and the key flag are unusual on purpose: the hover report must repeat both from
    // the last mouse message.
    app.Do([&] { PostMessageA(app.window, WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(33, 44)); });
    app.Then([&] { return app.CountInputs(WM_MOUSEHOVER) >= 4; });
    app.Do([&] {
        // Marks where the second part of the record begins, so that reports of the first rest are
        // not counted with those of the second.
        secondMoveAt = app.inputs.size();
        PostMessageA(app.window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
    });
    // Four reports from the first rest and three from the second.
    app.Then([&] { return app.CountInputs(WM_MOUSEHOVER) >= 7; });
    ASSERT_EQ(app.Start(), 1);
    ASSERT_FALSE(app.timedOut);

    // The pass after the move arms, the next one stamps the rest time, and the report follows
    // once the hover time has gone by.
    const tq::SeenMessage* move = nullptr;
    for (const tq::SeenMessage& seen : app.inputs)
        if (seen.message == WM_MOUSEMOVE && !move)
            move = &seen;
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->hoverState, KWin32App::HOVER_MOVED);
    // GameLoop counts the pass and then adds to hoverTrace, so after p passes the trace has p
    // entries. A move recorded with pass 1 is followed by entry 1, which the second pass adds.
    const int afterMove = move->pass;   // hoverTrace[afterMove] is the first pass after the move
    ASSERT_GT(app.hoverTrace.size(), static_cast<size_t>(afterMove + 1));
    EXPECT_EQ(app.hoverTrace[afterMove], KWin32App::HOVER_ARMED);
    // From HOVER_RESTING upwards the state is itself the time at which the rest began; the smaller
    // values are plain states.
    const unsigned long stamp = app.hoverTrace[afterMove + 1];
    EXPECT_GE(stamp, KWin32App::HOVER_RESTING);

    std::vector<int> first = HoverPasses(app);
    ASSERT_GE(first.size(), 4u);
    const tq::SeenMessage* report = nullptr;
    for (const tq::SeenMessage& seen : app.inputs)
        if (seen.message == WM_MOUSEHOVER && !report)
            report = &seen;
    // The snapshot still holds the rest stamp, so the time waited can be worked out from the
    // report alone as time minus hoverState.
    EXPECT_EQ(report->hoverState, stamp) << "reported from the rest stamp";
    EXPECT_GE(report->time - stamp, kHoverTime);
    EXPECT_EQ(report->wParam, static_cast<unsigned long long>(MK_SHIFT));
    EXPECT_EQ(report->lParam, MAKELPARAM(33, 44));
    // Walks the passes between the stamp and the report; the stamp has to stay unchanged, or the
    // waiting time would start anew.
    for (int pass = afterMove + 1; pass < report->pass; ++pass)
        EXPECT_EQ(app.hoverTrace[pass], stamp) << "no report before the hover time, pass " << pass;
    EXPECT_LE(first[1] - first[0], 7) << "the repeat counter keeps its value from earlier rests";
    EXPECT_EQ(first[2] - first[1], 7);
    EXPECT_EQ(first[3] - first[2], 7);

    // The second rest: one state-2 pass ran before the move, so the first repeat comes after six.
    std::vector<int> second = HoverPasses(app, secondMoveAt);
    ASSERT_EQ(second.size(), 3u);
    const tq::SeenMessage* secondReport = nullptr;
    for (size_t i = secondMoveAt; i < app.inputs.size(); ++i)
        if (app.inputs[i].message == WM_MOUSEHOVER && !secondReport)
            secondReport = &app.inputs[i];
    EXPECT_EQ(secondReport->lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(secondReport->wParam, 0u);
    // The stamp of the second rest, so the full hover time must go by again after the new move.
    EXPECT_GE(secondReport->time - secondReport->hoverState, kHoverTime);
    EXPECT_EQ(second[1] - second[0], 6);
    EXPECT_EQ(second[2] - second[1], 7);
}

TEST(Win32App, HoverTimeZeroNeverReports)
{
    tq::ScriptedApp app;
    // No hover time is set here, which leaves it at zero. The move is recorded, but in 100 passes
    // the state must not advance beyond HOVER_MOVED.
    app.Do([&] { PostMessageA(app.window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)); });
    app.Passes(100);
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(app.CountInputs(WM_MOUSEMOVE), 1);
    EXPECT_EQ(app.CountInputs(WM_MOUSEHOVER), 0);
    for (unsigned long state : app.hoverTrace)
        EXPECT_LE(state, KWin32App::HOVER_MOVED);
}

namespace
{
// A timer callback receives no pointer of the caller's, so it shares these with the test, which
// sets both again before starting the timer.
int  s_nTimerTicks = 0;
HWND s_hTimerWindow = nullptr;

// Brings the application back after five ticks of a timer; it runs while the loop waits.
void CALLBACK ReactivateLater(HWND window, UINT, UINT_PTR id, DWORD)
{
    if (++s_nTimerTicks < 5)
        return;
    // Stopped before posting, so the application is activated just once. With a 30 ms timer the
    // fifth tick comes after about 150 ms.
    KillTimer(window, id);
    PostMessageA(s_hTimerWindow, WM_ACTIVATEAPP, 1, 0);
}
}

TEST(Win32App, InactiveApplicationWaitsForMessagesUnlessMultiGame)
{
    for (int multiGame : {0, 1})
    {
        tq::ScriptedApp app;
        app.SetMultiGame(multiGame);
        int           passesAtOff = -1, passesAtOn = -1, activeAfter = 0;
        unsigned long hoverAtOn = 0;
        // Short enough that a hover step running during the inactive time would change the state,
        // which the single-game case must not show.
        app.SetMouseHoverTime(10);
        // Only the pair posted here counts: the system also activates and deactivates the window.
        bool posted = false;
        app.answer  = [&](unsigned int message, unsigned long long wParam, long long) {
            if (message != WM_ACTIVATEAPP || !posted)
                return 0;
            // Notes the pass count at the first deactivation and at the first activation after it;
            // the difference is the number of passes run while inactive.
            if (!wParam && passesAtOff < 0)
                passesAtOff = app.passes;
            else if (wParam && passesAtOff >= 0 && passesAtOn < 0)
            {
                passesAtOn = app.passes;
                hoverAtOn  = app.HoverState();
            }
            return 0;
        };
        app.Do([&] {
            s_nTimerTicks  = 0;
            s_hTimerWindow = app.window;
            posted         = true;
            PostMessageA(app.window, WM_ACTIVATEAPP, 0, 0);
            PostMessageA(app.window, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
            // In the single-game case no pass runs while the application is inactive, so no script
            // step could wake it. The timer's messages are still handled by the waiting loop and
            // bring it back.
            SetTimer(app.window, 1, 30, &ReactivateLater);
        });
        app.Then([&] { return passesAtOn >= 0; });
        app.Do([&] { activeAfter = app.Active(); });
        ASSERT_EQ(app.Start(), 1);
        SCOPED_TRACE(multiGame ? "multi-game" : "single game");
        ASSERT_FALSE(app.timedOut);
        EXPECT_EQ(activeAfter, 1);
        if (multiGame)
            EXPECT_GT(passesAtOn, passesAtOff) << "frames keep running while inactive";
        else
        {
            EXPECT_EQ(passesAtOn, passesAtOff) << "no game loop while inactive";
            EXPECT_EQ(hoverAtOn, KWin32App::HOVER_MOVED) << "no hover step while inactive";
        }
    }
}

TEST(Win32App, MessagesReachHandleInputAsTheTableSays)
{
    struct Row
    {
        UINT    message;
        WPARAM  wParam;
        bool    toHandleInput;
        LRESULT result;   // with HandleInput answering 77
    };
    COPYDATASTRUCT copy = {0, 4, const_cast<char*>("abc")};
    // Most rows reach HandleInput, but its answer of 77 comes back to the sender for WM_IME_CHAR
    // alone. The rows that do not reach it lie beside or outside the routed ranges, such as
    // WM_UNICHAR + 1.
    const Row rows[] = {
        {WM_SIZE, SIZE_RESTORED, true, 0},
        {WM_COPYDATA, 0, true, 0},
        {WM_KEYDOWN, 'A', true, 0},
        {WM_CHAR, 'a', true, 0},
        {WM_UNICHAR, 'a', true, 0},
        {WM_UNICHAR + 1, 0, false, 0},
        {WM_MOUSEMOVE, 0, true, 0},
        {WM_XBUTTONDBLCLK, 0, true, 0},
        {WM_MOUSEHWHEEL, 0, false, 0},
        {WM_IME_CHAR, 'a', true, 77},
        {KWin32App::WM_OUTSIDE_COMMAND, 15, true, 0},
        {WM_SYSCOMMAND, SC_RESTORE, false, 0},
        {WM_TIMER, 9, false, 0},
        {WM_USER + 1, 0, false, 0},
    };
    tq::ScriptedApp app;
    // WM_CLOSE has to get 0, since a non-zero answer would refuse every close request and the run
    // could not end.
    app.answer = [](unsigned int message, unsigned long long, long long) { return message == WM_CLOSE ? 0 : 77; };
    std::vector<int>     reached;
    std::vector<LRESULT> results;
    int                  pendingAfterSend = -1;
    app.Do([&] {
        for (const Row& row : rows)
        {
            LPARAM lParam = row.message == WM_COPYDATA ? reinterpret_cast<LPARAM>(&copy) : MAKELPARAM(12, 34);
            size_t before = app.inputs.size();
            // A message sent within the same thread goes straight to the window procedure, past
            // the loop, so the result and the record can be read at once. It is also why WM_USER +
            // 1 leaves no pending command.
            results.push_back(SendMessageA(app.window, row.message, row.wParam, lParam));
            // The record must have grown, and its last entry must be this message; otherwise an
            // older entry of the same kind could pass for it.
            reached.push_back(app.inputs.size() > before && app.inputs.back().message == row.message);
        }
        pendingAfterSend = app.Pending();
    });
    ASSERT_EQ(app.Start(), 1);
    ASSERT_EQ(reached.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(reached[i] != 0, rows[i].toHandleInput) << "message " << rows[i].message;
        EXPECT_EQ(results[i], rows[i].result) << "message " << rows[i].message;
    }
    EXPECT_EQ(pendingAfterSend, 0) << "only the loop turns WM_USER+1..+3 into commands";
    const tq::SeenMessage* mouse = app.LastInput(WM_XBUTTONDBLCLK);
    ASSERT_NE(mouse, nullptr);
    // The hover state is already updated when HandleInput sees the mouse message.
    EXPECT_EQ(mouse->hoverState, KWin32App::HOVER_MOVED);
    EXPECT_EQ(mouse->lParam, MAKELPARAM(12, 34));
}

TEST(Win32App, MinimiseCommandGoesToHandleInputAndMinimises)
{
    tq::ScriptedApp app;
    bool            minimised = false;
    app.Do([&] { SendMessageA(app.window, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    // Looked at one pass later, after the loop has had a chance to deal with what minimising
    // caused.
    app.Do([&] { minimised = IsIconic(app.window) != FALSE; });
    ASSERT_EQ(app.Start(), 1);
    const tq::SeenMessage* command = app.LastInput(WM_SYSCOMMAND);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->wParam, static_cast<unsigned long long>(SC_MINIMIZE));
    EXPECT_TRUE(minimised);
}

TEST(Win32App, MessageNumbersAboveSixteenBitsAreReportedAndPassedOn)
{
    tq::ScriptedApp        app;
    tq::DebugLogCapture    log;
    LRESULT                result = -1;
    // MsgProc is called directly with 0x10000, or 65536, the first number that does not fit in 16
    // bits. The result starts at -1, so the 0 below must come from the call.
    app.Do([&] { result = app.MsgProc(app.window, 0x10000, 5, -3); });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(app.CountInputs(0x10000), 0);
    std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[WINMSG][SKIP] invalid uMsg=65536 wParam=5 lParam=-3");
}

TEST(Win32App, SetCursorHidesTheCursorOnlyOverTheClientOfTheActiveApplication)
{
    struct Row
    {
        int  showMouse;
        int  active;
        WORD hitTest;
        bool hidden;
    };
    // Hiding takes all three conditions: the mouse switched off, the application active and the
    // pointer over the client area. The last three rows keep the mouse off, and two of them break
    // one other condition each.
    const Row rows[] = {
        {1, 1, HTCLIENT, false},
        {0, 1, HTCLIENT, true},
        {0, 1, HTCAPTION, false},
        {0, 0, HTCLIENT, false},
    };
    tq::ScriptedApp      app;
    HCURSOR              arrow = LoadCursorA(nullptr, IDC_ARROW);
    std::vector<HCURSOR> cursors;
    std::vector<LRESULT> results;
    app.Do([&] {
        for (const Row& row : rows)
        {
            app.ShowMouse(row.showMouse);
            SendMessageA(app.window, WM_ACTIVATEAPP, row.active, 0);
            // Puts the arrow back before each row, so the cursor read afterwards is the work of
            // this message and not of the previous row.
            SetCursor(arrow);
            results.push_back(SendMessageA(app.window, WM_SETCURSOR, reinterpret_cast<WPARAM>(app.window),
                                           MAKELPARAM(row.hitTest, WM_MOUSEMOVE)));
            cursors.push_back(GetCursor());
        }
        // The last row leaves the application inactive. Without this the game loop would stop
        // running, and the script could not finish.
        SendMessageA(app.window, WM_ACTIVATEAPP, 1, 0);
    });
    ASSERT_EQ(app.Start(), 1);
    ASSERT_EQ(cursors.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(results[i], 1) << "row " << i;
        EXPECT_EQ(cursors[i], rows[i].hidden ? nullptr : arrow) << "row " << i;
    }
}

TEST(Win32App, RealPointerAndKeyEventsArriveInClientCoordinates)
{
    tq::ScriptedApp                  app;
    std::unique_ptr<tq::HostCommand> tool;
    int                              toolExit = -1;
    app.Do([&] {
        // Created in a step because the tool looks for the window by its title, and the window
        // must exist by then.
        tool.reset(new tq::HostCommand(
            "/usr/bin/xdotool search --name ^Tavren3Class$ mousemove --window %1 50 60 click 1 key a"));
    });
    app.Then([&] { return !tool->Started() || tool->HasEnded(&toolExit); });
    // A tool that failed or did not start leaves a non-zero code, as toolExit begins at -1, and
    // ends the wait at once. On success its events may still be on their way, so the releases,
    // which come last, are waited for.
    app.Then([&] { return toolExit != 0 || (app.CountInputs(WM_LBUTTONUP) > 0 && app.CountInputs(WM_KEYUP) > 0); });
    ASSERT_EQ(app.Start(), 1);
    ASSERT_TRUE(tool->Started()) << "the shell did not start";
    ASSERT_EQ(toolExit, 0);
    ASSERT_FALSE(app.timedOut);
    const tq::SeenMessage* press = app.LastInput(WM_LBUTTONDOWN);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->lParam, MAKELPARAM(50, 60));
    EXPECT_EQ(press->hoverState, KWin32App::HOVER_MOVED);
    EXPECT_EQ(app.LastMouseLParam(), MAKELPARAM(50, 60));
    const tq::SeenMessage* key = app.LastInput(WM_KEYDOWN);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->wParam, static_cast<unsigned long long>('A'));
    EXPECT_GT(app.CountInputs(WM_CHAR), 0);
}

TEST(Win32App, CoordinateFunctionsConvertInTheDrawWindow)
{
    tq::ScriptedApp app;
    RECT            client = {}, converted = {10, 20, 110, 220}, back = {};
    POINT           origin = {0, 0}, point = {};
    app.Do([&] {
        g_GetClientRect(&client);
        ClientToScreen(app.window, &origin);
        // Both corners move by the client origin, so the rectangle keeps its size of 100 x 200,
        // and converting it back must restore the original numbers.
        g_ClientToScreen(&converted);
        back = converted;
        g_ScreenToClient(&back);
        point = {origin.x + 7, origin.y + 9};
        g_ScreenToClient(&point);
    });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(converted.left, origin.x + 10);
    EXPECT_EQ(converted.top, origin.y + 20);
    EXPECT_EQ(converted.right, origin.x + 110);
    EXPECT_EQ(converted.bottom, origin.y + 220);
    EXPECT_EQ(back.left, 10);
    EXPECT_EQ(back.bottom, 220);
    EXPECT_EQ(point.x, 7);
    EXPECT_EQ(point.y, 9);
}

TEST(Win32App, FileDialogsAreOwnedByTheMainWindow)
{
    tq::ScriptedApp app;
    HWND            owner  = nullptr;
    int             chosen = -1;
    app.Do([&] {
        // Answered from another thread as a person would: cancelled once its owner is known.
        std::thread answer([&owner] {
            // Looks every 20 ms for up to 1500 tries, about 30 seconds, and then gives up. The
            // loop thread is busy inside Open meanwhile and cannot do this itself.
            for (int tries = 0; tries < 1500; ++tries)
            {
                // The class name the system gives to its dialog boxes.
                if (HWND dialog = FindWindowA("#32770", nullptr))
                {
                    owner = GetWindow(dialog, GW_OWNER);
                    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                Sleep(20);
            }
        });
        KFileDialog dialog;
        chosen = dialog.Open();
        // Open returns 0 for the cancelled dialog. Joining afterwards keeps the captured locals
        // alive until the thread has finished and makes owner ready to be read.
        answer.join();
    });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(owner, app.window);
}
