/*
 * Covers g_SubWorldSet, the global that holds the list of maps, the frame counter and the message
 * pass over the sub-world. The first group writes a world set file, loads it and reads the list
 * back. The second opens a small map, queues messages with SendMessage or PostMessage and runs
 * them with MessageLoop, which is when removals take effect. Messages name their target by slot
 * number, and slots are reused, so several tests deal with messages that outlive their target.
 */
#include <climits>

#include "OutputCapture.h"
#include "WorldTest.h"

namespace
{
class WorldSet : public WorldTest
{
protected:
    void TearDown() override
    {
        g_SubWorldSet.LoadFile_WorldSet();   // the next test's root has none: an empty list
        WorldTest::TearDown();
    }
};

TEST_F(WorldSet, CountThreeListsFourMapsWithTheirKinds)
{
    // Count is the highest map number and not the number of entries: 3 gives maps 0 to 3, so the
    // list holds four and map 4 is ignored. The kind is matched with case, which is why "field"
    // leaves map 2 without one while "Field" works for map 3.
    m_World.WriteWorldSet("Count=3\r\n0_name=Zero\r\n1_name=Town\r\n1_MapType=City\r\n2_name=Meadow\r\n"
                          "2_MapType=field\r\n3_name=Front\r\n3_MapType=Field\r\n4_name=Beyond\r\n");
    OutputCapture out(1);
    EXPECT_EQ(g_SubWorldSet.LoadFile_WorldSet(), 1);
    EXPECT_EQ(out.Text(), "Init WorldSet.ini\n");
    ASSERT_EQ(g_SubWorldSet.m_nMapCount, 3);
    const struct
    {
        const char* name;
        int type;
    } expected[] = {{"Zero", MAPTYPE_NONE}, {"Town", MAPTYPE_CITY}, {"Meadow", MAPTYPE_NONE}, {"Front", MAPTYPE_FIELD}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(g_SubWorldSet.m_pMapList[i].szName, expected[i].name) << "map " << i;
        EXPECT_EQ(g_SubWorldSet.m_pMapList[i].nMapType, expected[i].type) << "map " << i;
        EXPECT_EQ(g_SubWorldSet.m_pMapList[i].nReserved, 0);
    }
}

TEST_F(WorldSet, EveryKindByItsExactName)
{
    // The position in this array is the expected kind, up to 8 for "Tong". The last name differs
    // from "City" only in case and must fall back to 0.
    const char* names[] = {"", "City", "Capital", "Cave", "Battlefield", "Field", "Others", "Country", "Tong", "CITY"};
    std::string keys = "Count=9\r\n";
    for (int i = 0; i < 10; ++i)
        keys += std::to_string(i) + "_MapType=" + names[i] + "\r\n";
    m_World.WriteWorldSet(keys);
    ASSERT_EQ(g_SubWorldSet.LoadFile_WorldSet(), 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(g_SubWorldSet.m_pMapList[i].nMapType, i < 9 ? i : 0) << names[i];
}

TEST_F(WorldSet, NoFileOrNoCountLeavesTheListEmpty)
{
    EXPECT_EQ(g_SubWorldSet.LoadFile_WorldSet(), 0);
    EXPECT_EQ(g_SubWorldSet.m_nMapCount, 0);
    EXPECT_EQ(g_SubWorldSet.m_pMapList, nullptr);
    // The list has one entry more than Count, so 2147483647 would need more entries than an int
    // can count. It is refused in the same way as zero, a negative number or a missing key.
    for (const char* count : {"Count=0\r\n", "Count=-4\r\n", "Count=2147483647\r\n", "1_name=Town\r\n"})
    {
        m_World.WriteWorldSet(count);
        EXPECT_EQ(g_SubWorldSet.LoadFile_WorldSet(), 0) << count;
        EXPECT_EQ(g_SubWorldSet.m_pMapList, nullptr) << count;
    }
}

TEST_F(WorldSet, GameLoopCountsFramesAndWrapsToZero)
{
    g_SubWorldSet.MainLoop();
    EXPECT_EQ(g_SubWorldSet.GetGameTime(), 1);
    // At the largest int the counter goes to 0 instead of overflowing, so the game time never
    // turns negative.
    g_SubWorldSet.m_nLoop = INT_MAX;
    g_SubWorldSet.MainLoop();
    EXPECT_EQ(g_SubWorldSet.GetGameTime(), 0);
}

TEST_F(WorldSet, SearchWorldKnowsTheLoadedMap)
{
    AddMap(7, "Plain", 10, 20, 1, 1);
    // AddMap only puts the map on the list. SearchWorld looks for a sub-world that has the map
    // loaded, and returns that sub-world's index or -1.
    EXPECT_EQ(g_SubWorldSet.SearchWorld(7), -1);
    ASSERT_EQ(SubWorld[0].LoadMap(7, RegionId(10, 20), 0), 1);
    EXPECT_EQ(g_SubWorldSet.SearchWorld(7), 0);
    EXPECT_EQ(g_SubWorldSet.SearchWorld(8), -1);
}

TEST_F(WorldSet, ServerSetListingPrintsItsWorlds)
{
    m_World.Write("servers.ini", "[Init]\r\nCount=1\r\n[World]\r\nWorld000=33\r\n");
    OutputCapture out(1);
    EXPECT_EQ(g_SubWorldSet.LoadSubWorldSet("\\servers.ini"), 1);
    EXPECT_EQ(out.Text(), "\nKSubWorldSet::Load: \\servers.ini \n\t[0] WorldID: 33 \n\tEND WorldCount: 1\n\n");

    OutputCapture missing(1);
    // A missing file does not end the listing: after the error it goes on with a single world
    // numbered 999.
    g_SubWorldSet.LoadSubWorldSet("\\none.ini");
    const std::string stars = "\n" + std::string(76, '*');
    EXPECT_EQ(missing.Text(), "\nKSubWorldSet::Load: \\none.ini \n" + stars +
                                  "\n[ERROR] FIND NOT FOUND WorldSet: [\\none.ini] \n" + stars +
                                  "\t[0] WorldID: 999 \n\tEND WorldCount: 1\n\n");
}

// World messages: removals queued while the regions are walked happen at the start of the next frame.
class WorldMessages : public WorldTest
{
protected:
    void SetUp() override
    {
        // The map has to be open before any test adds an NPC, since the NPC needs a loaded region
        // to stand in.
        WorldTest::SetUp();
        OpenSmallMap();
    }
};

TEST_F(WorldMessages, NpcRemovalTakesTheNpcOutOfItsRegionAndFreesItsSlot)
{
    const int npc = AddNpcAt(11 * 512 + 100, 21 * 1024 + 100);
    ASSERT_GT(npc, 0);
    // Region and cell are noted now, because the removal clears the NPC's slot and they could not
    // be read from it afterwards.
    const int region = Npc[npc].m_RegionIndex;
    const int cellX = Npc[npc].m_nCellX, cellY = Npc[npc].m_nCellY;
    ASSERT_EQ(SubWorld[0].m_Region[region].GetRef(cellX, cellY, 0), 1);
    ASSERT_EQ(g_SubWorldSet.SendMessage(0, WORLDMSG_NPC_REMOVE, npc, 0, 0), 1);

    // GetNextIdx(0) gives the first NPC in use, or 0 when there is none.
    EXPECT_EQ(NpcSet.GetNextIdx(0), npc) << "nothing happens before the loop";
    g_SubWorldSet.MessageLoop();
    EXPECT_TRUE(SubWorld[0].m_Region[region].m_NpcList.IsEmpty());
    EXPECT_EQ(SubWorld[0].m_Region[region].GetRef(cellX, cellY, 0), 0);
    EXPECT_EQ(NpcSet.GetNextIdx(0), 0);
    EXPECT_EQ(Npc[npc].m_nIndex, 0);
    EXPECT_TRUE(SubWorld[0].m_WorldMessage.IsEmpty());
}

TEST_F(WorldMessages, AllQueuedMessagesRunInOnePassInOrderAndOthersAreDropped)
{
    const int a = AddNpcAt(11 * 512 + 100, 21 * 1024 + 100);
    const int b = AddNpcAt(10 * 512 + 100, 20 * 1024 + 100);
    SubWorld[0].PostMessage(WORLDMSG_NPC_REMOVE, a, 0, 0);
    // The unknown type sits between two removals, so the pass has to get beyond it to reach the
    // one for b.
    SubWorld[0].PostMessage(77, b, 0, 0);
    SubWorld[0].PostMessage(WORLDMSG_NPC_REMOVE, b, 0, 0);
    KWorldMsgNode peeked(0, 0, 0, 0);
    // Peek counts from 0 and leaves the message in the queue. Index 1 is therefore the second
    // message, and index 3 is past the end of three.
    ASSERT_EQ(SubWorld[0].m_WorldMessage.Peek(&peeked, 1), 1);
    EXPECT_EQ(peeked.m_dwMsgType, 77u);
    EXPECT_EQ(peeked.m_nParam[0], b);
    EXPECT_EQ(SubWorld[0].m_WorldMessage.Peek(&peeked, 3), 0);

    g_SubWorldSet.MessageLoop();
    EXPECT_EQ(NpcSet.GetNextIdx(0), 0) << "both NPCs are gone";
    EXPECT_TRUE(SubWorld[0].m_WorldMessage.IsEmpty());
}

TEST_F(WorldMessages, RemovalQueuedForAnNpcWhoseSlotWasReusedLeavesTheNewNpcAlone)
{
    const int dead = AddNpcAt(11 * 512 + 100, 21 * 1024 + 100);
    SubWorld[0].PostMessage(WORLDMSG_NPC_REMOVE, dead, 0, 0);
    // Before the next frame the server removes the NPC itself and a new one takes its slot.
    SubWorld[0].m_Region[Npc[dead].m_RegionIndex].RemoveNpc(dead);
    // The region's list is cleared first, because the line above reads the region's slot from the
    // NPC that is freed here.
    NpcSet.Remove(dead);
    const int fresh = AddNpcAt(10 * 512 + 64, 22 * 1024 + 64);
    // The queued message holds nothing but this number, so it would now hit the new NPC if it were
    // still carried out.
    ASSERT_EQ(fresh, dead) << "the freed slot is handed out first";

    g_SubWorldSet.MessageLoop();
    EXPECT_EQ(Npc[fresh].m_nIndex, fresh);
    EXPECT_EQ(NpcSet.GetNextIdx(0), fresh);
    EXPECT_FALSE(SubWorld[0].m_Region[Npc[fresh].m_RegionIndex].m_NpcList.IsEmpty());
}

TEST_F(WorldMessages, MissileRemovalIsAnnouncedWhenSent)
{
    OutputCapture out(1);
    // Only the missile removal prints a line, and it does so on sending; MessageLoop is not run
    // here. The NPC removal is queued silently, and so is the refusal for sub-world 1.
    g_SubWorldSet.SendMessage(0, WORLDMSG_MISSLE_REMOVE, 5, 0, 0);
    g_SubWorldSet.SendMessage(0, WORLDMSG_NPC_REMOVE, 6, 0, 0);
    EXPECT_EQ(g_SubWorldSet.SendMessage(1, WORLDMSG_NPC_REMOVE, 6, 0, 0), 0) << "there is one sub-world";
    EXPECT_EQ(out.Text(), "SendMessage pNode->m_dwMsgType : 4001 !!!!\n");
}

TEST_F(WorldMessages, ForgettingASlotDropsOnlyItsOwnMessages)
{
    KWorldMsgList& queue = SubWorld[0].m_WorldMessage;
    SubWorld[0].PostMessage(WORLDMSG_NPC_REMOVE, 5, 0, 0);
    // The place of the target depends on the type: the region changes carry it as the third
    // parameter, the removals as the first. Both object messages here name object 5.
    SubWorld[0].PostMessage(WORLDMSG_OBJ_CHANGE_REGION, 1, 2, 5);
    SubWorld[0].PostMessage(WORLDMSG_MISSLE_CHANGE_REGION, 3, 4, 5);
    SubWorld[0].PostMessage(WORLDMSG_OBJ_REMOVE, 5, 0, 0);
    SubWorld[0].PostMessage(WORLDMSG_NPC_REMOVE, 6, 0, 0);
    // Number 5 also appears as an NPC and as a missile. Those two messages stay, because the kind
    // of target has to match as well as the number.
    queue.Forget(WORLDMSG_TARGET_OBJ, 5);
    std::vector<unsigned> left;
    // Five were posted and two forgotten, so Peek fails for the last two indexes and three types
    // are collected, still in the order of posting.
    for (int i = 0; i < 5; ++i)
    {
        KWorldMsgNode peeked(0, 0, 0, 0);
        if (queue.Peek(&peeked, i))
            left.push_back(peeked.m_dwMsgType);
    }
    EXPECT_EQ(left, (std::vector<unsigned>{WORLDMSG_NPC_REMOVE, WORLDMSG_MISSLE_CHANGE_REGION, WORLDMSG_NPC_REMOVE}));
}
}
