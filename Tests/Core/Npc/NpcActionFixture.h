#pragma once

// NPCs on the small map that take commands and act frame by frame: the sub-world's step runs the
// regions, which step every NPC in them. The network link is a fake, so that what the local
// player tells the server can be read.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "Start/CoreGlobals.h"
#include "Start/CoreSettings.h"
#include "FakeNetClient.h"
#include "Npc/KNpcSet.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcTemplate.h"
#include "Player/KPlayerSet.h"
#include "Protocol/ClientMessages.h"
#include "WorldTest.h"

class NpcActionTest : public WorldTest
{
protected:
    // The middle region of the small map starts at (5632, 21504); a point well inside it.
    static constexpr int kX = 5632 + 200;
    static constexpr int kY = 21504 + 400;

    void SetUp() override
    {
        WorldTest::SetUp();
        g_NpcSetting.Clear();
        g_ClearNpcTemplateCache();
        g_PlayerSet.m_Stamina = KStaminaRules();
        g_LastMove = KLastMove{};
        g_pNetClient = &m_Link;
    }
    void TearDown() override
    {
        g_pNetClient = nullptr;
        WorldTest::TearDown();
    }

    // Steps the world n frames.
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            SubWorld[0].Activate();
    }

    static std::pair<int, int> Pos(int index)
    {
        std::pair<int, int> pos;
        Npc[index].GetMapPos(&pos.first, &pos.second);
        return pos;
    }

    // What occupies the cell of a map point: the NPCs standing on it.
    static int Occupants(int x, int y)
    {
        int region, cellX, cellY, offX, offY;
        SubWorld[0].MapPosToRegionCell(x, y, &region, &cellX, &cellY, &offX, &offY);
        return region < 0 ? -1 : SubWorld[0].m_Region[region].GetRef(cellX, cellY, 0);
    }

    // A row of standing NPCs on the cells from column x0 to x1 (map pixels) at row y.
    static void Wall(int x0, int x1, int y)
    {
        for (int x = x0; x <= x1; x += 32)
            AddNpcAt(x, y);
    }

    // Random points of the small map.
    static inline std::uniform_int_distribution<int> kMapX{10 * 512, 13 * 512 - 1};
    static inline std::uniform_int_distribution<int> kMapY{20 * 1024, 23 * 1024 - 1};

    // An NPC from (kX, kY) walks and runs to random points of the map for a number of frames; after
    // each it stands on the map, on no wall and alone in its cell. When a step would leave the map
    // it is taken out and starts again.
    static void WalkAtRandom(std::mt19937& random, int frames)
    {
        int walker = AddNpcAt(kX, kY);
        ASSERT_EQ(Occupants(kX, kY), 1) << "the walker's start is free";
        int moves = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            KNpc& npc = Npc[walker];
            const auto from = Pos(walker);
            if (npc.m_nAction == NPC_ACTION_STAND || frame % 97 == 0)
                npc.SetCommand(random() % 2 ? NPC_CMD_WALK : NPC_CMD_RUN, kMapX(random), kMapY(random), 0);
            npc.m_fRunSpeed = float(random() % 40);
            Frames(1);
            if (npc.m_RegionIndex < 0)
            {
                NpcSet.Remove(walker);
                walker = AddNpcAt(kX, kY);
                ASSERT_NE(walker, 0);
                continue;
            }
            const auto pos = Pos(walker);
            ASSERT_TRUE(pos.first >= 10 * 512 && pos.first < 13 * 512 && pos.second >= 20 * 1024 &&
                        pos.second < 23 * 1024)
                << "frame " << frame << " at " << pos.first << ", " << pos.second;
            ASSERT_EQ(SubWorld[0].GetSceneBarrier(pos.first, pos.second), 0) << "frame " << frame << " in a wall";
            ASSERT_EQ(Occupants(pos.first, pos.second), 1) << "frame " << frame << " shares a cell";
            moves += pos != from;
        }
        EXPECT_GT(moves, frames / 2) << "the walker mostly walks";
    }

    tq::FakeNetClient m_Link;
};
