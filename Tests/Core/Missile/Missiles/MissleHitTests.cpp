/*
 * Checks which NPCs a missile hits in a frame, in what order, how often, and when a hit ends it.
 * Each test places NPCs around the caster's point, launches one of the five templates and steps
 * the world with Frame(). Hits(n) holds the hits of the latest frame alone, so it has to be read
 * after each Frame() and added up by the test.
 */
#include <algorithm>
#include <map>

#include "MissleFlightFixture.h"

namespace
{
class MissleHits : public MissleFlightTest
{
protected:
    void SetUp() override
    {
        MissleFlightTest::SetUp();
        LoadTemplates({
            {{"MissleId", "1"}, {"MoveKind", "0"}, {"LifeTime", "50"}, {"MissleHeight", "10"}, {"DmgRange", "1"}},
            {{"MissleId", "2"}, {"MoveKind", "1"}, {"Speed", "20"}, {"LifeTime", "30"}, {"MissleHeight", "10"},
             {"DmgRange", "1"}},
            {{"MissleId", "3"}, {"MoveKind", "1"}, {"Speed", "20"}, {"LifeTime", "30"}, {"MissleHeight", "31"},
             {"DmgRange", "1"}},
            {{"MissleId", "4"}, {"MoveKind", "0"}, {"LifeTime", "50"}, {"MissleHeight", "10"}, {"DmgRange", "1"},
             {"DmgInterval", "6"}},
            {{"MissleId", "5"}, {"MoveKind", "1"}, {"Speed", "20"}, {"LifeTime", "30"}, {"MissleHeight", "10"},
             {"DmgRange", "1"}, {"ColVanish", "1"}},
        });
    }
};
}

// The swept box of one step down from the caster's point to 20 pixels below it, 32 pixels each way.
TEST_F(MissleHits, HitsAreOrderedByTheirEntryIntoTheSweptBoxThenByIndex)
{
    // The front edge starts 32 pixels below the caster and moves 20, so an NPC enters at (distance
    // - 32) / 20 of the step: (50 - 32) / 20 = 0.9 here, and (45 - 32) / 20 = 0.65 for c and d.
    const int a = AddNpc(kCentreX, kCentreY + 50);       // enters at 0.9 of the step
    const int b = AddNpc(kCentreX, kCentreY + 40);       // 0.4
    const int c = AddNpc(kCentreX + 5, kCentreY + 45);   // 0.65, and d at the same time
    const int d = AddNpc(kCentreX - 5, kCentreY + 45);
    AddNpc(kCentreX, kCentreY - 10);                     // in the box from the start, but behind it
    AddNpc(kCentreX + 40, kCentreY + 10);                // beside the box
    const int n = Launch(2, 0);
    Frame();
    EXPECT_EQ(Hits(n), (std::vector<int>{b, c, d, a}));
}

// Template 1 stands still, so all eleven NPCs are in its box from the start and only the index can
// order them.
TEST_F(MissleHits, AtMostNineHitsAreKeptByIndexWhenAllEnterTogether)
{
    std::vector<int> npcs;
    for (int i = 0; i < 11; ++i)
        npcs.push_back(AddNpc(kCentreX + 10, kCentreY + i));
    std::sort(npcs.begin(), npcs.end());
    const int n = Launch(1, 0);
    Frame();
    EXPECT_EQ(Hits(n), std::vector<int>(npcs.begin(), npcs.begin() + 9));
}

TEST_F(MissleHits, APiercingMissileHitsEachNpcOnItsLineOnce)
{
    // Twenty frames of 20 pixels carry the missile 400 pixels, past all three. An NPC stays inside
    // the moving box for several frames, so the counts of 1 depend on the missile remembering whom
    // it has hit.
    const int npcs[] = {AddNpc(kCentreX, kCentreY + 100), AddNpc(kCentreX, kCentreY + 200),
                        AddNpc(kCentreX, kCentreY + 300)};
    const int n = Launch(2, 0);
    std::map<int, int> times;
    for (int i = 0; i < 20; ++i)
    {
        Frame();
        for (int npc : Hits(n))
            ++times[npc];
    }
    EXPECT_EQ(times, (std::map<int, int>{{npcs[0], 1}, {npcs[1], 1}, {npcs[2], 1}}));
    EXPECT_EQ(Missle[n].m_HitIds.size(), 3u);
}

// Passes start at loop 1 and follow every 6 loops: 1, 7, 13, 19. The same NPC is hit again in
// each, as template 4 stands still.
TEST_F(MissleHits, ADamageIntervalSpacesTheCollisionPasses)
{
    AddNpc(kCentreX, kCentreY + 5);
    const int n = Launch(4, 0);
    std::vector<int> loops;
    for (int i = 0; i < 20; ++i)
    {
        Frame();
        if (!Hits(n).empty())
            loops.push_back(g_SubWorldSet.m_nLoop);
    }
    EXPECT_EQ(loops, (std::vector<int>{1, 7, 13, 19}));
}

TEST_F(MissleHits, AMissileHigherThanThirtyPixelsPassesOver)
{
    struct Case
    {
        int nTemplate;
        size_t nHits;
    } cases[] = {{2, 1}, {3, 0}};
    // Both templates cover 200 pixels in ten frames and cross this NPC; only their heights, 10 and
    // 31, differ.
    AddNpc(kCentreX, kCentreY + 60);
    for (const Case& c : cases)
    {
        const int n = Launch(c.nTemplate, 0);
        size_t nHits = 0;
        for (int i = 0; i < 10; ++i)
        {
            Frame();
            nHits += Hits(n).size();
        }
        EXPECT_EQ(nHits, c.nHits) << c.nTemplate;
        MissleSet.Remove(n);
    }
}

TEST_F(MissleHits, AMissileThatVanishesOnAHitTakesOnlyTheFirst)
{
    // Both NPCs enter at (40 - 32) / 20 = 0.4, so the lower index decides which one is taken.
    const int a = AddNpc(kCentreX - 5, kCentreY + 40);
    AddNpc(kCentreX + 5, kCentreY + 40);
    const int n = Launch(5, 0);
    Frame();
    EXPECT_EQ(Hits(n), (std::vector<int>{a}));
    EXPECT_EQ(Missle[n].m_eState, KMissle::STATE_ENDED);
    Frame();
    EXPECT_FALSE(Live(n));
}

TEST_F(MissleHits, ANpcThatStopsMissilesEndsAStraightOne)
{
    const int npc = AddNpc(kCentreX, kCentreY + 40);
    Npc[npc].m_nKind = kind_player;   // the attribute values are kept for players
    Npc[npc].SetMagicAttribValue(334, 1);
    // Template 2 has no ColVanish and flies through ordinary NPCs, so the ended state comes from
    // the NPC's attribute.
    const int n = Launch(2, 0);
    Frame();
    EXPECT_EQ(Hits(n), (std::vector<int>{npc}));
    EXPECT_EQ(Missle[n].m_eState, KMissle::STATE_ENDED);
}
