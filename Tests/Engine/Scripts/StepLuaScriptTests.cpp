/*
 * Tests KStepLuaScript, which runs the body of main line by line from a text buffer and can stop
 * between lines. Start runs the whole text once to define its functions, gives the same text to
 * GetExeBuffer, seeks to the body and calls RunMain; Active then carries on until the body ends or
 * a line changes the state. The C functions registered here make those changes through s_pStep,
 * which must point at the script under test. Active gives 1 once the script is idle and 0 while it
 * still has work or is waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "KStepLuaScript.h"
#include "ScriptTestSupport.h"
#include "TestSupport.h"

using tq::GlobalNumber;
using tq::GlobalString;
using tq::RunText;

namespace
{
// The script the C functions below steer, as a script list would find it by its state.
KStepLuaScript* s_pStep = nullptr;
// Static, so SetUp resets it; otherwise a count from one test would carry into the next.
int s_nAgain = 0;

// Runs its line again until it has been called three times.
int Again(lua_State*)
{
    // Calls 1 and 2 ask for the same line again; call 3 switches back to normal running.
    if (++s_nAgain < 3)
        s_pStep->RunFunc();
    else
        s_pStep->RunMain();
    return 0;
}

int Pause(lua_State*)
{
    s_pStep->RunResume();
    return 0;
}

int Wait(lua_State* L)
{
    // The awaited name is written into the script's own buffer, cut to its size, before the state
    // changes to waiting.
    snprintf(s_pStep->GetWaitingMsg(), KStepLuaScript::WAITING_MSG_SIZE, "%s", lua_tostring(L, 1));
    s_pStep->RunWaitMsg();
    return 0;
}

int Jump(lua_State* L)
{
    s_pStep->GotoLabel(lua_tostring(L, 1));
    return 0;
}

// Lets a Lua handler queue a message to its own script while messages are being handled.
int Queue(lua_State* L)
{
    s_pStep->AddMessage(L, lua_tostring(L, 1), "");
    return 0;
}

// Does nothing when run. Its line in the text marks the place that a jump with the same name goes
// to.
int Label(lua_State*)
{
    return 0;
}

const void* s_pSeenSender = nullptr;
std::string s_seenData;
// Handler for the message Ping, found by its name with On in front. Argument 1 is the sender as a
// userdata, argument 2 the data, which is tested first because it need not be a string.
int OnPing(lua_State* L)
{
    s_pSeenSender = lua_touserdata(L, 1);
    s_seenData = lua_isstring(L, 2) ? lua_tostring(L, 2) : "<nil>";
    return 0;
}

const TLua_Funcs kStepFunctions[] = {
    {"Again", &Again}, {"Pause", &Pause}, {"Wait", &Wait}, {"Jump", &Jump}, {"Label", &Label}, {"OnPing", &OnPing},
    {"Queue", &Queue},
};

// A stepped script over the text: its functions defined by running the whole text once, then
// placed at the start of the body and set running.
class StepScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_pStep = &m_Script;
        s_nAgain = 0;
        m_Script.RegisterFunctions(kStepFunctions, sizeof(kStepFunctions) / sizeof(kStepFunctions[0]));
    }
    // The script is destroyed with the fixture, so the pointer must not outlive it.
    void TearDown() override { s_pStep = nullptr; }

    void Start(const std::string& text)
    {
        // Defines main and the handlers and runs top-level lines such as n = 0, but does not call
        // main. A failed ASSERT here leaves Start alone; the test itself goes on.
        ASSERT_TRUE(RunText(m_Script, text));
        ASSERT_EQ(m_Script.GetExeBuffer(text.data(), static_cast<int>(text.size())), 1);
        m_Script.SeekToExeBegin();
        m_Script.RunMain();
    }
    double Number(const char* name) { return GlobalNumber(m_Script, name); }

    KStepLuaScript m_Script;
};

// Each line adds a different power of ten, so 111 means that every line ran exactly once.
const char kCounting[] =
    "n = 0\n"
    "function main()\n"
    "n = n + 1\n"
    "n = n + 10\n"
    "n = n + 100\n"
    "end;--main\n";
}

TEST_F(StepScript, StartsIdle)
{
    EXPECT_EQ(m_Script.GetStatus(), KStepLuaScript::StatusRunIdle);
    EXPECT_EQ(m_Script.Active(), 1);
}

TEST_F(StepScript, BodyWithoutStateChangesRunsInOneCall)
{
    Start(kCounting);
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(Number("n"), 111);
    EXPECT_EQ(m_Script.IsRunIdle(), 1);
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(Number("n"), 111) << "an ended script runs nothing more";
}

TEST_F(StepScript, RunFuncRunsTheSameLineAgainUntilTheStateChanges)
{
    // The line runs as a whole, so n grows by 1 each time Again is called: 3 after three runs,
    // then 13 with the next line.
    Start("n = 0\nfunction main()\nAgain(); n = n + 1\nn = n + 10\nend;--main\n");
    EXPECT_EQ(m_Script.Active(), 0);
    EXPECT_EQ(m_Script.IsRunFunc(), 1);
    EXPECT_EQ(m_Script.Active(), 0);
    EXPECT_EQ(s_nAgain, 2);
    EXPECT_EQ(m_Script.Active(), 1) << "the third call lets the body go on to its end";
    EXPECT_EQ(s_nAgain, 3);
    EXPECT_EQ(Number("n"), 13) << "the line ran three times, the next one once";
}

TEST_F(StepScript, RunResumeGoesOnAtTheNextCall)
{
    // Pause comes last on its line, so n is already 1 when Active returns, and the next call
    // begins with the line after it.
    Start("n = 0\nfunction main()\nn = n + 1; Pause()\nn = n + 10\nend;--main\n");
    EXPECT_EQ(m_Script.Active(), 0);
    EXPECT_EQ(m_Script.IsRunMain(), 1);
    EXPECT_EQ(Number("n"), 1);
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(Number("n"), 11);
}

TEST_F(StepScript, WaitingScriptRunsNoLineUntilItsMessageComes)
{
    Start("n = 0\n"
          "function OnDone(sender, data) got = data; n = n + 1000 end\n"
          "function OnOther(sender, data) other = data end\n"
          "function main()\n"
          "n = n + 1; Wait('Done')\n"
          "n = n + 10\n"
          "end;--main\n");
    EXPECT_EQ(m_Script.Active(), 0);
    EXPECT_EQ(m_Script.IsRunWaitMsg(), 1);
    EXPECT_STREQ(m_Script.GetWaitingMsg(), "Done");
    EXPECT_EQ(m_Script.Active(), 0);
    EXPECT_EQ(Number("n"), 1);
    ASSERT_EQ(m_Script.AddMessage(nullptr, "Other", "first"), 1);
    EXPECT_EQ(m_Script.Active(), 0) << "another message's handler runs, the script goes on waiting";
    EXPECT_EQ(GlobalString(m_Script, "other"), "first");
    EXPECT_EQ(Number("n"), 1);
    ASSERT_EQ(m_Script.AddMessage(nullptr, "Done", "payload"), 1);
    EXPECT_EQ(Number("n"), 1) << "queuing runs nothing";
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(GlobalString(m_Script, "got"), "payload");
    // The sum is 1 from before the wait, 1000 from OnDone and 10 from the line after the wait.
    EXPECT_EQ(Number("n"), 1011) << "the handler ran, then the rest of the body";
}

TEST_F(StepScript, MessagesReachTheirHandlersInOrderWithTheSender)
{
    KStepLuaScript sender;
    Start("log = ''\n"
          "function OnA(s, d) log = log .. 'A' .. d end\n"
          "function OnB(s, d) log = log .. 'B' .. d end\n"
          "function main()\n"
          "log = log .. '.'\n"
          "end;--main\n");
    // Queued messages are handled first in, first out, and before the body's next line, which
    // gives "A1B2A3." with the dot at the end.
    EXPECT_EQ(m_Script.AddMessage(nullptr, "A", "1"), 1);
    EXPECT_EQ(m_Script.AddMessage(nullptr, "B", "2"), 1);
    EXPECT_EQ(m_Script.AddMessage(nullptr, "A", "3"), 1);
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(GlobalString(m_Script, "log"), "A1B2A3.");
    EXPECT_EQ(sender.SendMessage(&m_Script, "Ping", "pong"), 1);
    EXPECT_EQ(sender.SendMessage(nullptr, "Ping", "pong"), 0);
    m_Script.Active();
    // A handler is given the sender's Lua state, not the KStepLuaScript object.
    EXPECT_EQ(s_pSeenSender, sender.GetLuaState());
    EXPECT_EQ(s_seenData, "pong");
    EXPECT_EQ(lua_gettop(m_Script.GetLuaState()), 0);
}

TEST_F(StepScript, AwaitedMessageWithoutAHandlerStillWakesTheScript)
{
    Start("n = 0\nfunction main()\nWait('Go')\nn = n + 1\nend;--main\n");
    EXPECT_EQ(m_Script.Active(), 0);
    // Neither an OnGo function nor any data exists; the arrival of the awaited name is enough to
    // end the wait.
    m_Script.AddMessage(nullptr, "Go", nullptr);
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(Number("n"), 1);
}

TEST_F(StepScript, MessageSentFromAHandlerWaitsForTheNextCall)
{
    Start("log = ''\n"
          "function OnFirst(s, d) log = log .. 'F'; SendSecond() end\n"
          "function OnSecond(s, d) log = log .. 'S' end\n"
          "function main()\n"
          "Wait('Second')\n"
          "log = log .. '.'\n"
          "end;--main\n");
    // Defined after Start, which works because OnFirst looks up the global SendSecond when it
    // runs.
    ASSERT_TRUE(RunText(m_Script, "function SendSecond() Queue('Second') end"));
    EXPECT_EQ(m_Script.Active(), 0);
    m_Script.AddMessage(nullptr, "First", "");
    // Handles First, whose handler queues Second. The new message is left for the next call, so
    // the log holds just F and the script still waits.
    EXPECT_EQ(m_Script.Active(), 0);
    EXPECT_EQ(GlobalString(m_Script, "log"), "F");
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(GlobalString(m_Script, "log"), "FS.");
}

TEST_F(StepScript, MessageNamesThatCannotBeHandledAreRefused)
{
    EXPECT_EQ(m_Script.AddMessage(nullptr, "", "x"), 0);
    EXPECT_EQ(m_Script.AddMessage(nullptr, nullptr, "x"), 0);
    // With On in front the longest accepted name has 39 characters; one more letter is refused.
    EXPECT_EQ(m_Script.AddMessage(nullptr, std::string(37, 'm').c_str(), "x"), 1) << "On and 37 letters fit";
    EXPECT_EQ(m_Script.AddMessage(nullptr, std::string(38, 'm').c_str(), "x"), 0);
}

TEST_F(StepScript, EmptyLinesInTheBodyAreSkipped)
{
    Start("n = 0\nfunction main()\n\n\nn = n + 1\n\n\nn = n + 1\n\nend;--main\n");
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(Number("n"), 2);
}

TEST_F(StepScript, FailingLineIsPassedOver)
{
    // The second body line fails on a nil value. The body goes on with the next line, so n ends at
    // 1 + 10 = 11.
    Start("n = 0\nfunction main()\nn = n + 1\nlocal t = nil; t.x = 1\nn = n + 10\nend;--main\n");
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(Number("n"), 11);
}

TEST_F(StepScript, GotoLabelJumpsToTheLineAfterTheLabel)
{
    // n is 1 before the label, then 11 and 21 jump back, and 31 does not. The missing label
    // changes nothing, so the last line gives 131.
    Start("n = 0\n"
          "function main()\n"
          "n = n + 1\n"
          "Label(\"loop\")\n"
          "n = n + 10\n"
          "if n < 30 then Jump(\"loop\") end\n"
          "Jump(\"nowhere\")\n"
          "n = n + 100\n"
          "end;--main\n");
    EXPECT_EQ(m_Script.Active(), 1);
    EXPECT_EQ(Number("n"), 131) << "two jumps back; the jump to a missing label did nothing";
}

TEST_F(StepScript, PosUpGoesBackOneLine)
{
    const std::string text = "aaa\nbb\nccc\n";
    // The load fails for lack of markers, but the position calls below still work on this text.
    ASSERT_EQ(m_Script.GetExeBuffer(text.data(), static_cast<int>(text.size())), 0) << "no markers";
    char line[KStepLuaScript::LINE_BUFFER_SIZE];
    m_Script.SeekBegin();
    // The text as the script keeps it, with its three added bytes.
    const std::string kept = text + "\r\n";
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(kept.c_str());
    m_Script.GetNextLine(bytes, line);
    m_Script.GetNextLine(bytes, line);
    EXPECT_STREQ(line, "bb");
    m_Script.PosUp();
    m_Script.GetNextLine(bytes, line);
    EXPECT_STREQ(line, "bb") << "PosUp went back to the start of the line just read";
    // The first step goes back to the start of "bb", the second to the start of "aaa".
    m_Script.PosUp();
    m_Script.PosUp();
    m_Script.GetNextLine(bytes, line);
    EXPECT_STREQ(line, "aaa") << "without a line feed before it, the text's start";
    m_Script.SeekBegin();
    m_Script.PosUp();
    m_Script.GetNextLine(bytes, line);
    EXPECT_STREQ(line, "aaa") << "at position 0 nothing moves";
}

namespace
{
struct LineCase
{
    const char* name;
    std::string text;
    std::vector<std::string> lines;   // what successive reads give
};
}

TEST_F(StepScript, LineRule)
{
    // Lines are split at the line feed alone, so a carriage return before it stays in the result.
    // In the last row "y" has no line end of its own and gets the added one, which is why it reads
    // as "y\r".
    const LineCase cases[] = {
        {"line feeds before a line are skipped", "\n\nx\ny\n", {"x", "y"}},
        {"a carriage return stays in the line", "x\r\ny\r\n", {"x\r", "y\r"}},
        {"the text's end gets a line end", "x\ny", {"x", "y\r"}},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The text as the script keeps it, with its three added bytes.
        const std::string kept = c.text + "\r\n";
        ASSERT_EQ(m_Script.GetExeBuffer(c.text.data(), static_cast<int>(c.text.size())), 0);
        m_Script.SeekBegin();
        char line[KStepLuaScript::LINE_BUFFER_SIZE];
        for (const std::string& expected : c.lines)
        {
            ASSERT_EQ(m_Script.GetNextLine(reinterpret_cast<const unsigned char*>(kept.c_str()), line), 1);
            EXPECT_EQ(std::string(line), expected);
        }
    }
}

TEST_F(StepScript, LongestLineFitsAndALongerOneFailsTheLoad)
{
    // With 109 spaces before the line end the load succeeds, although a carriage return follows
    // them; with 110 it fails.
    const std::string fits = "function main()\n" + std::string(109, ' ') + "\r\nend;--main\n";
    EXPECT_EQ(m_Script.GetExeBuffer(fits.data(), static_cast<int>(fits.size())), 1);
    const std::string tooLong = "function main()\n" + std::string(110, ' ') + "\nend;--main\n";
    EXPECT_EQ(m_Script.GetExeBuffer(tooLong.data(), static_cast<int>(tooLong.size())), 0);
    m_Script.SeekToExeBegin();
    m_Script.RunMain();
    EXPECT_EQ(m_Script.Active(), 1) << "a script that failed to load ends at once";
}

TEST_F(StepScript, TooLongLineIsNotRead)
{
    const std::string text = std::string(120, 'x') + "\nshort\n";
    m_Script.GetExeBuffer(text.data(), static_cast<int>(text.size()));
    const std::string kept = text + "\r\n";
    m_Script.SeekBegin();
    char line[KStepLuaScript::LINE_BUFFER_SIZE];
    // The failed read empties the output and still moves past the long line, so the next read
    // finds "short".
    EXPECT_EQ(m_Script.GetNextLine(reinterpret_cast<const unsigned char*>(kept.c_str()), line), 0);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(m_Script.GetNextLine(reinterpret_cast<const unsigned char*>(kept.c_str()), line), 1);
    EXPECT_STREQ(line, "short") << "the long line was passed over";
}

TEST_F(StepScript, TextsWithoutBothMarkersFailToLoad)
{
    // In order: empty, neither marker, the start without the end, and the end without the start.
    const char* texts[] = {
        "",
        "n = 1\n",
        "function main()\nn = 1\n",
        "n = 1\nend;--main\n",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(m_Script.GetExeBuffer(text, static_cast<int>(strlen(text))), 0);
        m_Script.SeekToExeBegin();
        m_Script.RunMain();
        EXPECT_EQ(m_Script.Active(), 1);
    }
    EXPECT_EQ(m_Script.GetExeBuffer(nullptr, 4), 0);
    EXPECT_EQ(m_Script.GetExeBuffer("x", -1), 0);
}

TEST_F(StepScript, ExeLineAndCheckLine)
{
    EXPECT_EQ(m_Script.ExeLine("x = 5"), 1);
    EXPECT_EQ(Number("x"), 5);
    EXPECT_EQ(m_Script.ExeLine("x = = 5"), 0);
    EXPECT_EQ(m_Script.ExeLine(nullptr), 0);
    EXPECT_EQ(m_Script.CheckLine("anything"), 1);
}

namespace
{
// Separate from StepScript because these tests need the packaged game folder and none of the C
// functions.
class StepScriptFiles : public tq::ScriptGame
{
};
}

TEST_F(StepScriptFiles, SteppedScriptFromThePackage)
{
    KStepLuaScript script;
    // Load runs the file so that its globals exist; the next call reads the same file again as
    // text to step through.
    ASSERT_EQ(script.Load("\\script\\stepped.lua"), 1);
    ASSERT_EQ(script.GetExeBufferFromFile("\\script\\stepped.lua"), 1);
    script.SeekToExeBegin();
    script.RunMain();
    EXPECT_EQ(script.Active(), 1);
    EXPECT_EQ(GlobalNumber(script, "steps"), 111);
}

TEST_F(StepScriptFiles, MissingEmptyAndLongLinedFilesFail)
{
    tq::ScratchDir dir;
    tq::WriteWholeFile(dir.File("empty.lua"), "");
    // The long line is a Lua comment and would compile, so its length alone makes the load fail.
    tq::WriteWholeFile(dir.File("long.lua"), "function main()\r\n" + std::string(200, '-') + "\r\nend;--main\r\n");
    tq::WriteWholeFile(dir.File("good.lua"), "function main()\r\nok = 1\r\nend;--main\r\n");
    KStepLuaScript script;
    EXPECT_EQ(script.GetExeBufferFromFile("\\script\\absent.lua"), 0);
    EXPECT_EQ(script.GetExeBufferFromFile(nullptr), 0);
    // An empty file fails here because it has no markers, although KLuaScript::Load accepts one as
    // an empty chunk.
    EXPECT_EQ(script.GetExeBufferFromFile(dir.File("empty.lua").c_str()), 0);
    EXPECT_EQ(script.GetExeBufferFromFile(dir.File("long.lua").c_str()), 0);
    // Uses the same object as the failed loads above, so a failure must not block a later good
    // file.
    ASSERT_EQ(script.GetExeBufferFromFile(dir.File("good.lua").c_str()), 1);
    script.SeekToExeBegin();
    script.RunMain();
    EXPECT_EQ(script.Active(), 1);
    EXPECT_EQ(GlobalNumber(script, "ok"), 1) << "a CRLF file runs";
}
