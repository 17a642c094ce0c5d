/*
 * Runs the world code on the maps of the generated game folder: the map list, loading with
 * obstacles, the sections of a region file and a path search across a large maze. The tests share
 * the global world set, sub-world, npc set and player, so the fixture resets them before and after
 * each test. Positions are in map units, with regions of 512 by 1024 units divided into cells of
 * 32.
 */
#include <windows.h>

#include "GameFolder.h"
#include "World/KRegionFile.h"
#include "TextBytes.h"
#include "WorldTest.h"

namespace
{
// The world of the game folder the build generates.
class GeneratedWorld : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        ResetWorld();
        // The path caches are the client's own files; each test builds them afresh.
        for (const char* cache : {"\\maps\\1.fp", "\\maps\\2.fp", "\\maps\\3.fp"})
        {
            char path[260];
            g_GetFullPath(path, cache);
            // On a first run there is no cache to delete; the call then fails and the result is
            // ignored.
            DeleteFileA(path);
        }
    }
    void TearDown() override
    {
        ResetWorld();
        g_SubWorldSet.LoadFile_WorldSet();
        tq::GeneratedGameFolder::TearDown();
    }
};

TEST_F(GeneratedWorld, TheWorldSetListsItsThreeMapsAndTheBattlefield)
{
    ASSERT_EQ(g_SubWorldSet.LoadFile_WorldSet(), 1);
    // The count is the highest map id, not the number of maps. The list is indexed by id, so entry
    // 380 is valid and unused ids have an empty name.
    ASSERT_EQ(g_SubWorldSet.m_nMapCount, 380);
    EXPECT_STREQ(g_SubWorldSet.m_pMapList[0].szName, "");
    EXPECT_EQ(g_SubWorldSet.m_pMapList[1].szName, tq::Tcvn3(u8"Vân Khê"));
    EXPECT_EQ(g_SubWorldSet.m_pMapList[1].nMapType, MAPTYPE_CITY);
    EXPECT_EQ(g_SubWorldSet.m_pMapList[2].szName, tq::Tcvn3(u8"Đồng Cỏ"));
    EXPECT_EQ(g_SubWorldSet.m_pMapList[2].nMapType, MAPTYPE_FIELD);
    EXPECT_EQ(g_SubWorldSet.m_pMapList[3].nMapType, MAPTYPE_CAVE);
    EXPECT_STREQ(g_SubWorldSet.m_pMapList[4].szName, "") << "the ids between them are no maps";
    EXPECT_EQ(g_SubWorldSet.m_pMapList[380].szName, tq::Tcvn3(u8"Chiến Trường"));
    EXPECT_EQ(g_SubWorldSet.m_pMapList[380].nMapType, MAPTYPE_BATTLEFIELD);
}

TEST_F(GeneratedWorld, TheTownLoadsWithItsWallsAndGates)
{
    // The region is packed with its row in the high 16 bits and its column in the low ones, here
    // row 201 and column 101.
    ASSERT_EQ(SubWorld[0].LoadMap(1, 201 << 16 | 101, 0), 1);
    const KSubWorld& world = SubWorld[0];
    EXPECT_STREQ(world.m_szMapName, "VanKhe");
    EXPECT_EQ(world.m_nMapRegionCount, 9);
    ASSERT_TRUE(world.m_bPathDataReady);
    // The nine regions lie three by three, and each is 512 / 32 = 16 cells wide, which gives rows
    // of 48 cells. A wrong width would make the lookup below read other cells.
    const int width = 48;
    auto blocked = [&](int column, int row) { return world.m_PathCells[row * width + column].bBlocked; };
    EXPECT_EQ(blocked(0, 0), 1) << "the town wall";
    EXPECT_EQ(blocked(3, 3), 0);
    EXPECT_EQ(blocked(0, 47), 0) << "the west gate";
    EXPECT_EQ(blocked(24, 0), 0) << "the north gate";
    EXPECT_EQ(blocked(22, 34), 1) << "the pond";
    EXPECT_EQ(blocked(20, 32), 0) << "the shrine's corner is only half blocked";
}

TEST_F(GeneratedWorld, TheBattlefieldLoads)
{
    ASSERT_EQ(SubWorld[0].LoadMap(380, 81 << 16 | 71, 0), 1);
    EXPECT_STREQ(SubWorld[0].m_szMapName, "ChienTruong");
    EXPECT_EQ(SubWorld[0].m_nMapRegionCount, 8);
}

TEST_F(GeneratedWorld, TheTownsRegionFilesCarryItsNpcs)
{
    KRegionFile file;
    ASSERT_EQ(file.Open("\\maps\\VanKhe\\v_200\\101_Region_C.dat"), 1);
    EXPECT_EQ(file.GetSectionCount(), 6u);
    // A region has 16 by 32 cells, so 2048 bytes come to four bytes a cell.
    EXPECT_EQ(file.GetSectionLength(KRegionFile::SECTION_OBSTACLE), 2048u);
    std::vector<unsigned char> section;
    ASSERT_TRUE(file.ReadSection(KRegionFile::SECTION_NPC, section));
    std::vector<KRegionNpc> npcs;
    ASSERT_TRUE(KRegionFile::ParseNpcs(section.data(), section.size(), npcs));
    ASSERT_EQ(npcs.size(), 1u);
    EXPECT_EQ(npcs[0].dwTemplateId, 1u);
    // The position belongs to the region the file is named for: 51800 / 512 is column 101 and
    // 205200 / 1024 is row 200.
    EXPECT_EQ(npcs[0].nX, 51800);
    EXPECT_EQ(npcs[0].nY, 205200);
    EXPECT_EQ(npcs[0].nKind, 3);
    EXPECT_EQ(std::string(npcs[0].szName), tq::Tcvn3(u8"Bà Lão"));
}

TEST_F(GeneratedWorld, TheMazeIsCrossedFromCornerToCorner)
{
    ASSERT_EQ(SubWorld[0].LoadMap(3, 30 << 16 | 20, 0), 1);
    ASSERT_TRUE(SubWorld[0].m_bPathDataReady);
    // 256 by 640 cells are 16 regions across and 20 down, so the whole maze has to be in memory,
    // not just the regions around the start.
    EXPECT_EQ(SubWorld[0].m_PathCells.size(), 256u * 640u);
    int region, cellX, cellY, offX, offY;
    // The corner of region column 20 and row 30, plus four cells, plus half a cell to stand in the
    // centre: x is 10384 and y is 30864.
    const int x = 20 * 512 + 4 * 32 + 16, y = 30 * 1024 + 4 * 32 + 16;
    SubWorld[0].MapPosToRegionCell(x, y, &region, &cellX, &cellY, &offX, &offY);
    // The search is given only a goal, so the local player's npc has to stand at the start before
    // it is called.
    Player[CLIENT_PLAYER_INDEX].m_nIndex = NpcSet.Add(0, 0, region, cellX, cellY, offX, offY);
    // The room in the far corner of the maze.
    EXPECT_EQ(SubWorld[0].SearchPath(20 * 512 + 245 * 32 + 16, 30 * 1024 + 629 * 32 + 16, 0, 0), 1);
    EXPECT_GT(SubWorld[0].m_Path.size(), 50u);
}
}
