/*
 * Loads emote tables into g_UiChatPhrase and checks how their texts expand, how they become script
 * aliases and how phrases and emotes are sent. Commands go through the interface script with Run,
 * and the chat hooks record the filter, channel and send calls as text, which Take returns and
 * empties. The table, the phrases and the script commands are global, so both fixtures clear what
 * they loaded when a test ends.
 */
#include <windows.h>

#include <cstring>
#include <string>

#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "GameFolder.h"
#include "KIniFile.h"
#include "FilePath.h"
#include "KUiChatPhrase.h"
#include "KUiGameSpace.h"
#include "TextBytes.h"
#include "UiScriptFixture.h"

namespace
{
// The entries get one running index across both sections: Bow and Wave are 0 and 1, and the three
// phrase entries follow as 2 to 4. The text of 2_String under [Phrase] is therefore emote 4.
const char kEmotes[] =
    "[Main]\r\nMyNameColor=255,0,0\r\nTargetColor=0,0,255\r\n"
    "[Menu]\r\nCount=2\r\n0_Name=Bow\r\n0_String=$N bows to $n\r\n0_StringOnlyMe=$N bows\r\n0_Command=bow\r\n"
    "1_Name=Wave\r\n1_String=$N waves\r\n1_Command=wave\r\n"
    "[Phrase]\r\nCount=3\r\n0_Command=p0\r\n1_Command=p1\r\n2_String=$N $x $n $N\r\n2_Command=p2\r\n";

std::string Block(const char* pszColor, const std::string& name)
{
    // The colour is copied with its length, because its bytes may be zero: pure blue begins with
    // two zero bytes and would end up empty as a plain C string.
    return std::string("\x02") + std::string(pszColor, 3) + name + "\x03";
}
}

class EmoteTest : public UiScriptTest
{
protected:
    void SetUp() override
    {
        UiScriptTest::SetUp();
        Write("Ui\\Emote.ini", kEmotes);
        g_UiChatPhrase.Load();
        KUiNpcBaseInfo own = {};
        std::strcpy(own.szName, "Me");
        core.AnswerGameData(GDC_NPC_BASE_INFO, own);
    }
    void TearDown() override
    {
        // An empty table is written and loaded while the game folder is still set up, so that the
        // global object does not carry these emotes into other tests.
        Write("Ui\\Emote.ini", "[Menu]\r\nCount=0\r\n[Phrase]\r\nCount=0\r\n");
        g_UiChatPhrase.Load();
        UiScriptTest::TearDown();
    }
};

TEST_F(EmoteTest, TheTableHasTheMenuPartFirstAndNamesExpandInTheirColours)
{
    EXPECT_EQ(2, g_UiChatPhrase.GetMenuCount(1));
    EXPECT_EQ(3, g_UiChatPhrase.GetMenuCount(0));
    char szText[256];
    // "$N $x $n $N" has 11 characters. Index 4 is the last of the five entries, so 5 is the first
    // one outside the table.
    EXPECT_EQ(11, g_UiChatPhrase.GetEmoteText(4, szText, sizeof szText, 0));
    EXPECT_EQ(0, g_UiChatPhrase.GetEmoteText(5, szText, sizeof szText, 0));
    EXPECT_EQ(0, g_UiChatPhrase.GetEmoteText(0, szText, 5, 0)) << "a buffer too short";
    int nLength = g_UiChatPhrase.GetEmoteText(4, szText, sizeof szText, 0);
    // The result begins with a tab, and a mark that is not known, such as $x, stays as it is.
    nLength = g_UiChatPhrase.ExpandNames(szText, nLength, sizeof szText, "Me", "You");
    // Red stays red and blue stays blue: the colour code takes red, green, blue.
    EXPECT_EQ("\t" + Block("\xFF\x00\x00", "Me") + " $x " + Block("\x00\x00\xFF", "You") + " " +
                  Block("\xFF\x00\x00", "Me"),
              std::string(szText, nLength));

    // A block for "Longname" takes 1 + 3 + 8 + 1 = 13 bytes. Two of them need 26, so they cannot
    // both fit into 24.
    char szSmall[24];
    std::strcpy(szSmall, "$N$N$N");
    nLength = g_UiChatPhrase.ExpandNames(szSmall, 6, sizeof szSmall, "Longname", "");
    EXPECT_LT(nLength, 24) << "a name that does not fit is left out";
    EXPECT_EQ(0, szSmall[nLength]);
    EXPECT_EQ(0u, std::string(szSmall + nLength - 2, 2).find("$N")) << "the last mark stays";
}

TEST_F(EmoteTest, EmoteCommandsBecomeAliasesAndSetEmoteFindsByCommand)
{
    Run("ConvertEmotes()");
    const std::vector<KUiAliasView> aliases = g_GetCommandAliases();
    ASSERT_EQ(5u, aliases.size());
    std::vector<std::string> indexes(5);
    for (const KUiAliasView& alias : aliases)
    {
        ASSERT_EQ(3u, alias.defaults.size());
        EXPECT_EQ("SayEmote", alias.function);
        // The third default argument is the emote's index. Sorting by it makes the check
        // independent of the order in which the aliases are listed; an index above 4 would fall
        // outside the vector.
        indexes[std::stoi(alias.defaults[2])] = alias.alias;
    }
    EXPECT_EQ((std::vector<std::string>{"bow", "wave", "p0", "p1", "p2"}), indexes);

    // Refused in turn: a command that no entry has, an empty command, and an index just past the
    // table.
    EXPECT_EQ(-1, g_UiChatPhrase.SetEmote("none", "n", "t", "m", -1));
    EXPECT_EQ(-1, g_UiChatPhrase.SetEmote("", "n", "t", "m", 0));
    EXPECT_EQ(-1, g_UiChatPhrase.SetEmote("x", "n", "t", "m", 5));
    Run("SetEmote('wave', 'Hi', 'hello $n', 'hello all')");
    char szName[16];
    EXPECT_EQ(2, g_UiChatPhrase.GetMenuEntryName(1, szName, sizeof szName));
    EXPECT_STREQ("Hi", szName);
}

TEST_F(EmoteTest, PhrasesAreShortAndSaidOnTheNearbyChannel)
{
    // SetPhrase takes all 64 characters, but with the terminating zero they need 65 bytes, one
    // more than the buffer given to GetPhrase.
    EXPECT_EQ(64, g_UiChatPhrase.SetPhrase(1, std::string(64, 'a').c_str(), 64));
    char szPhrase[64];
    EXPECT_EQ(0, g_UiChatPhrase.GetPhrase(1, szPhrase)) << "64 bytes are too long";
    EXPECT_EQ(0, g_UiChatPhrase.SetPhrase(10, "a", 1));
    Run("SetPhrase(1, 'hello')");
    hooks.channels = {{"Team#1", 3, 0}, {"\\S", 7, 5}};
    Run("SayPhrase(1)");
    // The nearby channel is the second in the list, so SetChannelOpen names it by its index 1,
    // while the filter and the send use its id 7.
    EXPECT_EQ((std::vector<std::string>{"FilterOutgoingChat hello \\S 7", "SetChannelOpen 1 1", "SendChannelMessage 7 hello"}),
              hooks.Take());
    hooks.filterAnswer = 0;
    Run("SayPhrase(1)");
    EXPECT_EQ(1u, hooks.Take().size()) << "a refused phrase is not sent";
    hooks.filterAnswer = 1;
    Run("SayPhrase(2)");
    EXPECT_TRUE(hooks.Take().empty()) << "an empty phrase";
}

TEST_F(EmoteTest, EmotesGoToTheNearbyChannelOrPrivatelyToTheTarget)
{
    hooks.channels = {{"\\S", 7, 5}};
    hooks.currentChannel = 0;
    Run("SayEmote('You', '', 0)");
    auto calls = hooks.Take();
    ASSERT_EQ(2u, calls.size());
    // The filter is asked about the text with its marks still in it; names and colours are put in
    // afterwards, just before sending.
    EXPECT_EQ("FilterOutgoingChat $N bows to $n You 7", calls[0]);
    EXPECT_EQ("SendChannelMessage 7 \t" + Block("\xFF\x00\x00", "Me") + " bows to " + Block("\x00\x00\xFF", "You"),
              calls[1]);

    hooks.currentChannel = 1;   // a private-chat name
    Run("SayEmote('', '', 0)");
    EXPECT_EQ(1u, hooks.Take().size()) << "no target: nothing is sent privately";
    Run("SayEmote('You', '', 1)");
    calls = hooks.Take();
    // The filter is asked first, as before. The private message must go out before the whisper
    // channel is added and selected.
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ(0u, calls[1].find("SendPrivateMessage You"));
    EXPECT_EQ("AddWhisperChannel You", calls[2]);
    EXPECT_EQ("SelectChannel 1", calls[3]);

    hooks.channels = {};
    Run("SayEmote('You', '', 0)");
    EXPECT_TRUE(hooks.Take().empty()) << "no nearby channel";
}

namespace
{
class GeneratedUiScript : public tq::GeneratedGameFolder
{
protected:
    void TearDown() override
    {
        g_ClearUiCommands();
        g_UiChatPhrase.ClearPhrases();
        tq::GeneratedGameFolder::TearDown();
    }
};
}

// The game folder's start-up script, emotes, texts file and tray icon.
TEST_F(GeneratedUiScript, TheDefaultBindingsEmotesAndIconLoad)
{
    ASSERT_EQ(1, g_InitUiScript());
    EXPECT_STREQ("F1", g_GetHotKeyName(g_GetCommandKey(g_FindCommandByScript("Open([[status]])"))));
    EXPECT_EQ(g_ParseHotKey("Shift + RButton"), g_GetCommandKey(g_FindCommandByName("playermenu")));
    g_UiChatPhrase.Load();
    EXPECT_EQ(3, g_UiChatPhrase.GetMenuCount(1));
    EXPECT_EQ(2, g_UiChatPhrase.GetMenuCount(0));
    g_UiChatPhrase.ConvertEmotes();
    // The generated table has 3 menu entries and 2 phrase entries, and each becomes one SayEmote
    // alias, which makes 5.
    int nSayEmote = 0;
    for (const KUiAliasView& alias : g_GetCommandAliases())
        nSayEmote += alias.function == "SayEmote";
    EXPECT_EQ(5, nSayEmote);
    KIniFile misc;
    EXPECT_TRUE(misc.Load("\\Ui\\\xD4\xD3\xBB\xE2.ini"));
    char szPath[MAX_PATH];
    g_GetFullPath(szPath, "\\PWRQ.ICO");
    HICON hIcon = static_cast<HICON>(LoadImageA(nullptr, szPath, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_LOADFROMFILE));
    EXPECT_NE(nullptr, hIcon) << szPath;
    // An icon loaded from a file without LR_SHARED belongs to the caller and has to be destroyed.
    if (hIcon)
        DestroyIcon(hIcon);
}
