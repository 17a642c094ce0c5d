/*
 * Checks the player's PK value and mode, vendettas and sparring, chat room entry and faction
 * membership. Requests made by the player are checked by the bytes they send, while server
 * messages and direct setters are checked by the state they leave and the texts they raise. Asking
 * the server for a mode does not change it locally; that happens when the answer is applied. The
 * faction test stands apart and needs just a folder with a faction file.
 */
#include <gtest/gtest.h>

#include "Start/KFactionTable.h"
#include "SocialTest.h"

namespace
{
using tq::MessageBuilder;

class PkTest : public SocialTest
{
protected:
    KPlayerPK& Pk() { return Me().m_cPK; }
};

// The value is held between 0 and 10, and a text appears only when the stored value changes. The
// shown column is a running total, so the repeated 4 leaves it at 3.
TEST_F(PkTest, PkValuesAreClampedAndShownOnce)
{
    const struct
    {
        int value, stored;
        size_t shown;
    } cases[] = {{15, 10, 1}, {-3, 0, 2}, {4, 4, 3}, {4, 4, 3}};
    for (const auto& c : cases)
    {
        Pk().SetPKValue(c.value);
        EXPECT_EQ(Pk().m_nPKValue, c.stored) << c.value;
        EXPECT_EQ(Texts().size(), c.shown) << c.value;
    }
    EXPECT_EQ(Texts()[0], tq::Tcvn3(u8"Trị số PK hiện tại là 10"));
    EXPECT_EQ(Texts()[1], tq::Tcvn3(u8"Trị số PK hiện tại là 0"));
}

TEST_F(PkTest, ModesReachTheNpcAndTheirTexts)
{
    EXPECT_TRUE(Pk().ApplySetPKMode(2));
    EXPECT_EQ(Sent().at(0), MessageBuilder(114).U8(2).Bytes());
    // The request above has only been sent, so the mode is still 0 here.
    Pk().SetPKMode(0, true);   // the current mode: nothing
    EXPECT_TRUE(Texts().empty());
    Pk().SetPKMode(2, true);
    EXPECT_EQ(Pk().GetPKMode(), 2);
    EXPECT_EQ(Npc[m_nOwn].m_btPKFight, 2);
    // The second argument decides whether a text is shown. Mode 3 is set silently, and the unknown
    // mode 9 gets the fallback text, which leaves two texts in all.
    Pk().SetPKMode(3, false);
    Pk().SetPKMode(9, true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"Trạng thái PK ở dạng thức giết người"),
                                                 tq::Tcvn3(u8"Trạng thái PK ở dạng thức chưa rõ")}));
}

TEST_F(PkTest, VendettaAndSparringRequests)
{
    // Outside fight mode a vendetta is refused with its text.
    Pk().ApplyEnmity(kOtherId);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn hiện giờ đang ở trong trạng thái phi chiến đấu!"));
    Npc[m_nOwn].m_nFightMode = 1;
    Pk().ApplyEnmity(kOtherId);
    EXPECT_EQ(Sent().at(0), MessageBuilder(115).U32(kOtherId).I32(0).I32(0).Bytes());
    // The partner must be an NPC the client knows. Id 4444 is not, so the count of sent messages
    // stays at 1.
    Pk().ApplyEnmity(4444);   // not in view
    EXPECT_EQ(Sent().size(), 1u);

    Pk().ApplyExercise(kOtherId);
    EXPECT_EQ(Sent().at(1), MessageBuilder(133).U32(kOtherId).Bytes());
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn gửi lời mời tỷ thí võ nghệ đến [Mira]"));
    // The answer travels inverted in the first number after the id: reply 0 sends 1 and reply 1
    // sends 0. The final 1 sets sparring apart from the vendetta request, which sends 0 there.
    Pk().ReplyExercise(kOtherId, 0);
    EXPECT_EQ(Sent().at(2), MessageBuilder(115).U32(kOtherId).I32(1).I32(1).Bytes());
    Pk().ReplyExercise(kOtherId, 1);
    EXPECT_EQ(Sent().at(3), MessageBuilder(115).U32(kOtherId).I32(0).I32(1).Bytes());

    // While an enmity runs every request gives the busy text.
    Pk().m_nEnmityState = 2;
    Pk().ApplyEnmity(kOtherId);
    Pk().ApplyExercise(kOtherId);
    Pk().ReplyExercise(kOtherId, 0);
    EXPECT_EQ(Sent().size(), 4u);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn đang cùng với người khác giết thù!"));
}

TEST_F(PkTest, EnmityStates)
{
    // State 1 only announces the fight: it stores the partner and starts the countdown, while
    // m_nEnmityState stays 0. The 200 steps stand for the 10 seconds in the text, so 20 steps make
    // a second.
    Pk().SetEnmityState(1, kOtherId, "Mira", 0);
    EXPECT_EQ(Pk().m_nEnmityState, 0);
    EXPECT_EQ(Pk().m_nCountdown, 200);
    EXPECT_STREQ(Pk().GetEnmityNameBuffer(), "Mira");
    // The null name and id 0 leave the partner from state 1 in place, so the start need not name
    // him again.
    Pk().SetEnmityState(2, 0, nullptr, 0);
    EXPECT_EQ(Pk().m_nEnmityState, 2);
    EXPECT_EQ(Pk().m_dwEnmityPartner, kOtherId);
    EXPECT_STREQ(Pk().m_szEnmityName, "Mira");
    Pk().SetEnmityState(0, 0, nullptr, 0);
    EXPECT_EQ(Pk().m_nEnmityState, 0);
    EXPECT_STREQ(Pk().m_szEnmityName, "");
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"[Mira] cùng với Bạn tiến hành cừu sát"),
                                                 tq::Tcvn3(u8"Sau 10 giây bắt đầu tiến hành cừu sát"),
                                                 tq::Tcvn3(u8"Bắt đầu tiến hành cừu sát"),
                                                 tq::Tcvn3(u8"Trạng thái cừu sát kết thúc")}));
    m_Callback.Clear();
    // A last argument of 1 selects sparring, with its own wording and 100 steps, or 5 seconds.
    Pk().SetEnmityState(1, kOtherId, "Mira", 1);
    EXPECT_EQ(Pk().m_nCountdown, 100);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Sau 5 giây bắt đầu tiến hành tỷ võ"));
    Pk().SetEnmityState(0, 0, nullptr, 1);   // never started: no end text
    EXPECT_EQ(Texts().size(), 2u);

    Pk().m_nEnmityState = 1;
    Pk().m_nCountdown = 1;
    Me().Activate();
    // The second step finds the countdown already at 0 and must not take it below.
    Me().Activate();
    EXPECT_EQ(Pk().m_nCountdown, 0);

    Pk().m_nEnmityState = 2;
    // Starting a sparring match ends a running enmity. Ending the match clears partner and name,
    // even though the call below passes both.
    Pk().SetExercise(1, 31, "Lan");
    EXPECT_EQ(Pk().m_nEnmityState, 0);
    EXPECT_EQ(Pk().m_nExercise, 1);
    EXPECT_STREQ(Pk().m_szExerciseName, "Lan");
    Pk().SetExercise(0, 31, "Lan");
    EXPECT_EQ(Pk().m_dwExercisePartner, 0u);
    EXPECT_STREQ(Pk().m_szExerciseName, "");
}

TEST_F(PkTest, TheServersPkMessages)
{
    Receive(MessageBuilder(144).U8(1).Bytes());
    EXPECT_EQ(Pk().GetPKMode(), 1);
    Receive(MessageBuilder(147).I32(12).Bytes());
    EXPECT_EQ(Pk().m_nPKValue, 10);
    // The same path as SetEnmityState(1, ...): state, partner id, sparring flag, a further number
    // and then the name.
    Receive(MessageBuilder::Variable(145).U8(1).U32(kOtherId).I32(1).I32(0).Raw("Mira").Bytes());
    EXPECT_EQ(Pk().m_dwEnmityPartner, kOtherId);
    EXPECT_EQ(Pk().m_nCountdown, 100);
    EXPECT_STREQ(Pk().m_szEnmityName, "Mira");
    // A name longer than the field keeps 31 bytes.
    Receive(MessageBuilder::Variable(145).U8(2).U32(kOtherId).I32(1).I32(0).Raw(std::string(50, 'n')).Bytes());
    EXPECT_EQ(std::string(Pk().m_szEnmityName), std::string(31, 'n'));
    // The enmity begun by the message before is still running, so this start also raises the end
    // text that closes the list.
    Receive(MessageBuilder::Variable(146).U8(1).U32(31).Raw("Lan").Bytes());
    EXPECT_EQ(Pk().m_nExercise, 1);
    EXPECT_STREQ(Pk().m_szExerciseName, "Lan");
    EXPECT_EQ(Pk().m_nEnmityState, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"Trạng thái PK ở dạng chiến đấu"),
                                                 tq::Tcvn3(u8"Trị số PK hiện tại là 10"),
                                                 tq::Tcvn3(u8"[Mira] cùng với Bạn tiến hành tỷ võ"),
                                                 tq::Tcvn3(u8"Sau 5 giây bắt đầu tiến hành tỷ võ"),
                                                 tq::Tcvn3(u8"Bắt đầu tiến hành tỷ võ"),
                                                 tq::Tcvn3(u8"Trạng thái cừu sát kết thúc")}));
}

TEST_F(PkTest, ASparringRequestAsksThePlayer)
{
    Receive(MessageBuilder(169).I32(8).U32(kOtherId).Bytes());
    // No NPC has the id 4444, so this request is dropped without a question and one message
    // remains.
    Receive(MessageBuilder(169).I32(8).U32(4444).Bytes());
    auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    const KUiSystemMessage message = messages[0].As<KUiSystemMessage>(0);
    EXPECT_EQ(message.szText, tq::Tcvn3(u8"Người chơi [Mira] gửi lời mời tỷ thí với bạn"));
    EXPECT_EQ(message.btCategory, 1);
    EXPECT_EQ(message.btKind, SMK_DUEL_CHALLENGE);
    EXPECT_EQ(messages[0].As<KUiNpcRef>(1).uNpcId, kOtherId);
    EXPECT_EQ(messages[0].As<KUiNpcRef>(1).nNpcIndex, 8);
}

TEST_F(PkTest, ChatRoomNamesKeepElevenBytes)
{
    KPlayerChatRoom& room = Me().m_cChatRoom;
    EXPECT_EQ(room.m_nRoomId, -1);
    // Fifteen characters are cut to eleven, and the notice and the entry text use the shortened
    // name too.
    room.Enter("abcdefghijklmno", 42, 2);
    EXPECT_STREQ(room.m_szName, "abcdefghijk");
    EXPECT_EQ(room.m_nRoomId, 42);
    EXPECT_EQ(room.m_bInRoom, 1);
    auto current = Notices(CORENOTIFY_CHATROOM_CURRENT);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0].s[0], "abcdefghijk");
    EXPECT_EQ(current[0].n[2], 2);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn vào phòng [abcdefghijk]"));
    room.Release();
    EXPECT_EQ(room.m_nRoomId, -1);
    EXPECT_EQ(room.m_bInRoom, 0);
}

class FactionTest : public tq::LooseGameFolder
{
};

TEST_F(FactionTest, JoiningFollowsTheSeries)
{
    WriteGameFile("\\settings\\faction.ini", "[0]\r\nSeries=S_GOLD\r\nName=A\r\nShowName=Alpha\r\nCamp=C_EVIL\r\n");
    // The table is filled from the file, so Init must follow the write.
    KFactionTable::Init();
    KPlayerFaction faction;
    EXPECT_EQ(faction.GetCamp(), 0);
    // The first argument is the series, the second the faction. A faction of another series is
    // refused, as are the series 5 and the faction 15 in the next two calls.
    EXPECT_EQ(faction.AddFactionByIndex(0, 2), 0);    // factions 2 and 3 are series 1's
    EXPECT_EQ(faction.AddFactionByIndex(5, 0), 0);
    EXPECT_EQ(faction.AddFactionByIndex(4, 15), 0);
    EXPECT_EQ(faction.AddFactionByIndex(2, 10), 1);   // 10 is series 2's
    EXPECT_EQ(faction.m_nFirstFaction, 10);
    // Joining by name makes faction 0 the current one and raises the count to 2, but the first
    // faction ever joined stays 10.
    EXPECT_EQ(faction.AddFaction(0, "A"), 1);
    EXPECT_EQ(faction.GetCurFaction(), 0);
    EXPECT_EQ(faction.m_nFirstFaction, 10);
    EXPECT_EQ(faction.m_nFactionCount, 2);
    EXPECT_EQ(faction.GetCamp(), 2);
    char szName[64];
    faction.GetFactionShowName(szName, sizeof(szName));
    EXPECT_STREQ(szName, "Alpha");
    EXPECT_EQ(faction.AddFaction(0, "Nobody"), 0);
    faction.LeaveFaction();
    // Leaving gives camp 4, not the 0 of a player who never joined, and the count of factions
    // joined is kept.
    EXPECT_EQ(faction.GetCamp(), 4);
    faction.GetFactionName(szName, sizeof(szName));
    EXPECT_STREQ(szName, "");
    EXPECT_EQ(faction.m_nFactionCount, 2);
}
}
