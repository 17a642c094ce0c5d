/*
 * Feeds server messages and interface answers to the player and checks what comes out: Lua
 * callbacks, notices, replies to the server and music calls. Messages are built byte by byte and
 * mostly handed straight to the player; one test goes through the protocol dispatcher instead. The
 * scripts log their calls in a global string, so an unchanged log shows that nothing ran. A dialog
 * or box has to be opened before it is answered, because the answer is matched against what the
 * opening left on the player. The path check behind server music is tested on its own at the end.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "CoreNotify.h"
#include "CoreOperations.h"
#include "Shell/KCoreShell.h"
#include "CoreNotifyRecords.h"
#include "World/KSubWorldSet.h"
#include "KUiSystemMessage.h"
#include "MessageBuilder.h"
#include "FencedBuffer.h"
#include "OutputCapture.h"
#include "Protocol/KCoreProtocol.h"
#include "Script/GameFolderPath.h"
#include "ScriptFixture.h"
#include "TextBytes.h"

namespace
{
const char kAnswers[] = "\\script\\answers.lua";

// Each callback appends its name and argument to calls, so order and repetition show up in one
// string. OnCall turns nil into the text "nil" to tell a missing parameter from an empty one. Both
// No and no exist, so when one of them stays out of the log it was refused and not merely
// undefined.
const char kAnswerScript[] =
    "calls = \"\"\n"
    "function Note(name, n) calls = calls .. name .. \"(\" .. tostring(n) .. \")\" end\n"
    "function OnCall(s) if s == nil then s = \"nil\" end Note(\"OnCall\", s) end\n"
    "function pick(a, b) Note(\"pick\", a .. \",\" .. b) end\n"
    "function No(n) Note(\"No\", n) end\n"
    "function no(n) Note(\"no\", n) end\n"
    "function Ask() Say(\"Q\", 2, \"A/pick(3,4)\", \"B/x\") end\n"
    "function AskNo() Say(\"Q\", 1, \"A/no\") end\n"
    "function AskNo2() Say(\"Q\", 1, \"A/No\") end\n"
    "function Box() Talk(1, \"No\", \"t\") end\n"
    "function Confirm() Sel(\"No\", \"Sure?\", \"Yes\", \"Not yet\") end\n";

class ScriptActions : public tq::ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        LoadScripts({{kAnswers, kAnswerScript}});
    }
    std::string Calls() { return Global(kAnswers, "calls"); }
    // A failed ASSERT_EQ leaves this helper but not the test that called it, so the lines after
    // Open still run.
    void Open(const char* function) { ASSERT_EQ(m_Player.ExecuteScriptById("t", Id(kAnswers), function, 0), 1); }
    // The order differs from ScriptMessage: textId and remote come last here, so that tests which
    // do not need them can leave them out.
    static std::string Show(int type, int count, const std::string& data, int variant = 0, int param = 0,
                            int param2 = 0, int textId = 0, int remote = 0)
    {
        return tq::ScriptMessage(SCRIPT_ACTION_SHOW, type, count, textId, remote, variant, param, param2, data);
    }
};

TEST_F(ScriptActions, ALocalCallFromTheServerRunsOnCallOfALoadedScript)
{
    // The part before the slash is the path of the script and the part behind it is the parameter,
    // so OnCall gets "hello".
    Deliver(tq::ScriptMessage(SCRIPT_ACTION_CALL, 0, 0, 0, 0, 0, 0, 0, std::string(kAnswers) + "/hello"));
    EXPECT_EQ(Calls(), "OnCall(hello)");
    Deliver(tq::ScriptMessage(SCRIPT_ACTION_CALL, 0, 0, 0, 0, 0, 0, 0, kAnswers));
    EXPECT_EQ(Calls(), "OnCall(hello)OnCall(nil)") << "no slash: an empty parameter, no arguments";
    EXPECT_EQ(Npc[kPlayerNpc].m_dwScriptId, Id(kAnswers));

    // A path that was not loaded, an empty path and script text in place of a path: each must
    // leave the log as it was.
    Deliver(tq::ScriptMessage(SCRIPT_ACTION_CALL, 0, 0, 0, 0, 0, 0, 0, "\\script\\elsewhere.lua/x"));
    Deliver(tq::ScriptMessage(SCRIPT_ACTION_CALL, 0, 0, 0, 0, 0, 0, 0, "/x"));
    Deliver(tq::ScriptMessage(SCRIPT_ACTION_CALL, 0, 0, 0, 0, 0, 0, 0, "OnCall(\"run\")"));
    EXPECT_EQ(Calls(), "OnCall(hello)OnCall(nil)") << "only scripts loaded from the game folder run";
}

TEST_F(ScriptActions, TheServersNamesReachNoLuaLibraryAndItsParameterRunsAsNoScript)
{
    // Library functions named as the script, and script text in place of a name.
    for (const char* data : {"io/x", "os/execute", "dofile/\\script\\answers.lua", "dostring/Note(\"pwn\", 1)",
                             "Note(\"pwn\", 1)", "readfrom/\\script\\answers.lua"})
        Deliver(tq::ScriptMessage(SCRIPT_ACTION_CALL, 0, 0, 0, 0, 0, 0, 0, data));
    EXPECT_EQ(Calls(), "") << "only the OnCall of a loaded script runs";
    // Pasted into script source, this text would close the string and the call and then run Note.
    // Finding it whole in the log shows that it was passed as a value.
    const std::string text = "\") Note(\"pwn\", 1) --";
    Deliver(tq::ScriptMessage(SCRIPT_ACTION_CALL, 0, 0, 0, 0, 0, 0, 0, std::string(kAnswers) + "/" + text));
    EXPECT_EQ(Calls(), "OnCall(" + text + ")") << "the parameter arrives as a text";
}

TEST_F(ScriptActions, TheDataLengthMustLieInsideTheMessage)
{
    // "Question" is 8 bytes long. In the message the id takes byte 0, the length word bytes 1 and
    // 2, five single bytes follow, then three integers from byte 8, so the data length lies in
    // bytes 20 to 23, lowest byte first.
    const std::string dialog = Show(SCRIPT_ACTION_DIALOG, 0, "Question");
    Deliver(dialog);
    ASSERT_EQ(Notes(CORENOTIFY_NPC_DIALOG).size(), 1u);

    std::string longer = dialog;
    longer[20] = 9;   // one byte more than the message holds
    Deliver(longer);
    std::string negative = dialog;
    // Byte 23 is the highest byte of the data length, so 0x80 there sets the sign bit and makes
    // the 8 a negative number.
    negative[23] = '\x80';
    Deliver(negative);
    Deliver(tq::MessageBuilder::Variable(SCRIPT_ACTION_PROTOCOL).Zeros(40).Bytes());
    std::string claimsLess = dialog;
    // The length word is made smaller and the message is cut to three bytes of data, while bytes
    // 20 to 23 still state 8.
    claimsLess[1] = static_cast<char>(SCRIPT_ACTION_HEAD_SIZE + 2);
    claimsLess[2] = 0;
    Deliver(claimsLess.substr(0, SCRIPT_ACTION_HEAD_SIZE + 3));
    EXPECT_EQ(Notes(CORENOTIFY_NPC_DIALOG).size(), 1u) << "the damaged messages showed nothing";
}

// The dispatcher keeps a message 116 in a record of the link's largest message: a longer one's data
// does not fit it, and no reader may run past it.
TEST_F(ScriptActions, AServerActionLongerThanTheRecordShowsNothing)
{
    // Deliver hands a message straight to the player and would pass by the dispatcher's record, so
    // this test goes through ProcessNetMsg. The buffer is exactly as long as the message.
    const auto dispatch = [](const std::string& message) {
        FencedBuffer buffer(message.size());
        memcpy(buffer.Data(), message.data(), message.size());
        g_CoreProtocol.ProcessNetMsg(buffer.Data(), static_cast<unsigned>(message.size()));
    };
    // The most data a KScriptActionData can hold behind its head. The cases below use exactly this
    // much, a message of 4000 bytes, and one byte more than fits.
    const size_t fits = sizeof(KScriptActionData) - SCRIPT_ACTION_HEAD_SIZE;
    dispatch(Show(SCRIPT_ACTION_SYSTEM_MESSAGE, 0, std::string(fits, 'x')));
    ASSERT_EQ(Notes(CORENOTIFY_SYSTEM_MESSAGE).size(), 1u) << "data up to the record's end is shown";
    dispatch(Show(SCRIPT_ACTION_SYSTEM_MESSAGE, 0, std::string(4000 - SCRIPT_ACTION_HEAD_SIZE, 'y')));
    dispatch(Show(SCRIPT_ACTION_NEWS, 0, std::string(fits + 1, 'z')));
    EXPECT_EQ(Notes(CORENOTIFY_SYSTEM_MESSAGE).size(), 1u);
    EXPECT_TRUE(Notes(CORENOTIFY_NEWS).empty());
}

TEST_F(ScriptActions, ADialogTextIsAQuestionAndUpToCountAnswers)
{
    // The text is split at the bars: the first part is the question and the count limits how many
    // answers follow. A count of 1 leaves B out, and a count of 3 without any bar gives no
    // answers. The 18 is param and arrives as nParam.
    Deliver(Show(SCRIPT_ACTION_DIALOG, 2, "Q|A|B", 0, 18));
    Deliver(Show(SCRIPT_ACTION_DIALOG, 1, "Q|A|B"));
    Deliver(Show(SCRIPT_ACTION_DIALOG, 3, "Just a text"));
    const auto notes = Notes(CORENOTIFY_NPC_DIALOG);
    ASSERT_EQ(notes.size(), 3u);
    const auto* both = reinterpret_cast<const KUiNpcDialogData*>(notes[0].s[0].data());
    EXPECT_EQ(both->nParam, 18);
    EXPECT_STREQ(both->szQuestion, "Q");
    ASSERT_EQ(both->nAnswerCount, 2);
    EXPECT_STREQ(both->Answers[1].szText, "B");
    const auto* first = reinterpret_cast<const KUiNpcDialogData*>(notes[1].s[0].data());
    ASSERT_EQ(first->nAnswerCount, 1);
    EXPECT_STREQ(first->Answers[0].szText, "A");
    EXPECT_EQ(reinterpret_cast<const KUiNpcDialogData*>(notes[2].s[0].data())->nAnswerCount, 0);
}

TEST_F(ScriptActions, AStoredAnswerKeepsItsIntegersForEveryChoice)
{
    Open("Ask");
    // The dialog is not opened again between the two answers, so the first one must leave the
    // stored callback in place.
    Answer(0, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    Answer(1, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    // Choice 1 was written as "B/x", yet both choices run the name kept in the first slot.
    EXPECT_EQ(Calls(), "pick(3,4)pick(3,4)") << "the dialog's one callback, with its integers both times";
    EXPECT_STREQ(m_Player.m_szAnswerFunc[0], "pick(3,4)");
}

TEST_F(ScriptActions, AnswersOutsideTheCountOrNamedNoRunNothing)
{
    Open("Ask");
    // Ask offers two answers, so 2 is the first number beyond them.
    Answer(2, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    Answer(-1, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    EXPECT_EQ(m_Player.m_nAnswerCount, 0) << "a closed dialog";
    // Answer 0 would have been valid while the dialog was open; with the count at 0 it runs
    // nothing.
    Answer(0, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    Open("AskNo");
    // The script does define no, so the empty log shows that the name itself was refused.
    Answer(0, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    EXPECT_EQ(Calls(), "");
    Open("AskNo2");
    Answer(0, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    EXPECT_EQ(Calls(), "No(0)") << "only the exact name no is refused";
    // The same answer as before, with another value for where it came from: the log does not grow.
    Answer(0, SELECT_KIND_DIALOG, 1);
    EXPECT_EQ(Calls(), "No(0)") << "a kind the routing does not know";
}

TEST_F(ScriptActions, BoxAnswersRunTheirOwnNames)
{
    Open("Box");
    Answer(0, SELECT_KIND_BOX, SELECT_FROM_BOX);
    EXPECT_EQ(Calls(), "No(0)");
    // Ask leaves pick(3,4) stored on the player before the box opens. If the second button fell
    // back to that name, the log would show pick.
    Open("Ask");
    Open("Confirm");
    Answer(1, SELECT_KIND_BOX, SELECT_FROM_BOX);
    EXPECT_EQ(Calls(), "No(0)") << "the second button runs no name an earlier dialog left";
    Answer(0, SELECT_KIND_BOX, SELECT_FROM_BOX);
    EXPECT_EQ(Calls(), "No(0)No(0)");
}

TEST_F(ScriptActions, RemoteDialogsAndBoxesAreAnsweredByTheServer)
{
    // The last 1 is the remote flag. It turns the answer into message 96, whose first integer is
    // the chosen number, -1 included, in place of a Lua call.
    Deliver(Show(SCRIPT_ACTION_DIALOG, 1, "Q|A", 0, 0, 0, 0, 1));
    Answer(0, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    Deliver(Show(SCRIPT_ACTION_MESSAGE_BOX, 1, "t|", 0, 0, 0, 0, 1));
    Answer(-1, SELECT_KIND_BOX, SELECT_FROM_BOX);
    EXPECT_EQ(m_Link.Sent(), (std::vector<std::string>{tq::MessageBuilder(96).I32(0).I32(0).Bytes(),
                                                       tq::MessageBuilder(96).I32(-1).I32(1).Bytes()}));
    // Without the flag the new dialog has to undo the remote state of the one before, or its
    // answer would still go to the server.
    Deliver(Show(SCRIPT_ACTION_DIALOG, 1, "Q|A"));
    m_Link.ClearSent();
    Answer(0, SELECT_KIND_DIALOG, SELECT_FROM_DIALOG);
    EXPECT_TRUE(m_Link.Sent().empty()) << "a later local dialog is answered here";
    Deliver(Show(SCRIPT_ACTION_MESSAGE_BOX, 1, "t|"));

    // The action goes to OnScriptAction, the way a script's own actions take, and not through
    // OnServerScriptAction. The type is one that is shown when it comes from the server, so the
    // flag alone makes the difference.
    KScriptActionData action = {};
    action.btType = SCRIPT_ACTION_SYSTEM_MESSAGE;
    action.btRemote = 1;
    action.nDataLength = 1;
    action.szData[0] = 'x';
    m_Player.OnScriptAction(&action);
    EXPECT_TRUE(Notes(CORENOTIFY_SYSTEM_MESSAGE).empty()) << "a script's own action with the remote flag";
}

TEST_F(ScriptActions, TheDialogOnScreenTakesOneChoiceFromTheShell)
{
    Deliver(Show(SCRIPT_ACTION_DIALOG, 2, "Q|A|B", 0, 0, 0, 0, 1));
    m_Link.ClearSent();
    // The first choice is taken and returns 1; the second returns 0 although 0 is a valid answer
    // number, and no second message leaves.
    EXPECT_EQ(1, g_CoreShell.OperationRequest(COP_DIALOG_CHOICE, 0, 1, 0));
    EXPECT_EQ(0, g_CoreShell.OperationRequest(COP_DIALOG_CHOICE, 0, 0, 0)) << "answered already";
    EXPECT_EQ(m_Link.Sent(), (std::vector<std::string>{tq::MessageBuilder(96).I32(1).I32(1).Bytes()}));
}

TEST_F(ScriptActions, QuestNotesAndSystemMessages)
{
    // A zero byte that ends the text, then 42 as four bytes with the lowest first. It comes back
    // as nExtra below.
    const std::string value = tq::Bytes("\0\x2A\0\0\0");
    Deliver(Show(SCRIPT_ACTION_QUEST_NOTE, 0, "Wolves|Hunt five wolves" + value, 1, 3));
    // Variant 0 takes the same kind of data but gives CORENOTIFY_QUEST_TARGET, so it does not
    // count among the task notes.
    Deliver(Show(SCRIPT_ACTION_QUEST_NOTE, 0, "Wolves|Again" + value, 0, 3));
    Deliver(Show(SCRIPT_ACTION_QUEST_NOTE, 0, std::string(32, 'n') + "|text" + value, 1));
    Deliver(Show(SCRIPT_ACTION_QUEST_NOTE, 0, "|text" + value, 1));
    Deliver(Show(SCRIPT_ACTION_QUEST_NOTE, 0, "a|b", 1));
    const auto notes = Notes(CORENOTIFY_TASK_NOTE);
    ASSERT_EQ(notes.size(), 1u) << "a 32-byte or empty name, or a data of 5 bytes, shows nothing";
    const KUiTaskNoteData note = notes[0].As<KUiTaskNoteData>(0);
    EXPECT_STREQ(note.szKey, "Wolves");
    EXPECT_EQ(note.nKeyLength, 6);
    EXPECT_EQ(note.nKind, 3);
    EXPECT_STREQ(note.szData, "Hunt five wolves");
    EXPECT_EQ(note.nDataLength, 16);
    EXPECT_EQ(note.nExtra, 42);
    EXPECT_EQ(Notes(CORENOTIFY_QUEST_TARGET).size(), 1u);

    // The text is cut to 255 characters. Category and kind keep the low byte of their parameters:
    // 0x105 becomes 5 and 0x202 becomes 2.
    Deliver(Show(SCRIPT_ACTION_SYSTEM_MESSAGE, 0, std::string(300, 'm'), 0, 0x105, 0x202));
    const auto messages = Notes(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    const KUiSystemMessage message = messages[0].As<KUiSystemMessage>(0);
    EXPECT_EQ(std::string(message.szText), std::string(255, 'm'));
    EXPECT_EQ(message.btCategory, 5);
    EXPECT_EQ(message.btKind, 2);
    EXPECT_EQ(message.btPriority, 0);
    EXPECT_EQ(message.btDataLen, 0);
}

TEST_F(ScriptActions, NewsGuildSheetAndNoticesFromTheServer)
{
    // The last four bytes are an integer, lowest byte first: 0x3C is 60. It lands in wSecond as it
    // is and is not carried over into a minute.
    Deliver(Show(SCRIPT_ACTION_NEWS_TIMED, 1, tq::Bytes("Sale\x3C\0\0\0")));
    Deliver(Show(SCRIPT_ACTION_NEWS, 3, tq::Bytes("Odd\x01\0\0\0")));
    // The text is 5 bytes long, too short for the tail that kind 2 expects.
    Deliver(Show(SCRIPT_ACTION_NEWS, 2, "short"));
    const auto timed = Notes(CORENOTIFY_NEWS_TIMED);
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0].As<KUiNewsRecord>(0).nKind, 1);
    EXPECT_STREQ(timed[0].As<KUiNewsRecord>(0).szText, "Sale");
    EXPECT_EQ(timed[0].As<SYSTEMTIME>(1).wSecond, 60);
    EXPECT_TRUE(Notes(CORENOTIFY_NEWS).empty()) << "an unknown kind, or a tail the data cannot hold";

    Deliver(Show(SCRIPT_ACTION_TONG_CREATE, 0, ""));
    EXPECT_EQ(Notes(CORENOTIFY_TONG_CREATE).size(), 1u);
    Deliver(Show(SCRIPT_ACTION_NOTICE, 2, "one|two", 0, 1));
    const auto notices = Notes(CORENOTIFY_NOTICE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].s[0], "one");
    Deliver(Show(1, 1, "x"));
    Deliver(Show(SCRIPT_ACTION_MESSAGE_BOX, 0, "x|"));
    // The total covers all kinds of notice: the timed news, the guild sheet and the one notice
    // make three, so none of the refused messages showed up under another kind either.
    EXPECT_EQ(m_Callback.Notices().size(), 3u) << "type 1 and a box without records show nothing";
}

TEST_F(ScriptActions, ServerMusicPlaysOnlyInsideTheGameFolder)
{
    Deliver(Show(SCRIPT_ACTION_MUSIC, 1, "\\music\\town.mp3"));
    // The running track is stopped before the new file is opened, and the volume is set before it
    // plays.
    EXPECT_EQ(m_Music.Calls(), (std::vector<std::string>{"stop", "open \\music\\town.mp3", "volume 0", "play 0"}));
    EXPECT_EQ(g_SubWorldSet.m_Music.GetMode(), KMapMusic::MODE_SCRIPT);

    OutputCapture output(1);
    for (const char* path : {"..\\music\\x.mp3", "C:\\music\\x.mp3", "\\\\server\\share\\x.mp3",
                             "\\music\\..\\..\\x.mp3", "/music/../../x.mp3"})
        Deliver(Show(SCRIPT_ACTION_MUSIC, 1, path));
    // The four calls are those of the first track. A refused path does not even stop the music
    // that is playing.
    EXPECT_EQ(m_Music.Calls().size(), 4u) << "nothing more was opened";
    EXPECT_NE(output.Text().find("[ERROR!]"), std::string::npos);
    // g_SubWorldSet outlives the test, so its music is stopped while the recorder is still
    // attached; TearDown sets g_pMusic to null.
    g_SubWorldSet.m_Music.Stop();
}

TEST(GameFolderPath, NamesThatLeaveTheGameFolderAreRefused)
{
    // One leading slash means the root of the game folder, two mean a network share. Dots inside a
    // name are fine, as in "a..b.mp3", but a part named ".." is refused even where the path would
    // stay inside, as in "music/../x". Windows drops dots and spaces at the end of a name, so ".
    // ." and ".. " are refused as well. A colon marks a drive or a file stream. Device names are
    // refused with an extension too, but "console.mp3" merely begins like one.
    const struct
    {
        const char* path;
        bool inside;
    } cases[] = {
        {"\\music\\town.mp3", true},     {"music\\town.mp3", true},       {"/music/town.mp3", true},
        {"\\music\\.\\town.mp3", true},  {"\\music\\a..b.mp3", true},      {"\\music\\...mp3", true},
        {"..\\x.mp3", false},            {"\\music\\..\\..\\x.mp3", false}, {"music/../x", false},
        {"\\music\\..", false},          {"\\music\\. .\\x", false},        {"\\music\\...\\x", false},
        {"\\music\\.. \\x", false},      {"C:\\x.mp3", false},              {"c:x.mp3", false},
        {"\\music\\x.mp3:stream", false}, {"\\\\server\\share\\x", false},  {"//server/share/x", false},
        {"\\/server\\x", false},         {"\\\\?\\C:\\x", false},           {"\\music\\CON", false},
        {"\\music\\nul.mp3", false},     {"com1", false},                   {"\\music\\LPT9 .wav", false},
        {"\\music\\console.mp3", true},  {"", false},                       {"\\music\\a\tb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g_IsGameFolderPath(c.path), c.inside) << c.path;
    EXPECT_FALSE(g_IsGameFolderPath(nullptr));
}
}
