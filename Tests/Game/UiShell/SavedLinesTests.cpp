/*
 * Checks that shortcut settings survive being saved as script lines and run again. Saving writes
 * numbered lines to the ScriptAuto section together with a version, and loading runs them in order
 * if the version and the script gates allow it. The tests fill the global stores, save, then load
 * or run the lines and compare the state. Quotes and backslashes are used on purpose, since each
 * value has to pass through the script's quoting twice.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "BlackList.h"
#include "KIniFile.h"
#include "KUiChatPhrase.h"
#include "KWndWindow.h"
#include "UiScriptFixture.h"

namespace
{
std::vector<std::string> AliasLines()
{
    std::vector<std::string> lines;
    for (const KUiAliasView& alias : g_GetCommandAliases())
    {
        std::string line = alias.alias + "|" + alias.function + "|" + std::to_string(alias.nCount);
        for (const std::string& value : alias.defaults)
            line += "|" + value;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Phrases()
{
    std::vector<std::string> phrases;
    char szPhrase[KUiChatPhrase::PHRASE_SIZE];
    for (int n = 0; n < KUiChatPhrase::PHRASE_COUNT; ++n)
    {
        g_UiChatPhrase.GetPhrase(n, szPhrase);
        phrases.push_back(szPhrase);
    }
    return phrases;
}
}

TEST_F(UiScriptTest, SavedShortcutLinesReadBackAsWrittenWhateverTheyHold)
{
    Write("Ui\\Setting.ini", "[ShortcutSet]\r\nVersion=3\r\n");
    // Two layers of escapes are undone here: C++ turns the backslashes before quoted into \\", and
    // the script string turns that into \". The stored command thus still holds escaped quotes,
    // which saving has to escape once more.
    Run("AddCommand('Ctrl + A', 'say \"hi\"', 'Say(\"Bob\", \"a \\\\\"quoted\\\\\" line\")')");
    Run("AddCommand('', 'nokey', 'Open([[team]])')");
    Run("AddCommand('F2', '', 'PickNearest()')");
    const std::string longDefault = "Say(\"x\", \"" + std::string(950, 'q') + "\")";
    g_RegisterCommandAlias("hi", "SayEmote", 3, {"GetRecentPlayerName()", "\"\"", "7"});
    g_RegisterCommandAlias("long\"one", "Call\\Me", 1, {longDefault});
    g_UiChatPhrase.SetPhrase(0, "a \"phrase\"\\", 11);
    g_UiChatPhrase.SetPhrase(9, "last", 4);
    g_AddBlackList("bad\"guy", "note");
    const std::vector<std::string> bindings = Bindings();
    const std::vector<std::string> aliases = AliasLines();
    const std::vector<std::string> phrases = Phrases();

    KIniFile saved;
    const int nLines = g_SaveShortcutSettings(&saved);
    EXPECT_EQ(3 + 2 + 10 + 1, nLines);
    char szLine[2048];
    saved.GetString("ScriptAuto", "4", "", szLine, sizeof szLine);
    EXPECT_GT(std::strlen(szLine), 1000u) << "a long alias line is written whole";
    int nVersion = 0;
    saved.GetInteger("ScriptAuto", "Version", 0, &nVersion);
    EXPECT_EQ(3, nVersion);

    // Emptied before loading, so that what is found afterwards comes from the saved lines and not
    // from the setup above.
    g_ClearUiCommands();
    g_ClearBlackList();
    ASSERT_EQ(1, g_LoadShortcutSettings(&saved));
    EXPECT_EQ(bindings, Bindings());
    EXPECT_EQ(aliases, AliasLines());
    EXPECT_EQ(phrases, Phrases());
    EXPECT_STREQ("note", g_GetBlackListNote("bad\"guy"));

    // The default alone has 962 characters, so the call needs a much larger buffer than a usual
    // one.
    char szCall[4096] = {};
    const int nLength = g_BuildAliasCall("long\"one", szCall, sizeof szCall - 1);
    EXPECT_EQ("Call\\Me ( " + longDefault + " ) ", std::string(szCall, nLength))
        << "the long alias runs its default as it was given";
    g_ClearBlackList();
}

TEST_F(UiScriptTest, OldOrGatedSavedLinesLeaveTheBindingsAsTheyAre)
{
    Write("Ui\\Setting.ini", "[ShortcutSet]\r\nVersion=2\r\n");
    g_AddCommand("F1", "default", "x()");
    KIniFile saved;
    saved.WriteInteger("ScriptAuto", "Version", 1);
    saved.WriteString("ScriptAuto", "0", "AddCommand(\"F3\", \"mine\", \"y()\")");
    EXPECT_EQ(0, g_LoadShortcutSettings(&saved)) << "an older version";
    saved.WriteInteger("ScriptAuto", "Version", 2);
    g_SetUiScriptEnabled(false);
    EXPECT_EQ(0, g_LoadShortcutSettings(&saved)) << "the saved lines pass the same gates as every UI line";
    EXPECT_EQ(std::vector<std::string>{"F1|default|x()"}, Bindings());
    g_SetUiScriptEnabled(true);
    EXPECT_EQ(0, g_LoadShortcutSettings(nullptr));
    saved.WriteString("ScriptAuto", "1", "AddCommand(\"F4\", \"broken\"");
    saved.WriteString("ScriptAuto", "2", "AddCommand(\"F5\", \"after\", \"z()\")");
    EXPECT_EQ(1, g_LoadShortcutSettings(&saved));
    EXPECT_EQ((std::vector<std::string>{"F3|mine|y()", "F5|after|z()"}), Bindings())
        << "a broken line does not stop the lines after it";
}

TEST_F(UiScriptTest, TheChatCentreIsSavedAsLinesThatRestoreIt)
{
    g_SetScreenSize(1024, 768);
    KWndWindow pad;
    pad.SetSize(500, 300);
    pad.SetPosition(900, 20);
    pad.Show();
    hooks.chatPad = &pad;
    hooks.fontSize = 14;
    KIniFile saved;
    const int nLines = g_SaveShortcutSettings(&saved);
    std::vector<std::string> lines;
    char szLine[256];
    for (int n = 10; n < nLines; ++n)
    {
        saved.GetString("ScriptAuto", std::to_string(n).c_str(), "", szLine, sizeof szLine);
        lines.push_back(szLine);
    }
    // At x 900 a width of 500 would end at 1400 on a screen 1024 wide, so the saved position is
    // 1024 - 500 = 524. The y of 20 fits and stays.
    const std::vector<std::string> expected = {
        "SizeWindow(\"chatroom\", 500, 300)",
        "MoveWindow(\"chatroom\", 524, 20)",
        "ShowWindow(\"chatroom\", 1)",
        "SetChatFontSize(14)",
        "SetChannelTextColor(\"Team#\", \"16,32,48\", \"0,0,0\")",
        "SetChannelTextColor(\"Faction#\", \"16,32,49\", \"0,0,0\")",
        "SetMeTextColor(\"0,255,0\", \"0,0,0\")",
        "SetFriendTextColor(\"0,255,1\", \"0,0,0\")",
        "SetStrangerTextColor(\"0,255,2\", \"0,0,0\")",
    };
    EXPECT_EQ(expected, lines);
    for (const std::string& line : lines)
        EXPECT_EQ(1, Run(line)) << line;
    int x = 0, y = 0;
    pad.GetPosition(&x, &y);
    EXPECT_EQ(524, x);
    // The saved 16,32,48 comes back as the hex bytes 10, 20, 30 with a full alpha byte in front.
    EXPECT_EQ("SetChannelTextColor Team# FF102030 FF000000", hooks.Calls()[1]);
}
