/*
 * Checks how a KSceneRegion turns its files into ground, objects, lights, traps and obstacles, and
 * how it draws the ground. Many cases start from the map of SampleMap, written to disk or cut into
 * its sections, then request the region and load it on the test's own thread, without a place or
 * its loader. The tests of damaged sections hand the bytes straight to the Read methods instead.
 * Drawing is checked by attaching a recording renderer and reading back the pictures it was given,
 * either for a bound ground image or, without one, straight for the world.
 */
#include <cstring>

#include "FencedBuffer.h"
#include "SceneFixture.h"

namespace
{
const char kPlace[] = "\\Maps\\R";

// Region (10, 10) of the map "R", which spans regions 10 and 11 of row 10: region (10, 10) covers
// map x 5120..5631 and y 10240..11263.
regionfile::Map SampleMap()
{
    regionfile::Map map;
    map.left = 10;
    map.top = 10;
    map.width = 2;
    map.height = 1;
    map.groundSprite = "\\spr\\ground\\grass.spr";
    map.groundFrames = 3;
    // The numbers are x, y, width, height, frame, layer and order. The path ends at 5532 + 140 =
    // 5672, past the border at 5632, which makes it the one object that a neighbour has to merge
    // and that direct drawing has to clip.
    map.groundObjects = {
        {5200, 10300, 64, 32, 1, 0, 0, "\\spr\\ground\\stone.spr"},
        {5532, 10400, 140, 50, 0, 1, 2, "\\spr\\ground\\path.spr"},   // reaches 40 units into (11, 10)
    };
    map.buildings = {
        {'T', 5300, 10800, 64, 64, 0, 5, "\\spr\\obj\\roof.spr"},
        {'C', 5400, 10700, 32, 64, 2, 5, "\\spr\\obj\\tree.spr"},
        {'A', 5150, 10500, 256, 128, 0, 0, "\\spr\\house\\a.spr"},
        {'B', 5250, 10600, 96, 48, 0, 0, "\\spr\\obj\\fence.spr"},
        {'A', 5410, 10500, 128, 128, 0, 0, "\\spr\\house\\b.spr"},
    };
    map.lights = {{5300, 10900, 10, 0xFFFFC080, 200, 160}, {5500, 11000, 0, 0xFF8080FF, 100, -1}};
    // Cell coordinates count over the whole world: 165 = 10 * 16 + 5 and 330 = 10 * 32 + 10. The
    // run is four cells long and carries the value 7.
    map.traps = {{165, 330, 4, 7}};   // region (10, 10), column 5, row 10
    // A row covers both regions, 16 columns each. In row 3 the '#' becomes the word 0x01 and the
    // '2' becomes 0x21, both in region (10, 10).
    for (int y = 0; y < 32; ++y)
        map.rows.push_back(y == 3 ? std::string("#.2") + std::string(29, '.') : std::string(32, '.'));
    return map;
}

class SceneRegion : public SceneTest
{
protected:
    void WriteSample() { m_World.AddMap(1, "R", SampleMap()); }

    // The region at (x, y) requested and loaded from the place "R".
    static void LoadRegion(KSceneRegion& region, int x, int y)
    {
        // Load refuses a region that was not requested. A failed ASSERT leaves only this helper,
        // so the calling test goes on with a region that is not loaded.
        region.Request(x, y);
        ASSERT_TRUE(region.Load(kPlace));
        ASSERT_EQ(region.GetState(), KSceneRegion::STATE_LOADED);
    }

    // The sections of region (10, 10) of the sample map.
    static std::vector<std::string> SampleSections()
    {
        const std::string file = SampleMap().RegionFile(0, 0);
        std::vector<std::string> sections;
        const std::uint32_t count = U32(file, 0);
        // The file is a count, then one offset and length pair per section, then the data. Offsets
        // count from the end of the table, at 4 + 8 * count, so with six sections the data begins
        // at byte 52.
        for (std::uint32_t i = 0; i < count; ++i)
            sections.push_back(file.substr(4 + 8 * count + U32(file, 4 + 8 * i), U32(file, 8 + 8 * i)));
        return sections;
    }

    static std::uint32_t U32(const std::string& bytes, size_t at)
    {
        std::uint32_t value;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
};

TEST_F(SceneRegion, AGeneratedRegionFileGivesEveryPart)
{
    WriteSample();
    KSceneRegion region;
    LoadRegion(region, 10, 10);
    EXPECT_EQ(region.m_nOriginX, 5120);
    EXPECT_EQ(region.m_nOriginY, 10240);

    ASSERT_EQ(region.m_Ground.size(), 256u) << "16 x 16 ground tiles";
    EXPECT_STREQ(region.m_Ground[0].szName, "\\spr\\ground\\grass.spr");
    EXPECT_EQ(region.m_Ground[17].nCellX, 1);
    EXPECT_EQ(region.m_Ground[17].nCellY, 1);
    EXPECT_EQ(region.m_Ground[17].nFrame, 2);

    ASSERT_EQ(region.m_GroundObjects.size(), 2u);
    EXPECT_STREQ(region.m_GroundObjects[1].szName, "\\spr\\ground\\path.spr");
    EXPECT_EQ(region.m_GroundObjects[1].nX, 5532);
    EXPECT_EQ(region.m_GroundObjects[1].nWidth, 140);
    EXPECT_EQ(region.m_GroundObjects[1].btLayer, 1);
    EXPECT_EQ(region.m_GroundObjects[1].nOrder, 2);
    for (const KSceneGroundObject& object : region.m_GroundObjects)
        EXPECT_EQ(object.btOrigin, KSceneRegion::ORIGIN_OWN);

    // Built-in objects grouped A, B, C and the top objects last.
    EXPECT_EQ(region.m_Header.nObjectCount, 5u);
    EXPECT_EQ(region.m_Header.nGroupA, 2);
    EXPECT_EQ(region.m_Header.nGroupB, 1);
    EXPECT_EQ(region.m_Header.nGroupC, 1);
    EXPECT_EQ(region.m_Header.nTopCount, 1);
    EXPECT_STREQ(region.m_Objects[1].szName, "\\spr\\house\\b.spr");
    EXPECT_STREQ(region.m_Objects[2].szName, "\\spr\\obj\\fence.spr");
    EXPECT_EQ(region.m_Objects[0].Anchor[0], 5150);
    EXPECT_EQ(region.m_Objects[0].nLineX2, 5150 + 256);
    EXPECT_EQ(region.m_Objects[0].fIntercept, 10500.0f);
    EXPECT_EQ(region.m_Objects[3].nInterval, 5) << "an animated object keeps its interval";
    int top;
    const KSceneBuildinObject* pTop = region.GetTopObjects(&top);
    ASSERT_EQ(top, 1);
    EXPECT_STREQ(pTop->szName, "\\spr\\obj\\roof.spr");
    EXPECT_EQ(pTop->nLineX2, 0) << "the renderer's image id, none yet";
    EXPECT_EQ(pTop->nLineY2, -1) << "and its cache index";
    EXPECT_EQ(pTop->nInterval, 1) << "a top object animates by its sprite";

    int lights;
    const KSceneLight* pLights = region.GetLights(&lights);
    ASSERT_EQ(lights, 2);
    EXPECT_EQ(pLights[0].dwColour, 0xFFFFC080u);
    EXPECT_EQ(pLights[1].nRadius2, -1);

    // Traps are stored column by column, 32 rows each, unlike the obstacle cells, which go row by
    // row. The run of four covers columns 5 to 8 of row 10, so column 9 is the first one left at
    // 0.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(region.m_Trap[(5 + k) * 32 + 10], 7u);
    EXPECT_EQ(region.m_Trap[9 * 32 + 10], 0u);
    EXPECT_EQ(region.GetObstacleWord(0, 3), 0x01u);
    EXPECT_EQ(region.GetObstacleWord(2, 3), 0x21u);
    EXPECT_EQ(region.GetObstacleWord(1, 3), 0u);
}

TEST_F(SceneRegion, OnlyTheFirstSixSectionEntriesCount)
{
    std::vector<std::string> sections = SampleSections();
    // Sections 0 and 1 are obstacles and traps, 4 and 5 the ground and the built-in objects, so a
    // file of four loads with the last two parts empty and does not count as a failure.
    std::vector<std::string> four(sections.begin(), sections.begin() + 4);
    WriteRegion("R", 10, 10, four);
    KSceneRegion region;
    LoadRegion(region, 10, 10);
    EXPECT_EQ(region.GetObstacleWord(0, 3), 0x01u);
    EXPECT_EQ(region.m_Trap[5 * 32 + 10], 7u);
    EXPECT_TRUE(region.m_Ground.empty()) << "no ground section in a file of four";
    EXPECT_TRUE(region.m_Objects.empty());

    // Adds three sections of junk. The longer table also moves the start of the data, so the first
    // six are found only if the real count is used for that, though no more than six are read.
    sections.resize(9, std::string(40, 'x'));
    WriteRegion("R", 10, 10, sections);
    LoadRegion(region, 10, 10);
    EXPECT_EQ(region.m_Ground.size(), 256u) << "a file of nine sections";
    EXPECT_EQ(region.m_Objects.size(), 5u);
    EXPECT_EQ(region.GetObstacleWord(2, 3), 0x21u);
}

TEST_F(SceneRegion, WithoutTheCombinedFileTheSingleFilesAreRead)
{
    const std::vector<std::string> sections = SampleSections();
    // The position in this array is the section number; sections 2 and 3 have no single file here.
    // No Region_C.dat is written, which is what sends the load to these files.
    const char* names[] = {"OBSTACLE.DAT", "Trap.dat", nullptr, nullptr, "Ground.dat", "BuildinObj.Dat"};
    for (int i = 0; i < 6; ++i)
        if (names[i])
            m_World.Write(tq::WorldFolder::RegionFile("R", 10, 10, names[i]), sections[i]);
    KSceneRegion region;
    LoadRegion(region, 10, 10);
    EXPECT_EQ(region.m_Ground.size(), 256u);
    EXPECT_EQ(region.m_GroundObjects.size(), 2u);
    EXPECT_EQ(region.m_Objects.size(), 5u);
    EXPECT_EQ(region.m_Lights.size(), 2u);
    EXPECT_EQ(region.m_Trap[5 * 32 + 10], 7u);
    EXPECT_EQ(region.GetObstacleWord(2, 3), 0x21u);

    // The full section is 512 words of 4 bytes, 2048 in all. One byte less and the whole part is
    // dropped, and the cells of the earlier load are cleared as well.
    m_World.Write(tq::WorldFolder::RegionFile("R", 10, 10, "OBSTACLE.DAT"), sections[0].substr(0, 2047));
    LoadRegion(region, 10, 10);
    EXPECT_EQ(region.GetObstacleWord(0, 3), 0u) << "a short obstacle file counts as free";
}

TEST_F(SceneRegion, ARegionWithoutFilesLoadsEmpty)
{
    KSceneRegion region;
    EXPECT_FALSE(region.Load(kPlace)) << "not requested";
    // Negative coordinates are valid for a request. The load that fails for want of a place leaves
    // the request pending, so the next one can still succeed.
    region.Request(-2, -5);
    EXPECT_FALSE(region.Load("")) << "no place";
    ASSERT_TRUE(region.Load(kPlace));
    EXPECT_EQ(region.GetState(), KSceneRegion::STATE_LOADED);
    EXPECT_TRUE(region.m_Ground.empty() && region.m_GroundObjects.empty() && region.m_Objects.empty());
    for (std::uint32_t word : region.m_Obstacle)
        ASSERT_EQ(word, 0u);
}

// Damaged sections, each read from a buffer that ends at a page nothing may touch: the part is
// refused, and nothing past the section's end is read.
struct DamagedSection
{
    const char* what;
    int part;   // 0 ground, 1 built-in objects, 2 traps
    std::string bytes;
};

std::string U32Bytes(std::initializer_list<std::uint32_t> values)
{
    std::string out;
    for (std::uint32_t v : values)
        regionfile::PutU32(out, v);
    return out;
}

std::vector<DamagedSection> DamagedSections()
{
    // The length 8 is given because the bytes hold zeros, at which a plain C string would end. The
    // last two bytes are the name length, 5, so the record takes 13 bytes.
    const std::string tile = std::string("\x01\x00\x02\x00\x00\x00\x05\x00", 8) + "a.spr";
    std::string buildin;
    regionfile::PutU32(buildin, 1);
    buildin += std::string("\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00", 12);
    // A ground section starts with the tile count, the object count and the byte where the objects
    // begin, 12 at the earliest. In the wrapping cases the 32-bit product looks small enough to
    // fit: 0x80000000 * 146 gives 0, 0x011F7048 * 228 gives 32, and 0x20000000 * 8 gives 0. A size
    // check done in 32 bits would accept these counts.
    return {
        {"a ground section shorter than its header", 0, U32Bytes({1, 0})},
        {"ground objects said to begin inside the header", 0, U32Bytes({0, 1, 4}) + std::string(146, 'o')},
        {"ground objects said to begin past the end", 0, U32Bytes({0, 1, 4000}) + std::string(146, 'o')},
        {"more ground objects than fit", 0, U32Bytes({0, 2, 12}) + std::string(146, 'o')},
        {"a ground-object count whose size wraps in 32 bits", 0, U32Bytes({0, 0x80000000, 12}) + std::string(146, 'o')},
        {"a tile name running into the objects", 0, U32Bytes({1, 0, 12 + 8 + 3}) + tile},
        {"more tiles than there is room for", 0, U32Bytes({2, 0, 12 + 13}) + tile},
        {"a tile whose name length runs past the end", 0,
         U32Bytes({1, 0, 12 + 8}) + std::string("\x01\x00\x02\x00\x00\x00\xFF\xFF", 8)},
        {"a built-in section shorter than its header", 1, std::string(15, '\0')},
        {"more built-in objects than the section holds", 1, buildin + std::string(100, 'b')},
        {"an object count whose size wraps in 32 bits", 1,
         U32Bytes({0x011F7048}) + std::string(12, '\0') + std::string(228, 'b')},
        {"a light count past the end", 1, U32Bytes({0}) + std::string(10, '\0') + "\xFF\xFF" + std::string(28, 'l')},
        {"groups that count more objects than there are", 1,
         U32Bytes({1}) + std::string("\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12) + std::string(228, 'b')},
        {"a trap section shorter than its header", 2, std::string(11, '\0')},
        {"more trap runs than the section holds", 2, U32Bytes({2, 0, 0}) + std::string(8, '\0')},
        {"a trap-run count whose size wraps in 32 bits", 2, U32Bytes({0x20000000, 0, 0}) + std::string(8, '\0')},
    };
}

TEST(SceneRegionParts, DamagedSectionsAreRefusedWithNothingReadPastTheirEnd)
{
    for (const DamagedSection& damaged : DamagedSections())
    {
        SCOPED_TRACE(damaged.what);
        // The buffer is exactly as long as the section, so a read past the end touches the barred
        // page and crashes instead of passing unnoticed.
        FencedBuffer buffer(damaged.bytes.size());
        std::memcpy(buffer.Data(), damaged.bytes.data(), damaged.bytes.size());
        KSceneRegion region;
        // A leftover value, to show that a refused trap section clears the table and does not keep
        // the old traps.
        region.m_Trap[0] = 9;
        switch (damaged.part)
        {
        case 0:
            EXPECT_FALSE(region.ReadGround(buffer.Data(), buffer.Size()));
            EXPECT_TRUE(region.m_Ground.empty());
            EXPECT_TRUE(region.m_GroundObjects.empty());
            break;
        case 1:
            EXPECT_FALSE(region.ReadBuildin(buffer.Data(), buffer.Size()));
            EXPECT_TRUE(region.m_Objects.empty());
            EXPECT_TRUE(region.m_Lights.empty());
            EXPECT_EQ(region.m_Header.nObjectCount, 0u);
            EXPECT_EQ(region.m_Header.nLightCount, 0);
            break;
        default:
            EXPECT_FALSE(region.ReadTrap(buffer.Data(), buffer.Size()));
            EXPECT_EQ(region.m_Trap[0], 0u);
            break;
        }
        EXPECT_TRUE(buffer.FrontIntact());
    }
}

TEST(SceneRegionParts, TrapRunsOutsideTheRegionArePassedOver)
{
    std::string section = U32Bytes({3, 0, 0});
    // A run is one byte each for column and row, two for the length and four for the value. This
    // one would need columns 10 to 16, one too many, and it is dropped whole, not cut at the
    // border: the total below stays at 4.
    section += std::string("\x0A\x01\x07\x00", 4) + U32Bytes({5});   // column 10, length 7: past column 15
    section += std::string("\x00\x20\x02\x00", 4) + U32Bytes({6});   // row 32
    section += std::string("\x03\x05\x04\x00", 4) + U32Bytes({8});   // column 3, row 5, four cells
    KSceneRegion region;
    ASSERT_TRUE(region.ReadTrap(reinterpret_cast<const unsigned char*>(section.data()), section.size()));
    int set = 0;
    for (std::uint32_t value : region.m_Trap)
        set += value != 0;
    EXPECT_EQ(set, 4);
    EXPECT_EQ(region.m_Trap[3 * 32 + 5], 8u);
    EXPECT_EQ(region.m_Trap[6 * 32 + 5], 8u);
}

TEST_F(SceneRegion, ADamagedFileLoadsWhatItHolds)
{
    std::vector<std::string> sections = SampleSections();
    std::string file = regionfile::CombinedFile(sections);
    // The built-in section's length now runs past the end of the file: that section is absent.
    std::string lying = file;
    const std::uint32_t length = 0x7FFFFFF0;
    std::memcpy(&lying[8 + 5 * 8], &length, 4);
    m_World.Write(tq::WorldFolder::RegionFile("R", 10, 10, "Region_C.dat"), lying);
    KSceneRegion region;
    LoadRegion(region, 10, 10);
    EXPECT_TRUE(region.m_Objects.empty());
    EXPECT_EQ(region.m_Ground.size(), 256u);
    EXPECT_EQ(region.GetObstacleWord(2, 3), 0x21u);

    // A section count that cannot fit leaves every section absent.
    std::string counted = file;
    // The table would take 0x40000000 * 8 bytes, which is 0 in 32 bits, so a check with a product
    // of that width would let this count through.
    const std::uint32_t count = 0x40000000;
    std::memcpy(&counted[0], &count, 4);
    m_World.Write(tq::WorldFolder::RegionFile("R", 10, 10, "Region_C.dat"), counted);
    LoadRegion(region, 10, 10);
    EXPECT_TRUE(region.m_Ground.empty() && region.m_Objects.empty());
    EXPECT_EQ(region.GetObstacleWord(2, 3), 0u);

    // Cut short: the sections past the cut are absent.
    m_World.Write(tq::WorldFolder::RegionFile("R", 10, 10, "Region_C.dat"), file.substr(0, file.size() - 30));
    // The built-in section is the last in the file, so losing 30 bytes hits only that one. It is
    // dropped whole, not read as far as it goes.
    LoadRegion(region, 10, 10);
    EXPECT_TRUE(region.m_Objects.empty());
    EXPECT_EQ(region.m_Ground.size(), 256u);
}

TEST_F(SceneRegion, ANeighboursObjectIsMergedOnceHoweverOftenEitherReloads)
{
    WriteSample();
    KSceneRegion west, east, distant;
    LoadRegion(west, 10, 10);
    LoadRegion(east, 11, 10);
    LoadRegion(distant, 13, 10);
    auto copies = [&]() {
        int n = 0;
        for (const KSceneGroundObject& object : east.m_GroundObjects)
            n += std::strcmp(object.szName, "\\spr\\ground\\path.spr") == 0;
        return n;
    };
    auto mergeBoth = [&]() {
        east.MergeNeighbourObjects(&west);
        west.MergeNeighbourObjects(&east);
    };
    mergeBoth();
    ASSERT_EQ(copies(), 1);
    EXPECT_EQ(east.m_GroundObjects[0].btOrigin, 1) << "the west neighbour's code, -1 * 3 + 0 + 4";
    EXPECT_EQ(west.m_GroundObjects[1].btOrigin, KSceneRegion::ORIGIN_OWN);
    EXPECT_EQ(west.m_GroundObjects.size(), 2u) << "the east region has nothing that reaches west";
    mergeBoth();
    EXPECT_EQ(copies(), 1);
    // Loading west again renews the object that east already holds a copy of, and the next merge
    // must not add a second one.
    LoadRegion(west, 10, 10);
    mergeBoth();
    EXPECT_EQ(copies(), 1) << "the west region loaded again";
    // Loading rebuilds the list from the region's own file, so the merged copy is gone until the
    // next merge.
    LoadRegion(east, 11, 10);
    EXPECT_EQ(copies(), 0);
    mergeBoth();
    EXPECT_EQ(copies(), 1) << "the east region loaded again";
    distant.MergeNeighbourObjects(&west);
    EXPECT_TRUE(distant.m_GroundObjects.empty()) << "no neighbour";

    // The direct drawing shows the part that lies in the east region.
    g_pRepresent = &m_Represent;
    // No image is bound, so the ground goes straight to the renderer. The first 5632 - 5532 = 100
    // columns of the path belong to the west region, and this one shows columns 100 to 140. In
    // height, 50 picture rows fill 100 map units, hence 10400 to 10500.
    east.PaintGround(true);
    std::vector<KDrawPicturePart> parts;
    for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(20))
        if (call.n[1] == DRAW_GENRE_PICTURE_PART)
            parts.push_back(call.As<KDrawPicturePart>());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].srcLeft, 100);
    EXPECT_EQ(parts[0].srcRight, 140);
    EXPECT_EQ(parts[0].srcTop, 0);
    EXPECT_EQ(parts[0].srcBottom, 50);
    EXPECT_EQ(parts[0].x, 5632);
    EXPECT_EQ(parts[0].x2, 5672);
    EXPECT_EQ(parts[0].y, 10400);
    EXPECT_EQ(parts[0].y2, 10500);
}

TEST(SceneRegionParts, GroundObjectsKeepTheirOrderAndEqualKeysTheirArrival)
{
    KSceneRegion region;
    auto object = [](int layer, int order, int y, int origin, int tag) {
        KSceneGroundObject o{};
        o.btLayer = static_cast<std::uint8_t>(layer);
        o.nOrder = static_cast<std::int16_t>(order);
        o.nY = y;
        o.btOrigin = static_cast<std::uint8_t>(origin);
        o.nX = tag;
        return o;
    };
    region.InsertGroundObject(object(1, 0, 0, 4, 1));
    region.InsertGroundObject(object(0, 5, 0, 4, 2));
    region.InsertGroundObject(object(0, 5, 0, 4, 3));   // equal to 2: after it
    region.InsertGroundObject(object(0, 5, 0, 1, 4));   // a lower origin: before 2
    region.InsertGroundObject(object(0, 5, -10, 4, 5));
    region.InsertGroundObject(object(0, 0, 100, 4, 6));
    std::vector<int> tags;
    for (const KSceneGroundObject& o : region.m_GroundObjects)
        tags.push_back(o.nX);
    // The keys are layer, order, y and origin, in that sequence. Tag 1 is last for its layer; 6
    // leads for its order 0 in spite of its y of 100; 5 has the lowest y of the rest; 4 has the
    // lower origin; 2 and 3 are equal and stay as inserted.
    EXPECT_EQ(tags, std::vector<int>({6, 5, 4, 2, 3, 1}));
}

TEST_F(SceneRegion, FreeingReleasesEverything)
{
    WriteSample();
    KSceneRegion region;
    LoadRegion(region, 10, 10);
    KSceneGroundImage image;
    region.SetGroundImage(&image);
    // Free also lets go of the image, which belongs to the caller. The state stays loaded, so a
    // freed region counts as an empty one and not as one waiting for the loader.
    region.Free();
    EXPECT_EQ(region.GetState(), KSceneRegion::STATE_LOADED);
    EXPECT_TRUE(region.m_Ground.empty() && region.m_GroundObjects.empty() && region.m_Objects.empty() &&
                region.m_Lights.empty() && region.m_Nodes.empty());
    EXPECT_EQ(region.m_pImage, nullptr);
    EXPECT_EQ(image.bInUse, 0);
    EXPECT_EQ(region.m_Header.nObjectCount, 0u);
}

TEST_F(SceneRegion, ABoundImageCoversTheRegionAndItsObjectsGetEntries)
{
    WriteSample();
    KSceneRegion region;
    LoadRegion(region, 10, 10);
    KSceneGroundImage first, second;
    // Binding only claims the image and places it over the region's 512 x 1024 units. It stays
    // invalid until RenderGround draws into it.
    region.SetGroundImage(&first);
    EXPECT_EQ(first.bInUse, 1);
    EXPECT_EQ(first.bValid, 0);
    EXPECT_EQ(first.Picture.x, 5120);
    EXPECT_EQ(first.Picture.y2, 10240 + 1024);
    ASSERT_EQ(region.m_Nodes.size(), 4u) << "all but the top object";
    int a, b, c;
    KSceneTreeEntry* entries = region.GetGroupEntries(&a, &b, &c);
    ASSERT_EQ(entries, region.m_Nodes.data());
    EXPECT_EQ(a + b + c, 4);
    // Group A entries sort 6 units below their line, while the fence in group B keeps its own
    // 10600.
    EXPECT_EQ(entries[0].y1, 10500 + 6) << "walls sort a little behind their line";
    EXPECT_EQ(entries[2].y1, 10600);
    EXPECT_EQ(entries[0].x2, 5150 + 256);
    EXPECT_EQ(entries[0].fIntercept, 10500.0f);
    EXPECT_EQ(entries[0].pObject, &region.m_Objects[0]);
    EXPECT_EQ(entries[0].nCacheIndex, -1);

    // Binding again refreshes the entries: the renderer's values stay, a split mark goes.
    entries[1].nImageId = 77;
    entries[1].nCacheIndex = 3;
    entries[1].bSplit = 1;
    entries[1].y1 = 0;
    region.SetGroundImage(&second);
    EXPECT_EQ(first.bInUse, 0);
    EXPECT_EQ(second.bInUse, 1);
    EXPECT_EQ(region.m_Nodes[1].nImageId, 77);
    EXPECT_EQ(region.m_Nodes[1].nCacheIndex, 3);
    EXPECT_EQ(region.m_Nodes[1].bSplit, 0);
    EXPECT_EQ(region.m_Nodes[1].y1, 10500 + 6);

    region.ReleaseGroundImage();
    EXPECT_EQ(second.bInUse, 0);
    EXPECT_TRUE(region.m_Nodes.empty());
    EXPECT_EQ(region.GetGroupEntries(&a, &b, &c), nullptr);
}

TEST_F(SceneRegion, TheGroundIsDrawnIntoItsImageInBatches)
{
    WriteSample();
    g_pRepresent = &m_Represent;
    KSceneRegion region;
    LoadRegion(region, 10, 10);
    EXPECT_FALSE(region.RenderGround(true)) << "no image bound";
    KSceneGroundImage image;
    std::snprintf(image.Picture.name, sizeof(image.Picture.name), "ground");
    image.Picture.nameId = 5;
    region.SetGroundImage(&image);
    ASSERT_TRUE(region.RenderGround(false));
    EXPECT_EQ(image.bValid, 1);
    const std::vector<tq::RecordedCall>& calls = m_Represent.Log().All();
    // One clear and four batches. The failed call above made none, or the count would be higher. A
    // batch holds at most 80 pictures, so 256 + 2 = 258 gives three full ones and 18.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].nSlot, 22) << "the image is cleared first";
    EXPECT_EQ(calls[0].s[0], "ground");
    const long long counts[4] = {80, 80, 80, 18};   // 256 tiles and two objects
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(calls[1 + i].nSlot, 21);
        EXPECT_EQ(calls[1 + i].n[0], counts[i]);
        EXPECT_EQ(calls[1 + i].s[1], "ground");
    }
    const KDrawPicture tile = calls[1].As<KDrawPicture>();
    EXPECT_EQ(tile.imageType, IMAGE_TYPE_SPRITE);
    EXPECT_EQ(tile.renderStyle, RENDER_STYLE_COPY);
    // The recorded bytes are the raw array of pictures. Tile 17 sits at (32, 32) in the image,
    // where a row stands for two map units.
    const KDrawPicture tile17 = *reinterpret_cast<const KDrawPicture*>(calls[1].s[0].data() + 17 * sizeof(KDrawPicture));
    EXPECT_EQ(tile17.x, 32);
    EXPECT_EQ(tile17.y, 32);
    // Three batches took 240 pictures, so this one opens with tiles 240 to 255, and index 16 is
    // the first object. Its y is halved for the image: 60 / 2 = 30.
    const KDrawPicture* last = reinterpret_cast<const KDrawPicture*>(calls[4].s[0].data());
    EXPECT_STREQ(last[16].name, "\\spr\\ground\\stone.spr");
    EXPECT_EQ(last[16].x, 5200 - 5120);
    EXPECT_EQ(last[16].y, (10300 - 10240) / 2);
    EXPECT_EQ(last[16].renderStyle, 2);
    EXPECT_EQ(last[16].colour, 0xFF000000u);
    EXPECT_EQ(last[16].frame, 1);

    m_Represent.Clear();
    EXPECT_FALSE(region.RenderGround(false)) << "the image is current";
    EXPECT_TRUE(region.RenderGround(true));
}

TEST_F(SceneRegion, WithoutAnImageTheGroundIsDrawnIntoTheWorld)
{
    WriteSample();
    g_pRepresent = &m_Represent;
    KSceneRegion region;
    LoadRegion(region, 10, 10);
    region.PaintGround(true);
    std::vector<KDrawPicture> pictures;
    std::vector<KDrawPicturePart> parts;
    for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(20))
    {
        for (long long i = 0; call.n[1] == DRAW_GENRE_PICTURE && i < call.n[0]; ++i)
            pictures.push_back(*reinterpret_cast<const KDrawPicture*>(call.s[0].data() + i * sizeof(KDrawPicture)));
        if (call.n[1] == DRAW_GENRE_PICTURE_PART)
            parts.push_back(call.As<KDrawPicturePart>());
    }
    ASSERT_EQ(pictures.size(), 257u) << "the tiles and the stone, whole";
    EXPECT_EQ(pictures[17].x, 5120 + 32);
    EXPECT_EQ(pictures[17].y, 10240 + 64);
    EXPECT_EQ(pictures[256].x, 5200);
    EXPECT_EQ(pictures[256].y, 10300);
    ASSERT_EQ(parts.size(), 1u) << "the path, which reaches out of the region, clipped";
    // Columns 0 to 100 are this region's share, and the merged copy in the east region shows 100
    // to 140, so the two meet at 5632 without a gap or overlap.
    EXPECT_EQ(parts[0].srcLeft, 0);
    EXPECT_EQ(parts[0].srcRight, 100);
    EXPECT_EQ(parts[0].x, 5532);
    EXPECT_EQ(parts[0].x2, 5632);

    KSceneGroundImage image;
    std::snprintf(image.Picture.name, sizeof(image.Picture.name), "ground");
    region.SetGroundImage(&image);
    m_Represent.Clear();
    region.PaintGround(true);
    ASSERT_EQ(m_Represent.Log().All().size(), 1u);
    EXPECT_EQ(m_Represent.Log().All()[0].As<KDrawPicture>().x, 5120) << "one blit of the image";
}
}
