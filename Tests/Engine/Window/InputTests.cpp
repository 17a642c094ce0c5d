/*
 * Tests the keyboard, mouse and message-queue code with real input. A scripted window injects
 * events, waits until the window has received them, then updates the DirectInput readers and
 * collects the messages they put in the program-wide queue. A test first queues its steps, and
 * they run one after another inside Start, so locals captured by reference must outlive Start and
 * the results are checked after it returns. The queue is shared by all tests, so it is emptied
 * where left-over messages would disturb a count.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "KDirectInput.h"
#include "KKeyboard.h"
#include "KMessage.h"
#include "KMouse.h"
#include "KWin32App.h"
#include "ScriptedApp.h"
#include "TestSupport.h"

namespace
{
// Everything queued since the last call, oldest first (the queue itself gives the newest first).
std::vector<KMessage> TakeQueued()
{
    std::vector<KMessage> taken;
    KMessage              message;
    // An empty queue answers 0 and ends the loop. Inserting at the front turns the order 3, 2, 1
    // back into 1, 2, 3.
    while (g_GetMessage(message))
        taken.insert(taken.begin(), message);
    return taken;
}

std::vector<int> IdsOf(const std::vector<KMessage>& messages)
{
    std::vector<int> ids;
    for (const KMessage& message : messages)
        ids.push_back(message.nId);
    return ids;
}

// A step that waits until the window has seen the message the system made of an injected event.
std::function<bool()> Arrived(tq::ScriptedApp& app, unsigned int message, size_t* from)
{
    // The steps of one test share the position behind from. A match at index 4 moves it to 5, so
    // two waits in a row for the same message need two separate messages. Without a match it stays
    // put, and the next pass scans the same range again together with whatever has arrived since.
    return [&app, message, from] {
        for (size_t i = *from; i < app.inputs.size(); ++i)
            if (app.inputs[i].message == message)
            {
                *from = i + 1;
                return true;
            }
        return false;
    };
}

bool Has(const std::vector<KMessage>& messages, int id)
{
    return std::any_of(messages.begin(), messages.end(), [id](const KMessage& m) { return m.nId == id; });
}

// DirectInput may learn of an injected event some time after the window does: a step that updates
// the device until the messages of one update show the event, and keeps that update's messages.
template <typename Device>
std::function<bool()> UpdatedUntil(Device& device, int id, std::vector<KMessage>* last)
{
    // Each pass overwrites last, so messages of the earlier, unsuccessful updates are dropped and
    // the caller sees one update by itself. The device and the vector are used while the script
    // runs and must still exist then.
    return [&device, id, last] {
        device.UpdateState();
        *last = TakeQueued();
        return Has(*last, id);
    };
}
}

// The second Init gives up the devices of the first before opening new ones: the log reads init,
// release, init, and the last release comes from Exit.
TEST(DirectInput, InitOpensBothDevicesAndExitReleasesThem)
{
    tq::ScriptedApp     app;
    tq::DebugLogCapture log;
    KDirectInput        input;
    int                 first = -1, second = -1, keyboard = -1, mouse = -1;
    // Init needs the main window, which exists only while Start is running, so the calls are made
    // in a step. The results start at -1 to tell a call that never ran from one that answered 0.
    app.Do([&] {
        first  = input.Init();
        second = input.Init();
        unsigned char keys[256];
        keyboard = input.GetKeyboardState(keys);
        mouse    = input.GetMouseState(nullptr, nullptr, nullptr, nullptr);
        input.Exit();
    });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(keyboard, 1);
    EXPECT_EQ(mouse, 1);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DirectInput init ok", "DirectInput release ok",
                                                      "DirectInput init ok", "DirectInput release ok"}));
    EXPECT_TRUE(tq::TakeShownBoxes().empty());
    unsigned char keys[256];
    EXPECT_EQ(input.GetKeyboardState(keys), 0) << "no device after Exit";
    EXPECT_EQ(input.GetMouseState(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(input.SetMouseBehavior(0), 0);
}

TEST(DirectInput, InitWithoutAMainWindowReportsTheMouseDevice)
{
    // With the main window cleared, the mouse device cannot be set up. Boxes still recorded from
    // earlier are taken away first, so that the count below covers this Init alone.
    g_SetMainHWnd(nullptr);
    tq::TakeShownBoxes();
    KDirectInput input;
    EXPECT_EQ(input.Init(), 0);
    std::vector<tq::ShownBox> boxes = tq::TakeShownBoxes();
    // Two boxes are expected, and the texts are compared for the second one only.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "DirectInput : CreateMouseDevice() Failed");
    EXPECT_EQ(boxes[1].caption, "ERROR");
    EXPECT_EQ(input.GetMouseState(nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(DirectInput, MouseBehaviourCanChangeWhileTheDeviceIsAcquired)
{
    tq::ScriptedApp app;
    KDirectInput    input;
    int             exclusive = -1, shared = -1, readAfter = -1;
    app.Do([&] {
        // A failing ASSERT leaves just this lambda, not the test. The script still finishes, and
        // the values left at -1 make the expectations after Start fail.
        ASSERT_EQ(input.Init(), 1);
        exclusive = input.SetMouseBehavior(1);
        shared    = input.SetMouseBehavior(0);
        readAfter = input.GetMouseState(nullptr, nullptr, nullptr, nullptr);
        input.Exit();
    });
    ASSERT_EQ(app.Start(), 1);
    EXPECT_EQ(exclusive, 1);
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(readAfter, 1) << "the device is acquired again";
    EXPECT_TRUE(tq::TakeShownBoxes().empty());
}

TEST(Keyboard, HeldKeyGivesPressedThenStillDownAndReleaseGivesReleased)
{
    struct Row
    {
        WORD          virtualKey;
        WORD          scanCode;
        bool          extended;
        // The code the device reports: the scan code, plus 0x80 for an extended key. Right Ctrl is
        // 0x1D + 0x80 = 157 and the keypad's Enter is 0x1C + 0x80 = 156.
        int           keyCode;
        unsigned char funcKey;
    };
    const Row rows[] = {
        {'A', 0x1E, false, 0x1E, 0},
        {VK_LSHIFT, 0x2A, false, 42, KKeyboard::FUNC_SHIFT},
        {VK_RSHIFT, 0x36, false, 54, KKeyboard::FUNC_SHIFT},
        {VK_RCONTROL, 0x1D, true, 157, KKeyboard::FUNC_CTRL},
        {VK_LMENU, 0x38, false, 56, KKeyboard::FUNC_ALT},
        {VK_RETURN, 0x1C, true, 156, 0},
    };
    tq::ScriptedApp                    app;
    KDirectInput                       input;
    KKeyboard                          keyboard;
    // Shared by the waits of all rows, so a row cannot be satisfied by a message that an earlier
    // row already used.
    size_t                             seen = 0;
    std::vector<std::vector<KMessage>> updates;
    std::vector<KMessage>              latest;
    std::vector<int>                   downWhileHeld, downAfter;
    std::vector<unsigned char>         funcWhileHeld;
    app.Do([&] {
        ASSERT_EQ(input.Init(), 1);
        g_ClearMessage();
    });
    for (const Row& row : rows)
    {
        // Windows reports Alt through the WM_SYSKEY messages; waiting for WM_KEYDOWN in that row
        // would last until the time limit.
        const UINT down = row.virtualKey == VK_LMENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
        const UINT up   = row.virtualKey == VK_LMENU ? WM_SYSKEYUP : WM_KEYUP;
        app.Do([row] { tq::SendKey(row.virtualKey, row.scanCode, false, row.extended); });
        app.Then(Arrived(app, down, &seen));
        app.Then(UpdatedUntil(keyboard, KMSG_KEY_DOWN, &latest));
        // The loop only queues steps, which run later inside Start, so this one takes its own copy
        // of row. The update that showed the press is stored first, then two more are made with
        // the key still down, which must both report a hold. The release is injected last, once
        // the held state has been read.
        app.Do([&, row] {
            updates.push_back(latest);
            for (int i = 0; i < 2; ++i)
            {
                keyboard.UpdateState();
                updates.push_back(TakeQueued());
            }
            downWhileHeld.push_back(keyboard.IsDown(row.keyCode));
            funcWhileHeld.push_back(keyboard.GetFuncKey());
            tq::SendKey(row.virtualKey, row.scanCode, true, row.extended);
        });
        app.Then(Arrived(app, up, &seen));
        app.Then(UpdatedUntil(keyboard, KMSG_KEY_UP, &latest));
        app.Do([&, row] {
            updates.push_back(latest);
            downAfter.push_back(keyboard.IsDown(row.keyCode));
        });
    }
    app.Do([&] { input.Exit(); });
    ASSERT_EQ(app.Start(), 1);
    ASSERT_FALSE(app.timedOut);
    // Four updates are stored for a row: the press, two holds and the release. The loop below
    // finds update u of row i at 4 * i + u, so the release of row 2 is at index 11.
    ASSERT_EQ(updates.size(), 4 * std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const Row& row = rows[i];
        SCOPED_TRACE("key code " + std::to_string(row.keyCode));
        const int expected[] = {KMSG_KEY_DOWN, KMSG_KEY_HOLD, KMSG_KEY_HOLD, KMSG_KEY_UP};
        for (int u = 0; u < 4; ++u)
        {
            const std::vector<KMessage>& messages = updates[4 * i + u];
            ASSERT_EQ(messages.size(), 1u) << "update " << u;
            EXPECT_EQ(messages[0].nId, expected[u]) << "update " << u;
            EXPECT_EQ(messages[0].nParam1, row.keyCode);
            // The modifier's own flag is set in its press and hold messages, and is already gone
            // in the message of its release.
            EXPECT_EQ(messages[0].nParam2, u < 3 ? row.funcKey : 0);
            EXPECT_EQ(messages[0].nParam3, 0);
        }
        EXPECT_EQ(downWhileHeld[i], 1);
        EXPECT_EQ(funcWhileHeld[i], row.funcKey);
        EXPECT_EQ(downAfter[i], 0);
    }
}

TEST(Keyboard, AKeyHeldWithShiftCarriesTheFlag)
{
    tq::ScriptedApp       app;
    KDirectInput          input;
    KKeyboard             keyboard;
    size_t                seen = 0;
    std::vector<KMessage> both;
    app.Do([&] {
        ASSERT_EQ(input.Init(), 1);
        // Brings the reader up to date and drops what that produced, so the queue holds nothing
        // but the effects of the two presses.
        keyboard.UpdateState();
        g_ClearMessage();
        tq::SendKey(VK_LSHIFT, 0x2A, false);
        tq::SendKey('B', 0x30, false);
    });
    // Two waits, one for Shift and one for B: the first moves seen past its match, so the second
    // needs another WM_KEYDOWN.
    app.Then(Arrived(app, WM_KEYDOWN, &seen));
    app.Then(Arrived(app, WM_KEYDOWN, &seen));
    // If Shift comes first, that update gives just its press, and the last code is 42, so the step
    // runs again. The next update then holds Shift's hold and B's press, ending in 48. The
    // right-hand test is reached only when a press was found, so back() has an element to return.
    app.Then([&] {
        // Shift can reach the device an update before B does; B's update is the one that counts.
        return UpdatedUntil(keyboard, KMSG_KEY_DOWN, &both)() && both.back().nParam1 == 48;
    });
    app.Do([&] {
        tq::SendKey('B', 0x30, true);
        tq::SendKey(VK_LSHIFT, 0x2A, true);
    });
    app.Then(Arrived(app, WM_KEYUP, &seen));
    app.Then(Arrived(app, WM_KEYUP, &seen));
    app.Do([&] {
        keyboard.UpdateState();
        g_ClearMessage();
        input.Exit();
    });
    ASSERT_EQ(app.Start(), 1);
    // The id of the first message is left unchecked, as Shift may show as pressed or as held,
    // depending on whether it arrived together with B.
    ASSERT_EQ(both.size(), 2u);
    // Key codes are visited in increasing order: Shift (42) before B (48).
    EXPECT_EQ(both[0].nParam1, 42);
    EXPECT_EQ(both[1].nParam1, 48);
    EXPECT_EQ(both[1].nId, KMSG_KEY_DOWN);
    EXPECT_EQ(both[1].nParam2, KKeyboard::FUNC_SHIFT);
}

TEST(Keyboard, NothingHappensWithoutDirectInput)
{
    // A precondition: an earlier test that left a DirectInput object registered here would make
    // the rest of this test meaningless.
    ASSERT_EQ(g_pDirectInput, nullptr);
    g_ClearMessage();
    KKeyboard keyboard;
    keyboard.UpdateState();
    KMouse mouse;
    mouse.UpdateState();
    KMessage message;
    EXPECT_EQ(g_PeekMessage(message), 0);
}

TEST(Mouse, FollowsTheCursorAndReportsMotionRestAndButtons)
{
    tq::ScriptedApp             app;
    KDirectInput                input;
    KMouse                      mouse;
    size_t                      seen = 0;
    POINT                       origin = {0, 0};
    std::vector<KMessage>       moved, armed, rested, afterRest, pressed, held, released, rightPressed, rightHeld,
        rightReleased;
    app.Do([&] {
        ASSERT_EQ(input.Init(), 1);
        // The cursor is set in screen coordinates while the messages carry client ones, so the
        // window's client origin is added to reach client point (100, 120).
        ClientToScreen(app.window, &origin);
        SetCursorPos(origin.x + 100, origin.y + 120);
        // An arbitrary value that must come back as the third parameter of the mouse messages
        // checked below.
        mouse.SetKeyState(5);
    });
    app.Then(Arrived(app, WM_MOUSEMOVE, &seen));
    app.Do([&] {
        mouse.UpdateState();   // the cursor jump counts as motion
        g_ClearMessage();
        tq::SendMouse(MOUSEEVENTF_MOVE, 3, 2);
    });
    app.Then(Arrived(app, WM_MOUSEMOVE, &seen));
    app.Then(UpdatedUntil(mouse, KMSG_MOUSE_MOVE, &moved));
    app.Do([&] {
        // Three updates without motion: the first starts the rest timer, the second comes after a
        // sleep longer than the rest time and reports hover, and the third finds the timer unset
        // and starts it again without a message.
        mouse.UpdateState();
        armed = TakeQueued();
        Sleep(600);
        mouse.UpdateState();
        rested = TakeQueued();
        mouse.UpdateState();
        afterRest = TakeQueued();
        tq::SendMouse(MOUSEEVENTF_LEFTDOWN);
    });
    app.Then(Arrived(app, WM_LBUTTONDOWN, &seen));
    app.Then(UpdatedUntil(mouse, KMSG_LBUTTON_DOWN, &pressed));
    app.Do([&] {
        mouse.UpdateState();
        held = TakeQueued();
        tq::SendMouse(MOUSEEVENTF_LEFTUP);
    });
    app.Then(Arrived(app, WM_LBUTTONUP, &seen));
    app.Then(UpdatedUntil(mouse, KMSG_LBUTTON_UP, &released));
    app.Do([&] {
        tq::SendMouse(MOUSEEVENTF_RIGHTDOWN);
    });
    app.Then(Arrived(app, WM_RBUTTONDOWN, &seen));
    app.Then(UpdatedUntil(mouse, KMSG_RBUTTON_DOWN, &rightPressed));
    app.Do([&] {
        mouse.UpdateState();
        rightHeld = TakeQueued();
        tq::SendMouse(MOUSEEVENTF_RIGHTUP);
    });
    app.Then(Arrived(app, WM_RBUTTONUP, &seen));
    app.Then(UpdatedUntil(mouse, KMSG_RBUTTON_UP, &rightReleased));
    app.Do([&] {
        input.Exit();
    });
    ASSERT_EQ(app.Start(), 1);
    ASSERT_FALSE(app.timedOut);

    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].nId, KMSG_MOUSE_MOVE);
    // The cursor was put at (100, 120) and then moved by (3, 2), which gives (103, 122).
    EXPECT_EQ(moved[0].nParam1, 103) << "client coordinates of the system cursor";
    EXPECT_EQ(moved[0].nParam2, 122);
    EXPECT_EQ(moved[0].nParam3, 5);
    EXPECT_TRUE(armed.empty()) << "the first update at rest arms the hover timer";
    ASSERT_EQ(rested.size(), 1u);
    EXPECT_EQ(rested[0].nId, KMSG_MOUSE_HOVER);
    EXPECT_EQ(rested[0].nParam1, 103);
    EXPECT_TRUE(afterRest.empty()) << "after a report the next update arms again";

    const struct
    {
        const std::vector<KMessage>* messages;
        int                          id;
    } buttons[] = {
        {&pressed, KMSG_LBUTTON_DOWN},     {&held, KMSG_LBUTTON_HOLD},
        {&released, KMSG_LBUTTON_UP},      {&rightPressed, KMSG_RBUTTON_DOWN},
        {&rightHeld, KMSG_RBUTTON_HOLD},   {&rightReleased, KMSG_RBUTTON_UP},
    };
    // An update may carry other messages besides the button's, so the id is searched for among
    // them instead of asking for exactly one message.
    for (const auto& button : buttons)
    {
        std::vector<int> ids = IdsOf(*button.messages);
        EXPECT_NE(std::find(ids.begin(), ids.end(), button.id), ids.end()) << "no message " << button.id;
        for (const KMessage& message : *button.messages)
            EXPECT_EQ(message.nParam3, 5);
    }
}

TEST(Mouse, RelativeModeStaysInsideTheWorkingRectangle)
{
    struct Row
    {
        LONG dx, dy;
        int  x, y;
    };
    // The rows build on one another, starting at (10, 10). The first gives 10 + 2 * 3 = 16 and 10
    // + 2 * 2 = 14. The third starts from the clamped corner: 100 - 6 = 94 and 80 - 2 = 78.
    const Row rows[] = {
        {3, 2, 16, 14},         // twice the device motion
        {400, 400, 100, 80},    // clamped to the right and bottom edges, which belong to the rectangle
        {-3, -1, 94, 78},
        {-500, -500, 0, 0},
    };
    tq::ScriptedApp    app;
    KDirectInput       input;
    KMouse             mouse;
    size_t             seen = 0;
    std::vector<POINT> positions;
    std::vector<KMessage> latest;
    app.Do([&] {
        ASSERT_EQ(input.Init(), 1);
        POINT origin = {0, 0};
        ClientToScreen(app.window, &origin);
        SetCursorPos(origin.x + 300, origin.y + 200);
    });
    app.Then(Arrived(app, WM_MOUSEMOVE, &seen));
    app.Do([&] {
        // Uses up the cursor jump before relative mode begins; otherwise that motion could be
        // added to the start position set below.
        mouse.UpdateState();
        mouse.SetWorkingMode(KMouse::MODE_RELATIVE);
        mouse.SetWorkingRect(RECT{0, 0, 100, 80});
        mouse.SetPos(POINT{10, 10});
    });
    for (const Row& row : rows)
    {
        app.Do([row] { tq::SendMouse(MOUSEEVENTF_MOVE, row.dx, row.dy); });
        app.Then(Arrived(app, WM_MOUSEMOVE, &seen));
        app.Then(UpdatedUntil(mouse, KMSG_MOUSE_MOVE, &latest));
        // Runs after an update has reported the motion, so the position read here already includes
        // this row's movement.
        app.Do([&] {
            POINT position;
            mouse.GetPos(position);
            positions.push_back(position);
        });
    }
    app.Do([&] {
        g_ClearMessage();
        input.Exit();
    });
    ASSERT_EQ(app.Start(), 1);
    ASSERT_FALSE(app.timedOut);
    ASSERT_EQ(positions.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(positions[i].x, rows[i].x) << "row " << i;
        EXPECT_EQ(positions[i].y, rows[i].y) << "row " << i;
    }
}

TEST(MessageQueue, KeepsAHundredAndGivesTheNewestFirst)
{
    g_ClearMessage();
    // One message more than fits. A full queue refuses the new one and keeps the old ones, so 100
    // stays the newest.
    for (int i = 1; i <= 101; ++i)
        g_SendMessage(i, i * 10, -i, 7);
    KMessage message = {};
    // Peeking must leave the message in place: the loop below still gets all 100, beginning with
    // the same one.
    ASSERT_EQ(g_PeekMessage(message), 1);
    EXPECT_EQ(message.nId, 100) << "the 101st message is dropped";
    std::vector<int> ids;
    while (g_GetMessage(message))
    {
        ids.push_back(message.nId);
        EXPECT_EQ(message.nParam1, message.nId * 10);
        EXPECT_EQ(message.nParam2, -message.nId);
        EXPECT_EQ(message.nParam3, 7);
    }
    ASSERT_EQ(ids.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(ids[i], 100 - i);
    // The call that found the queue empty and ended the loop has also set the id to 0.
    EXPECT_EQ(message.nId, 0);
    EXPECT_EQ(g_GetMessage(message), 0);
    EXPECT_EQ(g_PeekMessage(message), 0);
}

TEST(MessageQueue, ClearEmptiesItAndItFillsAgain)
{
    for (int i = 0; i < 150; ++i)
        g_SendMessage(28, i, 0, 0);
    g_ClearMessage();
    // Filled with non-zero values, so that an id of 0 afterwards proves that a get from the empty
    // queue wrote to it.
    KMessage message = {5, 5, 5, 5};
    EXPECT_EQ(g_GetMessage(message), 0);
    EXPECT_EQ(message.nId, 0);
    for (int i = 0; i < 100; ++i)
        g_SendMessage(11, i, 0, 0);
    // The queue is full again with 100 messages, so this one is dropped and the newest stays 11.
    g_SendMessage(12, 0, 0, 0);
    ASSERT_EQ(g_PeekMessage(message), 1);
    EXPECT_EQ(message.nId, 11);
    g_ClearMessage();
}
