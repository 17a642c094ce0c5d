/*
 * Checks a single map region and the files it is read from. The first fixture drives a KRegion
 * outside the sub-world: its ids, its per-cell counts, and its lists of NPCs and players. The
 * second writes region files with intact or damaged contents and reads them back through
 * KRegionFile and KRegion::LoadObstacle, where bad data must come out as absent sections, free
 * grids or a refused parse. NPCs and players are global, so a test that lists them in its own
 * region also has to take them out again.
 */
#include "FencedBuffer.h"
#include "World/KRegionFile.h"
#include "OutputCapture.h"
#include "RegionFiles.h"
#include "WorldTest.h"

namespace
{
// One region slot on its own, as the sub-world makes it.
class Region : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Load sets the id and corner, Init the grid of 16 x 32 cells that the counts are kept on.
        ASSERT_EQ(m_Region.Load(10, 20), 1);
        ASSERT_EQ(m_Region.Init(16, 32), 1);
    }

    int NewNpc()
    {
        const int index = NpcSet.Add(0, 0, 0, 0, 0, 0, 0);   // in the sub-world's slot 0, not this one
        // Adding the NPC also listed it in the sub-world's region. It is taken out there so that
        // its list node is free for m_Region.
        SubWorld[0].m_Region[0].RemoveNpc(index);
        return index;
    }

    KRegion m_Region;
};

TEST_F(Region, LoadSetsTheIdCornerAndNeighbourIds)
{
    EXPECT_EQ(m_Region.m_RegionID, RegionId(10, 20));
    EXPECT_EQ(m_Region.m_nLeft, 10 * 512);
    EXPECT_EQ(m_Region.m_nTop, 20 * 1024);
    // The order starts below and goes clockwise on the screen: down, down left, left, up left, up,
    // up right, right, down right.
    const int expected[8] = {RegionId(10, 21), RegionId(9, 21), RegionId(9, 20), RegionId(9, 19),
                             RegionId(10, 19), RegionId(11, 19), RegionId(11, 20), RegionId(11, 21)};
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ(m_Region.m_nConnectRegionID[k], expected[k]) << "neighbour " << k;
        // Only the ids are known after loading; the indexes of neighbouring slots stay -1 until
        // something links them.
        EXPECT_EQ(m_Region.m_nConnectRegion[k], -1);
    }
}

TEST_F(Region, CountsSaturateAndLayerThreeCountsOnTheObjectGrid)
{
    EXPECT_EQ(m_Region.AddRef(0, 0, 3), 1);
    EXPECT_EQ(m_Region.GetRef(0, 0, 1), 1) << "layer 3 counts on grid 1";
    EXPECT_EQ(m_Region.GetRef(0, 0, 3), 0) << "nothing writes layer 3";
    // The count to take back was added through layer 3, so lowering it through layer 1 shows once
    // more that both share a grid.
    EXPECT_EQ(m_Region.DecRef(0, 0, 1), 1);
    EXPECT_EQ(m_Region.DecRef(0, 0, 1), 0) << "a count of 0 stays";
    // 255 is the highest count. The next AddRef answers 0 and leaves the count alone instead of
    // wrapping to 0, which would make a crowded cell look empty.
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(m_Region.AddRef(15, 31, 0), 1);
    EXPECT_EQ(m_Region.AddRef(15, 31, 0), 0);
    EXPECT_EQ(m_Region.GetRef(15, 31, 0), 255);
    EXPECT_EQ(m_Region.GetBarrier(15, 31), 4);
    EXPECT_EQ(m_Region.GetMoveBarrier(15, 31, 1), 4);
    EXPECT_EQ(m_Region.GetMoveBarrier(15, 31, 0), 0);
    // One step outside the grid on each of its four sides; such cells are refused and read as
    // uncounted and free.
    for (const auto& cell : {std::pair<int, int>{16, 0}, {0, 32}, {-1, 0}, {0, -1}})
    {
        EXPECT_EQ(m_Region.AddRef(cell.first, cell.second, 0), 0);
        EXPECT_EQ(m_Region.GetRef(cell.first, cell.second, 0), 0);
        EXPECT_EQ(m_Region.GetBarrier(cell.first, cell.second), 0);
    }
    EXPECT_EQ(m_Region.AddRef(1, 1, 4), 0);
    EXPECT_EQ(m_Region.AddRef(1, 1, 2), 1);
    EXPECT_EQ(m_Region.GetRef(1, 1, 2), 1);
}

TEST_F(Region, AnNpcIsListedOnceAndTakenOutOnce)
{
    const int npc = NewNpc();
    m_Region.AddNpc(npc);
    m_Region.AddNpc(npc);
    EXPECT_EQ(m_Region.m_NpcList.GetNodeCount(), 1);
    m_Region.RemoveNpc(npc);
    m_Region.RemoveNpc(npc);
    EXPECT_TRUE(m_Region.m_NpcList.IsEmpty());
    // Neither 0 nor 512 is taken as an NPC index, so the list stays empty.
    m_Region.AddNpc(0);
    m_Region.AddNpc(512);
    EXPECT_TRUE(m_Region.m_NpcList.IsEmpty());
}

TEST_F(Region, SearchesFindTheFirstMatchInListOrder)
{
    const int a = NewNpc(), b = NewNpc(), c = NewNpc();
    Npc[a].m_dwServerId = 700;
    strcpy(Npc[a].m_szName, "Quen");
    Npc[a].m_nKind = kind_dialoger;
    Npc[b].m_dwServerId = 701;
    strcpy(Npc[b].m_szName, "Quen");
    Npc[b].m_nKind = kind_player;
    Npc[b].m_nPlayerIndex = 1;
    // The same server id as b on purpose: the search below must return b, which was added first.
    Npc[c].m_dwServerId = 701;
    for (int npc : {a, b, c})
        m_Region.AddNpc(npc);
    EXPECT_EQ(m_Region.FindNpc(701), b);
    EXPECT_EQ(m_Region.FindNpc(702), 0);
    EXPECT_EQ(m_Region.SearchPlayer(1), b);
    EXPECT_EQ(m_Region.FindNpcByName("Quen", kind_player), b);
    // A kind of 7 matches a dialoger too, so the first Quen in the list wins. Names are compared
    // with regard to case.
    EXPECT_EQ(m_Region.FindNpcByName("Quen", 7), a);
    EXPECT_EQ(m_Region.FindNpcByName("quen", 7), 0);
    EXPECT_EQ(m_Region.FindNpcByName(nullptr, 7), 0);
}

TEST_F(Region, ClearingTakesEveryoneOutAndForgetsTheRegion)
{
    const int npc = NewNpc();
    m_Region.AddNpc(npc);
    // Any value but -1 will do, so that the reset by Clear can be seen.
    Npc[npc].m_RegionIndex = 4;
    m_Region.AddRef(3, 3, 0);
    ASSERT_EQ(m_Region.AddPlayer(CLIENT_PLAYER_INDEX), 1);
    EXPECT_EQ(m_Region.AddPlayer(0), 0);
    m_Region.Clear();
    EXPECT_TRUE(m_Region.m_NpcList.IsEmpty());
    EXPECT_TRUE(m_Region.m_PlayerList.IsEmpty());
    EXPECT_EQ(Npc[npc].m_RegionIndex, -1);
    EXPECT_EQ(Npc[npc].m_Node.m_Ref, 0);
    EXPECT_EQ(Player[CLIENT_PLAYER_INDEX].m_Node.m_Ref, 0);
    EXPECT_EQ(m_Region.GetRef(3, 3, 0), 0);
    EXPECT_EQ(m_Region.m_RegionID, -1);
    EXPECT_EQ(m_Region.m_nIndex, -1);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(m_Region.m_nConnectRegionID[k], -1);
    // Clear must have released the NPC's node as well as emptied the list, or this add would be
    // ignored as a repeat.
    m_Region.AddNpc(npc);
    EXPECT_EQ(m_Region.m_NpcList.GetNodeCount(), 1) << "the node can be listed again";
    // The NPC outlives the fixture's region, so it may not stay linked into a list that is about
    // to be destroyed.
    m_Region.RemoveNpc(npc);
}

TEST_F(Region, ActivationStepsEveryNpcAndKeepsItsFrameCounters)
{
    const int a = NewNpc(), b = NewNpc();
    m_Region.AddNpc(a);
    m_Region.AddNpc(b);
    Npc[b].m_bSkipFrame = 1;
    for (int frame = 1; frame <= 6; ++frame)
    {
        m_Region.Activate();
        // Two NPCs make a limit of 4, so the six frames give 1, 2, 3, 4, 0, 1.
        EXPECT_EQ(m_Region.m_nNpcFrame, frame % 5) << "the counter runs to twice the NPCs";
        EXPECT_EQ(m_Region.m_nObjFrame, 0);
    }
    // The NPC with the skip flag has the same loop count as the other after six frames, and the
    // flag is used up.
    EXPECT_EQ(Npc[a].m_nLoop - Npc[b].m_nLoop, 0);
    EXPECT_EQ(Npc[b].m_bSkipFrame, 0);
    m_Region.RemoveNpc(a);
    m_Region.RemoveNpc(b);
}

// ---------------------------------------------------------------------------------------------
// Region files

std::string Obstacles(std::uint32_t first)
{
    // 512 cells of four bytes make a section of 2048 bytes, the length the tests below rely on.
    // Three cells apart from each other show that rows and columns are not mixed up.
    std::vector<std::uint32_t> cells(512, 0);
    cells[0] = first;
    cells[1 * 16 + 2] = 0x31;   // row 1, column 2
    cells[31 * 16 + 15] = 0x05;
    return regionfile::ObstacleSection(cells);
}

class RegionFile : public WorldTest
{
protected:
    std::string Write(const std::string& bytes, const char* name = "Region_C.dat")
    {
        const std::string file = tq::WorldFolder::RegionFile("Plain", 10, 20, name);
        m_World.Write(file, bytes);
        return file;
    }
};

TEST_F(RegionFile, SectionsAreFoundWithThreeSixAndNineIndexEntries)
{
    for (int count : {3, 6, 9})
    {
        std::vector<std::string> sections(count);
        // Every section has its own length and letter, so reading a neighbour's bytes would be
        // noticed.
        for (int i = 0; i < count; ++i)
            sections[i] = std::string(10 + i, char('a' + i));
        const std::string file = Write(regionfile::CombinedFile(sections));
        KRegionFile region;
        ASSERT_EQ(region.Open(file.c_str()), 1);
        EXPECT_EQ(region.GetSectionCount(), unsigned(count));
        for (int i = 0; i < KRegionFile::MAX_SECTION; ++i)
        {
            std::vector<unsigned char> data;
            if (i < count)
            {
                ASSERT_TRUE(region.ReadSection(i, data)) << count << " sections, section " << i;
                EXPECT_EQ(std::string(data.begin(), data.end()), sections[i]);
            }
            else
            {
                EXPECT_EQ(region.GetSectionLength(i), 0u) << count << " sections: section " << i << " is absent";
                EXPECT_FALSE(region.ReadSection(i, data));
            }
        }
        EXPECT_EQ(region.GetSectionLength(6), 0u) << "entries past the six are not read";
    }
}

TEST_F(RegionFile, DamagedIndexesLeaveTheSectionsAbsent)
{
    // The index is a count followed by an offset and a length for each section: the obstacles'
    // length is at byte 8 and the offset of the NPC section at byte 20.
    const std::string good = regionfile::CombinedFile({Obstacles(1), "", std::string(20, 'n')});
    auto patched = [&](size_t at, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (8 * i));
        return bytes;
    };
    // The sections hold 2048 + 20 = 2068 bytes together, so an obstacle length of 2069 is one too
    // many. An offset of 0xFFFFFFF0 plus the length of 20 gives 4 in 32 bits, which would pass a
    // plain check against the file's size.
    const struct
    {
        const char* what;
        std::string bytes;
        std::uint32_t obstacle, npc;
    } cases[] = {
        {"intact", good, 2048, 20},
        {"empty", "", 0, 0},
        {"shorter than the count", std::string("\x03\x00", 2), 0, 0},
        {"a count larger than the file", patched(0, 0x10000000), 0, 0},
        {"a count that overflows 32 bits", patched(0, 0xFFFFFFFF), 0, 0},
        {"the obstacles run past the end", patched(8, 2049 + 20), 0, 20},
        {"an offset past the end", patched(20, 5000), 2048, 0},
        {"an offset that wraps", patched(20, 0xFFFFFFF0), 2048, 0},
        {"cut inside the last section", good.substr(0, good.size() - 1), 2048, 0},
        {"cut inside the first section", good.substr(0, 1000), 0, 0},
    };
    for (const auto& c : cases)
    {
        const std::string file = Write(c.bytes);
        KRegionFile region;
        // A damaged file still opens. The damage shows only in the lengths, and an undamaged
        // section beside it stays readable.
        ASSERT_EQ(region.Open(file.c_str()), 1) << c.what;
        EXPECT_EQ(region.GetSectionLength(KRegionFile::SECTION_OBSTACLE), c.obstacle) << c.what;
        EXPECT_EQ(region.GetSectionLength(KRegionFile::SECTION_NPC), c.npc) << c.what;
        std::vector<unsigned char> data;
        EXPECT_EQ(region.ReadSection(KRegionFile::SECTION_NPC, data), c.npc != 0) << c.what;
    }
}

TEST_F(RegionFile, ObstacleGridsComeFromTheCombinedFileOrTheSingleFile)
{
    const std::string folder = m_World.Root() + "\\maps\\Plain";
    std::uint8_t grid[512];
    // Checks three cells. A first value of 0 means that the whole grid is expected free, so the
    // other two must be 0 as well.
    auto expectGrid = [&](std::uint8_t first, const char* what) {
        KRegion::LoadObstacle(10, 20, "maps\\Plain", grid);
        EXPECT_EQ(grid[0], first) << what;
        EXPECT_EQ(grid[1 * 16 + 2], first ? 0x31 : 0) << what;
        EXPECT_EQ(grid[31 * 16 + 15], first ? 0x05 : 0) << what;
    };
    expectGrid(0, "no file");
    Write(Obstacles(0x23), "OBSTACLE.DAT");
    expectGrid(0x23, "the single file");
    // One byte short of the 2048 is enough for the file to be passed over.
    Write(Obstacles(0x23).substr(0, 2047), "OBSTACLE.DAT");
    expectGrid(0, "a short single file");
    Write(Obstacles(0x23), "OBSTACLE.DAT");
    // Five index entries take 4 + 5 * 8 = 44 bytes, while six would take 52. The single file lies
    // there intact and still goes unread.
    Write(regionfile::CombinedFile({"", "", "", "", ""}));
    expectGrid(0, "a combined file under 52 bytes is free, and the single file is not read then");
    // 0x101 does not fit into the grid's bytes and is cut to 0x01.
    Write(regionfile::CombinedFile({Obstacles(0x101)}));
    expectGrid(0x01, "the combined file first, keeping each value's low byte");
    // The extra byte makes the section 2049 long, and a section is used only at its exact length.
    Write(regionfile::CombinedFile({Obstacles(0x101) + "x", "", "", "", "", ""}));
    expectGrid(0, "an obstacle section of another length");
    KRegion::LoadObstacle(10, 20, "", grid);
    EXPECT_EQ(grid[0], 0);
    KRegion::LoadObstacle(10, 20, std::string(80, 'm').c_str(), grid);
    EXPECT_EQ(grid[0], 0);
}

TEST_F(RegionFile, NpcRecordsAreReadUpToTheirNames)
{
    // The records try a name with bytes above 127, negative numbers with an empty name, and a name
    // too long to be taken, whose other fields are still read.
    std::vector<regionfile::Npc> npcs = {{12, 5200, 20600, 3, 3, "B\xB5 L\xAB"},
                                         {7, -1, 2, -2, 0, ""},
                                         {9, 100, 200, 0, 1, std::string(128, 'n')}};
    // Bytes after the last record are no error.
    const std::string section = regionfile::NpcSection(npcs) + "tail";
    std::vector<KRegionNpc> read;
    ASSERT_TRUE(KRegionFile::ParseNpcs(reinterpret_cast<const unsigned char*>(section.data()), section.size(), read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].dwTemplateId, 12u);
    EXPECT_EQ(read[0].nX, 5200);
    EXPECT_EQ(read[0].nY, 20600);
    EXPECT_EQ(read[0].nDir, 3);
    EXPECT_EQ(read[0].nKind, 3);
    EXPECT_STREQ(read[0].szName, "B\xB5 L\xAB");
    EXPECT_EQ(read[1].nX, -1);
    EXPECT_EQ(read[1].nDir, -2);
    EXPECT_STREQ(read[2].szName, "") << "a name of 128 bytes is passed over";
    EXPECT_EQ(read[2].nY, 200);
}

TEST_F(RegionFile, NpcSectionsThatLieAboutTheirSizeAreRefusedWithoutReadingPastThem)
{
    const std::string good = regionfile::NpcSection({{1, 2, 3, 0, 0, "abcdef"}, {4, 5, 6, 0, 0, "gh"}});
    std::string longName = good;
    // Raises the name length of the first record, past the 12 bytes of header, to 200, far more
    // than the section holds.
    longName[12 + 58] = char(200);
    std::string manyRecords = good;
    manyRecords[0] = char(3);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no header", good.substr(0, 11)},
        {"a record count past the end", manyRecords},
        {"a name past the end", longName},
        {"cut inside a record", good.substr(0, 12 + 30)},
        {"cut inside the last name", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases)
    {
        // The buffer is exactly as long as the section, so a read past its end does not go
        // unnoticed.
        FencedBuffer buffer(c.bytes.size());
        std::copy(c.bytes.begin(), c.bytes.end(), buffer.Data());
        // Starts with one entry, so the check for an empty list shows that a refusal also clears
        // what was there.
        std::vector<KRegionNpc> read(1);
        EXPECT_FALSE(KRegionFile::ParseNpcs(buffer.Data(), buffer.Size(), read)) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
    }
    // The undamaged section in an equally tight buffer: both records are read right up to the last
    // byte.
    FencedBuffer buffer(good.size());
    std::copy(good.begin(), good.end(), buffer.Data());
    std::vector<KRegionNpc> read;
    EXPECT_TRUE(KRegionFile::ParseNpcs(buffer.Data(), buffer.Size(), read));
    EXPECT_EQ(read.size(), 2u);
}

TEST_F(RegionFile, NamesOfRegionFiles)
{
    char name[64];
    ASSERT_TRUE(KRegionFile::MakeName(name, sizeof(name), "maps\\Plain", 7, 21, "OBSTACLE.DAT"));
    // The row names the folder and the column begins the file name, each filled up to three
    // digits.
    EXPECT_STREQ(name, "maps\\Plain\\v_021\\007_OBSTACLE.DAT");
    // The full name has 33 characters, so 20 bytes cannot hold it. The buffer is left as an empty
    // string and not with half a name.
    EXPECT_FALSE(KRegionFile::MakeName(name, 20, "maps\\Plain", 7, 21, "OBSTACLE.DAT"));
    EXPECT_STREQ(name, "");
}
}
