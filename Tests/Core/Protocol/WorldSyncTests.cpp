/*
 * Feeds hand-built server messages to the client's world handlers and checks what they leave in
 * the global tables Npc, NpcSet, SubWorld and Player and in the list of sent messages. Each
 * fixture test starts with one NPC for the local player and one other NPC, both known to the
 * server by id, and passes raw bytes through Receive. The first tests take single message ids with
 * good values. The later ones take a list of valid messages, cut, lengthen or damage them, and
 * compare the world before and after. Server ids and slot indexes are different numbers:
 * NpcSet.SearchID leads from the first to the second, and 0 means not found.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CoreOperations.h"
#include "Npc/KNpcSet.h"
#include "OutputCapture.h"
#include "Player/KPlayerSet.h"
#include "ProtocolTest.h"
#include "World/KSubWorldSet.h"

namespace
{
using tq::MessageBuilder;

// Server ids, not slots in Npc. Tests that need further NPCs pick ids away from 7 and 99, such as
// 8, 500 or 600, because a known id updates its NPC instead of adding one.
const std::uint32_t LOCAL_ID = 99;
const std::uint32_t OTHER_ID = 7;

bool IsUsed(int nIndex)
{
    // GetNextIdx(0) gives the first used slot and a result of 0 or less ends the walk, so slot 0
    // is never reported as used. The answer comes from the set's own list, not from the contents
    // of Npc[nIndex], which may still hold old values after a removal.
    for (int i = NpcSet.GetNextIdx(0); i > 0; i = NpcSet.GetNextIdx(i))
        if (i == nIndex)
            return true;
    return false;
}

// Message 76 for a server id at a point.
MessageBuilder AddNpcMessage(std::uint32_t serverId, int x, int y, int kind, const std::string& name,
                                    int life = 300)
{
    // The order of the calls is the wire layout. After the id byte and the two-byte length word,
    // the camp is byte 3, the current camp 4, the series 5, the kind 16 and the direction 19; the
    // fixed part ends after byte 35 and the name follows. Tests further down overwrite bytes by
    // these numbers, so moving a field here means changing them too.
    return MessageBuilder::Variable(76)
        .U8(1)          // camp
        .U8(2)          // current camp
        .U8(3)          // series
        .I32(life)
        .I32(400)       // maximum life
        .U8(0)          // special state
        .U8(1)          // command
        .U8(kind)
        .U8(4)          // name colour class
        .U8(9)          // NPC value
        .U8(16)         // direction
        .I32(x)
        .I32(y)
        .U32(serverId)
        .U16(12)        // level
        .U16(0)         // template
        .Raw(name);
}


// Holds the slots of the two NPCs that the tests work on. The base SetUp has to run before the
// NPCs are placed, and the other NPC gets life 500 of 500 so that a later state message gives a
// known loss.
class WorldSyncTest : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        m_nLocal = PlaceLocal(5700, 21600, LOCAL_ID);
        m_nOther = AddServerNpc(5800, 21700, OTHER_ID);
        Npc[m_nOther].m_nCurLife = Npc[m_nOther].m_nCurLifeMax = 500;
    }

    // Message 77 for a server id at a point.
    static MessageBuilder StateMessage(std::uint32_t serverId, int x, int y, int life, int action = 1)
    {
        // With the id byte this comes to 49 bytes: 31 up to and including the state flags, then 18
        // zeros. The total has to stay exact, because a message of another length is refused
        // before any field is looked at.
        return MessageBuilder(77)
            .U32(serverId)
            .I32(x)
            .I32(y)
            .U8(2)          // current camp
            .I32(life)
            .I32(500)       // maximum life
            .U8(action)
            .U8(10)         // walk speed
            .U8(20)         // run speed
            .U16(30)        // attack speed
            .U16(40)        // cast speed
            .U16(0x0002)    // state flags: poison
            .Zeros(18);
    }

    static int CountNpcs()
    {
        // Counts through IsUsed, so it sees what the set lists. Comparing two counts shows whether
        // a message added an NPC or only refreshed one.
        int count = 0;
        for (int i = 1; i < MAX_NPC; ++i)
            count += IsUsed(i) ? 1 : 0;
        return count;
    }

    // Looks for a number still on display: a slot whose nFrames has reached 0 may hold an old
    // value and does not count. Value and kind must match in the same slot.
    static bool ShowsNumber(const KNpc& npc, int value, int kind)
    {
        for (const KNpcFloatNumber& slot : npc.m_FloatNum.Slot)
            if (slot.nFrames > 0 && slot.nValue == value && slot.nKind == kind)
                return true;
        return false;
    }

    int m_nLocal = 0;
    int m_nOther = 0;
};

TEST_F(WorldSyncTest, Id76AddsAnUnknownNpcAndDropsItsDataRequest)
{
    // The pending request is made first so that its removal can be seen at the end of this step;
    // without it, IsNpcRequested(500) would be false whether or not message 76 dropped anything.
    ASSERT_TRUE(NpcSet.AddNpcRequest(500));
    Receive(AddNpcMessage(500, 5900, 21800, kind_player, "Tharn").Bytes());
    const int index = NpcSet.SearchID(500);
    ASSERT_GT(index, 0);
    const KNpc& npc = Npc[index];
    EXPECT_EQ(npc.m_nKind, kind_player);
    EXPECT_EQ(npc.m_nHelmType, 18) << "a player wears part 18 until its appearance arrives";
    EXPECT_EQ(npc.m_nArmorType, 18);
    EXPECT_STREQ(npc.m_szName, "Tharn");
    EXPECT_EQ(npc.m_nCurLife, 300);
    EXPECT_EQ(npc.m_nCurLifeMax, 400);
    EXPECT_EQ(npc.m_nCamp, 1);
    EXPECT_EQ(npc.m_nCurCamp, 2);
    EXPECT_EQ(npc.m_nSeries, 3);
    EXPECT_EQ(npc.m_HideState.nTime, 100) << "name colour class 4";
    int x, y;
    npc.GetMapPos(&x, &y);
    EXPECT_EQ(x, 5900);
    EXPECT_EQ(y, 21800);
    EXPECT_FALSE(NpcSet.IsNpcRequested(500));

    // The same id again refreshes the NPC where the server sees it now.
    const int count = CountNpcs();
    Receive(AddNpcMessage(500, 6000, 21900, kind_player, "Tharn", 250).Bytes());
    EXPECT_EQ(CountNpcs(), count);
    EXPECT_EQ(NpcSet.SearchID(500), index);
    Npc[index].GetMapPos(&x, &y);
    EXPECT_EQ(x, 6000);
    EXPECT_EQ(y, 21900);
    EXPECT_EQ(Npc[index].m_nCurLife, 250);
    EXPECT_EQ(Npc[index].m_nLevel, 12);

    // A point outside the loaded regions adds nothing.
    Receive(AddNpcMessage(501, 100, 100, kind_normal, "Far").Bytes());
    EXPECT_EQ(NpcSet.SearchID(501), 0);
    EXPECT_EQ(CountNpcs(), count);
}

TEST_F(WorldSyncTest, Id77ForAnUnknownNpcRequestsItsDataOnceWhileTheRequestIsPending)
{
    // The same bytes are received three times, so a different outcome can come only from the state
    // of the request. The first asks for the data, the second finds the request pending, and the
    // third asks again because message 136 ended the wait.
    const std::string state = StateMessage(600, 5900, 21800, 100).Bytes();
    Receive(state);
    ASSERT_EQ(Sent().size(), 1u);
    // The id 73 here is the client's request for an NPC's data. The 73 that a server sends, used
    // in other tests, is another message with its own layout.
    EXPECT_EQ(Sent()[0], MessageBuilder(73).U32(600).Bytes());
    Receive(state);
    EXPECT_EQ(Sent().size(), 1u) << "the request is pending";
    EXPECT_EQ(NpcSet.SearchID(600), 0) << "a state creates no NPC";

    // The server will not answer: the NPC may be asked for again.
    Receive(MessageBuilder(136).U32(600).Bytes());
    Receive(state);
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(WorldSyncTest, Id77StoresTheStateAndShowsTheLifeAnOrdinaryNpcLost)
{
    // SetUp left the NPC at 500 life, so a state of 380 shows 500 - 380 = 120. The loss has to be
    // worked out from the stored life before the new one replaces it.
    Receive(StateMessage(OTHER_ID, 5800, 21700, 380).Bytes());
    const KNpc& npc = Npc[m_nOther];
    EXPECT_TRUE(ShowsNumber(npc, 120, 0));
    EXPECT_EQ(npc.m_nCurLife, 380);
    EXPECT_EQ(npc.m_nCurLifeMax, 500);
    EXPECT_EQ(npc.m_nCurCamp, 2);
    EXPECT_EQ(npc.m_fWalkSpeed, 10.0f);
    EXPECT_EQ(npc.m_fRunSpeed, 20.0f);
    EXPECT_EQ(npc.m_nAttackSpeed, 30);
    EXPECT_EQ(npc.m_nCastSpeed, 40);
    EXPECT_EQ(npc.m_PoisonState.nTime, 1) << "bit 1 is the poison";
    EXPECT_EQ(npc.m_SlowState.nTime, 0);
    EXPECT_EQ(npc.m_nServerX, 5800);
    EXPECT_EQ(npc.m_dwLastUpdate, static_cast<std::uint32_t>(SubWorld[0].m_nFrameCounter));

    // Not in the maps that hide damage, and never over a player.
    Npc[m_nOther].m_FloatNum = KNpcFloatNumbers{};
    const int keepId = SubWorld[0].m_SubWorldID;
    SubWorld[0].m_SubWorldID = 53;
    // The life sent goes from 380 to 300 in map 53 and then to 200 for a player, losses of 80 and
    // 100. Those are the numbers that must not appear.
    Receive(StateMessage(OTHER_ID, 5800, 21700, 300).Bytes());
    SubWorld[0].m_SubWorldID = keepId;
    EXPECT_FALSE(ShowsNumber(Npc[m_nOther], 80, 0));
    Npc[m_nOther].m_nKind = kind_player;
    Receive(StateMessage(OTHER_ID, 5800, 21700, 200).Bytes());
    EXPECT_FALSE(ShowsNumber(Npc[m_nOther], 100, 0));
}

TEST_F(WorldSyncTest, Id77RemovesADeadOtherNpcUnlessItIsDying)
{
    // The dying state has to come first, since the second message removes the NPC. Both carry life
    // 0, so the action alone decides between keeping and removing it.
    Receive(StateMessage(OTHER_ID, 5800, 21700, 0, NPC_ACTION_DEATH).Bytes());
    EXPECT_EQ(NpcSet.SearchID(OTHER_ID), m_nOther) << "a dying NPC stays for its death";
    Receive(StateMessage(OTHER_ID, 5800, 21700, 0, NPC_ACTION_STAND).Bytes());
    EXPECT_EQ(NpcSet.SearchID(OTHER_ID), 0);
    EXPECT_FALSE(IsUsed(m_nOther));
}

TEST_F(WorldSyncTest, MoveCommandsReachOtherNpcsButNeverTheLocalPlayer)
{
    struct Case
    {
        int id;
        int command;
    };
    for (const Case& c : std::vector<Case>{{84, NPC_CMD_WALK}, {85, NPC_CMD_RUN}, {86, NPC_CMD_GOTO}})
    {
        // The commands are cleared in each round; otherwise the value left by the previous message
        // could pass for the effect of this one.
        Npc[m_nOther].m_nCommand = 0;
        Npc[m_nLocal].m_nCommand = 0;
        Npc[m_nLocal].m_bActionDone = 1;
        Receive(MessageBuilder(c.id).U32(OTHER_ID).I32(5900).I32(21900).Bytes());
        EXPECT_EQ(Npc[m_nOther].m_nCommand, c.command) << c.id;
        EXPECT_EQ(Npc[m_nOther].m_nCommandParam[0], 5900) << c.id;
        EXPECT_EQ(Npc[m_nOther].m_nCommandParam[1], 21900) << c.id;
        Receive(MessageBuilder(c.id).U32(LOCAL_ID).I32(5900).I32(21900).Bytes());
        EXPECT_EQ(Npc[m_nLocal].m_nCommand, 0) << c.id << ": the local player takes no orders";
        // An id that no NPC has. Nothing is checked here: the empty send list after the loop
        // covers all three messages. This differs from message 77, which asks the server for the
        // data of an NPC it does not know.
        Receive(MessageBuilder(c.id).U32(12345).I32(5900).I32(21900).Bytes());
    }
    EXPECT_TRUE(Sent().empty()) << "an unknown NPC's command asks for nothing";
}

TEST_F(WorldSyncTest, AnotherPlayerPutDownWhereTheServerHasItWalksOnTheNextWalk)
{
    const int nPlayer = AddServerNpc(5800, 21750, OTHER_ID + 1, kind_player);
    // Starts a walk on the client alone, so that the state message finds the player moving and has
    // to make it stand. The walk that follows is taken up by Activate, not on receipt, hence the
    // extra call before the last check.
    Npc[nPlayer].DoWalk(5900, 21900);
    Receive(StateMessage(OTHER_ID + 1, 5820, 21760, 400).Bytes());
    ASSERT_EQ(Npc[nPlayer].m_nAction, NPC_ACTION_STAND) << "the server's player stands";
    Receive(MessageBuilder(84).U32(OTHER_ID + 1).I32(6000).I32(21900).Bytes());
    Npc[nPlayer].Activate();
    EXPECT_EQ(Npc[nPlayer].m_nAction, NPC_ACTION_WALK) << "the walk after the state is taken";
}

TEST_F(WorldSyncTest, AHiddenNpcWalksAtOnce)
{
    // A running hide time takes another path than the ordinary walk: the action and the
    // destination are set on receipt, without Activate, and no command is left waiting.
    Npc[m_nOther].m_HideState.nTime = 5;
    Receive(MessageBuilder(84).U32(OTHER_ID).I32(5900).I32(21900).Bytes());
    EXPECT_EQ(Npc[m_nOther].m_nAction, NPC_ACTION_WALK);
    EXPECT_EQ(Npc[m_nOther].m_nDestX, 5900);
    EXPECT_EQ(Npc[m_nOther].m_nCommand, 0);
}

TEST_F(WorldSyncTest, Id130CoolDownsTakeTheServersSkillIdsToTheClients)
{
    KSkillList& skills = Npc[m_nLocal].m_SkillList;
    skills.SetLevel(717, 1);
    skills.SetLevel(53, 1);
    // A fixed frame makes the expected times exact: the cool-down is added to the current frame,
    // so 1000 + 90 = 1090 and 1000 + 36 = 1036.
    SubWorld[0].m_nFrameCounter = 1000;
    Receive(MessageBuilder(130).U32(LOCAL_ID).I32(-1).I32(1).I32(721).I32(90).Bytes());
    Receive(MessageBuilder(130).U32(LOCAL_ID).I32(-1).I32(1).I32(53).I32(36).Bytes());
    EXPECT_EQ(skills.m_Skills[skills.FindSkill(717)].nNextCastTime, 1090) << "721 is 717's cool-down";
    EXPECT_EQ(skills.m_Skills[skills.FindSkill(53)].nNextCastTime, 1036);
    // A cool-down of a skill the player does not have, or of a wild id, changes nothing.
    Receive(MessageBuilder(130).U32(LOCAL_ID).I32(-1).I32(1).I32(999999).I32(36).Bytes());
    Receive(MessageBuilder(130).U32(LOCAL_ID).I32(-1).I32(1).I32(-5).I32(36).Bytes());
}

TEST_F(WorldSyncTest, Id83RemovesAnotherNpcWhateverItsUnlinkFlag)
{
    // Read while the NPC still exists, because the region's list has to be examined after the
    // message has removed it.
    const int region = Npc[m_nOther].m_RegionIndex;
    Receive(MessageBuilder(83).U32(OTHER_ID).I32(0).Bytes());
    EXPECT_FALSE(IsUsed(m_nOther));
    // The freed slot is out of its region's list: the next NPC there is listed once.
    const int again = AddServerNpc(5800, 21700, 8);
    int listed = 0;
    // Walks the region's own list instead of asking NpcSet, since a node left linked by the
    // removal would show only here, as a second entry with the same slot.
    for (KNode* pNode = SubWorld[0].m_Region[region].m_NpcList.GetHead(); pNode; pNode = pNode->GetNext())
        listed += static_cast<KIndexNode*>(pNode)->m_nIndex == again ? 1 : 0;
    EXPECT_EQ(listed, 1);
    Receive(MessageBuilder(83).U32(LOCAL_ID).I32(1).Bytes());
    EXPECT_TRUE(IsUsed(m_nLocal)) << "the local player's NPC is never removed by the server";
}

TEST_F(WorldSyncTest, Id73ForALocalPlayerIndexOutsideTheTableIsIgnored)
{
    const std::string enter = MessageBuilder(73).I32(1).I32(RegionId(11, 21)).U8(3).U32(777).Zeros(72).U8(1)
                                  .Text("place", 500).Bytes();
    // MAX_NPC is the first index past the slots that CountNpcs goes through. The same message is
    // sent again once the index is valid, which shows that the index, and not the message, caused
    // the first one to be ignored.
    Player[CLIENT_PLAYER_INDEX].m_nIndex = MAX_NPC;
    Receive(enter);
    EXPECT_NE(SubWorld[0].m_nFrameCounter, 777);
    Player[CLIENT_PLAYER_INDEX].m_nIndex = m_nLocal;
    Receive(enter);
    EXPECT_EQ(SubWorld[0].m_nFrameCounter, 777);
    EXPECT_EQ(SubWorld[0].m_nWeather, 3);
    EXPECT_STREQ(g_SubWorldSet.m_szPlaceText, "place");
    EXPECT_TRUE(g_bEnterPosPending);
}

TEST_F(WorldSyncTest, Id78WithThePlayerInsideTheWindowChangesNothing)
{
    KNpc& local = Npc[m_nLocal];
    local.m_nServerX = 1234;
    const int cellX = local.m_nCellX, region = local.m_RegionIndex;
    const std::uint32_t stamp = local.m_dwLastUpdate;
    // If the handler stamped the NPC with the frame counter, as message 77 does, m_dwLastUpdate
    // would become 50. The 1234 above is a marker of the same kind for the server position.
    SubWorld[0].m_nFrameCounter = 50;
    Receive(MessageBuilder(78).U32(LOCAL_ID).I32(5900).I32(21900).Zeros(8).Bytes());
    EXPECT_EQ(local.m_nCellX, cellX);
    EXPECT_EQ(local.m_RegionIndex, region);
    EXPECT_EQ(local.m_nServerX, 1234) << "not even the pending server position";
    EXPECT_EQ(local.m_dwLastUpdate, stamp);
    // Another NPC's id is no place for the local player.
    Receive(MessageBuilder(78).U32(OTHER_ID).I32(100).I32(100).Zeros(8).Bytes());
    EXPECT_EQ(local.m_RegionIndex, region);
}

TEST_F(WorldSyncTest, Id78IntoAMapsFirstColumnMovesTheWindowThere)
{
    // The window of column 0 reaches past the map, to ids that carry column 65535.
    AddMap(2, "Corner", 0, 0, 3, 3);
    // Clears the world that SetUp built before the corner map is loaded. The local player is then
    // placed anew and its slot kept in a variable of its own; m_nLocal belongs to the old world
    // and is not used from here on.
    ResetWorld();
    ASSERT_EQ(SubWorld[0].LoadMap(2, RegionId(2, 1), 0), 1);
    const int local = PlaceLocal(1100, 1500, LOCAL_ID);
    // Moves the player from region (2, 1) to x 100 in the first column, with y unchanged, so the
    // region expected is (0, 1). The column left of it would be -1, which reads as 65535 in 16
    // bits and must not be mistaken for a real one.
    Receive(MessageBuilder(78).U32(LOCAL_ID).I32(100).I32(1500).Zeros(8).Bytes());
    // Stops the test on a negative index, because the next line uses it to reach into m_Region.
    ASSERT_GE(Npc[local].m_RegionIndex, 0);
    EXPECT_EQ(SubWorld[0].m_Region[Npc[local].m_RegionIndex].m_RegionID, RegionId(0, 1));
}

TEST_F(WorldSyncTest, Id87IsIgnoredForLongHurtsAndInTheMapsWithoutThem)
{
    struct Case
    {
        int subWorld;
        int frames;
        bool hurt;
    };
    const int keepId = SubWorld[0].m_SubWorldID;
    // 71 and 72 stand on either side of the limit: a hurt of 71 frames is played, one of 72 is
    // not. The last three cases use 10 frames, a length accepted in the ordinary map, so only the
    // map id can be the reason for ignoring them.
    for (const Case& c : std::vector<Case>{{keepId, 10, true}, {keepId, 71, true}, {keepId, 72, false},
                                           {520, 10, false}, {325, 10, false}, {396, 10, false}})
    {
        // A hurt taken in an earlier case would otherwise still be the action here and make an
        // ignored message look accepted.
        Npc[m_nOther].m_nAction = NPC_ACTION_STAND;
        SubWorld[0].m_SubWorldID = c.subWorld;
        Receive(MessageBuilder(87).U32(OTHER_ID).I32(c.frames).I32(5900).I32(21900).Bytes());
        SubWorld[0].m_SubWorldID = keepId;
        EXPECT_EQ(Npc[m_nOther].m_nAction == NPC_ACTION_HURT, c.hurt) << c.subWorld << " " << c.frames;
    }
}

TEST_F(WorldSyncTest, Id182ShowsItsEventsInTheirStyles)
{
    struct Case
    {
        std::uint32_t value;
        int event;
        int sub;
        int style;
        int shown;      // value shown, 0 for nothing
        int kind;
    };
    // For event 0 the style picks the kind: 6 gives 4, 2 gives 2, 1 gives 1, 8 gives 3 and 0 gives
    // 0. Event 1 shows its value as kind 11. Events 2, 3 and 4 carry value 0 and show a 1, as kind
    // 7, 7 and 8. The rest show nothing: a zero value for event 0 or 1, a value of 5 with event 2,
    // sub 6 with event 0, and event 1 with sub 3 or style 1.
    const std::vector<Case> cases = {
        {250, 0, 255, 6, 250, 4}, {250, 0, 3, 2, 250, 2}, {250, 0, 255, 1, 250, 1}, {250, 0, 255, 8, 250, 3},
        {250, 0, 255, 0, 250, 0}, {70, 1, 255, 0, 70, 11}, {0, 2, 255, 0, 1, 7},     {0, 3, 255, 0, 1, 7},
        {0, 4, 255, 0, 1, 8},     {0, 0, 255, 0, 0, 0},    {250, 0, 6, 0, 0, 0},     {0, 1, 255, 0, 0, 0},
        {5, 2, 255, 0, 0, 0},     {70, 1, 3, 0, 0, 0},     {70, 1, 255, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Empties the slots so that the count below is what this one message added: exactly one
        // number or none.
        Npc[m_nOther].m_FloatNum = KNpcFloatNumbers{};
        Receive(MessageBuilder(182).U32(OTHER_ID).U32(c.value).U8(c.event).U8(c.sub).U8(c.style).Bytes());
        int shown = 0;
        for (const KNpcFloatNumber& slot : Npc[m_nOther].m_FloatNum.Slot)
            shown += slot.nFrames > 0 ? 1 : 0;
        EXPECT_EQ(shown, c.shown ? 1 : 0) << c.value << " " << c.event << " " << c.sub << " " << c.style;
        if (c.shown)
        {
            EXPECT_TRUE(ShowsNumber(Npc[m_nOther], c.shown, c.kind)) << c.event << " " << c.style;
        }
    }
}

TEST_F(WorldSyncTest, Id91GivesAnotherNpcTheSkillAndASkillCommand)
{
    // An x of -1 says that the next field is the server id of a target and not a y. The handler
    // turns that id into a slot, so parameter 2 holds m_nLocal and not 99.
    Receive(MessageBuilder(91).U32(OTHER_ID).I32(53).I32(4).I32(-1).U32(LOCAL_ID).Bytes());
    const KNpc& npc = Npc[m_nOther];
    EXPECT_EQ(npc.m_SkillList.GetLevel(53), 4);
    EXPECT_EQ(npc.m_nCommand, NPC_CMD_SKILL);
    EXPECT_EQ(npc.m_nCommandParam[0], 53);
    EXPECT_EQ(npc.m_nCommandParam[1], -1);
    EXPECT_EQ(npc.m_nCommandParam[2], m_nLocal) << "the target by its slot";
    // An unknown target, a target point with a negative y, and the local player as caster.
    Npc[m_nOther].m_nCommand = 0;
    Receive(MessageBuilder(91).U32(OTHER_ID).I32(53).I32(4).I32(-1).U32(4242).Bytes());
    Receive(MessageBuilder(91).U32(OTHER_ID).I32(53).I32(4).I32(5900).I32(-3).Bytes());
    // Only -1 marks a target, so an x of -2 is a bad point, even though the y beside it is a good
    // one.
    Receive(MessageBuilder(91).U32(OTHER_ID).I32(53).I32(4).I32(-2).I32(21900).Bytes());
    EXPECT_EQ(Npc[m_nOther].m_nCommand, 0);
    // Compared with the level before the message, so the check does not depend on whether the
    // local player already has skill 77.
    const int level = Npc[m_nLocal].m_SkillList.GetLevel(77);
    Receive(MessageBuilder(91).U32(LOCAL_ID).I32(77).I32(4).I32(5900).I32(21900).Bytes());
    EXPECT_EQ(Npc[m_nLocal].m_SkillList.GetLevel(77), level) << "the local player's skills are its own";
}

TEST_F(WorldSyncTest, Ids74And75MakeAPlayerWithItsGuildAndLooks)
{
    Receive(MessageBuilder(74).U32(OTHER_ID).U8(1).U16(2).U8(3).U8(4).U8(5).U8(6).I32(9).U8(1).U8(2)
                .Text("Guild", 16).Text("Elder", 16).Bytes());
    KNpc& npc = Npc[m_nOther];
    EXPECT_EQ(npc.m_nKind, kind_player);
    EXPECT_EQ(npc.m_btPlayerByte, 1);
    EXPECT_EQ(npc.m_nRank, 2);
    EXPECT_EQ(npc.m_nPlayerGrade, 3);
    EXPECT_EQ(npc.m_nTongId, 9);
    EXPECT_EQ(npc.m_nTongRank, 2);
    EXPECT_STREQ(npc.m_szTongName, "Guild");
    EXPECT_STREQ(npc.m_szTongTitle, "Elder");
    // Without a guild the names go, the rank stays.
    Receive(MessageBuilder(74).U32(OTHER_ID).U8(1).U16(2).U8(3).U8(4).U8(5).U8(6).I32(0).U8(1).U8(3)
                .Zeros(32).Bytes());
    EXPECT_EQ(npc.m_nTongId, 0);
    // The second message carries rank 3 with guild id 0. A 2 here shows that the rank byte is not
    // taken without a guild, which an equal value in both messages would have hidden.
    EXPECT_EQ(npc.m_nTongRank, 2);
    EXPECT_STREQ(npc.m_szTongName, "");

    // The flag byte 0x0D is 1 + 4 + 8, bits 0, 2 and 3. With it the fight mode, the stall and the
    // riding fields are all expected to be set.
    Receive(MessageBuilder(75).U32(OTHER_ID).U16(3).U8(2).U8(255).U8(4).U8(5).U16(6).U16(7).U8(12).U8(9).I32(10)
                .U8(0x0D).U8(11).U8(12).U8(13).U8(14).Bytes());
    EXPECT_EQ(npc.m_nTeamId, 3);
    EXPECT_EQ(npc.m_nHorseType, 2);
    EXPECT_EQ(npc.m_nHorseEffect, -1) << "255 is none";
    EXPECT_EQ(npc.m_nHelmType, 4);
    EXPECT_EQ(npc.m_nArmorType, 5);
    EXPECT_EQ(npc.m_nWeaponType, 6);
    EXPECT_EQ(npc.m_nFeatureNpc, 7);
    EXPECT_EQ(npc.m_btDecoration[2], 0) << "kept only below a second armour value of 11";
    EXPECT_EQ(npc.m_nFightMode, 1);
    EXPECT_NE(npc.m_bStall, 0u);
    EXPECT_NE(npc.m_bRideHorse, 0);
    EXPECT_EQ(npc.m_btGatherPercent, 11);
    EXPECT_EQ(npc.m_btPKFight, 12);
}

TEST_F(WorldSyncTest, Id74GivesAPlayerTheExperienceItsLevelTakesAnd75ItsPlainLookWhenAsked)
{
    // The level table alone: without the skill-level table the player tables stop there and leave
    // the players as they are.
    WriteGameFile("\\settings\\npc\\player\\level_exp.txt", "Level\tExp\tT0\tT1\r\n1\t100\t0\t7\r\n");
    WriteGameFile("\\settings\\npc\\player\\level_add.txt", "S\r\n");
    EXPECT_EQ(g_PlayerSet.Init(), 0);
    KNpc& npc = Npc[m_nOther];
    // The table written above has a row for level 1 only, so the NPC must be at that level. The
    // fifth value of message 74 is 1 here, which selects column T1: 100 + 7 = 107.
    npc.m_nLevel = 1;
    Receive(MessageBuilder(74).U32(OTHER_ID).U8(1).U16(2).U8(3).U8(4).U8(1).U8(6).I32(0).Zeros(34).Bytes());
    EXPECT_EQ(npc.m_nPlayerValue2, 107) << "level 1 after one rebirth";

    // The looks message carries 7, which is shown when neither option is on. Simple players turn a
    // female into 94; plain names turn a male into 94 and a female into 472. The message 74
    // received above has already made the other NPC a player, which these looks depend on.
    struct Case
    {
        int option;
        int templateId;
        int shown;
    } cases[] = {{0, NPC_TEMPLATE_FEMALE, 7},
                 {COPT_SIMPLE_PLAYERS, NPC_TEMPLATE_FEMALE, 94},
                 {COPT_PLAIN_PLAYER_NAMES, NPC_TEMPLATE_MALE, 94},
                 {COPT_PLAIN_PLAYER_NAMES, NPC_TEMPLATE_FEMALE, 472}};
    const auto looks = [](std::uint32_t id) {
        return MessageBuilder(75).U32(id).U16(3).U8(2).U8(1).U8(4).U8(5).U16(6).U16(7).Zeros(11).Bytes();
    };
    for (const Case& c : cases)
    {
        // Both options are set in every case, one of them at most to on, so nothing carries over
        // from the case before.
        g_SetDisplayOption(COPT_SIMPLE_PLAYERS, c.option == COPT_SIMPLE_PLAYERS);
        g_SetDisplayOption(COPT_PLAIN_PLAYER_NAMES, c.option == COPT_PLAIN_PLAYER_NAMES);
        npc.m_nTemplateId = c.templateId;
        Receive(looks(OTHER_ID));
        EXPECT_EQ(npc.m_nFeatureNpc, c.shown) << "option " << c.option << ", template " << c.templateId;
        Receive(looks(LOCAL_ID));
        EXPECT_EQ(Npc[m_nLocal].m_nFeatureNpc, 7) << "the local player keeps its look";
    }
}

TEST_F(WorldSyncTest, Id135RevivesByMode)
{
    Receive(MessageBuilder(135).U32(OTHER_ID).U8(0).Bytes());
    KWorldMsgNode queued(0, 0, 0, 0);
    // Mode 0 does not touch the NPC directly: it queues a removal whose first parameter is the
    // slot, not the server id. Modes 1 and 2 below act at once, so the action can be checked right
    // after Receive.
    ASSERT_TRUE(SubWorld[0].m_WorldMessage.Peek(&queued, 0)) << "another NPC of mode 0 goes through the world messages";
    EXPECT_EQ(queued.m_dwMsgType, static_cast<std::uint32_t>(WORLDMSG_NPC_REMOVE));
    EXPECT_EQ(queued.m_nParam[0], m_nOther);
    Npc[m_nOther].m_nAction = NPC_ACTION_DEAD;
    Receive(MessageBuilder(135).U32(OTHER_ID).U8(1).Bytes());
    EXPECT_EQ(Npc[m_nOther].m_nAction, NPC_ACTION_STAND);
    Npc[m_nLocal].m_nAction = NPC_ACTION_DEAD;
    Receive(MessageBuilder(135).U32(LOCAL_ID).U8(2).Bytes());
    EXPECT_EQ(Npc[m_nLocal].m_nAction, NPC_ACTION_STAND);
}

// --- Hostile messages ---------------------------------------------------------------------------

// A valid message of every world id, about the NPCs of the fixture.
std::vector<std::string> ValidWorldMessages()
{
    // For messages that hold only an id and zeros. The size counts the whole message: one byte for
    // the message id and four for the NPC id are taken off, so 5 leaves no zeros and 9 leaves
    // four.
    const auto npc = [](int id, int size) { return MessageBuilder(id).U32(OTHER_ID).Zeros(size - 5).Bytes(); };
    // Each entry must have the exact length of its message, since the tests below cut and damage
    // these bytes and count on the undamaged form being accepted. Message 76 is here twice, once
    // for the known NPC and once for a new one, as the two take different paths. A handler for a
    // new world message should get an entry here too.
    return {
        MessageBuilder(73).I32(1).I32(21 << 16 | 11).U8(3).U32(5).Zeros(72).U8(1).Text("place", 500).Bytes(),
        MessageBuilder(74).U32(OTHER_ID).U8(1).U16(2).U8(3).U8(4).U8(5).U8(6).I32(9).U8(1).U8(2)
            .Text("Guild", 16).Text("Elder", 16).Bytes(),
        MessageBuilder(75).U32(OTHER_ID).U16(1).U8(2).U8(3).U8(4).U8(5).U16(6).U16(7).U8(8).U8(9).I32(10).U8(0x1F)
            .U8(11).U8(12).U8(13).U8(14).Bytes(),
        AddNpcMessage(OTHER_ID, 5900, 21900, kind_normal, "Mira").Bytes(),
        AddNpcMessage(501, 5900, 21900, kind_player, "Newcomer").Bytes(),
        MessageBuilder(77).U32(OTHER_ID).I32(5800).I32(21700).U8(1).I32(400).I32(500).U8(1).U8(5).U8(9).U16(1)
            .U16(1).U16(0x1FF).Zeros(18).Bytes(),
        MessageBuilder(78).U32(LOCAL_ID).I32(5900).I32(21900).Zeros(8).Bytes(),
        MessageBuilder(83).U32(OTHER_ID).I32(1).Bytes(),
        MessageBuilder(84).U32(OTHER_ID).I32(5900).I32(21900).Bytes(),
        MessageBuilder(85).U32(OTHER_ID).I32(5900).I32(21900).Bytes(),
        MessageBuilder(86).U32(OTHER_ID).I32(5900).I32(21900).Bytes(),
        MessageBuilder(87).U32(OTHER_ID).I32(10).I32(5900).I32(21900).Bytes(),
        npc(88, 5),
        MessageBuilder(89).U32(OTHER_ID).U8(3).Bytes(),
        MessageBuilder(90).U32(OTHER_ID).U8(3).Bytes(),
        MessageBuilder(91).U32(OTHER_ID).I32(53).I32(2).I32(-1).U32(LOCAL_ID).Bytes(),
        // A script action of the server (registered by the player) of an unknown type: nothing to show.
        MessageBuilder::Variable(116).U8(0).U8(99).Zeros(3).I32(0).I32(0).I32(0).I32(0).Zeros(260).Bytes(),
        npc(125, 5),
        MessageBuilder(126).U32(LOCAL_ID).I32(6400).I32(23000).I32(100).I32(100).Bytes(),
        MessageBuilder(127).U32(OTHER_ID).Text("Hello", 512).U16(5).Zeros(2).Bytes(),
        MessageBuilder(128).U32(OTHER_ID).I32(5900).I32(21900).I32(100).I32(100).Bytes(),
        MessageBuilder(130).U32(LOCAL_ID).I32(-1).I32(1).I32(721).I32(90).Bytes(),
        MessageBuilder(135).U32(OTHER_ID).U8(1).Bytes(),
        npc(136, 5),
        MessageBuilder(148).U8(1).U32(OTHER_ID).Bytes(),
        MessageBuilder(159).U32(OTHER_ID).U8(4).Zeros(3).Bytes(),
        MessageBuilder(160).U32(OTHER_ID).Text("Title", 64).Zeros(12).Bytes(),
        npc(161, 9),
        MessageBuilder(179).U32(OTHER_ID).U8(3).I32(5900).I32(21900).I32(0).Bytes(),
        MessageBuilder(182).U32(OTHER_ID).U32(250).U8(0).U8(255).U8(6).Bytes(),
    };
}

// Everything a message can change, as bytes: the NPCs, the NPC set, the sub-world and the sends.
std::string WorldImage(const tq::FakeNetClient& link)
{
    // The tables are compared as raw bytes, which also covers fields that no test names. An image
    // is good only against another from the same run. Of the sub-world it takes the frame counter
    // and the weather alone, so a change in the region lists would not show. The sent messages are
    // appended so that an answer to a refused message counts as a change.
    std::string image(reinterpret_cast<const char*>(Npc), sizeof(Npc));
    image.append(reinterpret_cast<const char*>(&NpcSet), sizeof(NpcSet));
    image.append(reinterpret_cast<const char*>(&SubWorld[0].m_nFrameCounter), sizeof(int));
    image.append(reinterpret_cast<const char*>(&SubWorld[0].m_nWeather), sizeof(int));
    image.append(g_SubWorldSet.m_szPlaceText, sizeof(g_SubWorldSet.m_szPlaceText));
    for (const std::string& sent : link.Sent())
        image += sent;
    return image;
}

TEST_F(WorldSyncTest, EveryMessageCutShortOrTooLongIsRefusedAndChangesNothing)
{
    for (const std::string& message : ValidWorldMessages())
    {
        // Read as unsigned because several ids are above 127: where char is signed, 182 would come
        // out as -74.
        const int id = static_cast<unsigned char>(message[0]);
        const std::string before = WorldImage(m_Link);
        size_t refusals = 0;
        {
            // The capture lives only inside this block. The refusals are counted from its text
            // there, and the checks run after it has ended, so their failure reports are not
            // swallowed.
            OutputCapture out(1);
            for (size_t length = 1; length < message.size(); ++length)
                Receive(message.substr(0, length));
            Receive(message + std::string(3, '\x55'));
            const std::string text = out.Text();
            for (size_t at = text.find("[Net Msg Error]size of"); at != std::string::npos;
                 at = text.find("[Net Msg Error]size of", at + 1))
                ++refusals;
        }
        // A message of n bytes has n - 1 cuts, from 1 to n - 1 bytes, and one long form, so n
        // refusals are due. Message 83 has 9 bytes: 8 cuts and 1 long form.
        EXPECT_EQ(refusals, message.size()) << "message " << id << ": every cut and the long one refused";
        EXPECT_TRUE(WorldImage(m_Link) == before) << "message " << id << " changed the world";
    }
}

TEST_F(WorldSyncTest, AVariableMessageWhoseLengthWordLiesIsRefused)
{
    const MessageBuilder add = AddNpcMessage(501, 5900, 21900, kind_normal, "Liar");
    // The length word counts everything after the id byte, itself included, hence the size less 1.
    const unsigned truth = static_cast<unsigned>(add.Size()) - 1;
    const std::string before = WorldImage(m_Link);
    // 0 and 1 do not even cover the length word, and 2 covers nothing else. 34 is one less than
    // the 35 bytes that the fixed fields need. The two values next to the truth catch a check that
    // is off by one, and 0xFFFF is the largest the word can hold.
    for (unsigned lie : {0u, 1u, 2u, 34u, truth - 1, truth + 1, 0xFFFFu})
    {
        OutputCapture out(1);
        MessageBuilder lying = add;
        Receive(lying.Length(lie).Bytes());
        EXPECT_EQ(NpcSet.SearchID(501), 0) << "L " << lie;
    }
    EXPECT_TRUE(WorldImage(m_Link) == before);
    // A message 76 too short for its fixed fields adds nothing, whatever its length word says.
    Receive(MessageBuilder::Variable(76).U8(1).U8(2).U8(3).Zeros(20).Bytes());
    EXPECT_TRUE(WorldImage(m_Link) == before);
}

TEST_F(WorldSyncTest, NamesWithoutTerminatorsAreCutToTheirRecords)
{
    // 200 letters are more than the name field holds, and no terminator is sent. The copy has to
    // stop one byte before the end of the field and close it there.
    Receive(AddNpcMessage(501, 5900, 21900, kind_normal, std::string(200, 'N')).Bytes());
    const int index = NpcSet.SearchID(501);
    ASSERT_GT(index, 0);
    EXPECT_EQ(std::string(Npc[index].m_szName), std::string(sizeof(Npc[index].m_szName) - 1, 'N'));

    Receive(MessageBuilder(74).U32(OTHER_ID).U8(1).U16(2).U8(3).U8(4).U8(5).U8(6).I32(9).U8(1).U8(2)
                .Raw(std::string(16, 'G')).Raw(std::string(16, 'T')).Bytes());
    const KNpc& other = Npc[m_nOther];
    // All 16 letters survive here, unlike the longer texts: the client's field needs room for a
    // terminator behind a full 16-byte record. Shrinking it to 16 would lose the last letter or
    // run on into what follows.
    EXPECT_EQ(std::string(other.m_szTongName), std::string(16, 'G'));
    EXPECT_EQ(std::string(other.m_szTongTitle), std::string(16, 'T'));

    Receive(MessageBuilder(73).I32(1).I32(21 << 16 | 11).U8(3).U32(5).Zeros(72).U8(1).Raw(std::string(500, 'P'))
                .Bytes());
    EXPECT_EQ(std::string(g_SubWorldSet.m_szPlaceText), std::string(sizeof(g_SubWorldSet.m_szPlaceText) - 1, 'P'));
}

TEST_F(WorldSyncTest, AChatBubbleTakesItsTextOnlyInsideItsField)
{
    Receive(MessageBuilder(127).U32(OTHER_ID).Text("Hello", 512).U16(5).Zeros(2).Bytes());
    EXPECT_GT(Npc[m_nOther].m_nChatLines, 0);
    // A text that fills its field and a length past it: the bubble ends with the field.
    Npc[m_nOther].ClearChatBubble();
    Receive(MessageBuilder(127).U32(OTHER_ID).Raw(std::string(512, 'x')).U16(0xFFFF).Zeros(2).Bytes());
    EXPECT_GT(Npc[m_nOther].m_nChatLines, 0);
    // The length given, 65535, is far past the 512 bytes of text in the message, so it cannot be
    // used for the copy unchecked. The last byte of the client's field must still be the
    // terminator.
    EXPECT_EQ(Npc[m_nOther].m_szChat[sizeof(Npc[m_nOther].m_szChat) - 1], 0);
}

TEST_F(WorldSyncTest, IndexesPastTheirTablesAreRefused)
{
    struct Kept
    {
        int nCamp, nCurCamp, nRegion, nCellX;
    };
    // Taken once and compared after every case, with no reset between them. If one message gets
    // through, the cases after it fail as well, so the first name reported is the one to look at.
    const Kept before{Npc[m_nOther].m_nCamp, Npc[m_nOther].m_nCurCamp, Npc[m_nOther].m_RegionIndex,
                      Npc[m_nOther].m_nCellX};
    struct Case
    {
        const char* what;
        std::string message;
    };
    // Each message has its proper length, so the value alone must cause the refusal. The state
    // with camp 200, for example, has 23 bytes up to its action and 26 zeros, the same 49 as a
    // good message 77.
    const std::vector<Case> cases = {
        {"camp 200", MessageBuilder(90).U32(OTHER_ID).U8(200).Bytes()},
        {"current camp 200", MessageBuilder(89).U32(OTHER_ID).U8(200).Bytes()},
        {"state with camp 200", MessageBuilder(77).U32(OTHER_ID).I32(5800).I32(21700).U8(200).I32(400).I32(500)
                                    .U8(1).Zeros(26).Bytes()},
        {"skill 5000", MessageBuilder(91).U32(OTHER_ID).I32(5000).I32(1).I32(5900).I32(21900).Bytes()},
        {"skill level 61", MessageBuilder(91).U32(OTHER_ID).I32(53).I32(61).I32(5900).I32(21900).Bytes()},
        {"jump offset past the cell", MessageBuilder(128).U32(OTHER_ID).I32(5900).I32(21900).I32(40000).I32(0)
                                          .Bytes()},
        {"jump outside the map", MessageBuilder(128).U32(OTHER_ID).I32(-5).I32(-5).I32(0).I32(0).Bytes()},
        {"floating value past the limit", MessageBuilder(182).U32(OTHER_ID).U32(1000000001).U8(0).U8(255).U8(0)
                                              .Bytes()},
        {"floating event 5", MessageBuilder(182).U32(OTHER_ID).U32(1).U8(5).U8(255).U8(0).Bytes()},
        {"floating style high bits", MessageBuilder(182).U32(OTHER_ID).U32(1).U8(0).U8(255).U8(0x10).Bytes()},
    };
    for (const Case& c : cases)
    {
        Receive(c.message);
        EXPECT_EQ(Npc[m_nOther].m_nCamp, before.nCamp) << c.what;
        EXPECT_EQ(Npc[m_nOther].m_nCurCamp, before.nCurCamp) << c.what;
        EXPECT_EQ(Npc[m_nOther].m_nCommand, 0) << c.what;
        EXPECT_EQ(Npc[m_nOther].m_RegionIndex, before.nRegion) << c.what;
        EXPECT_EQ(Npc[m_nOther].m_nCellX, before.nCellX) << c.what;
        EXPECT_EQ(Npc[m_nOther].m_SkillList.FindSkill(5000), 0) << c.what;
        EXPECT_FALSE(ShowsNumber(Npc[m_nOther], 1000000001, 0)) << c.what;
        EXPECT_FALSE(ShowsNumber(Npc[m_nOther], 1, 0)) << c.what;
    }
    // An NPC appearing with values past their tables is not made at all.
    for (int field : {3, 4, 5, 16, 19})
    {
        // Built anew for each field, so just one byte is wrong at a time: the camp, the current
        // camp, the series, the kind or the direction.
        std::string add = AddNpcMessage(502, 5900, 21900, kind_normal, "Odd").Bytes();
        add[field] = '\xFF';
        Receive(add);
        EXPECT_EQ(NpcSet.SearchID(502), 0) << "byte " << field;
    }
}

TEST_F(WorldSyncTest, DamagedMessagesNeverReadOutsideThemselves)
{
    // Random bytes at the right lengths: every handler reads inside the fenced buffer of the
    // message, and the world's lists stay whole.
    std::mt19937 random(29);
    // The messages that move the window around the player go last, so that the others meet NPCs.
    std::vector<std::string> messages = ValidWorldMessages();
    // A stable partition keeps the order of the list within both groups, so with the fixed seed
    // every run sends the same damaged bytes in the same order and a failure can be repeated.
    std::stable_partition(messages.begin(), messages.end(), [](const std::string& m) {
        const int id = static_cast<unsigned char>(m[0]);
        return id != 73 && id != 78 && id != 128;
    });
    for (const std::string& valid : messages)
        for (int round = 0; round < 24; ++round)
        {
            std::string message = valid;
            // Between 1 and 6 bytes are overwritten. The position starts at 1, so the id stays and
            // the message reaches its own handler; the same byte may be hit twice.
            const int flips = 1 + static_cast<int>(random() % 6);
            for (int i = 0; i < flips; ++i)
                message[1 + random() % (message.size() - 1)] = static_cast<char>(random());
            // Writes the true length back, low byte first, in case the damage hit it; otherwise
            // the length check would refuse the message and the handler would never see the
            // damaged fields. For message 116, 284 bytes long, the word is 283, stored as 0x1B and
            // 0x01.
            if (g_GetProtocolSize(static_cast<unsigned char>(message[0])) == PROTOCOL_VARIABLE)
            {
                message[1] = static_cast<char>((message.size() - 1) & 0xFF);
                message[2] = static_cast<char>((message.size() - 1) >> 8);
            }
            OutputCapture out(1);
            Receive(message);
        }
    // The world is not rebuilt between messages, so this looks at what all the rounds left
    // together: the used list can still be walked, each NPC's name field still ends in a
    // terminator, and at least one NPC remains.
    int used = 0;
    for (int i = 1; i < MAX_NPC; ++i)
        if (IsUsed(i))
        {
            ++used;
            EXPECT_EQ(Npc[i].m_szName[sizeof(Npc[i].m_szName) - 1], 0);
        }
    EXPECT_GT(used, 0);
}
}
