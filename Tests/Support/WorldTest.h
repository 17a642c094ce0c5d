#pragma once

// The logic's world in a test: a scratch game folder with maps of the test's own (WorldFolder),
// the sub-world, the NPCs and the local player emptied before and after each test.
//
//   class MyTest : public WorldTest {};
//   TEST_F(MyTest, ...) { AddMap(1, "Plain", 10, 20, 3, 3); SubWorld[0].LoadMap(1, RegionId(11, 21), 0); ... }
#include <gtest/gtest.h>

#include <string>

#include "Start/CoreDisplayOptions.h"
#include "Start/CoreSettings.h"
#include "FilePath.h"
#include "LooseGameFolder.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Object/KObjSet.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "Player/KTeam.h"
#include "Skill/KSkillManager.h"
#include "TestSupport.h"
#include "WorldFolder.h"

// Empties the logic's world globals: the sub-world with its caches, the NPCs, the objects, the
// local player.
inline void ResetWorld()
{
    KSubWorld& world = SubWorld[0];
    world.Close();
    world.m_SubWorldID = -1;
    world.m_nMapRegionCount = 0;
    world.m_bPathDataReady = 0;
    world.StopAutoMove();
    world.m_WorldMessage.Clear();
    world.m_nFocusRegion = 0;
    world.m_nFrameCounter = 0;
    world.m_dwLastCrowdSearch = 0;
    for (KRegion& region : world.m_Region)
        region.Clear();
    g_ObjSet.FreeAll();
    for (KObj& obj : Object)
        obj.Reset();
    for (KIniCacheSlot& slot : world.m_IniCache)
    {
        slot.Ini.Clear();
        slot.bUsed = slot.bPinned = 0;
        slot.szFileName[0] = 0;
        slot.nStamp = 0;
    }
    world.m_nIniCacheClock = 0;
    NpcSet.Init();
    // A reset keeps the hide state, which the server's states end, not a slot's reuse.
    for (KNpc& npc : Npc)
    {
        npc.DeleteAllStates();
        npc.Reset();
        npc.m_HideState = KNpcStatus{};
        npc.m_SkillList.Clear();
    }
    Player[CLIENT_PLAYER_INDEX].m_nIndex = 0;
    Player[CLIENT_PLAYER_INDEX].m_RunStatus = 0;
    Player[CLIENT_PLAYER_INDEX].m_cPK = KPlayerPK();
    Player[CLIENT_PLAYER_INDEX].m_nSelectedNpc = 0;
    for (int option = 0; option <= 22; ++option)
        g_SetDisplayOption(option, 0);
    Player[CLIENT_PLAYER_INDEX].m_cTeam.Release();
    g_Team[0].Release();
    Player[CLIENT_PLAYER_INDEX].m_cTrade.Release();
    Player[CLIENT_PLAYER_INDEX].m_cTradeState = KPlayerTradeState();
    Player[CLIENT_PLAYER_INDEX].m_cTong.Release();
    Player[CLIENT_PLAYER_INDEX].m_cChatRoom.Release();
    Player[CLIENT_PLAYER_INDEX].m_cFaction = KPlayerFaction();
    g_SubWorldSet.m_nLoop = 0;
}

// The world of a test in a scratch folder that is the game folder meanwhile, and the logic's world
// globals emptied before and after.
class WorldTest : public tq::LooseGameFolder
{
protected:
    WorldTest() : m_World(m_Root.Path()) {}

    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        ResetWorld();
    }
    void TearDown() override
    {
        ResetWorld();
        tq::LooseGameFolder::TearDown();
    }

    // A map of width x height regions from region (left, top), its cells drawn at scale 1 (no rows:
    // all free), listed as map id in the world set.
    regionfile::Map AddMap(int id, const std::string& folder, int left, int top, int width, int height,
                           std::vector<std::string> rows = {})
    {
        regionfile::Map map;
        map.left = left;
        map.top = top;
        map.width = width;
        map.height = height;
        map.rows = std::move(rows);
        std::string error;
        EXPECT_TRUE(map.Check(error)) << error;
        m_World.AddMap(id, folder, map);
        return map;
    }

    // Map 1, "Plain": 3 x 3 regions from region (10, 20), the window open around the middle one,
    // (11, 21), whose map pixels are x 5632..6143 and y 21504..22527.
    void OpenSmallMap()
    {
        AddMap(1, "Plain", 10, 20, 3, 3);
        ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(11, 21), 0), 1);
    }

    // A new NPC at a map point of the window, of a kind; its index.
    static int AddNpcAt(int x, int y, int kind = kind_normal)
    {
        int region, cellX, cellY, offX, offY;
        SubWorld[0].MapPosToRegionCell(x, y, &region, &cellX, &cellY, &offX, &offY);
        const int index = NpcSet.Add(0, 0, region, cellX, cellY, offX, offY);
        if (index)
            Npc[index].m_nKind = kind;
        return index;
    }

    // The local player's NPC, standing at a map point of the window.
    static int PlacePlayer(int x, int y)
    {
        const int index = AddNpcAt(x, y, kind_player);
        Npc[index].m_nPlayerIndex = CLIENT_PLAYER_INDEX;
        Player[CLIENT_PLAYER_INDEX].m_nIndex = index;
        return index;
    }

    static void MovePlayer(int x, int y)
    {
        KNpc& npc = Npc[Player[CLIENT_PLAYER_INDEX].m_nIndex];
        int region;
        SubWorld[0].MapPosToRegionCell(x, y, &region, &npc.m_nCellX, &npc.m_nCellY, &npc.m_nOffX, &npc.m_nOffY);
        npc.m_RegionIndex = region;
    }

    static int RegionId(int column, int row) { return row << 16 | column; }

    // A skills table of the test's own, tab-separated lines with the column names first, read by
    // the skill manager. The test empties it again (g_OrdinSkillsSetting.Clear(), then Init).
    void LoadSkills(const std::string& table)
    {
        WriteGameFile("\\settings\\Skills.txt", table);
        ASSERT_TRUE(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"));
        g_SkillManager.Init();
    }

    tq::WorldFolder m_World;
};
