/*
 * Drives a KScenePlaceC from outside and checks what happens when a place opens and closes, when
 * the focus moves, when a point is asked for its obstacle, and when the time of day sets the
 * light. Apart from two tests on a bare object, a test writes its map files, opens the place by id
 * and then sets the focus, which decides which regions are requested. A loader thread fills those
 * regions, so tests that check the whole cache wait for it first.
 */
#include <set>

#include "CoreNotify.h"
#include "OutputCapture.h"
#include "RecordingRepresentShell.h"
#include "SceneFixture.h"

namespace
{
using Cells = std::vector<std::uint32_t>;

// A region's obstacle cells, row by row (row * 16 + column), all free but the given ones.
Cells FreeCells(std::initializer_list<std::pair<int, std::uint32_t>> set = {})
{
    Cells cells(16 * 32, 0);
    for (const auto& [cell, value] : set)
        cells[cell] = value;
    return cells;
}

std::vector<std::string> ObstacleOnly(const Cells& cells)
{
    std::vector<std::string> sections(regionfile::kSections);
    sections[0] = regionfile::ObstacleSection(cells);
    return sections;
}

TEST(ScenePlace, InitStartsTheLoaderOnceAndEveryCallBeforeItDoesNothing)
{
    // Without Init there is no loader to serve a request: opening fails, the focus stays at its
    // initial -1, and an obstacle query answers 0. Once a place has been closed, the same query
    // answers 1 instead.
    auto place = std::make_unique<KScenePlaceC>();
    EXPECT_FALSE(place->OpenPlace(1, 0));
    EXPECT_EQ(place->GetObstacle(100, 100), 0);
    place->SetFocusPosition(100, 100, 0);
    EXPECT_EQ(place->m_nFocusX, -1);

    OutputCapture out(1);
    ASSERT_TRUE(place->Init());
    ASSERT_TRUE(place->Init());
    EXPECT_EQ(out.Text(), "Init KScenePlaceC\n");
    HANDLE thread;
    // The test needs a handle of its own, because its last wait comes after the place that held
    // m_hThread is gone. SYNCHRONIZE is the access right a wait needs.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), place->m_hThread, GetCurrentProcess(), &thread, SYNCHRONIZE,
                                FALSE, 0));
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the loader runs";
    place.reset();
    // A zero timeout only polls, so the thread must already have ended when reset returns: the
    // destructor has to wait for its loader, not merely ask it to stop.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "the place ended its loader";
    CloseHandle(thread);
}

class ScenePlaceOpen : public SceneTest
{
};

TEST_F(ScenePlaceOpen, APlaceOpensFromTheWorldSetAndItsMapFile)
{
    WritePlace("Plain");
    ASSERT_EQ(g_SubWorldSet.LoadFile_WorldSet(), 1);
    g_pRepresent = &m_Represent;
    ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
    EXPECT_STREQ(m_pPlace->m_szPlacePath, "\\Maps\\Plain");
    EXPECT_STREQ(m_pPlace->m_szPlaceName, "Plain");
    EXPECT_EQ(m_pPlace->m_nPlaceId, 1);
    EXPECT_EQ(m_pPlace->m_bLoading, 1);
    EXPECT_EQ(LoadingNotices(), std::vector<long long>({1}));
    const std::vector<tq::RecordedCall> minimap = m_Callback.Notices(CORENOTIFY_MINIMAP);
    ASSERT_EQ(minimap.size(), 1u) << "the place map loaded";
    EXPECT_EQ(minimap[0].n[1], 0) << "without a picture";
    // Nine ground images of 512 x 512, 32-bit unless the renderer prefers compact ones.
    ASSERT_EQ(m_pPlace->m_nGroundImageCount, 9);
    std::vector<tq::RecordedCall> created;
    for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(10))
        if (call.s[0].rfind("_*PlaceGround*_", 0) == 0)
            created.push_back(call);
    ASSERT_EQ(created.size(), 9u);
    EXPECT_EQ(created[0].s[0], "_*PlaceGround*_#~0~#_");
    EXPECT_EQ(created[8].s[0], "_*PlaceGround*_#~8~#_");
    EXPECT_EQ(created[0].n, std::vector<long long>({512, 512, IMAGE_TYPE_BITMAP32}));
    char name[80];
    int id, x, y;
    m_pPlace->GetPlaceInfo(name, &id, &x, &y);
    EXPECT_STREQ(name, "Plain");
    EXPECT_EQ(id, 1);

    m_pPlace->ClosePlace();
    EXPECT_EQ(LoadingNotices(), std::vector<long long>({1, 0}));
    EXPECT_STREQ(m_pPlace->m_szPlacePath, "");
    EXPECT_EQ(m_pPlace->m_nPlaceId, -1);
}

TEST_F(ScenePlaceOpen, APlaceThatCannotOpenLeavesNoPlaceOpen)
{
    WritePlaces({{"Plain", "[MAIN]\r\n"}, {"Nowhere", ""}});
    ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
    {
        OutputCapture quiet(1);
        EXPECT_FALSE(m_pPlace->OpenPlace(7, 0)) << "no List key";
        EXPECT_EQ(quiet.Text(), "") << "is refused without a word";
    }
    // The refused call has still closed place 1, which was open when it was made.
    EXPECT_STREQ(m_pPlace->m_szPlacePath, "");
    EXPECT_EQ(m_pPlace->m_nPlaceId, -1);

    ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
    OutputCapture out(1);
    EXPECT_FALSE(m_pPlace->OpenPlace(2, 0));
    EXPECT_EQ(out.Text(), "[ERROR!] KScenePlaceC::OpenPlace: \\Maps\\Nowhere.wor\n");
    EXPECT_STREQ(m_pPlace->m_szPlacePath, "");
}

TEST_F(ScenePlaceOpen, WithoutTheWorldSetNoPlaceOpens)
{
    OutputCapture out(1);
    EXPECT_FALSE(m_pPlace->OpenPlace(1, 0));
    EXPECT_EQ(out.Text(), "[ERROR!] KScenePlaceC::OpenPlace: \\settings\\WorldSet.ini\n");
}

TEST_F(ScenePlaceOpen, TheFirstFocusLoadsEveryRegionNearItAlsoAtTheMapsCorner)
{
    WritePlace("Corner");
    WriteRegion("Corner", 0, 0, ObstacleOnly(FreeCells({{0, 0x01}})));
    OpenAt(0, 0);
    // A 7 x 7 block around region (0, 0) would run from -3 to 3 on both axes. The part inside the
    // map is 0 to 3, which the loops below check.
    std::set<std::pair<int, int>> requested;
    for (const std::pair<int, int>& at : RegionCoordinates(*m_pPlace))
        requested.insert(at);
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            EXPECT_EQ(requested.count({x, y}), 1u) << "region " << x << ", " << y;
    EXPECT_EQ(m_pPlace->GetObstacle(5, 5), 1) << "region (0, 0) was loaded";
    EXPECT_EQ(m_pPlace->GetObstacle(40, 5), 0);
    EXPECT_EQ(LoadingNotices(), std::vector<long long>({1, 0}));
}

// A place of 30 x 30 regions without region files: every region loads empty.
class SceneCache : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        WritePlace("Wide");
        OpenAt(10, 10);
        m_Callback.Clear();
    }

    // Moves the focus into a region and returns how many scene regions were re-requested.
    int MoveTo(int regionX, int regionY)
    {
        // A request changes a region's coordinates at once, before the loader has read anything,
        // so the two snapshots can be compared without waiting.
        const auto before = RegionCoordinates(*m_pPlace);
        const std::pair<int, int> point = RegionPoint(regionX, regionY);
        m_pPlace->SetFocusPosition(point.first, point.second, 0);
        return ChangedRegions(before, RegionCoordinates(*m_pPlace));
    }

    // Every region of the 7 x 7 block around the focus region is in the cache, loaded.
    void ExpectBlockAround(int regionX, int regionY)
    {
        // Regions that are requested but still loading are left out, so a test calls
        // WaitUntilLoaded before this check.
        std::set<std::pair<int, int>> loaded;
        for (const KSceneRegion& region : m_pPlace->m_Regions)
            if (region.GetState() == KSceneRegion::STATE_LOADED)
                loaded.insert({region.m_nRegionX, region.m_nRegionY});
        for (int y = regionY - 3; y <= regionY + 3; ++y)
            for (int x = regionX - 3; x <= regionX + 3; ++x)
                EXPECT_EQ(loaded.count({x, y}), 1u) << "region " << x << ", " << y;
    }
};

TEST_F(SceneCache, AWalkOfOneRegionKeepsTheCacheAndPrefetchesAhead)
{
    // The cache stays centred on column 10 and covers columns 7 to 13, which still hold the
    // neighbours of column 11, so nothing is re-requested. The prefetch names column 13, two ahead
    // of the focus, in the three rows around it.
    EXPECT_EQ(MoveTo(11, 10), 0);
    ASSERT_EQ(m_pPlace->m_nPrefetchCount, 3);
    const int expected[3][2] = {{13, 9}, {13, 10}, {13, 11}};
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(m_pPlace->m_Prefetch[k][0] == expected[k][0] && m_pPlace->m_Prefetch[k][1] == expected[k][1])
            << "prefetch " << k;
    KSceneRegion* centre = m_pPlace->m_pVisible[4];
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->m_nRegionX, 11) << "the visible table follows the focus";
}

TEST_F(SceneCache, TheSecondRegionReRequestsTheTwoColumnsThatEnteredWithoutLoading)
{
    // This step leaves the cache centred on column 10. The next one makes the distance two, and
    // the block moves from columns 7 to 13 to columns 9 to 15: two new columns of seven regions,
    // 14 in all.
    MoveTo(11, 10);
    const auto before = RegionCoordinates(*m_pPlace);
    EXPECT_EQ(MoveTo(12, 10), 14);
    const auto after = RegionCoordinates(*m_pPlace);
    for (size_t k = 0; k < before.size(); ++k)
    {
        if (before[k] != after[k])
        {
            EXPECT_TRUE(after[k].first == 14 || after[k].first == 15) << "column " << after[k].first;
        }
    }
    EXPECT_TRUE(LoadingNotices().empty());
    ASSERT_TRUE(WaitUntilLoaded(*m_pPlace));
    ExpectBlockAround(12, 10);
}

TEST_F(SceneCache, AJumpOfFourEntersTheLoadingStateAndReRequestsFourColumns)
{
    // Columns 11 to 17 replace 7 to 13, so 14 to 17 are new: 4 * 7 = 28. Unlike a shift of two,
    // this jump is announced as loading.
    EXPECT_EQ(MoveTo(14, 10), 28);
    EXPECT_EQ(LoadingNotices(), std::vector<long long>({1}));
    m_pPlace->Breathe();   // waits for the loader
    EXPECT_EQ(m_pPlace->m_bLoading, 0);
    EXPECT_EQ(LoadingNotices(), std::vector<long long>({1, 0}));
    ASSERT_TRUE(WaitUntilLoaded(*m_pPlace));
    ExpectBlockAround(14, 10);
}

TEST_F(SceneCache, AJumpOfSevenReRequestsEveryRegion)
{
    EXPECT_EQ(MoveTo(10, 17), 49);
    m_pPlace->Breathe();
    ASSERT_TRUE(WaitUntilLoaded(*m_pPlace));
    ExpectBlockAround(10, 17);
}

TEST_F(SceneCache, TheSameFocusAgainDoesNothing)
{
    g_pRepresent = &m_Represent;
    int x, y, z;
    m_pPlace->GetFocusPosition(&x, &y, &z);
    m_pPlace->SetFocusPosition(x, y, 0);
    EXPECT_TRUE(m_Represent.Log().OfSlot(23).empty()) << "no camera move";
    m_pPlace->SetFocusPosition(x + 1, y, 0);
    ASSERT_EQ(m_Represent.Log().OfSlot(23).size(), 1u);
    EXPECT_EQ(m_Represent.Log().OfSlot(23)[0].n, std::vector<long long>({x + 1, y, 0}));
}

TEST_F(SceneCache, ClosingThePlaceEmptiesTheView)
{
    const std::pair<int, int> point = RegionPoint(10, 10);
    EXPECT_EQ(m_pPlace->GetObstacle(point.first, point.second), 0);
    m_pPlace->ClosePlace();
    EXPECT_EQ(m_pPlace->GetObstacle(point.first, point.second), 1);
    for (const std::atomic<KSceneRegion*>& visible : m_pPlace->m_pVisible)
        EXPECT_EQ(visible.load(), nullptr);
    // A region is 512 units wide, so 600 would carry the focus into another region if the call
    // were accepted.
    m_pPlace->SetFocusPosition(point.first + 600, point.second, 0);
    EXPECT_EQ(m_pPlace->m_nFocusRegionX, 10) << "no place: the focus stays";
}

// Obstacle cells of region (10, 10), whose origin is (5120, 10240): cell (2, 3) is shape 2, cell
// (3, 3) shape 3, (4, 3) shape 4, (5, 3) shape 5, (6, 3) a whole cell of kind 2, (7, 3) shape 9.
class SceneObstacles : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        WritePlace("Shapes");
        // The high four bits of a cell word select the shape and the low four are the kind that a
        // query returns: 0x21 is shape 2 of kind 1, 0x02 is shape 0 of kind 2.
        WriteRegion("Shapes", 10, 10,
                    ObstacleOnly(FreeCells({{3 * 16 + 2, 0x21}, {3 * 16 + 3, 0x31}, {3 * 16 + 4, 0x41},
                                            {3 * 16 + 5, 0x51}, {3 * 16 + 6, 0x02}, {3 * 16 + 7, 0x91}})));
        OpenAt(10, 10);
    }
    static int CellX(int column) { return 5120 + column * 32; }
    static int CellY(int row) { return 10240 + row * 32; }
};

TEST_F(SceneObstacles, HalfBlockedCellsAnswerOnTheirSideOnly)
{
    struct Case
    {
        int column, ox, oy, expected;
    };
    // ox and oy are offsets inside the cell. Points on the dividing line count as blocked: (16,
    // 16) sums to 32 and is covered under both shape 2 and shape 5.
    const Case cases[] = {
        {2, 10, 20, 1}, {2, 20, 20, 0}, {2, 16, 16, 1},   // shape 2: ox + oy <= 32
        {3, 20, 10, 1}, {3, 10, 20, 0}, {3, 15, 15, 1},   // shape 3: ox >= oy
        {4, 10, 20, 1}, {4, 20, 10, 0},                   // shape 4: ox <= oy
        {5, 20, 20, 1}, {5, 10, 10, 0}, {5, 16, 16, 1},   // shape 5: ox + oy >= 32
        {6, 0, 0, 2},   {6, 31, 31, 2},                   // a whole cell
        {7, 31, 0, 1},  {8, 5, 5, 0},                     // any other shape covers the cell; free cell
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_pPlace->GetObstacle(CellX(c.column) + c.ox, CellY(3) + c.oy), c.expected)
            << "cell " << c.column << " at (" << c.ox << ", " << c.oy << ")";
}

TEST_F(SceneObstacles, TheFineQueryCountsInsideThePixel)
{
    struct Case
    {
        int column, ox, oy, fx, fy, expected;
    };
    // The fine offsets count 1024ths of a unit, so the limit of 32 becomes 32768. For shape 5, 15
    // * 1024 + 1023 + 16 * 1024 = 32767 falls one short and is free. For shape 3, 10245 against
    // 10246 is free and the reverse is blocked.
    const Case cases[] = {
        {2, 16, 16, 0, 0, 1}, {2, 16, 16, 1, 0, 0},     // 32768 is still covered, one more is not
        {5, 15, 16, 1023, 0, 0}, {5, 16, 16, 0, 0, 1},
        {3, 10, 10, 5, 6, 0}, {3, 10, 10, 6, 5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_pPlace->GetObstacleFine(CellX(c.column) + c.ox, CellY(3) + c.oy, c.fx, c.fy), c.expected)
            << "cell " << c.column << " at (" << c.ox << ", " << c.oy << ") + (" << c.fx << ", " << c.fy << ")";
}

TEST_F(SceneObstacles, PointsAwayFromTheVisibleRegionsAreBlocked)
{
    // Regions (12, 10) and (10, 8) are inside the 7 x 7 cache but two steps from the focus,
    // outside the 3 x 3 visible table that answers queries. Region (11, 11) is a diagonal
    // neighbour and is in it.
    EXPECT_EQ(m_pPlace->GetObstacle(RegionPoint(12, 10).first, RegionPoint(12, 10).second), 1);
    EXPECT_EQ(m_pPlace->GetObstacle(RegionPoint(10, 8).first, RegionPoint(10, 8).second), 1);
    EXPECT_EQ(m_pPlace->GetObstacle(RegionPoint(11, 11).first, RegionPoint(11, 11).second), 0)
        << "a loaded empty region";
}

TEST_F(ScenePlaceOpen, ScreenPointsBecomeMapPoints)
{
    WritePlace("Plain");
    ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
    m_pPlace->SetRepresentArea(800, 600);
    m_pPlace->SetFocusPosition(5000, 8000, 0);
    int x = 400, y = 300;
    m_pPlace->ScreenToMap(&x, &y, 0);
    EXPECT_EQ(x, 5000);
    EXPECT_EQ(y, 8000);
    x = 0, y = 0;
    int id;
    // The top left corner is 400 columns and 300 rows from the middle, and a row counts for two
    // map units: 5000 - 400 = 4600 and 8000 - 600 = 7400. The height 100 gives 88700 >> 10 = 86
    // rows, so y is 7400 + 172 = 7572.
    m_pPlace->ScreenToMapWithPlace(&id, &x, &y, 100);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(x, 4600);
    EXPECT_EQ(y, 7400 + 2 * (100 * 887 >> 10));

    g_pRepresent = &m_Represent;
    x = 400, y = 300;
    m_pPlace->ScreenToMap(&x, &y, 0);
    EXPECT_EQ(m_Represent.Log().OfSlot(27).size(), 1u) << "the renderer converts when there is one";
}

TEST(SceneTime, TheTimeOfDayBlendsTheLightKeys)
{
    auto place = std::make_unique<KScenePlaceC>();
    // Defaults before a place opens: MidNight (24, 24, 24), Dawn (24, 24, 40), Noon (88, 88, 88).
    EXPECT_EQ(place->GetTimeColor(30), 0xFF181818u);
    EXPECT_EQ(place->GetTimeColor(120), 0xFF181820u) << "halfway between MidNight and Dawn";
    EXPECT_EQ(place->GetTimeColor(700), 0xFF585858u);
    EXPECT_EQ(place->GetTimeColor(1300), 0xFF181818u);
    EXPECT_EQ(place->GetTimeColor(-1), 0xFF000000u);
    EXPECT_EQ(place->GetTimeColor(1440), 0xFF000000u);
    // A minute is 100 units and a day 144000, so the first term is one whole day that drops out,
    // and 12000 / 100 leaves minute 120.
    place->SetGameTime(100 * 1440 + 12000);
    EXPECT_EQ(place->m_nMinutes, 120);
    EXPECT_EQ(place->m_Tree.m_nTimeOfDay, 120);
}

TEST_F(ScenePlaceOpen, AMapSetsItsLightKeysOrItsIndoorLight)
{
    // Each key lists alpha, red, green and blue. Lit leaves Noon out, so its default shows, and
    // Cave sets Noon although its indoor light overrides it at every hour tested.
    WritePlaces({{"Lit", "[MAIN]\r\n[LIGHT]\r\nMidNight=255,1,2,3\r\nDawn=255,300,5,6\r\n"},
                 {"Cave", "[MAIN]\r\nIsInDoor=1\r\n[LIGHT]\r\nInDoor=255,7,8,9\r\nNoon=255,90,90,90\r\n"}});
    ASSERT_TRUE(m_pPlace->OpenPlace(1, 0));
    EXPECT_EQ(m_pPlace->GetTimeColor(30), 0xFF010203u);
    EXPECT_EQ(m_pPlace->GetTimeColor(200), 0xFF2C0506u) << "300 keeps its low 8 bits";
    EXPECT_EQ(m_pPlace->GetTimeColor(700), 0xFF5D5855u) << "Noon's default";
    EXPECT_EQ(m_pPlace->m_Tree.m_bIndoor, 0);

    ASSERT_TRUE(m_pPlace->OpenPlace(2, 0));
    EXPECT_EQ(m_pPlace->GetTimeColor(700), 0xFF070809u);
    EXPECT_EQ(m_pPlace->GetTimeColor(120), 0xFF070809u);
    EXPECT_EQ(m_pPlace->m_Tree.m_bIndoor, 1);
}
}
