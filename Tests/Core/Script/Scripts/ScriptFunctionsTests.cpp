/*
 * Runs short Lua lines through a test script and checks what the script functions leave behind:
 * the record built, the answer functions and script id noted on the player, the notification sent
 * to the front end, or the values returned to Lua. Run puts a line into main, and the helpers
 * empty the list of records before a line whose records they count. They leave the notifications
 * alone, so a test that reads those finds all of one id that gathered since it began. The last
 * tests concern plain value functions and item queries, whose results come back through a Lua
 * global.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "Item/KItemList.h"
#include "KUiObject.h"
#include "ScriptFixture.h"
#include "Start/StringResource.h"
#include "TestSupport.h"
#include "TextBytes.h"

namespace
{
// Built and ExpectNothing look at the records a line left, while Result and Results read the
// global "result" that the line assigned. The assignment has to be global, since a local of main
// would be gone once Run returns.
class ScriptFunctions : public tq::ScriptWorld
{
protected:
    // The one record a script line built.
    KScriptActionData Built(const std::string& line)
    {
        // Records pile up over the lines of a test, so without this a second Built would find two
        // of them.
        Actions().clear();
        EXPECT_EQ(Run(line), 1) << line;
        EXPECT_EQ(Actions().size(), 1u) << line;
        // The expectations above do not end the function, so an empty record is handed back when
        // none was built; back() on an empty vector is undefined.
        return Actions().empty() ? KScriptActionData{} : Actions().back();
    }
    void ExpectNothing(const std::string& line)
    {
        Actions().clear();
        // The script must still run through with 1, so an empty list means that the function built
        // nothing, not that the line broke off early.
        EXPECT_EQ(Run(line), 1) << line;
        EXPECT_TRUE(Actions().empty()) << line;
    }
    // What the line returned, as text: "result = ..." in the line.
    std::string Result(const std::string& line)
    {
        // A plain assignment keeps the first value of a call and drops the rest; calls with
        // several values go through Results.
        EXPECT_EQ(Run("result = " + line), 1) << line;
        return Global(kTestScript, "result");
    }
    // Every result of a call, joined by commas (empty for none), with or without the script's
    // player.
    std::string Results(const std::string& call, bool bPlayer = true)
    {
        // arg.n counts the values passed, nil ones included, so a nil shows up as "nil" in the
        // text while a call without results gives the empty text.
        const std::string joined = "function Joined(...) local s = \"\" local i = 1 while i <= arg.n do "
                                   "if i > 1 then s = s .. \",\" end s = s .. tostring(arg[i]) i = i + 1 end "
                                   "return s end\n";
        // PlayerIndex is cleared inside the same body, before the call runs. The call stands as
        // the last argument of Joined, which is what lets Lua pass on all its results.
        EXPECT_EQ(Run(joined + (bPlayer ? "" : "PlayerIndex = nil ") + "result = Joined(" + call + ")"), 1) << call;
        return Global(kTestScript, "result");
    }
};

TEST_F(ScriptFunctions, SayBuildsTheDialogRecordAndTheDialogNotification)
{
    // The NPC has no script id of its own, so the id expected on the player further down can only
    // be that of the running script.
    Npc[kPlayerNpc].m_dwScriptId = 0;
    strcpy(Npc[kPlayerNpc].m_szName, "Tharn");
    m_Player.m_nDialogNpc = kPlayerNpc;
    const KScriptActionData say = Built("Say(\"Where to?\", 2, \"North/OnGo\", \"South/OnGo(2)\")");
    EXPECT_EQ(say.btCall, SCRIPT_ACTION_SHOW);
    EXPECT_EQ(say.btType, SCRIPT_ACTION_DIALOG);
    EXPECT_EQ(say.btCount, 2);
    EXPECT_EQ(say.btTextId, 0);
    EXPECT_EQ(say.btRemote, 0);
    EXPECT_EQ(say.nVariant, 0);
    EXPECT_EQ(say.nParam, -1) << "no number after the answers";
    EXPECT_EQ(say.nParam2, 0);
    EXPECT_EQ(say.szLink[0], 0);
    // The part of an answer before its slash is shown and goes into the data; the part after it is
    // the function kept on the player. "South/OnGo(2)" becomes "South" here and "OnGo(2)" in the
    // second answer slot.
    EXPECT_EQ(tq::DataOf(say), "Where to?|North|South");
    EXPECT_EQ(m_Player.m_nAnswerCount, 2);
    EXPECT_STREQ(m_Player.m_szAnswerFunc[0], "OnGo");
    EXPECT_STREQ(m_Player.m_szAnswerFunc[1], "OnGo(2)");
    EXPECT_EQ(m_Player.m_dwDialogScriptId, Id(kTestScript)) << "the script that was running";

    const auto notes = Notes(CORENOTIFY_NPC_DIALOG);
    ASSERT_EQ(notes.size(), 1u);
    const std::string& bytes = notes[0].s[0];
    // The record has a variable length: the head and then one entry per answer, here two. The test
    // stops on a wrong size because the pointer below reads straight into these bytes.
    ASSERT_EQ(bytes.size(), UI_NPC_DIALOG_HEAD_SIZE + 2 * sizeof(KUiNpcDialogAnswer));
    const auto* dialog = reinterpret_cast<const KUiNpcDialogData*>(bytes.data());
    EXPECT_EQ(dialog->nParam, -1);
    EXPECT_STREQ(dialog->szSpeaker, "Tharn");
    EXPECT_STREQ(dialog->szQuestion, "Where to?");
    EXPECT_EQ(dialog->nQuestionLength, 9);
    ASSERT_EQ(dialog->nAnswerCount, 2);
    EXPECT_STREQ(dialog->Answers[0].szText, "North");
    EXPECT_STREQ(dialog->Answers[1].szText, "South");
    EXPECT_EQ(dialog->Answers[1].nValue, -1);
    EXPECT_EQ(notes[0].n[2], 0) << "no picture";
}

TEST_F(ScriptFunctions, SayTakesAnswersUntilOneHasNoSlash)
{
    // The count allows three answers, but "plain" has no slash and ends the list after "Take". It
    // is then read as the extra number, and as a text without digits it gives 0.
    KScriptActionData say = Built("Say(\"Q\", 3, \"Take/OnTake\", \"plain\", \"More/OnMore\")");
    EXPECT_EQ(say.btCount, 1);
    EXPECT_EQ(tq::DataOf(say), "Q|Take");
    EXPECT_EQ(say.nParam, 0) << "the text after the answer taken is the extra number";
    EXPECT_EQ(m_Player.m_nAnswerCount, 1);

    // Offers 25 answers, a0 to a24, with a matching count, so the limit of the function itself is
    // what cuts the list.
    std::string many = "Say(\"Q\", 25";
    for (int i = 0; i < 25; ++i)
        many += ", \"a" + std::to_string(i) + "/f\"";
    say = Built(many + ")");
    EXPECT_EQ(say.btCount, 20) << "twenty answers at most";
    EXPECT_EQ(say.nParam, 0) << "the 21st answer is the argument after the twenty";

    // Answers may also come as one table. The count of 2 still bounds it, so "C/fc" is dropped,
    // and the 7 is found behind the table and not behind the second answer.
    say = Built("Say(\"Q\", 2, {\"A/fa\", \"B/fb\", \"C/fc\"}, 7)");
    EXPECT_EQ(say.btCount, 2);
    EXPECT_EQ(tq::DataOf(say), "Q|A|B");
    EXPECT_EQ(say.nParam, 7) << "the argument after the table";
    EXPECT_STREQ(m_Player.m_szAnswerFunc[1], "fb");

    say = Built("Say(\"Q\", 0)");
    EXPECT_EQ(say.btCount, 0);
    EXPECT_EQ(say.nParam, -1);
    // The slash is the 121st byte, beyond the cut, so the text left over counts as one without a
    // slash and ends the list at once.
    say = Built("Say(\"Q\", 1, \"" + std::string(120, 'x') + "/f\")");
    EXPECT_EQ(say.btCount, 0) << "an answer is cut at 99 bytes, which loses its slash";
}

TEST_F(ScriptFunctions, SayHasALinkFormAndAStringIdForm)
{
    // The backslashes are escaped twice, for C++ and for Lua, so the script function sees
    // LINK:\spr\npc.spr. In this form the second argument is no answer count but goes to nParam2,
    // and the question comes third.
    KScriptActionData say = Built("Say(\"LINK:\\\\spr\\\\npc.spr\", 5, \"Q\")");
    EXPECT_STREQ(say.szLink, "\\spr\\npc.spr");
    EXPECT_EQ(say.nParam2, 5);
    EXPECT_EQ(say.nVariant, 2) << "asks for the NPC's picture";
    EXPECT_EQ(say.btCount, 0);
    EXPECT_EQ(tq::DataOf(say), "Q");

    say = Built("Say(\"LINK:x\", 5)");
    EXPECT_EQ(say.nVariant, 0) << "without the question it is no link";
    EXPECT_EQ(say.szLink[0], 0);
    EXPECT_EQ(tq::DataOf(say), "LINK:x");

    // A number in place of the question is a string id, stored as four bytes with the lowest
    // first: 123 is 7B 00 00 00. With the bar and "A" that makes the 6 bytes checked below, so the
    // data must be read by its length and not up to a zero.
    say = Built("Say(123, 1, \"A/f\")");
    EXPECT_EQ(say.btTextId, 1);
    EXPECT_EQ(tq::DataOf(say), tq::Bytes("\x7B\0\0\0|A"));
    EXPECT_EQ(say.nDataLength, 6);

    ExpectNothing("Say({}, 1, \"A/f\")");
    ExpectNothing("Say(\"Q\", 1, Say)");   // an answer that is no text, number or table
}

TEST_F(ScriptFunctions, NothingIsShownWithoutTheScriptsPlayer)
{
    // Apart from AddNews, which gets no text here, the calls have complete arguments and would
    // build a record for the right player, so the refusal comes from PlayerIndex.
    ExpectNothing("PlayerIndex = 0 Say(\"Q\", 0)");
    ExpectNothing("PlayerIndex = nil Talk(1, \"f\", \"t\")");
    ExpectNothing("PlayerIndex = 1 AddNews()");
    ExpectNothing("PlayerIndex = 2 Sel(\"f\", \"a\", \"b\", \"c\")");
    ExpectNothing("PlayerIndex = 2 PlayMusic(\"\\\\music\\\\a.mp3\")");
}

TEST_F(ScriptFunctions, TalkNotiInfoAndTalk2BuildBoxesWithOneCallback)
{
    // The count asks for three texts but one is given, and btCount follows the texts. nParam is 1
    // when a callback is named and 0 for an empty name, as the later call with "" shows. A bar
    // ends every text here, while in Say it stands between the parts.
    KScriptActionData talk = Built("Talk(3, \"OnOk\", \"One text\")");
    EXPECT_EQ(talk.btType, SCRIPT_ACTION_MESSAGE_BOX);
    EXPECT_EQ(talk.btCount, 1) << "the texts given";
    EXPECT_EQ(talk.nParam, 1);
    EXPECT_EQ(talk.nVariant, 0);
    EXPECT_EQ(tq::DataOf(talk), "One text|");
    EXPECT_EQ(m_Player.m_nAnswerCount, 1);
    EXPECT_STREQ(m_Player.m_szAnswerFunc[0], "OnOk");
    EXPECT_EQ(m_Player.m_dwBoxScriptId, Id(kTestScript));

    ExpectNothing("Talk(1, \"OnOk\")");
    ExpectNothing("Talk(\"1\", \"OnOk\", \"t\")");
    // Ids are written as decimal digits in a box, not as the four bytes that Say uses. The empty
    // function name leaves the player without an answer to wait for.
    talk = Built("Talk(2, \"\", 11, 12)");
    EXPECT_EQ(talk.btTextId, 1);
    EXPECT_EQ(tq::DataOf(talk), "11|12|");
    EXPECT_EQ(talk.nParam, 0);
    EXPECT_EQ(m_Player.m_nAnswerCount, 0);
    // The two texts come to 2100 bytes before their bars, more than the limit, so the second is
    // left out whole rather than cut.
    talk = Built("Talk(2, \"f\", \"" + std::string(1000, 'a') + "\", \"" + std::string(1100, 'b') + "\")");
    EXPECT_EQ(talk.btCount, 1) << "the texts stay within 2055 bytes";

    // A first argument of 2 is refused and 1 is taken. The accepted call sets PlayerIndex to 0
    // first, so unlike Talk a notice needs no player.
    ExpectNothing("NotiInfo(2, 1, \"f\", \"t\")");
    const KScriptActionData notice = Built("PlayerIndex = 0 NotiInfo(1, 1, \"f\", \"t\")");
    EXPECT_EQ(notice.btType, SCRIPT_ACTION_NOTICE);
    EXPECT_EQ(tq::DataOf(notice), "t|");
    EXPECT_EQ(Built("Talk2(1, 2, \"\", \"a\", \"b\")").btCount, 2);
    ExpectNothing("Talk2(0, 2, \"\", \"a\", \"b\")");
}

TEST_F(ScriptFunctions, SelBuildsATextWithTwoCaptions)
{
    ExpectNothing("Sel(\"OnSel\", \"a\", \"b\")");
    // The three counted texts are the question and both captions. The player gets two answers
    // although one function name is given, and nParam2 stays -1 unless a fifth argument follows.
    KScriptActionData sel = Built("Sel(\"OnSel\", \"Sure?\", \"Yes\", \"No\")");
    EXPECT_EQ(sel.btType, SCRIPT_ACTION_MESSAGE_BOX);
    EXPECT_EQ(sel.btCount, 3);
    EXPECT_EQ(sel.nVariant, 1);
    EXPECT_EQ(sel.nParam, 1);
    EXPECT_EQ(sel.nParam2, -1);
    EXPECT_EQ(tq::DataOf(sel), "Sure?|Yes|No|");
    EXPECT_EQ(m_Player.m_nAnswerCount, 2);
    EXPECT_STREQ(m_Player.m_szAnswerFunc[0], "OnSel");
    EXPECT_EQ(Built("Sel(\"OnSel\", \"a\", \"b\", \"c\", 4)").nParam2, 4);
    EXPECT_EQ(Built("Sel(\"\", 7, 8, 9)").btTextId, 1);
    ExpectNothing("Sel(\"f\", {}, \"b\", \"c\")");
}

TEST_F(ScriptFunctions, BoxesReachTheFrontEndAsTextRecords)
{
    // The colour tag becomes the byte 2 and its three colour values, so "A" is the fifth byte. Two
    // of these bytes are zero, which is why the text is compared by nLength and not as a C string.
    Run("Talk(2, \"OnOk\", \"<color=255,0,0>A\", \"B\")");
    auto queue = Notes(CORENOTIFY_MESSAGE_QUEUE);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].n[2], 2);
    ASSERT_EQ(queue[0].s[0].size(), 2 * sizeof(KUiTextRecord));
    const auto* records = reinterpret_cast<const KUiTextRecord*>(queue[0].s[0].data());
    EXPECT_EQ(std::string(records[0].szText, records[0].nLength), tq::Bytes("\x02\xFF\0\0A")) << "encoded";
    EXPECT_EQ(records[0].nParam, 0);
    EXPECT_STREQ(records[1].szText, "B");
    EXPECT_EQ(records[1].nParam, 1) << "the last record waits for the answer";

    Run("Sel(\"OnSel\", \"Sure?\", \"Yes\", \"No\")");
    Run("Sel(\"OnSel\", \"Sure?\", \"Yes\", \"No\", 4)");
    const auto boxes = Notes(CORENOTIFY_MESSAGE_RECORDS);
    ASSERT_EQ(boxes.size(), 2u);
    // The low 16 bits hold the number of texts, 3, and the high 16 bits the optional last argument
    // of Sel: -1 gives FFFF0003 and 4 gives 00040003.
    EXPECT_EQ(static_cast<std::int32_t>(boxes[0].n[2]), static_cast<std::int32_t>(0xFFFF0003u));
    EXPECT_EQ(boxes[1].n[2], 4 << 16 | 3);
    EXPECT_STREQ(reinterpret_cast<const KUiTextRecord*>(boxes[1].s[0].data())[2].szText, "No");

    Run("NotiInfo(1, 1, \"\", \"Heads up\")");
    const auto notices = Notes(CORENOTIFY_NOTICE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].s[0], "Heads up");
    EXPECT_EQ(notices[0].n[2], 0);
}

TEST_F(ScriptFunctions, NewsCarriesItsValueOrItsTime)
{
    // The text is followed by its value as four bytes, lowest first. A missing value counts as 1
    // here, whereas AddCountNews below builds nothing without its second argument and
    // AddCountNews2 again takes 1.
    EXPECT_EQ(tq::DataOf(Built("AddNews(\"Hi\", 3)")), tq::Bytes("Hi\x03\0\0\0"));
    EXPECT_EQ(tq::DataOf(Built("AddNews(\"Hi\")")), tq::Bytes("Hi\x01\0\0\0"));
    KScriptActionData news = Built("AddCountNews(\"Hi\", 0)");
    EXPECT_EQ(news.btType, SCRIPT_ACTION_NEWS);
    EXPECT_EQ(news.btCount, 1);
    EXPECT_EQ(tq::DataOf(news), tq::Bytes("Hi\x01\0\0\0")) << "a duration below 1 is 1";
    ExpectNothing("AddCountNews(\"Hi\")");
    news = Built("AddCountNews2(\"Hi\")");
    EXPECT_EQ(news.btType, SCRIPT_ACTION_NEWS_TIMED);
    EXPECT_EQ(tq::DataOf(news), tq::Bytes("Hi\x01\0\0\0"));
    // With an id in place of the text the data is eight bytes: 42 (2A) and then the value 2.
    news = Built("AddNews2(42, 2)");
    EXPECT_EQ(news.btTextId, 1);
    EXPECT_EQ(tq::DataOf(news), tq::Bytes("\x2A\0\0\0\x02\0\0\0"));
    ExpectNothing("AddLocalCountNews(\"Hi\", 5)");

    const auto notes = Notes(CORENOTIFY_NEWS);
    ASSERT_FALSE(notes.empty());
    // The first notification belongs to the first AddNews line, the one with the value 3.
    EXPECT_EQ(notes[0].As<KUiNewsRecord>(0).nKind, 0);
    EXPECT_STREQ(notes[0].As<KUiNewsRecord>(0).szText, "Hi");
    EXPECT_EQ(notes[0].As<KUiNewsRecord>(0).nLength, 2);
    EXPECT_EQ(notes[0].As<SYSTEMTIME>(1).wSecond, 3) << "the count rides in the time's seconds";
    EXPECT_EQ(notes[0].As<SYSTEMTIME>(1).wYear, 0);
}

TEST_F(ScriptFunctions, TimedNewsIsHandedOnInUtc)
{
    // The minute is missing, and the time is taken complete or not at all.
    ExpectNothing("AddTimeNews(\"Fair\", 2024, 5, 6, 12)");
    const KScriptActionData news = Built("AddTimeNews(\"Fair\", 2024, 5, 6, 12, 30)");
    EXPECT_EQ(news.btCount, 2);
    ASSERT_EQ(news.nDataLength, 4 + 16);
    SYSTEMTIME utc;
    // The time follows the four letters of "Fair". Copying it out avoids reading a SYSTEMTIME
    // through a pointer into a byte array.
    memcpy(&utc, news.szData + 4, sizeof(utc));
    SYSTEMTIME local;
    // The time is turned back with the zone of the machine that runs the test, so the numbers
    // given in the script are expected again whatever that zone is.
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
    EXPECT_EQ(local.wYear, 2024);
    EXPECT_EQ(local.wMonth, 5);
    EXPECT_EQ(local.wDay, 6);
    EXPECT_EQ(local.wHour, 12);
    EXPECT_EQ(local.wMinute, 30);
    EXPECT_EQ(local.wSecond, 0);

    const auto notes = Notes(CORENOTIFY_NEWS);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].As<KUiNewsRecord>(0).nKind, 2);
    EXPECT_EQ(notes[0].As<SYSTEMTIME>(1).wMinute, utc.wMinute);
    EXPECT_EQ(Built("AddTimeNews2(\"Fair\", 2024, 5, 6, 12, 30)").btType, SCRIPT_ACTION_NEWS_TIMED);
}

TEST_F(ScriptFunctions, TextIdsAreLookedUpInTheStringTable)
{
    // Id 123 stands before 12 on purpose of the check: a lookup that compared just the beginning
    // of an id would return "Not this one" for 12.
    WriteGameFile("\\settings\\StringResource.txt", "ID\tSTRING\n123\tNot this one\n12\tTwelve\n");
    ASSERT_TRUE(g_StringResource.Load("\\settings\\StringResource.txt"));
    Run("AddNews(12)");
    Run("Talk(1, \"\", 123)");
    // The table is shared by the whole program, so it is emptied before the first assertion below
    // that could leave the test. The notifications already hold the finished texts.
    g_StringResource.Clear();
    const auto news = Notes(CORENOTIFY_NEWS);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_STREQ(news[0].As<KUiNewsRecord>(0).szText, "Twelve");
    const auto box = Notes(CORENOTIFY_MESSAGE_QUEUE);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_STREQ(box[0].As<KUiTextRecord>(0).szText, "Not this one");
}

TEST_F(ScriptFunctions, PlayMusicPlaysThePieceOnceAsScriptMusic)
{
    const KScriptActionData music = Built("PlayMusic(\"\\\\music\\\\fair.mp3\")");
    EXPECT_EQ(music.btType, SCRIPT_ACTION_MUSIC);
    EXPECT_EQ(music.btCount, 1);
    // The order matters: what was playing stops before the new file is opened, and the volume is
    // set before the piece starts.
    EXPECT_EQ(m_Music.Calls(), (std::vector<std::string>{"stop", "open \\music\\fair.mp3", "volume 0", "play 0"}));
}

TEST_F(ScriptFunctions, NumberStringGroupsDigitsByThree)
{
    // Dots part the groups. Six digits get a leading blank, seven do not, a negative number stays
    // ungrouped, a fraction is dropped, and a call without a number answers "N/A".
    const struct
    {
        const char* call;
        const char* text;
    } cases[] = {
        {"NumberString(999)", "999"},          {"NumberString(1000)", "1.000"},
        {"NumberString(-5000)", "-5000"},      {"NumberString()", "N/A"},
        {"NumberString(123456)", " 123.456"}, {"NumberString(1234567)", "1.234.567"},
        {"NumberString(12.9)", "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Result(c.call), c.text) << c.call;
}

TEST_F(ScriptFunctions, BitsAndBytesOfSignedValues)
{
    // Bits and bytes count from 1, and a position out of range leaves the value as it is or reads
    // 0. 305419896 is 0x12345678, so its byte 2 is 0x56, or 86. Byte 4 is read with its sign,
    // which makes it -1 for -1 where byte 1 gives 255. SetByte keeps the low 8 bits of the new
    // value: 511 puts FF into byte 4, giving -16777216. GetNumber takes groups of three digits, so
    // group 2 of 123456789 is 456.
    const struct
    {
        const char* call;
        const char* value;
    } cases[] = {
        {"GetBit(-1, 32)", "0"},          {"GetBit(5, 1)", "1"},           {"GetBit(5, 2)", "0"},
        {"GetBit(-1, 31)", "1"},          {"SetBit(0, 32)", "-2147483648"}, {"SetBit(4, 33)", "4"},
        {"SetBit(0, 1, 0)", "1"},         {"GetByte(-1, 4)", "-1"},         {"GetByte(-1, 1)", "255"},
        {"GetByte(305419896, 2)", "86"}, {"GetByte(7, 5)", "0"},           {"SetByte(0, 2, 1)", "256"},
        {"SetByte(-1, 1, 0)", "-256"},    {"SetByte(5, 0, 1)", "5"},        {"SetByte(0, 4, 511)", "-16777216"},
        {"GetNumber(3, 123456789, 2)", "456"}, {"GetNumber(3, 1)", "0"},   {"SetNumber(3, 1)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Result(c.call), c.value) << c.call;
}

TEST_F(ScriptFunctions, TemporaryTaskValuesLiveInFiveHundredSlots)
{
    // Text is converted to a number and 9.5 loses its fraction. The indices 500 and -1 lie outside
    // 0 to 499; they are passed over without stopping the script.
    EXPECT_EQ(Run("SetTaskTemp(7, \"42\") SetTaskTemp2(8, 9.5) SetTaskTemp(500, 1) SetTaskTemp(-1, 1)"), 1);
    EXPECT_EQ(Result("GetTaskTemp(7)"), "42");
    EXPECT_EQ(Result("GetTaskTempS(\"x\", 8)"), "9") << "the last argument is the index";
    EXPECT_EQ(Result("GetTaskTemp2(500)"), "nil");
    EXPECT_EQ(Run("SetTaskTemp(6)"), 1);
    EXPECT_EQ(Result("GetTaskTemp()"), "6") << "one argument is the value of index 0";
    EXPECT_EQ(Result("GetTaskTemp(499)"), "0");
}

// Holds the calendar still so that remaining times can be written down: an unlock time of 1000100
// on the item clock is 100 seconds away.
long long FixedCalendar()
{
    return 1451581200LL + 1000000;   // 1000000 seconds into the item clock
}
}

TEST_F(ScriptFunctions, ItemQueriesReadTheItemTableAndSearchesThePlayersItems)
{
    // The setter hands back the clock it replaced. Restoring it at scope exit also covers a test
    // that ends early at an assertion.
    tq::AtScopeEnd clock([previous = g_SetCalendarClock(FixedCalendar)]() { g_SetCalendarClock(previous); });
    KItemList& items = m_Player.m_ItemList;
    items.Init(CLIENT_PLAYER_INDEX);
    // Set up before the first item is placed, and run before the clock is restored, since scopes
    // end in reverse order. The list lets go of the items before their records are built anew.
    tq::AtScopeEnd clear([&items]() {
        items.RemoveAll();
        for (int index : {40, 41})
            new (&Item[index]) KItem();
    });
    KItem& token = Item[40];
    new (&token) KItem();
    std::strcpy(token.m_szName, "Lenh");
    token.m_nGenre = item_magicscript;
    token.m_nDetailType = 238;
    token.m_nParticularType = 2;
    token.m_nLevel = 3;
    token.m_nSeries = 1;
    // The two luck words are reported as one number, the second in the high 16 bits: 1 << 16 | 2
    // is 65538.
    token.m_wLuck[0] = 2;
    token.m_wLuck[1] = 1;
    token.m_nMaxStack = 5;
    token.m_nStackCount = 3;
    token.m_nParam = 7;
    token.m_nFortune = 8;
    token.m_nMantle = 9;
    token.m_sLockState = -1;
    token.m_nUnlockTime = 1000100;
    // The sign bit is set, yet the script must see the seed as an unsigned number, 2147483649.
    token.m_nRandomSeed = static_cast<int>(0x80000001u);
    token.m_nWidth = token.m_nHeight = 2;
    token.m_dwServerId = 400;
    ASSERT_TRUE(items.Add(40, IP_BAG, 1, 2));
    KItem& blade = Item[41];
    new (&blade) KItem();
    blade.m_nGenre = item_equip;
    blade.m_nMaxStack = 1;
    // A count of 4 on an item that does not stack: the queries report 1 for it, as the seventh
    // value of blade10 shows.
    blade.m_nStackCount = 4;
    blade.m_nWidth = blade.m_nHeight = 1;
    blade.m_dwServerId = 410;
    ASSERT_TRUE(items.Add(41, IP_EQUIP, EP_WEAPON, 0));

    const std::string token10 = "6,238,2,3,1,65538,3,0,7,0";
    const std::string blade10 = "0,0,0,0,0,0,1,0,0,0";
    // What FindItemEx reports when there is no item. These are not all zeros, so they cannot be
    // mistaken for the blade, whose own values are nearly all 0.
    const std::string none10 = "-1,-1,-1,-1,5,0,0,-1,-1,-1";
    // A found place reads "3,1,2": the bag, then column and row. In FindItem a detail type of -1
    // leaves that type open. FindItemEx(3, x, y) asks for a bag cell: the token is 2 by 2 at 1,2,
    // so that cell gives 40, the cell 2,3, which it merely covers, gives -1, and the empty cell
    // 0,0 gives 0.
    const struct
    {
        const char* call;
        std::string results;
    } cases[] = {
        {"GetNameItem(40)", "Lenh"},         {"GetNameItem()", ""},            {"GetNameItem(1500)", ""},
        {"GetParamItem(40)", "7"},           {"GetParamItem(0)", ""},          {"GetParamItem()", ""},
        {"GetFortuneItem(40)", "8"},         {"GetMantleItem(40)", "9"},       {"GetLockItem(40)", "-1,100"},
        {"GetLockItem(0)", "0,0"},           {"GetIsLockItem(40)", "1"},       {"GetIsLockItem(0)", "1"},
        {"GetIsLockItem(41)", "0"},          {"GetCanStackItem(40)", "1"},     {"GetCanStackItem(41)", "0"},
        {"GetCanStackItem(-3)", "1"},        {"GetItemRandomSeed(40)", "2147483649"},
        {"GetItemRandomSeed(1500)", "0"},    {"FindItem(40)", "3,1,2"},        {"FindItem(99)", ""},
        {"FindItem(6, 238)", "40,3,1,2"},    {"FindItem(6, -1, 3, 1)", "40,3,1,2"},
        {"FindItem(6, 238, 4)", "0,0,0,0"},  {"FindItem()", "0,0,0,0"},        {"FindItem2(1, 40)", "3,1,2"},
        {"FindItem2(1, 6, 238)", "40,3,1,2"}, {"FindItem2(2, 40)", "0,0,0,0"},
        {"FindItemEx(40)", token10},         {"FindItemEx()", none10},         {"FindItemEx(2, 3)", "41," + blade10},
        {"FindItemEx(1, 3)", "0," + none10}, {"FindItemEx(3, 1, 2)", "40," + token10},
        {"FindItemEx(3, 2, 3)", "-1," + none10}, {"FindItemEx(3, 0, 0)", "0," + none10},
        {"FindItemEx(5, 1, 2)", "0," + none10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Results(c.call), c.results) << c.call;

    // The same calls found the token a moment ago, so these answers are due to the missing player
    // alone; FindItemEx then returns a single 0 instead of its ten values.
    EXPECT_EQ(Results("GetItemRandomSeed(40)", false), "0") << "without the script's player";
    EXPECT_EQ(Results("FindItem(40)", false), "0,0,0,0");
    EXPECT_EQ(Results("FindItemEx(40)", false), "0");
}
