/*
 * Checks the team side of automatic play: managing and inviting a team, matching party names and
 * following a leader. The fixture puts the player on a field map in fight mode with the team data
 * released. Each test then sets options, places other players and calls the automatic play's
 * methods directly, without running frames. Results are read from the messages on the link, which
 * add up until a test clears them, so some expected counts are running totals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "AutoPlayTest.h"
#include "Player/KTeam.h"

namespace
{
// Settings take text as an integer holding its address. The tests pass string literals, which live
// as long as the program, so the address stays valid.
intptr_t Text(const char* pszText) { return reinterpret_cast<intptr_t>(pszText); }

class AutoPlayTeam : public AutoPlayTest
{
protected:
    void SetUp() override
    {
        AutoPlayTest::SetUp();
        KNpc& npc = EnterMap(kField);
        npc.m_nFightMode = 1;
        npc.GetMapPos(&m_nX, &m_nY);
        // Without the leadership table a level outside it leads one member.
        Me().m_nLeadLevel = 0;
        g_Team[0].Release();
        m_Link.ClearSent();
    }
    void TearDown() override
    {
        // The player and g_Team are global and outlive the test, so the lead level and both team
        // records are put back here.
        Me().m_nLeadLevel = 1;
        g_Team[0].Release();
        Me().m_cTeam.Release();
        AutoPlayTest::TearDown();
    }

    // Another player nDx pixels to the right, with a name.
    int Other(const char* pszName, int nDx = 100)
    {
        // Each player gets a fresh id from 500 up, clear of the local player's 77, so invitations
        // can be told apart.
        const int n = AddServerNpc(m_nX + nDx, m_nY, m_nNextId++, kind_player);
        std::snprintf(Npc[n].m_szName, sizeof(Npc[n].m_szName), "%s", pszName);
        return n;
    }
    void BeCaptain()
    {
        Me().m_cTeam.m_nFlag = 1;
        Me().m_cTeam.m_nFigure = 0;
        g_Team[0].m_nCaptain = static_cast<int>(kServerId);
    }
    // The server ids of the invitations (message 104) sent.
    std::vector<int> Invited() const { return SentField(104, 9); }

    int m_nX = 0;
    int m_nY = 0;
    std::uint32_t m_nNextId = 500;
};

TEST_F(AutoPlayTeam, CaptainModeWaitsForTheTeamOption)
{
    Set(APS_CAPTAIN_MODE, 1);
    Me().m_cTeam.m_nTeamOption = 0;
    AutoPlay().ManageTeam();
    EXPECT_TRUE(Sent().empty());
    Me().m_cTeam.m_nTeamOption = 1;
    AutoPlay().ManageTeam();
    EXPECT_EQ(SentOf(79).size(), 1u) << "a team is asked for";
}

TEST_F(AutoPlayTeam, ACaptainWithoutCaptainModeLeavesItsTeam)
{
    AutoPlay().ManageTeam();
    EXPECT_TRUE(Sent().empty()) << "outside a team";
    BeCaptain();
    AutoPlay().ManageTeam();
    EXPECT_EQ(SentOf(83).size(), 1u);
    EXPECT_EQ(Statuses().size(), 2u);
}

TEST_F(AutoPlayTeam, AListedOnlyCaptainWithAnEmptyListInvitesNobody)
{
    BeCaptain();
    const int nLan = Other("Lan");
    Set(APS_INVITE_LISTED, 1);
    AutoPlay().InviteNearbyPlayers();
    EXPECT_TRUE(Invited().empty());
    // Index 3 is filled rather than index 0, so the match cannot depend on the name standing first
    // in the list.
    Set(APS_PARTY_NAME, Text("Lan"), 3);
    AutoPlay().InviteNearbyPlayers();
    EXPECT_EQ(Invited(), std::vector<int>{static_cast<int>(Npc[nLan].m_dwServerId)});
}

TEST_F(AutoPlayTeam, AnInvitedPlayerWaits539PassesAndOnly40AreOutstanding)
{
    BeCaptain();
    // The 41 players stand 10 to 50 pixels away, one more than can be outstanding.
    for (int i = 0; i < 41; ++i)
        Other(("P" + std::to_string(i)).c_str(), 10 + i);
    AutoPlay().InviteNearbyPlayers();
    const std::vector<int> first = Invited();
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 40u) << "the 41st waits";
    m_Link.ClearSent();
    for (int nPass = 0; nPass < 539; ++nPass)
        AutoPlay().InviteNearbyPlayers();
    EXPECT_TRUE(Invited().empty());
    AutoPlay().InviteNearbyPlayers();
    EXPECT_EQ(Invited().size(), 40u) << "the 540th pass frees the entries";
}

TEST_F(AutoPlayTeam, PartyNamesMatchByteForByte)
{
    Set(APS_PARTY_NAME, Text("Lan"), 0);
    const std::pair<const char*, int> cases[] = {{"", 1}, {"Lan", 1}, {"lan", 0}, {"La", 0}, {"Mai", 0}};
    for (const auto& [pszName, nListed] : cases)
        EXPECT_EQ(AutoPlay().IsNameInPartyList(pszName), nListed) << "'" << pszName << "'";
}

TEST_F(AutoPlayTeam, ALeaderIsWalkedToStraightBelow600PixelsAndByPathFrom600)
{
    Set(APS_FOLLOW_LEADER, 1);
    Set(APS_LEADER_NAME, Text("Lan"));
    Set(APS_FOLLOW_DISTANCE, 300);
    struct Case
    {
        int nDx;
        int nMoved;
        std::size_t uStraight;
        bool bPath;
    };
    // With a follow distance of 300, a leader at exactly 300 is near enough: nothing moves, yet
    // bFollowing is still 1. At 599 one walk or run is sent; at 600 none is, and the world gets an
    // automatic move target instead.
    const Case cases[] = {{300, 0, 0, false}, {599, 1, 1, false}, {600, 1, 0, true}};
    for (const Case& c : cases)
    {
        const int nLeader = Other("Lan", c.nDx);
        KSubWorld& world = SubWorld[0];
        // A path target or a walk left from the previous case would be counted in this one.
        world.StopAutoMove();
        m_Link.ClearSent();
        EXPECT_EQ(AutoPlay().Follow(), c.nMoved) << c.nDx;
        EXPECT_EQ(Work().bFollowing, 1) << c.nDx;
        EXPECT_EQ(Moves(), c.uStraight) << c.nDx;
        EXPECT_EQ(world.m_nAutoMoveX > 0, c.bPath) << c.nDx;
        NpcSet.Remove(nLeader);
    }
}

TEST_F(AutoPlayTeam, ALostLeaderIsFlownToEvery30Seconds)
{
    Set(APS_FLY_TO_LEADER, 1);
    Set(APS_FOLLOW_LEADER, 1);
    Set(APS_LEADER_NAME, Text("Lan"));
    EXPECT_EQ(AutoPlay().Follow(), 0);
    EXPECT_EQ(SentField(116, 1), std::vector<int>{9999});
    ASSERT_EQ(SentOf(116).size(), 1u);
    EXPECT_STREQ(SentOf(116)[0].c_str() + 5, "Lan");
    // The wait must be exceeded, not just reached: at 30000 the count stays 1, and one tick later
    // it becomes 2.
    m_Clock.Advance(30000);
    AutoPlay().Follow();
    EXPECT_EQ(SentOf(116).size(), 1u);
    m_Clock.Advance(1);
    AutoPlay().Follow();
    EXPECT_EQ(SentOf(116).size(), 2u);
}
}   // namespace
