/*
 * Checks the start screen: the automatic login, its key handling, the title music and the version
 * line of its background. The window tests set launch globals or hooks first, open the screen, let
 * ticks or a direct message drive it, then look at which window is visible. Those globals outlive
 * a test, so tests put some of them back themselves. The version line and the choice of music are
 * static calls, tested on scratch files alone.
 */
#include "LoginWindowsFixture.h"

#include <cstring>

#include "CoreNotify.h"
#include "Login/KUiConnectInfo.h"
#include "Login/KUiInit.h"
#include "Login/KUiLoginBackGround.h"
#include "RecordingMusic.h"
#include "ScratchGameFolder.h"
#include "TestSupport.h"
#include "UiShellWindows.h"

namespace
{
using StartScreenTest = LoginWindowsTest;

const char kMd5[] = "0cc175b9c0f1b6a831c399e269772661";

// Account, password digest and role are all set, so the login goes ahead: the start screen gives
// way to the connect dialog and the flag is used up.
TEST_F(StartScreenTest, AnAutomaticLoginFromTheLaunchGlobalsOpensTheConnectDialog)
{
    std::strcpy(g_AccountName, "alice");
    std::strcpy(g_PasswordMD5, kMd5);
    std::strcpy(g_RoleName, "Hero");
    g_bAutoLogin = 1;
    const unsigned short port = g_uGatewayPort;
    g_uGatewayPort = 1;   // nobody listens: the background connect fails
    ASSERT_NE(nullptr, KUiInit::OpenWindow(false, false));
    Tick(20);
    g_uGatewayPort = port;
    EXPECT_EQ(nullptr, KUiInit::GetIfVisible());
    KUiConnectInfo* pDialog = KUiConnectInfo::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    EXPECT_EQ(1, pDialog->GetTextNumber());
    EXPECT_EQ(LOGIN_STATUS_IN_GAME, pDialog->GetWaitValue());
    EXPECT_EQ(0, g_bAutoLogin);
    g_Login.ReturnToIdle();
}

TEST_F(StartScreenTest, AnIncompleteAutomaticLoginIsDroppedAndTheScreenStays)
{
    std::strcpy(g_AccountName, "alice");
    // Only the digest is missing; the account and role stay set, so one empty field is enough to
    // drop the login.
    g_PasswordMD5[0] = 0;
    std::strcpy(g_RoleName, "Hero");
    g_bAutoLogin = 1;
    KUiInit::OpenWindow(false, false);
    Tick(20);
    EXPECT_NE(nullptr, KUiInit::GetIfVisible());
    EXPECT_EQ(nullptr, KUiConnectInfo::GetIfVisible());
    EXPECT_EQ(0, g_bAutoLogin);
    Tick(20);
    EXPECT_EQ(nullptr, KUiConnectInfo::GetIfVisible()) << "not tried again";
}

TEST_F(StartScreenTest, TheShellEndsTheTitleMusicThroughTheStartScreen)
{
    tq::RecordingMusic music;
    // Declared after music and so destroyed before it: the global is back on its old player before
    // the recording one is gone.
    tq::Restore<KMusic*> player(g_pAppMusic);
    g_pAppMusic = &music;
    KUiShellWindow windows[UIW_COUNT];
    // The window table is shared by the whole process, so it is copied before LoginWindowsStart
    // and written back at the end, where the stop pointer and the loading handler are cleared too.
    std::memcpy(windows, g_UiShellWindows, sizeof windows);
    LoginWindowsStart();
    music.Open("\\music\\title.mp3");
    music.Play(1);
    ASSERT_NE(nullptr, g_pfnUiStopTitleMusic);
    g_pfnUiStopTitleMusic();
    EXPECT_FALSE(music.Playing());
    g_pfnUiStopTitleMusic = nullptr;
    g_SetCoreNotifyHandler(CORENOTIFY_LOADING, nullptr);
    std::memcpy(g_UiShellWindows, windows, sizeof windows);
}

TEST_F(StartScreenTest, EnterGameOpensTheLoginWindowAndTheBackgroundTakesTheScreensSection)
{
    g_LoginWindowHooks.pfnIsLoginWindowVisible = [] { return 1; };
    KUiInit* pInit = KUiInit::OpenWindow(false, false);
    ASSERT_NE(nullptr, KUiLoginBackGround::GetInstance());
    EXPECT_STREQ("Init", KUiLoginBackGround::GetInstance()->GetSection());
    unsigned low = 0, high = 0;
    KUiLoginBackGround::GetInstance()->GetPauseRange(0, &low, &high);
    EXPECT_EQ(500u, low);
    EXPECT_EQ(1500u, high);
    pInit->WndProc(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(std::vector<std::string>{"login"}, TakeCalls());
    EXPECT_EQ(nullptr, KUiInit::GetIfVisible()) << "the login window opened: the start screen closes";
}

TEST_F(StartScreenTest, TheVersionLineReadsTheDatesOfTheProgramAndTheLogicLibrary)
{
    tq::ScratchDir dir;
    const std::string program = dir.File("Game.exe"), logic = dir.File("Logic.dll");
    tq::WriteWholeFile(program, "x");
    tq::WriteWholeFile(logic, "y");
    auto stamp = [](const std::string& file, int hour, int minute) {
        // The third field is the day of the week, which the conversion ignores; the date is 20
        // December.
        SYSTEMTIME local = {2026, 12, 0, 20, static_cast<WORD>(hour), static_cast<WORD>(minute), 0, 0};
        FILETIME localTime, utc;
        SystemTimeToFileTime(&local, &localTime);
        // SetFileTime takes UTC, while the version line is expected to show the local hour.
        LocalFileTimeToFileTime(&localTime, &utc);
        HANDLE h = CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SetFileTime(h, nullptr, nullptr, &utc);
        CloseHandle(h);
    };
    stamp(program, 3, 45);
    stamp(logic, 3, 40);
    char line[96];
    KUiLoginBackGround::MakeVersionLine(program.c_str(), logic.c_str(), line, sizeof line);
    EXPECT_STREQ("Game:12-20 3:45 Core:12-20 3:40", line);
    KUiLoginBackGround::MakeVersionLine(program.c_str(), dir.File("none.dll").c_str(), line, sizeof line);
    EXPECT_STREQ("Game:12-20 3:45 Core:", line) << "a date that cannot be read is left out";
}

class TitleMusicTest : public tq::ScratchGameFolder
{
};

// The first argument chooses the piece by its remainder by the count, so 4 with three pieces gives
// 4 % 3 = 1, which is b.mp3. Without a file or with a count of 0 the result is an empty string.
TEST_F(TitleMusicTest, OneOfTheListedPiecesOrNone)
{
    char file[128];
    KUiInit::PickTitleMusic(7, file, sizeof file);
    EXPECT_STREQ("", file) << "no file";
    // A piece is listed here all the same: the count decides, not the entries.
    Write("ui\\ui3\\LAUNCH_GAME.ini", "[JustLaunched]\r\nTitleMusicCount=0\r\nTitleMusic_0=\\music\\a.mp3\r\n");
    KUiInit::PickTitleMusic(7, file, sizeof file);
    EXPECT_STREQ("", file) << "a count of 0";
    Write("ui\\ui3\\LAUNCH_GAME.ini", "[JustLaunched]\r\nTitleMusicCount=3\r\nTitleMusic_0=\\music\\a.mp3\r\n"
                                      "TitleMusic_1=\\music\\b.mp3\r\nTitleMusic_2=\\music\\c.mp3\r\n");
    const char* expected[] = {"\\music\\a.mp3", "\\music\\b.mp3", "\\music\\c.mp3"};
    for (unsigned r = 0; r < 6; ++r)
    {
        KUiInit::PickTitleMusic(r, file, sizeof file);
        EXPECT_STREQ(expected[r % 3], file) << r;
    }
}
}
