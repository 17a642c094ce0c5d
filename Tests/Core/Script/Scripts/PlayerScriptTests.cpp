/*
 * Runs Lua functions through the player's different execute calls and checks which arguments
 * arrive. A recorder script keeps the arguments of its last call in a global, and the tests read
 * that global back after the call. Return values are checked beside it: 1 for a call that ran and
 * 0 for one that did not, except for the drop rate, where the sense is reversed. The later tests
 * cover console text and the choice between a client script and a request to the server.
 */
#include <gtest/gtest.h>

#include <string>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "MessageBuilder.h"
#include "OutputCapture.h"
#include "ScriptFixture.h"

namespace
{
const char kCalls[] = "\\script\\calls.lua";

// got: the arguments of the last call, as "a,b,c,d,e" with nil for the missing ones.
const char kRecorder[] =
    "function Show(v) if v == nil then return \"nil\" end return tostring(v) end\n"
    "function main(a, b, c, d, e)\n"
    "  got = Show(a)..\",\"..Show(b)..\",\"..Show(c)..\",\"..Show(d)..\",\"..Show(e)\n"
    "  globals = PlayerIndex..\",\"..PlayerId..\",\"..SubWorld\n"
    "end\n"
    "function fails() error(\"no\") end\n";

class PlayerScripts : public tq::ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        LoadScripts({{kCalls, kRecorder}});
    }
    // Reads the Lua global that main overwrites on each call, so it must be read before the next
    // call to main.
    std::string Got() { return Global(kCalls, "got"); }
};

TEST_F(PlayerScripts, AFunctionNameCarriesUpToFiveIntegers)
{
    // The integer parameter counts only when the name has no parentheses: "main" with 7 gives 7
    // and four nils, while "main(3,4)" drops the 9 and fills up to five values with zeros. A sixth
    // integer is cut off, so the 10 in the third case never arrives.
    struct Case
    {
        const char* name;
        int param;
        const char* got;
    } cases[] = {
        {"main(3,4)", 9, "3,4,0,0,0"},
        {"main", 7, "7,nil,nil,nil,nil"},
        {"main( 12 , -5,7,8,9,10)", 0, "12,-5,7,8,9"},
        {"main()", 1, "0,0,0,0,0"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Player.ExecuteScriptById("test", Id(kCalls), c.name, c.param), 1) << c.name;
        EXPECT_EQ(Got(), c.got) << c.name;
    }
    // 305419896 is 0x12345678, the id that ScriptWorld::SetUp gives the player.
    EXPECT_EQ(Global(kCalls, "globals"), "1,305419896,0") << "PlayerIndex, PlayerId and SubWorld";
    EXPECT_EQ(Npc[kPlayerNpc].m_dwScriptId, Id(kCalls)) << "the script that ran last";
}

TEST_F(PlayerScripts, TheStringFormPassesTheTextOrNothing)
{
    // A text that is not empty comes with a 0 behind it; an empty one passes no arguments at all,
    // so even the second value is nil.
    EXPECT_EQ(m_Player.ExecuteScriptByIdWithString("test", Id(kCalls), "main", "hello"), 1);
    EXPECT_EQ(Got(), "hello,0,nil,nil,nil");
    EXPECT_EQ(m_Player.ExecuteScriptByIdWithString("test", Id(kCalls), "main", ""), 1);
    EXPECT_EQ(Got(), "nil,nil,nil,nil,nil");
    // Integers in the name win over the text, which is then dropped.
    EXPECT_EQ(m_Player.ExecuteScriptWithString(kCalls, "main(5)", "ignored"), 1);
    EXPECT_EQ(Got(), "5,0,0,0,0");
    // An empty script path or an empty function name is refused with 0.
    EXPECT_EQ(m_Player.ExecuteScriptWithString("", "main", "x"), 0);
    EXPECT_EQ(m_Player.ExecuteScriptWithString(kCalls, "", "x"), 0);
}

TEST_F(PlayerScripts, AMissingScriptOrAFailedCallClearsTheCurrentScript)
{
    // 77 is a marker that differs from zero, so the clearing can be seen.
    Npc[kPlayerNpc].m_dwScriptId = 77;
    EXPECT_EQ(m_Player.ExecuteScriptById("test", Id("\\script\\none.lua"), "main", 0), 0);
    EXPECT_EQ(Npc[kPlayerNpc].m_dwScriptId, 0u);

    EXPECT_EQ(m_Player.ExecuteScriptById("test", Id(kCalls), "main", 0), 1);
    // The script is found here and the Lua error alone makes the call fail, yet the current script
    // is cleared just as for a missing file.
    EXPECT_EQ(m_Player.ExecuteScriptById("test", Id(kCalls), "fails", 0), 0);
    EXPECT_EQ(Npc[kPlayerNpc].m_dwScriptId, 0u);
    EXPECT_EQ(m_Player.ExecuteScriptById("test", Id(kCalls), "undefined", 0), 0);
}

TEST_F(PlayerScripts, TheOtherFormsPassTheirArgumentsAsTheyAre)
{
    // The 1 after the name is not an argument for the script: main gets 3 and 4.
    EXPECT_EQ(m_Player.ExecuteScriptWithResults(kCalls, "main", 1, 3, 4), 1);
    EXPECT_EQ(Got(), "3,4,nil,nil,nil");
    EXPECT_EQ(m_Player.ExecuteScriptByIdWithResults3(Id(kCalls), "main", 0, 1, 2, 3), 1);
    EXPECT_EQ(Got(), "1,2,3,nil,nil");
    // Two texts are followed by a 0, as in the form with one text; two empty texts again pass
    // nothing.
    EXPECT_EQ(m_Player.ExecuteScriptWithStrings(kCalls, "main", "a", "b"), 1);
    EXPECT_EQ(Got(), "a,b,0,nil,nil");
    EXPECT_EQ(m_Player.ExecuteScriptByIdWithStrings(Id(kCalls), "main", "", ""), 1);
    EXPECT_EQ(Got(), "nil,nil,nil,nil,nil");
    EXPECT_EQ(m_Player.ExecuteScriptWithIntegers(kCalls, "main", -1, 8), 1);
    EXPECT_EQ(Got(), "-1,8,nil,nil,nil");
    EXPECT_EQ(m_Player.ExecuteScriptWithIntegers(kCalls, "main(3)", 1, 2), 0) << "these forms take the name as it is";
    EXPECT_EQ(m_Player.ExecuteScript(kCalls, "main(6)", 0), 1);
    EXPECT_EQ(Got(), "6,0,0,0,0");
}

TEST_F(PlayerScripts, TheDropRateIsZeroOnlyWhenItsFunctionRan)
{
    LoadScripts({{"\\script\\drop.lua", "function DropRate(n) rate = n end\n"}, {kCalls, kRecorder}});
    // The result is turned round compared with the other calls: 1 when no script was found or the
    // call failed, 0 when DropRate ran.
    EXPECT_EQ(m_Player.ExecuteDropRate(Id("\\script\\none.lua"), 5), 1);
    EXPECT_EQ(m_Player.ExecuteDropRate(Id("\\script\\drop.lua"), 5), 0);
    EXPECT_EQ(Global("\\script\\drop.lua", "rate"), "5");
    OutputCapture output(1);
    // The recorder script is loaded but defines no DropRate, so this call fails inside a script
    // that exists and leaves a line in the output.
    EXPECT_EQ(m_Player.ExecuteDropRate(Id(kCalls), 6), 1);
    EXPECT_NE(output.Text().find("-->[FAIL] ExecuteScript DropRate: "), std::string::npos);
}

TEST_F(PlayerScripts, TheConsoleRunsItsTextAfterTheConsoleScript)
{
    // The file is written after the engine was loaded and is not reloaded by hand, so the console
    // must read it when it runs its text.
    WriteGameFile("\\script\\gmscript.lua", "function Greeting() return \"from the console\" end\n");
    EXPECT_EQ(m_Player.ExecuteScriptBuffer("AddNews(Greeting())"), 1);
    const auto news = Notes(CORENOTIFY_NEWS);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_STREQ(news[0].As<KUiNewsRecord>(0).szText, "from the console");
    // Text that does not compile and a null pointer both give 0.
    EXPECT_EQ(m_Player.ExecuteScriptBuffer("x = = 1"), 0);
    EXPECT_EQ(m_Player.ExecuteScriptBuffer(nullptr), 0);
}

TEST_F(PlayerScripts, ANpcWithAClientScriptRunsItsMainElseTheServerOpensTheDialog)
{
    KNpc& guide = Npc[9];
    guide.Reset();
    guide.m_nIndex = 9;
    guide.m_dwServerId = 0x01020304;
    // No script is set on the NPC yet, so message 103 goes out with its server id, not its local
    // index 9.
    m_Player.DialogNpc(9);
    EXPECT_EQ(m_Link.Sent(), (std::vector<std::string>{tq::MessageBuilder(103).U32(0x01020304).Bytes()}));
    EXPECT_EQ(m_Player.m_nDialogNpc, 9);

    strcpy(guide.m_szScriptFile, kCalls);
    guide.m_dwScriptId = Id(kCalls);
    strcpy(m_Player.m_szSpeakerName, "someone");
    m_Player.DialogNpc(9);
    // main gets the NPC's index as its first argument.
    EXPECT_EQ(Got(), "9,nil,nil,nil,nil");
    EXPECT_STREQ(m_Player.m_szSpeakerName, "") << "opening a dialog clears the speaker";
    // Still the one message from the first dialog: a client script replaces the request to the
    // server.
    EXPECT_EQ(m_Link.Sent().size(), 1u);

    m_Link.ClearSent();
    for (int n : {0, 512, 10})
        m_Player.DialogNpc(n);
    EXPECT_TRUE(m_Link.Sent().empty()) << "outside 1..511 or a free slot";
    // A refused index leaves the NPC of the last dialog in place.
    EXPECT_EQ(m_Player.m_nDialogNpc, 9);
    // ScriptWorld::TearDown resets the player's NPC slot but not slot 9, so the test must free it.
    guide.Reset();
}
}
