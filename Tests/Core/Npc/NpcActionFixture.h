#pragma once

// NPCs on the small map that take commands and act frame by frame: the sub-world's step runs the
// regions, which step every NPC in them. The network link is a fake, so that what the local
// player tells the server can be read.
#include <gtest/gtest.h>

#include <utility>

#include "CoreGlobals.h"
#include "CoreSettings.h"
#include "FakeNetClient.h"
#include "KNpc.h"
#include "KNpcTemplate.h"
#include "KPlayerSet.h"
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

    tq::FakeNetClient m_Link;
};
