/*
 * Checks how a key, a mouse button or a typed line ends up as a script call. Key texts turn into
 * integer codes, the command store binds a script to a code and a name, and a press looks its code
 * up and runs the script through the gates. Slash lines take another path: an alias first builds
 * the text of a call, which then runs. The script switch and the mouse context are global, so
 * tests that change them put them back.
 */
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "UiScriptFixture.h"

namespace
{
// Modifiers sit above the key number, so a code is both joined by OR: Ctrl + A is 0x20000 | 65, or
// 131137.
const int kShift = 0x10000;
const int kCtrl = 0x20000;
const int kAlt = 0x40000;

std::string Call(const char* pszText)
{
    char szCall[1024] = {};
    const int nLength = g_BuildAliasCall(pszText, szCall, 511);
    return std::string(szCall, nLength);
}
}

TEST(HotKeyText, KeyTextsReadAsTheirCodes)
{
    // A text that cannot be read gives 0: a modifier without a key, two keys, a repeated modifier
    // or an unknown word. Num+ holds the separator itself, so "Num+ + Ctrl" must still split into
    // two parts and give kCtrl | 107.
    const struct
    {
        const char* pszText;
        int         nCode;
    } kCases[] = {
        {"ctrl+a", kCtrl | 65},      {"Ctrl + A", kCtrl | 65},      {"CONTROL + a", kCtrl | 65},
        {"A + Ctrl", kCtrl | 65},    {"Ctrl + Num+", kCtrl | 107},  {"Num+ + Ctrl", kCtrl | 107},
        {"Num+", 107},               {"Shift + Num+", kShift | 107}, {"Return", 13},
        {"Enter", 13},               {"Menu + F1", kAlt | 112},      {"RDButton", 257},
        {"Shift + RButton", kShift | 2},
        {"Ctrl", 0},                 {"A + B", 0},                  {"Ctrl + Ctrl + A", 0},
        {"Ctrl + Foo", 0},           {"", 0},                       {"Ctrl + ", 0},
        {"Windows", 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nCode, g_ParseHotKey(c.pszText)) << c.pszText;
}

TEST(HotKeyText, CodesAreWrittenAsTextsThatReadBack)
{
    EXPECT_EQ("Ctrl + A", g_FormatHotKey(kCtrl | 65));
    EXPECT_EQ("Shift + Ctrl + F1", g_FormatHotKey(kShift | kCtrl | 112));
    EXPECT_EQ("Enter", g_FormatHotKey(13));
    EXPECT_EQ("", g_FormatHotKey(0x100000 | 65)) << "bit 20 has no name";
    EXPECT_EQ("", g_FormatHotKey(0x1000000 | 65));
    EXPECT_EQ("", g_FormatHotKey(272));
    EXPECT_EQ("", g_FormatHotKey(5)) << "a key without a name";
    for (int nKey = 1; nKey < 272; ++nKey)
        for (int nModifiers : {0, kShift, kCtrl | kAlt, kShift | kCtrl | kAlt | 0x80000})
        {
            const std::string text = g_FormatHotKey(nModifiers | nKey);
            // Windows alone reads as 0 and Menu reads as the Alt modifier, so texts holding either
            // word are left out of the round trip.
            if (!text.empty() && text.find("Windows") == std::string::npos && text.find("Menu") == std::string::npos)
            {
                EXPECT_EQ(nModifiers | nKey, g_ParseHotKey(text.c_str())) << text;
            }
        }
}

TEST(ScriptLine, LinesAreCutAt1023Characters)
{
    char szLine[1024];
    EXPECT_EQ(18, g_FormatScriptLine(szLine, "SetPhrase(%d, %s)", 3, "\"hi\""));
    EXPECT_STREQ("SetPhrase(3, \"hi\")", szLine);
    EXPECT_EQ(-1, g_FormatScriptLine(szLine, "%s", std::string(1100, 'x').c_str()));
    EXPECT_EQ(1023u, std::strlen(szLine));
}

TEST_F(UiScriptTest, AKeyHasOneCommandAndAnUnreadableKeyFallsBackToTheName)
{
    Run("AddCommand('F1', 'a', 'x()')");
    Run("AddCommand('F1', 'b', 'y()')");
    EXPECT_EQ(std::vector<std::string>{"F1|b|y()"}, Bindings());
    Run("AddCommand('', 'b', 'z()')");
    // The empty key cannot be read, so the record is found by its name b: its script becomes z()
    // and its F1 is dropped.
    EXPECT_EQ(std::vector<std::string>{"|b|z()"}, Bindings()) << "the record's key is unbound";
    Run("AddCommand('', '', 'w()')");
    Run("AddCommand('F2', 'c')");
    EXPECT_EQ(1, g_GetCommandCount()) << "no name, or a wrong argument count, adds nothing";

    Run("RemoveCommand('', '')");
    for (const char* pszName : {"A", "B", "C", "D"})
        g_AddCommand("", pszName, "q()");
    Run("RemoveCommand('nokey', 'b')");
    EXPECT_EQ((std::vector<std::string>{"|A|q()", "|C|q()", "|D|q()"}), Bindings()) << "the order is kept";
    EXPECT_EQ(3, g_RemoveCommandAt(7));
    Run("RemoveCommand('', '')");
    EXPECT_EQ(0, g_GetCommandCount()) << "two empty texts empty the store";
}

TEST_F(UiScriptTest, HotKeysRunTheirCommandsOnlyThroughTheGates)
{
    Run("AddCommand('Ctrl + M', 'market', 'Open([[market]])')");
    // The second argument carries the modifiers shifted down by 16 bits: 2 is kCtrl >> 16, so the
    // pair finds the code kCtrl | 77.
    EXPECT_EQ(1, g_pfnRunHotKey('M', 2));
    EXPECT_EQ(0, g_pfnRunHotKey('M', 0)) << "no binding";
    g_UiSession.SetStatus(3);
    EXPECT_EQ(0, g_pfnRunHotKey('M', 2)) << "a special cursor mode blocks the keys";
    g_UiSession.SetStatus(0);
    g_SetUiScriptEnabled(false);
    EXPECT_EQ(0, g_pfnRunHotKey('M', 2));
    g_SetUiScriptEnabled(true);
    // Of the four presses only the first reached the core, and the blocked ones were not kept to
    // run once the gates opened again.
    EXPECT_EQ(1u, Requests().size());
    EXPECT_EQ(g_FindCommandByScript("open([[MARKET]])"), g_FindCommandByName("MARKET"));
    EXPECT_EQ(g_ParseHotKey("Ctrl + M"), g_GetCommandKey(0));
    EXPECT_EQ(0, g_GetCommandKey(1));
}

TEST_F(UiScriptTest, AMouseBindingCannotStartAnotherAndKeysCannotActAsTheMouse)
{
    Run("AddCommand('RButton', 'menu', 'Mouse_Trade()')");
    Run("AddCommand('T', 'trade', 'Mouse_Trade()')");
    g_pfnRunHotKey('T', 0);
    EXPECT_TRUE(core.Calls(tq::CoreShellSlot::FindSelectNpc).empty()) << "a key binding has no pointer";
    // 2 is the code of RButton, 0 its modifiers and 40, 50 the pointer. The context hands that
    // point to the script, which the key binding above could not do.
    EXPECT_EQ(1, g_pfnRunMouseHotKey(2, 0, 40, 50));
    const auto finds = core.Calls(tq::CoreShellSlot::FindSelectNpc);
    ASSERT_EQ(1u, finds.size());
    EXPECT_EQ(40, finds[0].n[0]);
    EXPECT_EQ(50, finds[0].n[1]);
    EXPECT_FALSE(g_MouseHotKeyContext.bRunning);

    // Setting the flag by hand stands in for a mouse script that is still running. The nested call
    // has to return before it stores its own 1, 1, or the outer script would go on with the wrong
    // point.
    g_MouseHotKeyContext.bRunning = true;
    EXPECT_EQ(0, g_RunMouseHotKey(2, 0, 1, 1)) << "a nested mouse binding returns at once";
    EXPECT_EQ(40, g_MouseHotKeyContext.x);
    g_MouseHotKeyContext.bRunning = false;
}

TEST_F(UiScriptTest, SlashLinesBecomeCallsOfCommandsAndAliases)
{
    Run("RegisterFunctionAlias('hi', 'SayEmote', 3, 'GetRecentPlayerName()', 'GetCurrentChannelName()', 7)");
    // Defaults are script expressions and go into the call unquoted. Typed words replace them from
    // the left as quoted texts, and words beyond the count of 3 are appended.
    EXPECT_EQ("SayEmote ( GetRecentPlayerName(), GetCurrentChannelName(), 7 ) ", Call("hi"));
    EXPECT_EQ("SayEmote ( \"Bob\", GetCurrentChannelName(), 7 ) ", Call("hi Bob"));
    EXPECT_EQ("SayEmote ( \"Bob\", \"x\", \"y\", \"z\" ) ", Call("  hi\tBob x y z"));
    EXPECT_EQ("foo ( \"a\", \"b\" ) ", Call("foo a b"));
    EXPECT_EQ("foo ( \"say\\\")Exit(\\\"\" ) ", Call("foo say\")Exit(\"")) << "a word stays one argument";
    EXPECT_EQ("", Call("   "));
    Run("RegisterFunctionAlias('two', 'F', 2)");
    EXPECT_EQ("F ( \"\", \"\" ) ", Call("two")) << "missing defaults are empty texts";
    Run("RegisterFunctionAlias('cut', 'G', 1, 'a', 'b')");
    EXPECT_EQ("G ( a ) ", Call("cut"));
    EXPECT_EQ(0, g_RegisterCommandAlias("", "F", 0, {}));
    EXPECT_EQ("", Call(("foo " + std::string(600, 'x')).c_str())) << "a call that does not fit is not made";

    hooks.channels = {{"\\S", 7, 5}};
    hooks.currentChannel = 0;
    g_UiChatPhrase.SetPhrase(2, "hello", 5);
    Run("AddCommand('', 'greet', 'SayPhrase(2)')");
    EXPECT_EQ(1, g_RunCommandAlias("GREET"));
    EXPECT_EQ("SendChannelMessage 7 hello", hooks.Calls().back());
    EXPECT_EQ(0, g_RunCommandAlias("    ")) << "spaces alone run nothing";
    Run("RegisterFunctionAlias('pick', 'PickNearest', 0)");
    EXPECT_EQ(1, g_RunCommandAlias("pick"));
    EXPECT_EQ(COP_PICK_UP_AT_FEET, Requests().back().n[0]);
}

TEST_F(UiScriptTest, ChatLinesRunAsScriptOrAliasOrNotAtAll)
{
    EXPECT_EQ(1, g_RunChatCommand("?typed = strlen('abcd')"));
    EXPECT_EQ("4", Global("typed"));
    EXPECT_EQ(0, g_RunChatCommand("?writeto('x.txt')")) << "the player's own line has no file functions";
    EXPECT_EQ(0, g_RunChatCommand("?execute('calc')")) << "nor process functions";
    Run("RegisterFunctionAlias('pick', 'PickNearest', 0)");
    EXPECT_EQ(1, g_RunChatCommand("/pick"));
    EXPECT_EQ(COP_PICK_UP_AT_FEET, Requests().back().n[0]);
    Run("say = 'untouched'");
    // A slash word that names no alias stays chat here, whereas g_BuildAliasCall makes a call even
    // out of an unknown word such as foo.
    for (const char* pszLine : {"/Anna hello", "/say x", "hello ?x", "&Master hi", ""})
        EXPECT_EQ(0, g_RunChatCommand(pszLine)) << pszLine << " is chat";
    EXPECT_EQ("untouched", Global("say")) << "a partner's name never runs as a function";
}
