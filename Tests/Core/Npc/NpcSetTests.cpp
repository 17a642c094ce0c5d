/*
 * Checks the NPC table and its rules on the small map: handing out and freeing slots, keeping
 * region lists and cell counts in step, the relation between two NPCs, picking a figure under a
 * screen point, time-outs and pending data requests. The tests work on the globals Npc, NpcSet,
 * SubWorld and Player, so the fixtures set these up afresh and clear up what they changed. A test
 * places NPCs through the fixture, changes their fields directly, calls NpcSet and reads back
 * slots, lists or counts. Slot 0 stands for "no NPC" in these results. The picking tests also need
 * an open scene place, which turns screen points into map points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Start/CoreSettings.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Npc/KNpcTemplate.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "OutputCapture.h"
#include "Scene/KScenePlaceC.h"
#include "ScenePlaceRestart.h"
#include "WorldTest.h"

namespace
{
// The NPCs of the small map, made from the default template.
class NpcSetTest : public WorldTest
{
protected:
    // The base opens the world before the small map can be loaded into it. Emptying the settings
    // and the template cache afterwards makes AddNpcAt work from the default template, whatever an
    // earlier test loaded.
    void SetUp() override
    {
        WorldTest::SetUp();
        OpenSmallMap();
        g_NpcSetting.Clear();
        g_ClearNpcTemplateCache();
    }
    // The settings table and the templates cached from it are cleared together; a cached template
    // would otherwise carry a row such as "Scarecrow" into a later test.
    void TearDown() override
    {
        g_NpcSetting.Clear();
        g_ClearNpcTemplateCache();
        WorldTest::TearDown();
    }

    // Every region slot whose NPC list holds a node standing for the NPC, as often as it does.
    static std::vector<int> SlotsListing(int nIndex)
    {
        // The search covers the whole slot array and not just the NPC's own m_RegionIndex, since a
        // stale node would sit in some other region's list. Comparing the result with a
        // one-element vector therefore proves one list and one node in it.
        std::vector<int> slots;
        for (int slot = 0; slot < MAX_REGION; ++slot)
            for (KNode* pNode = SubWorld[0].m_Region[slot].m_NpcList.GetHead(); pNode; pNode = pNode->GetNext())
                if (static_cast<KIndexNode*>(pNode)->m_nIndex == nIndex)
                    slots.push_back(slot);
        return slots;
    }

    // How many NPCs are counted on the cell under a map point. The point must lie inside the
    // window, because the region found for it is used as an index without a check.
    static int CountAt(int x, int y)
    {
        int region, cellX, cellY, offX, offY;
        SubWorld[0].MapPosToRegionCell(x, y, &region, &cellX, &cellY, &offX, &offY);
        return SubWorld[0].m_Region[region].GetRef(cellX, cellY, 0);
    }
};

TEST_F(NpcSetTest, TheFiveHundredAndEleventhNpcIsAddedAndTheNextRefusedWithALine)
{
    // The NPCs stand side by side from x 5701 to 6211, so it is the table that fills up and not a
    // single cell.
    for (int i = 1; i <= 511; ++i)
        ASSERT_EQ(AddNpcAt(5700 + i, 21600), i) << "slots are handed out from 1 up";
    std::string text;
    {
        // The text is fetched inside the block, while the capture still exists; the comparison
        // below then reports to the normal output again.
        OutputCapture out(1);
        // The refused call returns 0, the "no NPC" slot. Its first argument is 4 * 65536 + 3 =
        // 262147, the NpcId that the expected line prints.
        EXPECT_EQ(NpcSet.Add(4 << 16 | 3, 0, SubWorld[0].m_nFocusRegion, 1, 1, 0, 0), 0);
        text = out.Text();
    }
    EXPECT_EQ(text, "[ERROR!] KNpcSet::Add FindFree FAIL Maybe Full nSubWorld: 0, NpcId: 262147\n");
    // With the table full, 200 is the only free slot, so the next NPC must get exactly that one.
    NpcSet.Remove(200);
    EXPECT_EQ(AddNpcAt(5700, 21700), 200) << "a freed slot is handed out again at once";
}

// An NPC carries its own slot number in several places: in itself, in its skill list and in its
// list node. Region walks go by the node's number, so these must agree.
TEST_F(NpcSetTest, AnAddedNpcStandsInItsRegionAtItsCell)
{
    const int n = AddNpcAt(5700, 21600);
    const KNpc& npc = Npc[n];
    EXPECT_EQ(npc.m_nIndex, n);
    EXPECT_EQ(npc.m_RegionIndex, SubWorld[0].m_nFocusRegion);
    EXPECT_EQ(npc.m_nRegionId, RegionId(11, 21));
    EXPECT_EQ(npc.m_nPlacedX, 5700);
    EXPECT_EQ(npc.m_nPlacedY, 21600);
    EXPECT_EQ(npc.m_SkillList.m_nNpcIndex, n);
    EXPECT_EQ(npc.m_Node.m_nIndex, n);
    EXPECT_EQ(SlotsListing(n), std::vector<int>{npc.m_RegionIndex});
    EXPECT_EQ(CountAt(5700, 21600), 1);
    // Valid region slots run from 0 to MAX_REGION - 1, so this is the first value past the end. A
    // bad region or sub-world gives 0 and adds nothing.
    EXPECT_EQ(NpcSet.Add(0, 0, MAX_REGION, 1, 1, 0, 0), 0) << "a region slot outside the window";
    EXPECT_EQ(NpcSet.Add(0, 1, 0, 1, 1, 0, 0), 0) << "a sub-world that does not exist";
}

// The last argument of AddAtPos switches the check for an occupied cell on (1) or off (0). The
// window and the sub-world are checked even when it is off.
TEST_F(NpcSetTest, AnNpcAddedAtAMapPointNeedsTheWindowAndAFreeCell)
{
    const int first = NpcSet.AddAtPos(0, 0, 5700, 21600, 1);
    EXPECT_GT(first, 0);
    EXPECT_EQ(Npc[first].m_nPlacedX, 5700);
    EXPECT_EQ(NpcSet.AddAtPos(0, 0, 5700, 21600, 1), 0) << "an NPC stands on the cell";
    EXPECT_GT(NpcSet.AddAtPos(0, 0, 5700, 21600, 0), 0) << "without the check the cell is not asked";
    EXPECT_EQ(NpcSet.AddAtPos(0, 0, 4000, 21600, 0), 0) << "off the window";
    EXPECT_EQ(NpcSet.AddAtPos(0, 1, 5700, 21700, 0), 0) << "only sub-world 0";
}

// The three regions lie on a diagonal, so the middle one touches both others while the two ends do
// not touch. The corner NPC thus finds 31 and its own 33 but not 32, and the middle one finds 32.
TEST_F(NpcSetTest, AnNpcFindsServerIdsInItsOwnAndTheNeighbouringRegions)
{
    const int corner = AddNpcAt(5200, 20500);    // region (10, 20)
    const int middle = AddNpcAt(5700, 21600);    // region (11, 21), a neighbour
    const int distant = AddNpcAt(6300, 22600);   // region (12, 22), not one
    Npc[middle].m_dwServerId = 31;
    Npc[distant].m_dwServerId = 32;
    Npc[corner].m_dwServerId = 33;
    EXPECT_EQ(Npc[corner].FindRegionNpcByServerId(31), middle);
    EXPECT_EQ(Npc[corner].FindRegionNpcByServerId(32), 0);
    EXPECT_EQ(Npc[corner].FindRegionNpcByServerId(33), corner);
    EXPECT_EQ(Npc[middle].FindRegionNpcByServerId(32), distant);
    // Only the index is changed here. Even the NPC's own id 31 is no longer found, because the
    // search starts from this index.
    Npc[middle].m_RegionIndex = -1;
    EXPECT_EQ(Npc[middle].FindRegionNpcByServerId(31), 0) << "an NPC in no region finds nobody";
}

// The map's level comes from place value 17 and the player's reduction from attribute 350: 80 - 30
// = 50. A reduction larger than the level stops at 0 and does not turn the price negative.
TEST_F(NpcSetTest, ThePriceLevelIsTheMapsLessThePlayersReduction)
{
    SubWorld[0].m_nPlaceValues[17] = 80;
    const int trader = AddNpcAt(5700, 21600, kind_dialoger);
    const int player = AddNpcAt(5710, 21600, kind_player);
    EXPECT_EQ(Npc[trader].GetPriceLevel(), 80);
    // The value is written straight into the trader's attributes, to show that its kind decides
    // and not a missing reduction.
    Npc[trader].m_anAttrib[350] = 30;
    EXPECT_EQ(Npc[trader].GetPriceLevel(), 80) << "only players carry reductions";
    Npc[player].SetMagicAttribValue(350, 30);
    EXPECT_EQ(Npc[player].GetPriceLevel(), 50);
    Npc[player].SetMagicAttribValue(350, 100);
    EXPECT_EQ(Npc[player].GetPriceLevel(), 0);
}

TEST_F(NpcSetTest, ARemovedNpcLeavesNoNodeInAnyRegionList)
{
    // The server's removal may free the slot without taking the NPC out of its region first.
    const int n = AddNpcAt(5700, 21600);
    // A second NPC shares the cell so that the count should fall from 2 to 1. A removal that
    // counted twice would show up as 0.
    AddNpcAt(5700, 21600);
    EXPECT_EQ(CountAt(5700, 21600), 2);
    NpcSet.Remove(n);
    EXPECT_TRUE(SlotsListing(n).empty());
    EXPECT_EQ(CountAt(5700, 21600), 1);
    EXPECT_EQ(Npc[n].m_RegionIndex, -1);

    // The slot's next NPC stands in its own region only.
    EXPECT_EQ(AddNpcAt(5200, 20500), n);
    // The slot number is the same as before, so a node left behind by the old NPC would now stand
    // for the new one and appear here as a second entry.
    EXPECT_EQ(SlotsListing(n), std::vector<int>{Npc[n].m_RegionIndex});
    // Makes sure that the new NPC really stands in another region than the old one; in the same
    // region the check above would prove less.
    EXPECT_NE(Npc[n].m_RegionIndex, SubWorld[0].m_nFocusRegion);
}

TEST_F(NpcSetTest, TakingAnNpcOutBeforeFreeingItCountsItOffItsCellOnce)
{
    const int n = AddNpcAt(5700, 21600);
    AddNpcAt(5700, 21600);
    // Posting only queues the message, and the 1 says that it was accepted. The NPC leaves its
    // region when MessageLoop runs, and the later Remove must not count it off the cell again.
    ASSERT_EQ(SubWorld[0].PostMessage(WORLDMSG_NPC_REMOVE, n, 0, 0), 1);
    SubWorld[0].MessageLoop();
    EXPECT_EQ(CountAt(5700, 21600), 1);
    EXPECT_TRUE(SlotsListing(n).empty());
    NpcSet.Remove(n);
    EXPECT_EQ(CountAt(5700, 21600), 1) << "removing a free slot changes nothing";
}

TEST_F(NpcSetTest, AClientOnlyNpcLeavesNoMarkOnItsCell)
{
    // Tab-separated rows under a header line. The ClientOnly column is what sets m_bClientOnly on
    // the NPCs made from a row.
    m_World.Write("settings\\NpcS.txt", "Id\tName\tClientOnly\r\n0\tWolf\t0\r\n1\tScarecrow\t1\r\n");
    ASSERT_TRUE(g_NpcSetting.Load("\\settings\\NpcS.txt"));
    const int wolf = AddNpcAt(5700, 21600);
    int region, cellX, cellY, offX, offY;
    SubWorld[0].MapPosToRegionCell(5700, 21600, &region, &cellX, &cellY, &offX, &offY);
    // The cell comes from the wolf's own map point, so both stand on one cell and the count of 1
    // belongs to the wolf alone. If removing the scarecrow lowered it, the wolf's cell would look
    // free.
    const int scarecrow = NpcSet.Add(1 << 16 | 1, 0, region, cellX, cellY, offX, offY);
    EXPECT_EQ(Npc[scarecrow].m_bClientOnly, 1);
    EXPECT_STREQ(Npc[scarecrow].m_szName, "Scarecrow");
    EXPECT_EQ(CountAt(5700, 21600), 1);
    NpcSet.Remove(scarecrow);
    EXPECT_EQ(CountAt(5700, 21600), 1) << "a client-only NPC takes no mark back";
    EXPECT_TRUE(SlotsListing(scarecrow).empty());
    NpcSet.Remove(wolf);
    EXPECT_EQ(CountAt(5700, 21600), 0);
}

TEST_F(NpcSetTest, NpcsAreFoundByServerIdAndWalkedInListOrder)
{
    const int a = AddNpcAt(5700, 21600);
    const int b = AddNpcAt(5710, 21600);
    const int c = AddNpcAt(5720, 21600);
    // a and c share server id 70 on purpose: with a duplicate id, the place in the used list
    // decides which one is found.
    Npc[a].m_dwServerId = 70;
    Npc[b].m_dwServerId = 71;
    Npc[c].m_dwServerId = 70;
    EXPECT_EQ(NpcSet.SearchID(71), b);
    EXPECT_EQ(NpcSet.SearchID(70), c) << "the newest NPC comes first in the used list";
    EXPECT_EQ(NpcSet.SearchID(99), 0);
    std::vector<int> walked;
    // Index 0 serves both to start the walk and to end it, which works because no NPC is handed
    // slot 0.
    for (int i = NpcSet.GetNextIdx(0); i; i = NpcSet.GetNextIdx(i))
        walked.push_back(i);
    EXPECT_EQ(walked, (std::vector<int>{c, b, a}));
}

// The three calls remove more and more. RemoveOrdinaryNpcs takes the wolf but leaves the trader,
// RemoveAll(false) spares the local player alone, not other players, and RemoveAll(true) takes the
// local player too. An m_nIndex of 0 marks a freed slot.
TEST_F(NpcSetTest, RemovingOrdinaryNpcsOrAllKeepsWhomItShould)
{
    const int player = PlacePlayer(5800, 21800);
    const int wolf = AddNpcAt(5700, 21600, kind_normal);
    const int trader = AddNpcAt(5710, 21600, kind_dialoger);
    const int other = AddNpcAt(5720, 21600, kind_player);
    Npc[wolf].m_bSkipFrame = Npc[trader].m_bSkipFrame = 1;
    NpcSet.ClearActiveFlags();
    EXPECT_EQ(Npc[wolf].m_bSkipFrame + Npc[trader].m_bSkipFrame, 0);
    NpcSet.RemoveOrdinaryNpcs();
    EXPECT_EQ(Npc[wolf].m_nIndex, 0);
    EXPECT_EQ(Npc[trader].m_nIndex, trader);
    NpcSet.RemoveAll(false);
    EXPECT_EQ(Npc[trader].m_nIndex, 0);
    EXPECT_EQ(Npc[other].m_nIndex, 0);
    EXPECT_EQ(Npc[player].m_nIndex, player);
    NpcSet.RemoveAll(true);
    EXPECT_EQ(Npc[player].m_nIndex, 0);
    EXPECT_EQ(NpcSet.GetNextIdx(0), 0);
}

TEST_F(NpcSetTest, TheRelationTableFollowsKindsAndCamps)
{
    // The table is asked with bare kinds and camps, so life, fight mode and PK state play no part.
    // Some rows hold because one rule goes before another: a dialog NPC gives DIALOG even in the
    // gm camp, and a hostile one is an enemy of an ordinary NPC in its own camp. Kinds and camps
    // out of range, such as MAX_NPC_KIND or -1, give NONE.
    const struct
    {
        // Both kinds come first, then both camps in the same order. Rows that swap the two sides,
        // such as camp_begin against camp_animal, check that the answer is the same either way.
        int ka, kb, ca, cb, nRelation;
    } cases[] = {
        {kind_player, kind_player, camp_free, camp_free, NPC_RELATION_ENEMY},     // the free camp fights itself
        {kind_player, kind_player, camp_justice, camp_justice, NPC_RELATION_ALLY},
        {kind_normal, kind_player, camp_free, camp_free, NPC_RELATION_ALLY},      // only two players
        {kind_player, kind_player, camp_justice, camp_evil, NPC_RELATION_ENEMY},
        {kind_player, kind_dialoger, camp_evil, camp_evil, NPC_RELATION_DIALOG},
        {kind_dialoger, kind_normal, camp_gm, camp_gm, NPC_RELATION_DIALOG},
        {kind_hostile, kind_normal, camp_justice, camp_justice, NPC_RELATION_ENEMY},
        {kind_hostile, kind_player, camp_justice, camp_evil, NPC_RELATION_NONE},
        {kind_notimeout4, kind_normal, camp_justice, camp_evil, NPC_RELATION_NONE},
        {kind_notimeout5, kind_player, camp_justice, camp_evil, NPC_RELATION_NONE},
        {kind_normal, kind_hostile, camp_justice, camp_justice, NPC_RELATION_ENEMY},
        {kind_player, kind_notimeout4, camp_justice, camp_evil, NPC_RELATION_NONE},
        {kind_player, kind_normal, camp_gm, camp_evil, NPC_RELATION_NONE},
        {kind_player, kind_normal, camp_evil, camp_gm, NPC_RELATION_NONE},
        {kind_player, kind_normal, camp_begin, camp_animal, NPC_RELATION_ENEMY},
        {kind_player, kind_normal, camp_begin, camp_evil, NPC_RELATION_ALLY},
        {kind_normal, kind_player, camp_animal, camp_begin, NPC_RELATION_ENEMY},
        {kind_normal, kind_player, camp_evil, camp_begin, NPC_RELATION_ALLY},
        {kind_normal, kind_normal, camp_animal, camp_animal, NPC_RELATION_ALLY},
        {kind_normal, kind_partner, camp_animal, camp_balance, NPC_RELATION_ENEMY},
        {kind_normal, kind_normal, 8, 8, NPC_RELATION_ALLY},
        {MAX_NPC_KIND, kind_normal, camp_evil, camp_evil, NPC_RELATION_NONE},
        {kind_normal, kind_normal, MAX_NPC_CAMP, camp_evil, NPC_RELATION_NONE},
        {kind_normal, kind_normal, camp_evil, -1, NPC_RELATION_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NpcSet.GetRelationOf(c.ka, c.kb, c.ca, c.cb), c.nRelation)
            << "kinds " << c.ka << "," << c.kb << " camps " << c.ca << "," << c.cb;
}

// No local player is placed, so the relation comes from the two NPCs alone. The test starts from
// an enemy pair and changes one field at a time, so each new answer has a single cause.
TEST_F(NpcSetTest, RelationsBetweenTwoOtherNpcsNeedBothAliveAndSeen)
{
    const int a = AddNpcAt(5700, 21600, kind_normal);
    const int b = AddNpcAt(5710, 21600, kind_normal);
    Npc[a].m_nCurCamp = camp_animal;
    Npc[b].m_nCurCamp = camp_evil;
    // An NPC's relation to itself is SELF. Slot 0 and MAX_NPC name no NPC and give NONE.
    EXPECT_EQ(NpcSet.GetRelation(a, a), NPC_RELATION_SELF);
    EXPECT_EQ(NpcSet.GetRelation(a, 0), NPC_RELATION_NONE);
    EXPECT_EQ(NpcSet.GetRelation(MAX_NPC, a), NPC_RELATION_NONE);
    EXPECT_EQ(NpcSet.GetRelation(a, b), NPC_RELATION_ENEMY);
    Npc[b].m_nAction = NPC_ACTION_DEAD;
    EXPECT_EQ(NpcSet.GetRelation(a, b), NPC_RELATION_NONE);
    Npc[b].m_nAction = NPC_ACTION_STAND;
    Npc[a].m_bClientOnly = 1;
    EXPECT_EQ(NpcSet.GetRelation(b, a), NPC_RELATION_NONE);
    Npc[a].m_bClientOnly = 0;
    // An ordinary NPC fights a player only while the player does.
    Npc[b].m_nKind = kind_player;
    EXPECT_EQ(NpcSet.GetRelation(a, b), NPC_RELATION_NONE);
    Npc[b].m_nFightMode = 1;
    EXPECT_EQ(NpcSet.GetRelation(a, b), NPC_RELATION_ENEMY);
    // Two players fight when both are in a PK fight and in fight mode.
    Npc[a].m_nKind = kind_player;
    // Both now have fight mode on, yet that is not enough between two players; the PK fight mark
    // is still missing on both.
    Npc[a].m_nFightMode = 1;
    EXPECT_EQ(NpcSet.GetRelation(a, b), NPC_RELATION_NONE);
    Npc[a].m_btPKFight = Npc[b].m_btPKFight = 1;
    EXPECT_EQ(NpcSet.GetRelation(a, b), NPC_RELATION_ENEMY);
}

// How another NPC stands to the local player, and the player to it.
struct KPlayerRelationCase
{
    // Printed when a row fails, since the loop over the rows gives no other hint of which one it
    // was.
    const char* pszWhat;
    int nKind;
    int nPlayerCamp, nOtherCamp;
    int nPlayerFight, nOtherFight;
    // Copied into m_btPKFight of the two NPCs. The rows use 0 to 3, so this is more than an on/off
    // mark.
    int nPlayerPKFight, nOtherPKFight;
    // Belongs to the local player's KPlayer and not to an NPC, so there is no matching value for
    // the other side.
    int nPKMode;
    // -1 stands for no team. Two players without one must not count as team mates although their
    // values are equal.
    int nPlayerTeam, nOtherTeam;
    int nPlayerTong, nOtherTong;
    // The relations as plain numbers: 16 for the dialog NPC, 8 for enemies, 4 for allies and 1 for
    // none. The two directions can differ.
    int nPlayerSeen, nSeenByOther;   // GetRelation(player, other), GetRelation(other, player)
};

// The "killing fight" rows are the uneven ones. The other's PK fight is 2 in them, and changing
// only the player's mode from 0 to 1 turns the pair 8, 1 into 1, 8; a player in the beginners'
// camp gets 4, 4 instead. In a guild war with both fighting, the guild outweighs the camp:
// different guilds in one camp are enemies (8), while one guild in two camps is neutral (1).
const KPlayerRelationCase g_PlayerRelations[] = {
    {"ordinary enemy, no fight", kind_normal, camp_justice, camp_animal, 0, 0, 0, 0, 0, -1, -1, 0, 0, 1, 1},
    {"ordinary enemy, player fights", kind_normal, camp_justice, camp_animal, 1, 0, 0, 0, 0, -1, -1, 0, 0, 8, 8},
    {"dialog NPC", kind_dialoger, camp_justice, camp_justice, 1, 0, 0, 0, 0, -1, -1, 0, 0, 16, 16},
    {"killing mode", kind_player, camp_justice, camp_evil, 1, 1, 0, 0, 2, -1, -1, 0, 0, 8, 8},
    {"killing mode, same camp", kind_player, camp_justice, camp_justice, 1, 1, 0, 1, 2, -1, -1, 0, 0, 4, 4},
    {"killing fight, peace mode", kind_player, camp_justice, camp_evil, 1, 1, 0, 2, 0, -1, -1, 0, 0, 8, 1},
    {"killing fight, fight mode", kind_player, camp_justice, camp_evil, 1, 1, 0, 2, 1, -1, -1, 0, 0, 1, 8},
    {"killing fight, beginner", kind_player, camp_begin, camp_evil, 1, 1, 0, 2, 1, -1, -1, 0, 0, 4, 4},
    {"same team", kind_player, camp_justice, camp_evil, 1, 1, 0, 1, 1, 7, 7, 0, 0, 4, 4},
    {"other teams", kind_player, camp_justice, camp_evil, 1, 1, 1, 1, 1, 7, 8, 0, 0, 8, 8},
    {"guild war, one not fighting, same guild", kind_player, camp_justice, camp_evil, 0, 1, 0, 3, 3, -1, -1, 5, 5, 4, 4},
    {"guild war, one not fighting", kind_player, camp_justice, camp_evil, 0, 1, 0, 3, 3, -1, -1, 5, 6, 1, 1},
    {"guild war, both fight", kind_player, camp_justice, camp_justice, 1, 1, 0, 3, 3, -1, -1, 5, 6, 8, 8},
    {"guild war, same guild and camp", kind_player, camp_justice, camp_justice, 1, 1, 0, 3, 3, -1, -1, 5, 5, 4, 4},
    {"guild war, same guild", kind_player, camp_justice, camp_evil, 1, 1, 0, 3, 3, -1, -1, 5, 5, 1, 1},
};

TEST_F(NpcSetTest, TheLocalPlayerSeesOthersByPkModeTeamAndGuild)
{
    const int player = PlacePlayer(5800, 21800);
    const int other = AddNpcAt(5700, 21600);
    for (const KPlayerRelationCase& c : g_PlayerRelations)
    {
        // The same two NPCs serve for all rows, so each pass writes every field a row names. A
        // field left out would keep its value from the row before and change the result.
        KNpc& p = Npc[player];
        KNpc& o = Npc[other];
        o.m_nKind = c.nKind;
        p.m_nCurCamp = c.nPlayerCamp;
        o.m_nCurCamp = c.nOtherCamp;
        p.m_nFightMode = c.nPlayerFight;
        o.m_nFightMode = c.nOtherFight;
        p.m_btPKFight = static_cast<std::uint8_t>(c.nPlayerPKFight);
        o.m_btPKFight = static_cast<std::uint8_t>(c.nOtherPKFight);
        Player[CLIENT_PLAYER_INDEX].m_cPK.m_nPKMode = c.nPKMode;
        p.m_nTeamId = c.nPlayerTeam;
        o.m_nTeamId = c.nOtherTeam;
        p.m_nTongId = c.nPlayerTong;
        o.m_nTongId = c.nOtherTong;
        EXPECT_EQ(NpcSet.GetRelation(player, other), c.nPlayerSeen) << c.pszWhat;
        EXPECT_EQ(NpcSet.GetRelation(other, player), c.nSeenByOther) << c.pszWhat << ", seen by the other";
    }
}

// The shared camp makes the two allies to begin with, so an ENEMY result can only come from the
// partner fields. These hold the other's server id, not its slot.
TEST_F(NpcSetTest, ASparringOrRunningVendettaPartnerIsAnEnemy)
{
    const int player = PlacePlayer(5800, 21800);
    const int other = AddNpcAt(5700, 21600, kind_player);
    Npc[player].m_nCurCamp = Npc[other].m_nCurCamp = camp_justice;
    Npc[other].m_dwServerId = 4711;
    KPlayerPK& pk = Player[CLIENT_PLAYER_INDEX].m_cPK;
    EXPECT_EQ(NpcSet.GetRelation(player, other), NPC_RELATION_ALLY);
    pk.m_dwEnmityPartner = 4711;
    EXPECT_EQ(NpcSet.GetRelation(player, other), NPC_RELATION_ALLY) << "an announced vendetta has not begun";
    // The partner id alone changes nothing; only with state 2 does the vendetta count, and then in
    // both directions.
    pk.m_nEnmityState = 2;
    EXPECT_EQ(NpcSet.GetRelation(player, other), NPC_RELATION_ENEMY);
    EXPECT_EQ(NpcSet.GetRelation(other, player), NPC_RELATION_ENEMY);
    // pk is a reference, so this resets the local player's own PK data. Without the reset the
    // running vendetta would already give ENEMY and hide what the sparring partner does.
    pk = KPlayerPK();
    pk.m_dwExercisePartner = 4711;
    EXPECT_EQ(NpcSet.GetRelation(player, other), NPC_RELATION_ENEMY);
    Npc[other].m_nAction = NPC_ACTION_DEATH;
    EXPECT_EQ(NpcSet.GetRelation(player, other), NPC_RELATION_NONE) << "the dying are nobody's enemies";
    // No partner is nobody's partner, not even of an NPC without a server id.
    pk = KPlayerPK();
    Npc[other].m_nAction = NPC_ACTION_STAND;
    Npc[other].m_dwServerId = 0;
    // The state is set to running so that only the empty partner id can keep the two from being
    // enemies.
    pk.m_nEnmityState = 2;
    EXPECT_EQ(NpcSet.GetRelation(player, other), NPC_RELATION_ALLY);
}

// The screen is 800 x 600 around the middle of the window: without a renderer the screen point
// (400, 300) is the map point (5888, 22016), and every screen pixel down is two map units. The
// scene's view follows the focus only while the small map's place is open.
class NpcPicking : public NpcSetTest
{
protected:
    // The place has to be open before the focus is set, or the view would not move there. The
    // player stands at y 22300, (22300 - 22016) / 2 = 142 pixels below the point the tests click,
    // and so out of the way.
    void SetUp() override
    {
        NpcSetTest::SetUp();
        ASSERT_TRUE(g_ScenePlace.Init());
        ASSERT_TRUE(g_ScenePlace.OpenPlace(1, 0));
        g_ScenePlace.SetRepresentArea(800, 600);
        g_ScenePlace.SetFocusPosition(5888, 22016, 0);
        m_nPlayer = PlacePlayer(5888, 22300);
    }
    void TearDown() override
    {
        tq::RestartScenePlace();
        NpcSetTest::TearDown();
    }

    // The fixed camp makes an ordinary figure an ally of the local player, which the tests with an
    // ALLY or ENEMY mask depend on.
    int AddFigure(int x, int y, int kind)
    {
        const int n = AddNpcAt(x, y, kind);
        Npc[n].m_nCurCamp = camp_justice;
        return n;
    }

    int m_nPlayer = 0;
};

// The other picking tests rest on this conversion; if it fails, their results say nothing about
// the search. ScreenToMap overwrites the two values passed in.
TEST_F(NpcPicking, TheScreenPointLiesOnTheGround)
{
    int x = 400, y = 300;
    g_ScenePlace.ScreenToMap(&x, &y, 0);
    EXPECT_EQ(x, 5888);
    EXPECT_EQ(y, 22016);
}

TEST_F(NpcPicking, TheNearestFigureUnderThePointIsPicked)
{
    const int nearOne = AddFigure(5890, 22050, kind_normal);
    const int farOne = AddFigure(5900, 22050, kind_normal);
    // This figure and the next stand 1 unit beside the point, closer than nearOne with 2, so
    // either would win if only the sideways distance counted. Their feet are 13 pixels above the
    // point and 62 pixels below it.
    AddFigure(5889, 21990, kind_normal);   // its feet are above the point
    AddFigure(5889, 22140, kind_normal);   // the point lies above its head
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 300, 31, 50), nearOne);
    // nearOne is 2 away and the limit is 2: a figure must be nearer than the limit, not just as
    // near.
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 300, 31, 2), 0) << "nothing as nearOne as the limit";
    // Twelve pixels to the right the order turns round: farOne is now 0 away and nearOne 10.
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(412, 300, 31, 50), farOne);
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 300, NPC_RELATION_ENEMY, 50), 0) << "the mask leaves only enemies";
}

TEST_F(NpcPicking, ADialogNpcIsPickedAtOnce)
{
    const int nearOne = AddFigure(5890, 22050, kind_normal);
    const int trader = AddFigure(5900, 22100, kind_dialoger);   // newer: earlier in the list
    // The trader is 12 away and nearOne only 2, yet the trader wins: the search meets it first and
    // stops there. The mask 31 lets every relation used here through, while the ALLY mask below
    // passes over the trader.
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 300, 31, 50), trader);
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 300, NPC_RELATION_ALLY, 50), nearOne);
    NpcSet.Remove(trader);
    const int later = AddFigure(5900, 22100, kind_dialoger);
    NpcSet.Remove(nearOne);
    // Being newest, this figure is met before the trader and sets the distance to beat at 1. The
    // trader, 12 away, no longer qualifies, so a dialog NPC does not win from any place in the
    // list.
    const int nearer = AddFigure(5889, 22050, kind_normal);   // now the nearer one comes first
    EXPECT_NE(later, nearer);
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 300, 31, 50), nearer);
}

TEST_F(NpcPicking, ThePlayerItselfAndUnseenNpcsAreNeverPicked)
{
    // Moves the view onto the player, whose feet are now at screen y 300. A click at y 290 is 10
    // pixels above them and so hits its body.
    g_ScenePlace.SetFocusPosition(5888, 22300, 0);
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 290, 31, 50), 0) << "the local player under the point";
    const int ghost = AddFigure(5890, 22330, kind_normal);
    Npc[ghost].m_bClientOnly = 1;
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 290, 31, 50), 0);
    Npc[ghost].m_bClientOnly = 0;
    // The counter-check: with the mark gone the same click finds the ghost, so the 0 before came
    // from the mark and not from its place.
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 290, 31, 50), ghost);
    Npc[ghost].m_RegionIndex = -1;
    EXPECT_EQ(NpcSet.SearchNpcAtPoint(400, 290, 31, 50), 0);
}

// One NPC's last update against the current loop and the local player's last update.
struct KTimeoutCase
{
    const char* pszWhat;
    int nKind;
    int nFightMode;
    // A negative number puts the update after the current loop.
    int nBehindNow;      // loops since the NPC's last update
    int nBehindPlayer;   // loops between it and the local player's last update
    bool bRemoved;
};

// The rows come in pairs around a limit: a gap equal to it is kept, one more is removed. The
// limits against the current loop and against the player are 10000 and 1000 for the peaceful, 1000
// and 100 for a fighting player, 5000 and 500 for another fighting NPC. The last two rows have
// negative gaps, which must not be read as huge unsigned ones: -50 would become 4294967246.
const KTimeoutCase g_Timeouts[] = {
    {"peaceful, 10000 loops", kind_normal, 0, 10000, 0, false},
    {"peaceful, 10001 loops", kind_normal, 0, 10001, 0, true},
    {"peaceful, 1000 behind the player", kind_normal, 0, 1000, 1000, false},
    {"peaceful, 1001 behind the player", kind_normal, 0, 1001, 1001, true},
    {"peaceful player, 1001 behind", kind_player, 0, 1001, 1001, true},
    {"fighting player, 100 behind", kind_player, 1, 100, 100, false},
    {"fighting player, 101 behind", kind_player, 1, 101, 101, true},
    {"fighting player, 1001 loops", kind_player, 1, 1001, 0, true},
    {"fighting player, 1000 loops", kind_player, 1, 1000, 0, false},
    {"fighting NPC, 500 behind", kind_normal, 1, 500, 500, false},
    {"fighting NPC, 501 behind", kind_normal, 1, 501, 501, true},
    {"fighting NPC, 5001 loops", kind_normal, 1, 5001, 0, true},
    {"fighting NPC, 5000 loops", kind_normal, 1, 5000, 0, false},
    {"updated after the player", kind_normal, 0, 10, -50, false},
    {"updated after now", kind_normal, 0, -20000, 0, false},
};

TEST_F(NpcSetTest, NpcsTheServerStoppedReportingTimeOut)
{
    const int player = PlacePlayer(5800, 21800);
    const std::uint32_t now = 50000;
    SubWorld[0].m_nFrameCounter = static_cast<int>(now);
    for (const KTimeoutCase& c : g_Timeouts)
    {
        const int n = AddNpcAt(5700, 21600, c.nKind);
        Npc[n].m_nFightMode = c.nFightMode;
        // For the row 1001 behind the player this gives 50000 - 1001 = 48999, and the next line
        // puts the player at 50000. For -20000 it gives 70000, later than now.
        Npc[n].m_dwLastUpdate = now - c.nBehindNow;
        Npc[player].m_dwLastUpdate = Npc[n].m_dwLastUpdate + c.nBehindPlayer;
        NpcSet.ClearTimeoutNpcs();
        EXPECT_EQ(Npc[n].m_nIndex == 0, c.bRemoved) << c.pszWhat;
        EXPECT_EQ(SlotsListing(n).empty(), c.bRemoved) << c.pszWhat;
        // Frees the NPCs that were kept, so the next row starts with the local player alone; for
        // those already timed out it does nothing.
        NpcSet.Remove(n);
    }
    // The player's own update is now 50000 loops old, far beyond any limit in the table.
    Npc[player].m_dwLastUpdate = 0;
    NpcSet.ClearTimeoutNpcs();
    EXPECT_EQ(Npc[player].m_nIndex, player) << "the local player never times out";
}

TEST_F(NpcSetTest, EveryFrameOfTheWorldEndsWithTheTimeOuts)
{
    const int n = AddNpcAt(5700, 21600);
    SubWorld[0].m_nFrameCounter = 10000;
    // The frame is counted before the time-outs are checked. A gap of 10000 would still be kept,
    // so the NPC goes only because the counter has reached 10001 by then.
    g_SubWorldSet.MainLoop();
    EXPECT_EQ(SubWorld[0].m_nFrameCounter, 10001);
    EXPECT_EQ(Npc[n].m_nIndex, 0);
    EXPECT_TRUE(SlotsListing(n).empty());
}

TEST_F(NpcSetTest, ADataRequestIsPendingOnceAndExpiresAfterAHundredLoops)
{
    SubWorld[0].m_nFrameCounter = 1000;
    EXPECT_TRUE(NpcSet.AddNpcRequest(7));
    EXPECT_FALSE(NpcSet.AddNpcRequest(7)) << "already pending";
    EXPECT_TRUE(NpcSet.IsNpcRequested(7));
    // Eighteen more ids, 100 to 117, join the pending 7 and make nineteen.
    for (std::uint32_t id = 100; id < 118; ++id)
        EXPECT_TRUE(NpcSet.AddNpcRequest(id)) << id;
    EXPECT_FALSE(NpcSet.AddNpcRequest(500)) << "nineteen requests fill the table";
    NpcSet.RemoveNpcRequest(100);
    EXPECT_FALSE(NpcSet.IsNpcRequested(100));
    EXPECT_TRUE(NpcSet.AddNpcRequest(500));

    SubWorld[0].m_nFrameCounter = 1050;
    // Makes room in the full table for request 8, which is made at loop 1050 and is therefore only
    // 51 loops old when those from loop 1000 expire at 1101.
    NpcSet.RemoveNpcRequest(101);
    EXPECT_TRUE(NpcSet.AddNpcRequest(8));
    SubWorld[0].m_nFrameCounter = 1100;
    NpcSet.ClearTimeoutNpcs();
    EXPECT_TRUE(NpcSet.IsNpcRequested(7)) << "100 loops old";
    SubWorld[0].m_nFrameCounter = 1101;
    NpcSet.ClearTimeoutNpcs();
    EXPECT_FALSE(NpcSet.IsNpcRequested(7)) << "101 loops old";
    EXPECT_FALSE(NpcSet.IsNpcRequested(500));
    EXPECT_TRUE(NpcSet.IsNpcRequested(8));
    // An expired request no longer blocks its id, so the same data can be asked for again.
    EXPECT_TRUE(NpcSet.AddNpcRequest(7));
}

TEST_F(NpcSetTest, DisplayFlagsStartOnAndSwitchOneByOne)
{
    EXPECT_TRUE(NpcSet.GetShowNameFlag());
    EXPECT_TRUE(NpcSet.GetShowLifeFlag());
    EXPECT_TRUE(NpcSet.GetShowObjNameFlag());
    // Only one flag is switched at first, so the reads that follow show that the other two are
    // left alone.
    NpcSet.SetShowLifeFlag(false);
    EXPECT_TRUE(NpcSet.GetShowNameFlag());
    EXPECT_FALSE(NpcSet.GetShowLifeFlag());
    EXPECT_TRUE(NpcSet.GetShowObjNameFlag());
    NpcSet.SetShowNameFlag(false);
    NpcSet.SetShowObjNameFlag(false);
    NpcSet.SetShowLifeFlag(true);
    EXPECT_FALSE(NpcSet.GetShowNameFlag());
    EXPECT_TRUE(NpcSet.GetShowLifeFlag());
    EXPECT_FALSE(NpcSet.GetShowObjNameFlag());
}
}

// FindSelectNpc stores what it finds as the selection, while GetNpcAtPoint only returns it.
// Finding nothing also counts: the second FindSelectNpc sets the selection back to 0.
TEST_F(NpcPicking, ThePlayerSelectsTheFigureUnderThePointButNoHiddenOne)
{
    KPlayer& me = Player[CLIENT_PLAYER_INDEX];
    const int figure = AddFigure(5890, 22050, kind_normal);
    me.FindSelectNpc(400, 300, 31);
    EXPECT_EQ(me.m_nSelectedNpc, figure);
    // A hide time that is not 0 makes the figure hidden; its place and relation stay as they were
    // when it was found above.
    Npc[figure].m_HideState.nTime = 5;
    EXPECT_EQ(me.GetNpcAtPoint(400, 300, 31), 0);
    EXPECT_EQ(me.m_nSelectedNpc, figure) << "asking changes no selection";
    me.FindSelectNpc(400, 300, 31);
    EXPECT_EQ(me.m_nSelectedNpc, 0);
    Npc[figure].m_HideState = KNpcStatus{};
}
