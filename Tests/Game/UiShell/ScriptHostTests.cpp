/*
 * Runs script lines against the UI's Lua environment and checks what reaches the fake core, the
 * window hooks, the config file and the registered event windows. A line goes in through Run or
 * one of the g_ExecuteUiScript entries, and its effect is read back from a call log, a Lua global
 * or a window's state. TakeHooks empties its log, so an expectation covers just the lines since
 * the previous take. Screen size, focus, session status and the answer timeout outlive a single
 * line, so tests that change them set them back.
 */
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "AppShells.h"
#include "CoreOperations.h"
#include "EventWindow.h"
#include "FilePath.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KLuaScript.h"
#include "KWndWindow.h"
#include "ScreenShot.h"
#include "UiScriptFixture.h"
#include "lua.h"

using shell::Destroy;
using shell::Hide;
using shell::Open;

namespace
{
// The global's type name in the UI's environment.
std::string TypeOf(const char* pszName)
{
    // Pushes the global, reads its type name and pops it again so that the Lua stack stays
    // balanced. A name that was never set yields "nil", which is how a missing function shows up.
    lua_State* L = g_GetUiScript().GetLuaState();
    lua_getglobal(L, pszName);
    const std::string type = lua_typename(L, lua_type(L, -1));
    lua_pop(L, 1);
    return type;
}
}

TEST_F(UiScriptTest, TheEnvironmentHasNoFileOrProcessFunctions)
{
    for (const char* pszName : {"openfile", "readfrom", "writeto", "appendto", "read", "write", "remove", "rename",
                                "execute", "exit", "getenv", "tmpname", "date", "clock", "_STDIN", "_STDOUT"})
        EXPECT_EQ("nil", TypeOf(pszName)) << pszName;
    for (const char* pszName : {"strlen", "format", "floor", "tostring", "Open", "AddCommand", "SetScreenShotFolder"})
        EXPECT_EQ("function", TypeOf(pszName)) << pszName;
    // Calling a nil global is a script error, and Run reports that as 0; the line after it
    // succeeds and gives 1.
    EXPECT_EQ(0, Run("writeto('x.txt')")) << "the call fails in the script";
    EXPECT_EQ(1, Run("x = strlen('abc') + floor(2.5)"));
}

TEST_F(UiScriptTest, DofileAndDostringServeOnlyTheInterfacesOwnFiles)
{
    Write("Ui\\part.lua", "part = 'read'\n");
    Write("Ui\\other.lua", "other = 'read'\n");
    Write("Elsewhere\\evil.lua", "evil = 'ran'\n");
    // After C++ unescaping, Lua sees '\\Ui\\part.lua' and reads it as \Ui\part.lua. The third line
    // starts below \Ui but climbs out through "..", and the fourth does not start there at all.
    // Both refused calls come last, so the results of the first two do not depend on how a refusal
    // ends the script.
    Write("Ui\\legendsetting.lua", "dofile('\\\\Ui\\\\part.lua')\n"
                                   "dostring(\"own = 'yes'\")\n"
                                   "dofile('\\\\Ui\\\\..\\\\Elsewhere\\\\evil.lua')\n"
                                   "dofile('Elsewhere\\\\evil.lua')\n");
    ASSERT_EQ(1, g_InitUiScript());
    EXPECT_EQ("read", Global("part"));
    EXPECT_EQ("yes", Global("own"));
    EXPECT_EQ("<nil>", Global("evil")) << "only files below \\Ui";

    // A hostile chat line through an alias bound to them: the words come from the chat input.
    Run("RegisterFunctionAlias('run', 'dofile', 1)");
    Run("RegisterFunctionAlias('say', 'dostring', 1)");
    // other.lua lies below \Ui, so its path alone would pass. The line is refused for where it
    // comes from, not for what it names.
    g_RunCommandAlias("run \\Ui\\other.lua");
    g_RunCommandAlias("say evil='ran'");
    // The same as lines of their own, as an add-in or a saved line would send them.
    Run("dofile('\\\\Ui\\\\other.lua')");
    Run("dostring(\"evil = 'ran'\")");
    EXPECT_EQ("<nil>", Global("other")) << "no line but the interface's own files runs a file";
    EXPECT_EQ("<nil>", Global("evil")) << "no line but the interface's own files runs a text";
}

TEST_F(UiScriptTest, LinesRunOnlyWhileScriptsAreOnAndNoCursorModeIsActive)
{
    EXPECT_EQ(1, g_ExecuteUiScript("Open('market')"));
    g_SetUiScriptEnabled(false);
    EXPECT_EQ(0, g_ExecuteUiScript("Open('market')"));
    EXPECT_EQ(1, g_ExecuteUiScriptDirect("Open('market')")) << "the direct entry skips the gates";
    g_SetUiScriptEnabled(true);
    // A non-zero session status stands for an active cursor mode and closes the same gate as the
    // switch above; 0 opens it again.
    g_UiSession.SetStatus(1);
    EXPECT_EQ(0, g_ExecuteUiScript("Open('market')"));
    g_UiSession.SetStatus(0);
    EXPECT_EQ(0, g_ExecuteUiScript(""));
    EXPECT_EQ(0, g_ExecuteUiScript(nullptr));
    // The closing parenthesis is missing on purpose, so this line fails to compile and gives 0.
    EXPECT_EQ(0, g_ExecuteUiScript("Open('market'"));
    // Each Open('market') that runs sends one request. Just the first line and the direct one got
    // through, which makes two.
    EXPECT_EQ(2u, Requests().size());
}

TEST_F(UiScriptTest, OpenTogglesTheNamedWindowWithoutRegardToCase)
{
    // The second argument 1 asks for the window to be open, so the repeated 'team' adds no hook
    // instead of hiding it. An unknown name adds none either. That leaves three entries for five
    // lines.
    Run("Open('TEAM')");
    Run("Open('team', 1)");
    Run("Open('items')");
    Run("Open('rightskill')");
    Run("Open('nowindow')");
    EXPECT_EQ((std::vector<std::string>{Open(UIW_TEAM_MANAGE, 1), Open(UIW_ITEM, 1), Open(UIW_SKILL_TREE, 0)}),
              TakeHooks());
    Run("Open('team')");
    // The second 'tong' destroys its window, while 'team' is merely hidden; the closing flag
    // depends on the window.
    Run("Open('tong')");
    Run("Open('tong')");
    EXPECT_EQ((std::vector<std::string>{Hide(UIW_TEAM_MANAGE), Open(UIW_TONG_MANAGER, 1), Destroy(UIW_TONG_MANAGER)}),
              TakeHooks());

    // 'system' works in two stages: while a window such as the bag is shown, it closes that and
    // stops. With nothing left to close, the next call opens the escape menu.
    Show(UIW_ITEM);
    Run("Open('system')");
    std::vector<std::string> first = TakeHooks();
    EXPECT_TRUE(std::find(first.begin(), first.end(), Hide(UIW_ITEM)) != first.end());
    EXPECT_TRUE(std::find(first.begin(), first.end(), Open(UIW_ESC_DLG, 1)) == first.end())
        << "closing the bag does not open the escape menu";
    Run("Open('system')");
    EXPECT_EQ(std::vector<std::string>{Open(UIW_ESC_DLG, 1)}, TakeHooks());

    KWndWindow input;
    // A focused window stands for typing in progress and blocks the line. The focus is cleared
    // before the local window goes out of scope, and the same line then opens the window.
    g_SetFocusWindow(&input);
    Run("Open('rankdata')");
    EXPECT_TRUE(TakeHooks().empty()) << "not while the chat input has the focus";
    g_SetFocusWindow(nullptr);
    Run("Open('rankdata')");
    EXPECT_EQ(std::vector<std::string>{Open(UIW_RANK_DATA, 1)}, TakeHooks());

    // Four lines leave three entries in two separate logs. The map mode is set through the shell's
    // mini-map hook and lands in the window log as "map 2"; the other two go to the script host's
    // own hooks.
    Run("Open('map')");
    Run("Open('mapex')");
    Run("Focus('commandline')");
    Run("Focus('team')");
    EXPECT_EQ((std::vector<std::string>{"ToggleMapMode", "SetWhisperTarget 0  1"}), hooks.Take());
    EXPECT_EQ(std::vector<std::string>{"map 2"}, TakeHooks());
}

TEST_F(UiScriptTest, SwitchGoesToTheCoreOrTheWindowsByName)
{
    // The core says that names are off and life bars are on. The switch asks for the opposite of
    // the current state, so the requests below carry 1 for names and 0 for life bars.
    core.AnswerGameData(GDC_SHOW_NPC_NAMES, [](void*, intptr_t, int) { return 0; });
    core.AnswerGameData(GDC_SHOW_LIFE_BARS, [](void*, intptr_t, int) { return 1; });
    for (const char* pszLine : {"Switch('run')", "Switch('SIT')", "Switch('trade')", "Switch('horse')",
                                "Switch('showplayername')", "Switch('showplayerlife')", "Switch('chatroom')",
                                "Switch('openruongvohan')", "Switch('nothing')", "Switch('pk')", "Switch('fastpk')"})
        Run(pszLine);
    // Eleven lines give seven requests: 'pk' and 'fastpk' go to the hooks instead, and 'nothing'
    // is unknown.
    const auto requests = Requests();
    ASSERT_EQ(7u, requests.size());
    const long long kExpected[7][3] = {{COP_PLAYER_ACTION, 1, 0}, {COP_PLAYER_ACTION, 2, 0}, {COP_TRADE_OPEN, 0, 1},
                                       {COP_PLAYER_ACTION, 4, 0}, {COP_SHOW_NPC_NAMES, 0, 1},
                                       {COP_SHOW_LIFE_BARS, 0, 0}, {COP_COMMAND_20, 0, 0}};
    // Only the leading three numbers of a recorded call are compared; the rest are not part of the
    // expectation.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ((std::vector<long long>{kExpected[i][0], kExpected[i][1], kExpected[i][2]}),
                  std::vector<long long>(requests[i].n.begin(), requests[i].n.begin() + 3))
            << i;
    EXPECT_EQ((std::vector<std::string>{"ShowPKModeMenu", "ToggleFastPK"}), hooks.Take());
    EXPECT_TRUE(TakeHooks().empty()) << "the ping window stays as it was";

    // The first switch turns the value texts off and the second turns them on again, so the flags
    // end up set.
    Run("Switch('showplayernumber')");
    EXPECT_FALSE(g_bShowValueText[UVT_LIFE] || g_bShowValueText[UVT_EXP]);
    Run("Switch('showplayernumber')");
    EXPECT_TRUE(g_bShowValueText[UVT_MANA] && g_bShowValueText[UVT_STAMINA]);

    // With the box and the bag both shown, the line closes the two, the bag first.
    Show(UIW_STORE_BOX);
    Show(UIW_ITEM);
    Run("Switch('openruongchuado')");
    EXPECT_EQ((std::vector<std::string>{Hide(UIW_ITEM), Hide(UIW_STORE_BOX)}), TakeHooks());
    Run("Switch('openshop')");
    EXPECT_EQ((std::vector<std::string>{Open(UIW_ITEM, 1), Open(UIW_STATUS, 1)}), TakeHooks());
    EXPECT_EQ(COP_COMMAND_8, Requests().back().n[0]);
    Run("Switch('ui_ping')");
    EXPECT_EQ(std::vector<std::string>{Open(UIW_MGS_PING, 1)}, TakeHooks());

    // Without a core, 'run' has to return quietly and a pure window line still has to work.
    // Clearing the fake drops its earlier calls, so the settings counted below come from the last
    // line alone.
    g_pCoreShell = nullptr;
    core.Clear();
    Run("Switch('run')");
    Run("Switch('openauto')");
    EXPECT_EQ(std::vector<std::string>{Open(UIW_AUTO_PLAY, 1)}, TakeHooks()) << "needs no core";
    Run("Switch('setautostate')");
    EXPECT_TRUE(TakeHooks().empty());
    g_pCoreShell = &core;
    Run("Switch('setautostate')");
    const auto settings = core.Calls(tq::CoreShellSlot::AutoPlaySetting);
    ASSERT_EQ(1u, settings.size()) << "the auto-play window is visible";
    EXPECT_EQ((std::vector<long long>{0, 1, 1, 0}), settings[0].n);
}

TEST_F(UiScriptTest, TheChatCentreIsClampedToTheScreen)
{
    g_SetScreenSize(1024, 768);
    KWndWindow pad, map;
    pad.SetSize(400, 200);
    hooks.chatPad = &pad;
    hooks.miniMap = &map;
    int x = 0, y = 0, w = 0, h = 0;
    // The pad is 400 by 200 on a 1024 by 768 screen, so x rises from -50 to 0 and y drops from
    // 10000 to 768 - 200 = 568.
    Run("MoveWindow('chatroom', -50, 10000)");
    pad.GetPosition(&x, &y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(568, y);
    // 100 by 50 is below the pad's minimum and is raised to 360 by 100.
    Run("SizeWindow('chatroom', 100, 50)");
    pad.GetSize(&w, &h);
    EXPECT_EQ(360, w);
    EXPECT_EQ(100, h);
    // Here the screen is smaller than that minimum. The screen wins, giving 300 by 80, and the pad
    // moves from y 568 to 0 to stay inside.
    g_SetScreenSize(300, 80);
    Run("SizeWindow('chatroom', 100, 50)");
    pad.GetSize(&w, &h);
    pad.GetPosition(&x, &y);
    EXPECT_EQ((std::vector<int>{300, 80, 0, 0}), (std::vector<int>{w, h, x, y}));
    Run("MoveWindow('map', -5, 7)");
    Run("SizeWindow('map', 5, 6)");
    Run("ShowWindow('map', 0)");
    map.GetPosition(&x, &y);
    map.GetSize(&w, &h);
    EXPECT_EQ((std::vector<int>{-5, 7, 5, 6}), (std::vector<int>{x, y, w, h})) << "other windows are not clamped";
    EXPECT_FALSE(map.IsVisible());
    Run("ShowWindow('map', 1)");
    EXPECT_TRUE(map.IsVisible());
    Run("MoveWindow('team', 1, 1)");
    // Without a chat pad the line must do nothing; the test simply has to get past it.
    hooks.chatPad = nullptr;
    Run("MoveWindow('chatroom', 1, 1)");
    g_SetScreenSize(1024, 768);
}

TEST_F(UiScriptTest, AppStatusEventsAndTheScreenshotFolder)
{
    // The mode names ignore case. No argument and an unknown name both give -1, which keeps them
    // apart from the 0 of a known mode that is not active.
    Run("a = GetAppStatus() b = GetAppStatus('2d') c = GetAppStatus('3D') d = GetAppStatus('x')");
    EXPECT_EQ((std::vector<std::string>{"-1", "1", "0", "-1"}),
              (std::vector<std::string>{Global("a"), Global("b"), Global("c"), Global("d")}));

    EventWindow addin;
    g_UiSession.RegisterEvent("addin", addin.Handle());
    // The number arrives as whole-number text, 12.9 becoming "12". The table is dropped, and so is
    // the text for a name that nobody registered, which leaves two lines.
    Run("SendEvent('addin', 12.9) SendEvent('addin', 'hello') SendEvent('addin', {}) SendEvent('other', 'x')");
    EXPECT_EQ((std::vector<std::string>{"12", "hello"}), addin.lines);
    g_UiSession.UnregisterEvent("addin", addin.Handle());

    // A leading $ stands for the game's root folder; a path without it is taken as it is.
    Run("SetScreenShotFolder('$\\\\shots')");
    char szRoot[MAX_PATH];
    g_GetRootPath(szRoot);
    EXPECT_EQ(std::string(szRoot) + "\\shots\\", g_GetScreenShotDir());
    Run("SetScreenShotFolder('D:\\\\Pictures')");
    EXPECT_STREQ("D:\\Pictures\\", g_GetScreenShotDir());
}

TEST_F(UiScriptTest, Set3DAndSetFullWindowWriteTheConfigFileAndSaySo)
{
    Write("config.ini", "[Client]\r\nRepresent=2\r\nOther=5\r\n");
    Run("Set3D(1)");
    KIniFile config;
    ASSERT_TRUE(config.Load("\\config.ini"));
    int nValue = 0;
    config.GetInteger("Client", "Represent", 0, &nValue);
    EXPECT_EQ(3, nValue);
    config.GetInteger("Client", "Other", 0, &nValue);
    EXPECT_EQ(5, nValue) << "the rest of the file stays";
    // The message of the next line comes from this file's Window key, so the file has to exist
    // before SetFullWindow runs.
    Write("Ui\\\xD4\xD3\xBB\xE2.ini", "[Config]\r\nWindow=Windowed next time\r\n");
    Run("SetFullWindow(0)");
    config.Load("\\config.ini");
    // The key was not in the file at first. The default of 1 differs from the expected 0, so a
    // value that was not written would show.
    config.GetInteger("Client", "FullScreen", 1, &nValue);
    EXPECT_EQ(0, nValue);
    EXPECT_EQ((std::vector<std::string>{"Change to 3D Mode", "Windowed next time"}), SystemTexts());
}

TEST_F(UiScriptTest, ExitGameLeavesTheWorldForTheStartScreenUnlessTheEscapeMenuIsOpen)
{
    Show(UIW_ESC_DLG);
    Run("ExitGame()");
    EXPECT_TRUE(Requests().empty());
    // Clearing the set directly closes the menu without adding a hide entry to the hook log.
    shell::Shown().clear();
    Run("ExitGame()");
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(COP_CLOSE_WORLD, Requests()[0].n[0]);
    EXPECT_EQ(Open(UIW_INIT, 1), TakeHooks().back());
    EXPECT_FALSE(g_IsUiScriptEnabled());
}

namespace
{
// A window of another thread that answers nothing while the test waits on it.
struct HungWindow
{
    HWND   hWnd = nullptr;
    HANDLE hRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hMade = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Members are initialised in declaration order, so the thread has to stay below the two
    // events: its body uses both as soon as it starts.
    std::thread thread{[this] {
        // A window belongs to the thread that creates it. This thread then waits without reading
        // messages, so a message sent from the test thread gets no answer.
        hWnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetEvent(hMade);
        WaitForSingleObject(hRelease, INFINITE);
        MSG msg;
        // Once released, the thread takes in what piled up and destroys the window itself, since
        // Windows lets no other thread do that.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        DestroyWindow(hWnd);
    }};
    // Waits until the thread has stored hWnd, so the test reads a finished handle.
    HungWindow() { WaitForSingleObject(hMade, INFINITE); }
    ~HungWindow()
    {
        // The thread must be released before the join, or the join would wait forever. The events
        // are closed after it has stopped using them.
        SetEvent(hRelease);
        thread.join();
        CloseHandle(hRelease);
        CloseHandle(hMade);
    }
};
}

TEST_F(UiScriptTest, EventWindowsAreCheckedAndAHungOneCannotStopTheClient)
{
    EventWindow own(0);
    // Scripts pass a window handle as a decimal number, so the pointer value is written out as
    // text.
    const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(own.Handle()));
    Run("RegisterEvent('own', " + handle + ")");
    Run("RegisterEvent('none', 12345)");
    EXPECT_TRUE(g_UiSession.IsEventWindow(own.Handle()));
    EXPECT_FALSE(g_UiSession.IsEventWindow(reinterpret_cast<HWND>(12345))) << "not a window";
    EXPECT_EQ(0, g_UiSession.SendToEventWindows("Say(\"a\", \"b\")")) << "the veto of 0 counts";

    const unsigned uSaved = g_uEventAnswerTimeoutMs;
    // Shortens the wait for this one check and is put back after the block. The 5000 ms limit
    // below leaves room for a slow machine while still catching an endless wait.
    g_uEventAnswerTimeoutMs = 200;
    {
        HungWindow hung;
        g_UiSession.RegisterEvent("hung", hung.hWnd);
        const DWORD uStart = GetTickCount();
        EXPECT_EQ(-1, g_UiSession.SendEvent("hung", "Start()"));
        EXPECT_LT(GetTickCount() - uStart, 5000u) << "the wait is bounded";
        g_UiSession.UnregisterEvent("hung", hung.hWnd);
    }
    g_uEventAnswerTimeoutMs = uSaved;
    Run("UnregisterEvent('own', " + handle + ")");
    EXPECT_FALSE(g_UiSession.IsEventWindow(own.Handle()));

    // A line from an add-in registers only windows of this process (or of a registered add-in).
    EventWindow second;
    g_UiSession.RegisterEvent("own", own.Handle());
    EXPECT_EQ(1, g_ExecuteAddinUiScript(("RegisterEvent('second', " +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(second.Handle())) + ")")
                                            .c_str()));
    EXPECT_TRUE(g_UiSession.IsEventWindow(second.Handle()));
    HWND hDesktop = GetDesktopWindow();
    g_ExecuteAddinUiScript(("RegisterEvent('desk', " + std::to_string(reinterpret_cast<std::uintptr_t>(hDesktop)) + ")").c_str());
    DWORD uDesktopProcess = 0;
    GetWindowThreadProcessId(hDesktop, &uDesktopProcess);
    // The ownership check means something only if the desktop window belongs to another process,
    // so it is skipped otherwise.
    if (uDesktopProcess != GetCurrentProcessId())
    {
        EXPECT_FALSE(g_UiSession.IsEventWindow(hDesktop)) << "another process's window";
    }
    // The session outlives these local windows, so their handles are taken out before they are
    // destroyed.
    g_UiSession.UnregisterEvent("own", own.Handle());
    g_UiSession.UnregisterEvent("second", second.Handle());
    g_UiSession.UnregisterEvent("desk", hDesktop);
}
