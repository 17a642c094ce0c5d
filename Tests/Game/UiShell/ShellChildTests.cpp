/*
 * Tests behaviour that is settled once per process, by running it in child processes. The
 * ShellProcess tests start a child test by name through RunChild, optionally with environment
 * variables, and expect exit code 0. The checks themselves are in the child tests, so a failed
 * expectation there reaches the parent as a different exit code.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ChildTest.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "ShellFixture.h"

using shell::Open;

namespace
{
// Rebuilds the name of the diagnostics file from the temp folder and the process id. GetTempPathA
// returns a path that ends in a backslash, so the name follows directly.
std::string RenderLogOfThisProcess()
{
    char szFolder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, szFolder);
    return std::string(szFolder) + "TQ-render-" + std::to_string(GetCurrentProcessId()) + ".log";
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}

// The first entry of the process reads the interface's status keys and offers the expiry page; a
// second entry in the same process does neither.
TQ_CHILD_TEST_F(ShellTest, OnlyTheFirstEntryReadsTheStatusKeysAndOffersThePages)
{
    // The settings file lies under the user's name, so the name must be set before the game is
    // entered.
    g_UiSession.SetUserName("bob");
    Write("UserData\\bob\\UiAutoConfig.ini",
          "[AAAA]\r\nLifeCK=1\r\n[UI_STATUS]\r\nLOCK_INOUT_EQUIP=1\r\nKHONG_HIEN_THI_LAI=2\r\n"
          "DONG_HANH_OPEN_DUAL_STATUS=3\r\n");
    // A single kind with something expiring, here 3, is enough for the page to be offered.
    core.AnswerGameData(GDC_ANY_EXPIRING, [](void*, intptr_t p1, int) { return p1 == 3 ? 1 : 0; });
    UiOnEnterGame(0);
    std::vector<std::vector<long long>> values;
    // The keys hold 1, 2 and 3, so a value sent under the wrong operation would show.
    for (const auto& call : Requests())
        values.push_back({call.n[0], call.n[1]});
    EXPECT_EQ((std::vector<std::vector<long long>>{{COP_SET_UI_VALUE_1, 1}, {COP_SET_UI_VALUE_2, 2},
                                                   {COP_SET_UI_VALUE_3, 3}}),
              values);
    const auto hooks = TakeHooks();
    EXPECT_NE(hooks.end(), std::find(hooks.begin(), hooks.end(), Open(UIW_ITEM_EXPIRE, 1)));
    EXPECT_EQ(1u, core.Calls(tq::CoreShellSlot::AutoPlaySetting).size()) << "automatic play switched on";

    core.Clear();
    UiOnEnterGame(0);
    EXPECT_TRUE(Requests().empty());
    for (const auto& call : core.Calls(tq::CoreShellSlot::GetGameData))
        EXPECT_NE(GDC_ANY_EXPIRING, call.n[0]) << "the expiry page is offered once";
    const auto again = TakeHooks();
    EXPECT_EQ(again.end(), std::find(again.begin(), again.end(), Open(UIW_ITEM_EXPIRE, 1)));
}

TEST(ShellProcess, OnlyTheFirstEntryReadsTheStatusKeysAndOffersThePages)
{
    EXPECT_EQ(0u, tq::RunChild("ShellTest.OnlyTheFirstEntryReadsTheStatusKeysAndOffersThePages").exitCode);
}

TQ_CHILD_TEST(ShellDiagChild, SwitchedOn)
{
    UiDiagPrint("state=%d", 2);
    std::ifstream file(RenderLogOfThisProcess());
    std::stringstream text;
    text << file.rdbuf();
    // The searched text begins at the bracket that closes the line's prefix, so the changing part
    // before it does not matter.
    EXPECT_NE(std::string::npos, text.str().find("] state=2\n")) << text.str();
    // Windows does not delete a file that this stream still holds open, so it is closed first.
    file.close();
    std::remove(RenderLogOfThisProcess().c_str());
}

TQ_CHILD_TEST(ShellDiagChild, SwitchedOff)
{
    UiDiagPrint("state=%d", 2);
    EXPECT_FALSE(Exists(RenderLogOfThisProcess())) << "no file without the switch";
}

TEST(ShellProcess, TheDiagnosticsLineIsWrittenOnlyWithTheSwitch)
{
    EXPECT_EQ(0u, tq::RunChild("ShellDiagChild.SwitchedOn", {{"TQ_CLIENT_DIAG", "1"}}).exitCode);
    // Values such as "0" and "yes" leave the diagnostics off; being set is not enough.
    for (const char* value : {"", "0", "yes"})
        EXPECT_EQ(0u, tq::RunChild("ShellDiagChild.SwitchedOff", {{"TQ_CLIENT_DIAG", value}}).exitCode) << value;
}
