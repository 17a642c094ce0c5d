/*
 * Tests the little map of a place: loading its picture into tiles, keeping the view on the
 * picture, painting marks, traffic points and the player's way, and the scene place's operations
 * on it. A test loads a map, sets view size, flags and view point, paints into a recording
 * renderer and then reads the logged calls by slot number. GeneratedPlaceMap uses the demo world's
 * pictures, PlaceMapWorld a small written map whose picture cannot be decoded, and ScenePlaceMap
 * the global scene place. The picture is not read until FLAG_SHOWN is set, so limits that need its
 * size start to apply only then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "GameFolder.h"
#include "JpgImage.h"
#include "Player/KTeam.h"
#include "RecordingClientCallback.h"
#include "RecordingRepresentShell.h"
#include "Scene/KScenePlaceC.h"
#include "ScenePlaceRestart.h"
#include "TextBytes.h"
#include "WorldTest.h"
#include "iRepresentShell.h"

#undef DrawText

namespace
{
const int kTileSide = 128;

// The records of every draw call of one genre, in order, call by call.
template <typename T>
std::vector<std::vector<T>> DrawnOf(const tq::RecordingRepresentShell& represent, std::uint32_t uGenre)
{
    std::vector<std::vector<T>> calls;
    // In a slot 20 call n[0] is the number of records, n[1] their genre and n[2] the coordinate
    // flag; s[0] has the raw bytes of the records.
    for (const tq::RecordedCall& call : represent.Log().OfSlot(20))
    {
        if (static_cast<std::uint32_t>(call.n[1]) != uGenre)
            continue;
        EXPECT_EQ(call.n[2], 1) << "the place map draws in screen pixels";
        // T must be the record type that goes with uGenre: the bytes are copied as they are, and
        // another type would misread them. Calls stay in separate vectors, so tests can check how
        // the records were batched.
        std::vector<T> records(static_cast<size_t>(call.n[0]));
        std::memcpy(records.data(), call.s[0].data(), records.size() * sizeof(T));
        calls.push_back(records);
    }
    return calls;
}

// Joins the calls, for tests in which the batching does not matter.
template <typename T>
std::vector<T> AllDrawnOf(const tq::RecordingRepresentShell& represent, std::uint32_t uGenre)
{
    std::vector<T> all;
    for (const std::vector<T>& call : DrawnOf<T>(represent, uGenre))
        all.insert(all.end(), call.begin(), call.end());
    return all;
}

// Copies the tile while it is locked and unlocks it before returning. The copy takes 128 * 128
// pixels in one run, so it counts on rows without padding. A failed lock gives an empty vector, so
// check the size before indexing.
std::vector<std::uint16_t> TilePixels(tq::RecordingRepresentShell& represent, int nTile)
{
    const std::string name = "*PlaceMap_" + std::to_string(nTile) + "*";
    KImageLockInfo info = {};
    auto* pPixels = static_cast<std::uint16_t*>(represent.LockImage(name.c_str(), &info, IMAGE_TYPE_BITMAP16));
    EXPECT_NE(pPixels, nullptr) << name;
    if (!pPixels)
        return {};
    std::vector<std::uint16_t> pixels(pPixels, pPixels + kTileSide * kTileSide);
    represent.UnlockImage(name.c_str(), pPixels);
    return pixels;
}

// The red, green and blue of a 5-6-5 pixel, each 0..255.
void Channels(std::uint16_t uPixel, int rgb[3])
{
    // 0xFFFF gives 248, 252 and 248, since the low bits that 5-6-5 lacks come back as 0.
    rgb[0] = (uPixel >> 11) << 3;
    rgb[1] = ((uPixel >> 5) & 0x3F) << 2;
    rgb[2] = (uPixel & 0x1F) << 3;
}

// The place maps of the demo world's towns and caves, with a renderer that draws nothing.
class GeneratedPlaceMap : public tq::GeneratedGameFolder
{
protected:
    void SetUp() override
    {
        tq::GeneratedGameFolder::SetUp();
        g_pRepresent = &m_Represent;
    }
    void TearDown() override
    {
        g_pRepresent = nullptr;
        tq::GeneratedGameFolder::TearDown();
    }

    // The folder path goes in without an extension; the picture read for it is the file of that
    // name with "24.jpg" added. The ini file lives only for this call.
    int Load(KPlaceMap& map, const std::string& folder)
    {
        KIniFile ini;
        EXPECT_TRUE(ini.Load(("\\maps\\" + folder + ".wor").c_str()));
        return map.Load(&ini, ("\\Maps\\" + folder).c_str());
    }

    tq::RecordingRepresentShell m_Represent;
};

TEST_F(GeneratedPlaceMap, LoadingMakesTheTilesOnceAndReadsTheColours)
{
    KPlaceMap map;
    ASSERT_EQ(Load(map, "VanKhe"), 1);
    // Slot 10 logs the making of an image. The 25 tiles form a block of 5 by 5 and do not depend
    // on the map, so loading another map must not add to this count.
    const std::vector<tq::RecordedCall> created = m_Represent.Log().OfSlot(10);
    ASSERT_EQ(created.size(), 25u);
    for (int i = 0; i < 25; ++i)
    {
        EXPECT_EQ(created[i].s[0], "*PlaceMap_" + std::to_string(i) + "*");
        EXPECT_EQ(created[i].n, (std::vector<long long>{kTileSide, kTileSide, IMAGE_TYPE_BITMAP16}));
    }
    EXPECT_EQ(map.GetColour(KPlaceMap::SELF_COLOR), 0xFFFFFFu);
    EXPECT_EQ(map.GetColour(KPlaceMap::FIGHT_NPC_COLOR), 0xFF4040u);
    EXPECT_EQ(map.GetColour(KPlaceMap::SELF_PLAYER_COLOR), 0xFFFF80u);
    int left, top, right, bottom;
    map.GetRect(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 100 * 512) << "the map's first region";
    EXPECT_EQ(top, 200 * 1024);
    EXPECT_EQ(right, left) << "the picture's size is known once it is read";

    ASSERT_EQ(Load(map, "MeCung"), 1);
    EXPECT_EQ(m_Represent.Log().OfSlot(10).size(), 25u) << "the tiles are made once";
    KIniFile ini;
    ASSERT_TRUE(ini.Load("\\maps\\VanKhe.wor"));
    // A failed Load does not leave the earlier map in place: MeCung was loaded just before, yet
    // HasPicture is false afterwards.
    EXPECT_EQ(map.Load(&ini, "\\Maps\\Nowhere"), 0) << "no picture";
    EXPECT_FALSE(map.HasPicture());
    g_pRepresent = nullptr;
    EXPECT_EQ(map.Load(&ini, "\\Maps\\VanKhe"), 0) << "no renderer";
}

TEST_F(GeneratedPlaceMap, TheTilesHoldTheMapsPicture)
{
    KPlaceMap map;
    ASSERT_EQ(Load(map, "VanKhe"), 1);
    map.SetViewSize(128, 128);
    // The point is the middle of 3 by 3 regions: half of 1536 across and half of 3072 down. Size
    // and point are set while the picture is still unread; SetFlags then reads it and fills the
    // tiles, so the log is cleared just before that call.
    map.SetViewPoint(100 * 512 + 768, 200 * 1024 + 1536, 1);
    m_Represent.Clear();
    map.SetFlags(KPlaceMap::FLAG_SHOWN);

    int x, y;
    map.GetTileWindow(&x, &y);
    // A tile covers 128 * 16 = 2048 by 128 * 32 = 4096 map units. The corner, 51200 and 204800, is
    // 25 * 2048 and 50 * 4096, so it falls on a tile border. The window begins two tiles before
    // it, which makes the middle tile number 2 * 5 + 2 = 12.
    EXPECT_EQ(x, 100 * 512 - 2 * 2048) << "the picture's corner begins the middle tile";
    EXPECT_EQ(y, 200 * 1024 - 2 * 4096);
    const std::vector<tq::RecordedCall> cleared = m_Represent.Log().OfSlot(22);
    EXPECT_EQ(cleared.size(), 24u) << "every tile but the middle one lies outside the picture";
    for (const tq::RecordedCall& call : cleared)
        EXPECT_NE(call.s[0], "*PlaceMap_12*");

    ZNTImageContent* picture = get_jpg_image("\\maps\\VanKhe24.jpg", 0xFFFF);
    ASSERT_NE(picture, nullptr);
    // Frees the picture also when an ASSERT below leaves the test early.
    tq::AtScopeEnd release([&] { release_image(picture); });
    ASSERT_EQ(picture->nWidth, 96) << "three regions of 16 cells, two pixels a cell";
    ASSERT_EQ(picture->nHeight, 96) << "three regions of 32 cells, a pixel a cell";
    const std::vector<std::uint16_t> tile = TilePixels(m_Represent, 12);
    ASSERT_EQ(tile.size(), static_cast<size_t>(kTileSide * kTileSide));
    // Counting gives one message for the 16384 pixels instead of one for each that differs.
    int nWrong = 0;
    for (int py = 0; py < kTileSide; ++py)
        for (int px = 0; px < kTileSide; ++px)
        {
            const std::uint16_t expected = px < 96 && py < 96 ? picture->Data[py * 96 + px] : 0;
            nWrong += tile[py * kTileSide + px] != expected;
        }
    EXPECT_EQ(nWrong, 0) << "the tile is the picture, black beyond it";

    // The picture is the town's cells: a house, a street and the pond.
    const struct
    {
        int px, py;
        int rgb[3];
    } cells[] = {{20, 12, {70, 60, 50}}, {60, 26, {120, 160, 90}}, {46, 35, {60, 100, 200}}};
    for (const auto& c : cells)
    {
        int rgb[3];
        // The allowance of 24 below covers what JPEG compression and the missing low bits of 5-6-5
        // change, so exact equality cannot be expected.
        Channels(tile[c.py * kTileSide + c.px], rgb);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgb[k], c.rgb[k], 24) << "pixel " << c.px << ", " << c.py << " channel " << k;
    }
    // Left and top go into the same two variables, so this relies on GetRect storing right and
    // bottom after them.
    map.GetRect(&x, &y, &x, &y);
    EXPECT_EQ(x, 100 * 512 + 96 * 16);
    EXPECT_EQ(y, 200 * 1024 + 96 * 32);
}

TEST_F(GeneratedPlaceMap, MovingTheViewByATileRecentresAndRefillsEveryTile)
{
    KPlaceMap map;
    ASSERT_EQ(Load(map, "MeCung"), 1);   // 512 x 640 pixels from map point (10240, 30720)
    map.SetViewSize(128, 128);
    map.SetFlags(KPlaceMap::FLAG_SHOWN);
    // 14336 is in tile 7 of 2048 units and 40960 in tile 10 of 4096. Two tiles less give the
    // window's corner: 5 * 2048 = 10240 and 8 * 4096 = 32768.
    map.SetViewPoint(14336, 40960, 1);
    int x0, y0;
    map.GetTileWindow(&x0, &y0);
    EXPECT_EQ(x0, 10240);
    EXPECT_EQ(y0, 32768);

    m_Represent.Clear();
    // 15336 is still in tile 7, which ends at 16384, so the renderer is not called. The next move
    // reaches 16384 and the window follows by one tile.
    map.SetViewPoint(14336 + 1000, 40960, 1);
    EXPECT_TRUE(m_Represent.Log().All().empty()) << "still in the middle tile";
    map.SetViewPoint(14336 + 2048, 40960, 1);
    int x1, y1;
    map.GetTileWindow(&x1, &y1);
    EXPECT_EQ(x1, x0 + 2048);
    EXPECT_EQ(y1, y0);
    EXPECT_EQ(m_Represent.Log().OfSlot(13).size() + m_Represent.Log().OfSlot(22).size(), 25u)
        << "all 25 tiles are filled or cleared";
    // The last argument is 0 here. The view goes one tile further, into tile 9, but the window now
    // spans tiles 6 to 10 and still covers it.
    map.SetViewPoint(14336 + 4096, 40960, 0);
    map.GetTileWindow(&x1, &y1);
    EXPECT_EQ(x1, x0 + 2048) << "only a change of the scene's region re-centres";

    m_Represent.Clear();
    map.Paint(0, 0);
    // The view is held at the picture's right edge, pixel 1152, so it spans 1024 to 1151 across
    // and 1216 to 1343 down and needs two rows of tiles. A gap between the parts would lower the
    // summed area and an overlap would raise it. Equal source and target sizes mean that nothing
    // is scaled.
    const std::vector<KDrawPicturePart> parts = AllDrawnOf<KDrawPicturePart>(m_Represent, DRAW_GENRE_PICTURE_PART);
    int nArea = 0;
    for (const KDrawPicturePart& part : parts)
    {
        EXPECT_EQ(part.srcRight - part.srcLeft, part.x2 - part.x);
        EXPECT_EQ(part.srcBottom - part.srcTop, part.y2 - part.y);
        nArea += (part.x2 - part.x) * (part.y2 - part.y);
    }
    EXPECT_EQ(nArea, 128 * 128) << "the tiles' visible parts cover the view once";
}

TEST_F(GeneratedPlaceMap, TheViewStaysOnThePicture)
{
    KPlaceMap map;
    ASSERT_EQ(Load(map, "MeCung"), 1);
    map.SetViewSize(200, 100);
    // Half a view to the left of pixel 0 would be negative; the view is pushed to the picture's
    // corner, pixel (640, 960), at 16 map units a pixel across and 32 down.
    map.SetViewPoint(0, 0, 0);
    int left, top, right, bottom;
    map.GetView(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 10240 / 16) << "left of the first half view: the picture's left edge";
    EXPECT_EQ(top, 30720 / 32);
    // The far edges depend on the picture's size, so until the picture is read a point far beyond
    // it is accepted. Setting FLAG_SHOWN below must pull the view back by itself, without another
    // SetViewPoint.
    map.SetViewPoint(1000000, 10000000, 0);
    map.GetView(&left, &top, &right, &bottom);
    EXPECT_EQ(right - left, 200) << "no limit on the right before the picture is read";

    map.SetFlags(KPlaceMap::FLAG_SHOWN);
    map.GetView(&left, &top, &right, &bottom);
    EXPECT_EQ(right, 10240 / 16 + 512) << "once read, the picture's right edge";
    EXPECT_EQ(bottom, 30720 / 32 + 640);

    // A view wider than the picture shrinks to its 512 pixels, and a negative size counts as 0.
    map.SetViewSize(600, -5);
    map.GetView(&left, &top, &right, &bottom);
    EXPECT_EQ(right - left, 512);
    EXPECT_EQ(bottom - top, 0);
}

TEST_F(GeneratedPlaceMap, EveryMapHasItsPicture)
{
    // A region is 16 * 2 = 32 pixels across and 32 down, so these sizes stand for 3 by 3, 4 by 2
    // and 16 by 20 regions.
    const struct
    {
        const char* name;
        int width, height;
    } maps[] = {{"VanKhe", 96, 96}, {"DongCo", 128, 64}, {"MeCung", 512, 640}};
    for (const auto& m : maps)
    {
        ZNTImageContent* picture = get_jpg_image((std::string("\\maps\\") + m.name + "24.jpg").c_str(), 0xFFFF);
        ASSERT_NE(picture, nullptr) << m.name;
        EXPECT_EQ(picture->nWidth, m.width) << m.name;
        EXPECT_EQ(picture->nHeight, m.height) << m.name;
        release_image(picture);
    }
}

TEST(PlaceMap, APackedPixelBecomesACell)
{
    KPlaceMap map;
    map.SetViewPoint(0, 320, 0);   // no picture: top 10, left 0
    // The first argument picks the axis: 1 takes the low half and adds the view's top, 0 takes the
    // high half and adds the view's left, as in (40 + 0) / 16 = 2 below.
    EXPECT_EQ(map.ToMapCell(1, 5 << 16 | 7), 1) << "(7 + 10) / 16";
    EXPECT_EQ(map.ToMapCell(0, 40 << 16 | 7), 2);
    // 0xFFF0 is -16 as a signed 16-bit number, and (-16 + 10) / 16 truncates to 0; read as
    // unsigned it would give 4095.
    EXPECT_EQ(map.ToMapCell(1, 0xFFF0), 0) << "the low half is signed";
}

// A place map on a world of the test's own: map 1, "Plain", 3 x 3 regions from region (10, 20),
// whose little map is 96 x 96 pixels from pixel (320, 640).
class PlaceMapWorld : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        g_pRepresent = &m_Represent;
        OpenSmallMap();
        // The content is no JPEG. Load succeeds all the same because it does not decode the file,
        // so tests on this map must leave FLAG_SHOWN off unless they want the reading to fail.
        WriteGameFile("\\maps\\Plain24.jpg", "only there");
        std::string colours = "[Map]\r\n";
        // Colour i gets red i, green 0 and blue 10 * i, so no two kinds share a colour and a
        // mix-up shows.
        for (int i = 0; i < KPlaceMap::COLOUR_COUNT; ++i)
            colours += std::string(kKeys[i]) + "=" + std::to_string(i) + ",0," + std::to_string(10 * i) + "\r\n";
        WriteGameFile("\\Ui\\Setting.ini", colours);
    }
    void TearDown() override
    {
        g_pRepresent = nullptr;
        WorldTest::TearDown();
    }

    // The place map on the whole map: a view of 128 x 128 pixels at (320, 640).
    void Open(KPlaceMap& map, int nFlags)
    {
        KIniFile ini;
        ASSERT_TRUE(ini.Load("\\maps\\Plain.wor"));
        ASSERT_EQ(map.Load(&ini, "\\Maps\\Plain"), 1);
        map.SetViewSize(128, 128);
        map.SetFlags(nFlags);
        // The point is pixel (368, 688). Half a view less would be (304, 624), outside the
        // picture, so the view is pushed to the corner (320, 640). The log is cleared last, which
        // leaves a test with its own calls alone.
        map.SetViewPoint(5888, 22016, 0);
        int left, top, right, bottom;
        map.GetView(&left, &top, &right, &bottom);
        ASSERT_EQ(left, 320);
        ASSERT_EQ(top, 640);
        m_Represent.Clear();
    }

    // Must agree with the values SetUp writes: colour 3 is red 3 and blue 30, 0x03001E.
    static std::uint32_t Colour(int nColour) { return static_cast<std::uint32_t>(nColour << 16 | 10 * nColour); }

    // The screen point of an NPC's mark with the view painted at (10, 20).
    static void ScreenOf(int nNpc, int* pnX, int* pnY)
    {
        // The region id has x in its low half and y in its high half; a cell is two pixels wide
        // and one high. An NPC at (5200, 21000) is in region (10, 20), cell (2, 16), so its pixel
        // is (324, 656) and its screen point (14, 36).
        const KNpc& npc = Npc[nNpc];
        *pnX = 10 + ((npc.m_nRegionId & 0xFFFF) * 16 + npc.m_nCellX) * 2 - 320;
        *pnY = 20 + (npc.m_nRegionId >> 16) * 32 + npc.m_nCellY - 640;
    }

    // The colour of the square drawn round a screen point, -1 for none.
    long long SquareAt(int x, int y) const
    {
        // The first square with a matching corner wins, so NPCs under test must not share a pixel.
        // The wide return type keeps -1 apart from any 32-bit colour.
        for (const KDrawLine& square : AllDrawnOf<KDrawLine>(m_Represent, DRAW_GENRE_FILL_RECT))
            if (square.x1 == x - 1 && square.y1 == y - 1)
            {
                EXPECT_EQ(square.x2, x + 2);
                EXPECT_EQ(square.y2, y + 2);
                return square.colour;
            }
        return -1;
    }

    // The index of a key is its colour number in KPlaceMap. A key out of place would be written
    // with another colour's value, and Colour would then expect the wrong one.
    static constexpr const char* kKeys[KPlaceMap::COLOUR_COUNT] = {
        "SelfColor",      "TeammateColor",     "PlayerColor",       "FightNpcColor",
        "NormalNpcColor", "SelfPartnerColor",  "OtherPartnerColor", "OtherPlayerColor",
        "OtherNpcColor",  "SelfNpcColor",      "SelfPlayerColor"};

    tq::RecordingRepresentShell m_Represent;
};

TEST_F(PlaceMapWorld, NpcMarksTakeTheColoursOfTheirKinds)
{
    KPlaceMap map;
    Open(map, KPlaceMap::FLAG_NPC_MARKS);
    const int nPlayer = PlacePlayer(5888, 22016);
    // Marks depend on how an NPC stands to the local player, so the player's team, guild and PK
    // mode are fixed here and the cases below change only the NPC.
    Npc[nPlayer].m_nTeamId = 3;
    Npc[nPlayer].m_nTongId = 77;
    // In the free camp players are no allies by their camps alone.
    Npc[nPlayer].m_nCurCamp = camp_free;
    Player[CLIENT_PLAYER_INDEX].m_cPK.m_nPKMode = 3;
    // A second name gives ordinary and hostile NPCs the same colour. Sharing the player's team
    // changes the colour of an ordinary NPC and of a player, while belonging to another team
    // changes only a player's.
    const struct
    {
        const char* what;
        int kind;
        std::function<void(KNpc&)> set;
        int colour;   // -1: no mark
    } cases[] = {
        {"an ordinary NPC", kind_normal, [](KNpc&) {}, KPlaceMap::FIGHT_NPC_COLOR},
        {"one with a second name", kind_normal, [](KNpc& n) { std::strcpy(n.m_szAltName, "Ba"); }, KPlaceMap::SELF_COLOR},
        {"a hostile one", kind_hostile, [](KNpc&) {}, KPlaceMap::SELF_PARTNER_COLOR},
        {"a hostile one with a second name", kind_hostile, [](KNpc& n) { std::strcpy(n.m_szAltName, "Ba"); },
         KPlaceMap::SELF_COLOR},
        {"an NPC of the player's group", kind_normal, [](KNpc& n) { n.m_nTeamId = 3; }, KPlaceMap::NORMAL_NPC_COLOR},
        {"an NPC of another group", kind_normal, [](KNpc& n) { n.m_nTeamId = 4; }, KPlaceMap::FIGHT_NPC_COLOR},
        {"a dialog NPC", kind_dialoger, [](KNpc&) {}, KPlaceMap::NORMAL_NPC_COLOR},
        {"a partner", kind_partner, [](KNpc&) {}, KPlaceMap::OTHER_PARTNER_COLOR},
        {"an NPC that never times out", kind_notimeout4, [](KNpc&) {}, KPlaceMap::OTHER_NPC_COLOR},
        {"another player", kind_player, [](KNpc&) {}, KPlaceMap::PLAYER_COLOR},
        {"a player of the group", kind_player, [](KNpc& n) { n.m_nTeamId = 3; }, KPlaceMap::TEAMMATE_COLOR},
        {"a player of another group", kind_player, [](KNpc& n) { n.m_nTeamId = 5; }, KPlaceMap::OTHER_PLAYER_COLOR},
        {"an ally in a guild war", kind_player,
         [](KNpc& n) {
             // Matches the player's PK mode 3 and guild 77. Both stand in the free camp, so the
             // camp cannot be what makes this one an ally.
             n.m_btPKFight = 3;
             n.m_nTongId = 77;
         },
         KPlaceMap::SELF_PARTNER_COLOR},
        {"a hidden player", kind_player, [](KNpc& n) { n.m_HideState.nTime = 5; }, -1},
    };
    std::vector<int> npcs;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        // 64 map units are two cells, so the marks stand 4 pixels apart and SquareAt cannot take
        // one for its neighbour.
        const int n = AddNpcAt(5200 + 64 * static_cast<int>(i), 21000, cases[i].kind);
        ASSERT_NE(n, 0);
        Npc[n].m_nCurCamp = camp_free;
        cases[i].set(Npc[n]);
        npcs.push_back(n);
    }
    map.Paint(10, 20);
    for (size_t i = 0; i < npcs.size(); ++i)
    {
        int x, y;
        ScreenOf(npcs[i], &x, &y);
        EXPECT_EQ(SquareAt(x, y), cases[i].colour < 0 ? -1 : static_cast<long long>(Colour(cases[i].colour)))
            << cases[i].what;
    }
    int x, y;
    ScreenOf(nPlayer, &x, &y);
    EXPECT_EQ(SquareAt(x, y), Colour(KPlaceMap::SELF_COLOR)) << "the player itself";
    EXPECT_EQ(AllDrawnOf<KDrawLine>(m_Represent, DRAW_GENRE_FILL_RECT).size(), npcs.size())
        << "one square for each but the hidden one, and the player's";

    m_Represent.Clear();
    // Flag value 2 alone removes the NPC marks but leaves the player's own square.
    map.SetFlags(2);
    map.Paint(10, 20);
    EXPECT_EQ(AllDrawnOf<KDrawLine>(m_Represent, DRAW_GENRE_FILL_RECT).size(), 1u) << "marks need both flags";
}

TEST_F(PlaceMapWorld, TheTeamIsDrawnLastAndGuildMastersByName)
{
    KPlaceMap map;
    Open(map, KPlaceMap::FLAG_NPC_MARKS);
    const int nPlayer = PlacePlayer(5888, 22016);
    Npc[nPlayer].m_nTongId = 77;
    Player[CLIENT_PLAYER_INDEX].m_cTeam.m_nFlag = 1;
    // Team members are matched by server id: 900 is the captain and 901 the one member, so the
    // first two NPCs below are the team and the other two are strangers.
    g_Team[0].m_nCaptain = 900;
    g_Team[0].m_nMember[0] = 901;
    g_Team[0].m_nMemNum = 1;
    int n[4];
    const std::uint32_t ids[4] = {900, 901, 902, 903};
    for (int i = 0; i < 4; ++i)
    {
        n[i] = AddNpcAt(5200 + 64 * i, 21000, kind_player);
        Npc[n[i]].m_dwServerId = ids[i];
        std::snprintf(Npc[n[i]].m_szName, sizeof(Npc[n[i]].m_szName), "P%d", i);
    }
    // Both strangers hold guild rank 3, but only this one shares guild 77 with the player and gets
    // its name drawn.
    Npc[n[2]].m_nTongRank = 3;
    Npc[n[2]].m_nTongId = 77;
    Npc[n[3]].m_nTongRank = 3;
    Npc[n[3]].m_nTongId = 78;
    map.Paint(10, 20);

    const std::vector<std::vector<KDrawLine>> calls = DrawnOf<KDrawLine>(m_Represent, DRAW_GENRE_FILL_RECT);
    // Calls are logged in drawing order, so a team mate's square covers a stranger's on the same
    // spot, and the player's covers both.
    ASSERT_EQ(calls.size(), 3u) << "the others, the team, the player";
    ASSERT_EQ(calls[0].size(), 2u);
    ASSERT_EQ(calls[1].size(), 2u);
    std::vector<int> teamX;
    for (const KDrawLine& square : calls[1])
    {
        teamX.push_back(square.x1 + 1);
        EXPECT_EQ(square.colour, Colour(KPlaceMap::TEAMMATE_COLOR));
    }
    // The order within the call is left open. The NPCs' x grows with i, so the sorted values line
    // up with n[0] and n[1].
    std::sort(teamX.begin(), teamX.end());
    for (int i = 0; i < 2; ++i)
    {
        int x, y;
        ScreenOf(n[i], &x, &y);
        EXPECT_EQ(teamX[i], x) << "the captain and the member";
    }
    const std::vector<tq::RecordedCall> texts = m_Represent.Log().OfSlot(4);
    ASSERT_EQ(texts.size(), 1u) << "only the master of the player's own guild";
    int x, y;
    ScreenOf(n[2], &x, &y);
    EXPECT_EQ(texts[0].s[0], "P2");
    // The name is centred over the mark: two letters of 6 pixels are 12 wide, so it starts 6 to
    // the left.
    EXPECT_EQ(texts[0].n, (std::vector<long long>{12, -1, x - 6, y - 15, 0xFF00FF00, 0, TEXT_Z_SCREEN, 0}));
}

TEST_F(PlaceMapWorld, MarksGoToTheRendererAHundredAtATime)
{
    KPlaceMap map;
    Open(map, KPlaceMap::FLAG_NPC_MARKS);
    // Sixteen to a row and 32 units, one cell, apart: the 150 NPCs take 150 different cells of
    // region (11, 21), all inside the view.
    for (int i = 0; i < 150; ++i)
        ASSERT_NE(AddNpcAt(5632 + 32 * (i % 16), 21504 + 32 * (i / 16)), 0);
    map.Paint(10, 20);
    const std::vector<std::vector<KDrawLine>> calls = DrawnOf<KDrawLine>(m_Represent, DRAW_GENRE_FILL_RECT);
    ASSERT_EQ(calls.size(), 2u) << "no player: no square of its own";
    EXPECT_EQ(calls[0].size(), 100u);
    EXPECT_EQ(calls[1].size(), 50u);
}

TEST_F(PlaceMapWorld, TheTrafficPointsOfTheMapsSection)
{
    // Entry 1 of section 969 has x 0 and no name and ends the list; entry 2 would lie at view
    // pixel (64, 64) and show otherwise. In section 1, entry 1 is at pixel (160, 160), outside the
    // view.
    WriteGameFile("\\Settings\\MapTraffic.ini",
                  tq::Tcvn3(u8"[969]\r\n0_SprPos=22,42\r\n0_NpcName=Sứ Giả\r\n1_SprPos=0,5\r\n2_SprPos=24,44\r\n"
                            u8"2_NpcName=Beyond\r\n[972]\r\n0_SprPos=25,45\r\n0_NpcName=Wrong\r\n"
                            u8"[591]\r\n0_SprPos=21,41\r\n0_NpcName=Ferry\r\n[976]\r\n0_SprPos=21,41\r\n"
                            u8"0_NpcName=Far\r\n[1]\r\n0_SprPos=23,43\r\n0_NpcName=Home\r\n"
                            u8"1_SprPos=10,10\r\n1_NpcName=Outside\r\n"));
    KPlaceMap map;
    Open(map, 0);
    // Reading the names also clears the log, so the points and the text of the first paint have to
    // be fetched before the first call.
    const auto names = [&]() {
        std::vector<std::string> drawn;
        for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(4))
            drawn.push_back(call.s[0]);
        m_Represent.Clear();
        return drawn;
    };
    SubWorld[0].m_SubWorldID = 972;
    map.Paint(10, 20);
    const std::vector<KDrawPicture> points = AllDrawnOf<KDrawPicture>(m_Represent, DRAW_GENRE_PICTURE);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_STREQ(points[0].name, "\\Spr\\obj\\box\\YellowPoint.spr");
    // Positions count in steps of 16 pixels: 22 * 16 - 320 and 42 * 16 - 640 are both 32, so the
    // point is drawn at (44, 54).
    EXPECT_EQ(points[0].x, 10 + 22 * 16 - 320 + 2);
    EXPECT_EQ(points[0].y, 20 + 42 * 16 - 640 + 2);
    EXPECT_EQ(points[0].imageType, IMAGE_TYPE_SPRITE);
    const tq::RecordedCall text = m_Represent.Log().OfSlot(4).at(0);
    // Six letters of 6 pixels are 36 wide; half of that is taken off 42 and 4 added, so the name
    // starts at x 28.
    EXPECT_EQ(text.n, (std::vector<long long>{12, -1, 42 - 3 * 6 + 4, 52 - 15, 0xFFFFFF00, 0, TEXT_Z_SCREEN, 0}));
    EXPECT_EQ(names(), (std::vector<std::string>{tq::Tcvn3(u8"Sứ Giả")})) << "map 972 shows section 969";

    // Map 975 shares section 969 and map 594 section 591, while 976 uses its own. Map 2 has no
    // section and shows nothing. The map number is looked up at each Paint, so the change needs no
    // new Load.
    const struct
    {
        int map;
        std::vector<std::string> names;
    } cases[] = {{1, {"Home"}}, {975, {tq::Tcvn3(u8"Sứ Giả")}}, {976, {"Far"}}, {594, {"Ferry"}}, {2, {}}};
    for (const auto& c : cases)
    {
        SubWorld[0].m_SubWorldID = c.map;
        map.Paint(10, 20);
        EXPECT_EQ(names(), c.names) << "map " << c.map << ": the points of the map the player is on";
    }
}

TEST_F(PlaceMapWorld, AMissingTrafficFileIsTriedAgain)
{
    KPlaceMap map;
    Open(map, 0);
    map.Paint(10, 20);
    EXPECT_TRUE(m_Represent.Log().OfSlot(4).empty());
    // The place map is not loaded again between the two paints, so a failed read must not be
    // remembered as an empty list.
    WriteGameFile("\\Settings\\MapTraffic.ini", "[1]\r\n0_SprPos=23,43\r\n0_NpcName=Home\r\n");
    map.Paint(10, 20);
    EXPECT_EQ(m_Represent.Log().OfSlot(4).size(), 1u);
}

TEST_F(PlaceMapWorld, ThePlayersWayToItsTarget)
{
    KPlaceMap map;
    Open(map, 0);
    PlacePlayer(5888, 22016);   // pixel (368, 688): screen (58, 68)
    // The 16 is the marker's size: half of it is taken off the target's x and all of it off y.
    map.SetTargetName("\\spr\\target.spr", 16);
    ASSERT_EQ(map.MoveToPos(6300, 22300), 1);   // pixel (393, 696): screen (83, 76)
    EXPECT_TRUE(map.IsAutoMoving());
    map.Paint(10, 20);
    const std::vector<KDrawLine> lines = AllDrawnOf<KDrawLine>(m_Represent, DRAW_GENRE_LINE);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, 58);
    EXPECT_EQ(lines[0].y1, 68);
    EXPECT_EQ(lines[0].x2, 83);
    EXPECT_EQ(lines[0].y2, 76);
    EXPECT_EQ(lines[0].colour, 0xFF00FF00u);
    const std::vector<KDrawPicturePart> markers = AllDrawnOf<KDrawPicturePart>(m_Represent, DRAW_GENRE_PICTURE_PART);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_STREQ(markers[0].name, "\\spr\\target.spr");
    EXPECT_EQ(markers[0].x, 83 - 8);
    EXPECT_EQ(markers[0].y, 76 - 16) << "the marker stands on the target";
    EXPECT_EQ(markers[0].srcRight - markers[0].srcLeft, 16);
    EXPECT_EQ(SquareAt(58, 68), Colour(KPlaceMap::SELF_COLOR));

    // A small view: the line and the marker are cut at its right edge (pixel 387).
    m_Represent.Clear();
    // The view is centred on the player's pixel (368, 688). The target's pixel 393 lies beyond it,
    // so the line stops at 387, and the marker, which spans 385 to 400, keeps three columns.
    map.SetViewSize(40, 40);   // view x 348..387, y 668..707
    map.Paint(10, 20);
    const std::vector<KDrawLine> cut = AllDrawnOf<KDrawLine>(m_Represent, DRAW_GENRE_LINE);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].x2, 10 + 387 - 348);
    const std::vector<KDrawPicturePart> cutMarker = AllDrawnOf<KDrawPicturePart>(m_Represent, DRAW_GENRE_PICTURE_PART);
    ASSERT_EQ(cutMarker.size(), 1u);
    EXPECT_EQ(cutMarker[0].srcRight - cutMarker[0].srcLeft, 388 - 385);

    // Both ends beyond the same edge: no line, no marker, no square.
    m_Represent.Clear();
    // Held at the picture's left edge, the view ends before both the player at 368 and the target
    // at 393.
    map.SetViewPoint(0, 22016, 0);   // view x 320..359
    map.Paint(10, 20);
    EXPECT_TRUE(m_Represent.Log().OfSlot(20).empty());
}

TEST_F(PlaceMapWorld, ClickToMoveAndStop)
{
    KPlaceMap map;
    Open(map, 0);
    PlacePlayer(5888, 22016);
    // Takes a pixel of the view, not a map point: the view's corner is added and the sum scaled by
    // 16 and 32, which gives (6080, 22080).
    EXPECT_EQ(map.MoveToMapPoint(60, 50), 1);
    EXPECT_EQ(SubWorld[0].m_nAutoMoveX, (60 + 320) * 16);
    EXPECT_EQ(SubWorld[0].m_nAutoMoveY, (50 + 640) * 32);
    EXPECT_TRUE(map.IsAutoMoving());
    map.StopAutoMove();
    EXPECT_FALSE(map.IsAutoMoving());
    EXPECT_EQ(SubWorld[0].m_nAutoMoveX, 0);
    EXPECT_TRUE(SubWorld[0].m_Path.empty());

    // The map begins at (5120, 20480), so this point lies outside it and the search fails with -1.
    EXPECT_EQ(map.MoveToPos(0, 0), -1);
    EXPECT_FALSE(map.IsAutoMoving()) << "a search that finds no way leaves no target";
}

TEST_F(PlaceMapWorld, ArrivingEndsThePlaceMapsMove)
{
    PlacePlayer(5888, 22016);
    KPlaceMap& map = g_ScenePlace.m_PlaceMap;
    // Both points lie in the same cell of 32 units, 184 * 32 = 5888 across and 688 * 32 = 22016
    // down, so a single Activate is enough to arrive.
    ASSERT_EQ(map.MoveToPos(5900, 22030), 1);
    ASSERT_TRUE(map.IsAutoMoving());
    g_SubWorldSet.m_nLoop = 1;   // the walk steps on odd game loops
    SubWorld[0].Activate();
    EXPECT_FALSE(map.IsAutoMoving()) << "the player stands at the target";
    EXPECT_EQ(SubWorld[0].m_nAutoMoveX, 0);
}

TEST_F(PlaceMapWorld, MarksArePaintedAndHit)
{
    KPlaceMap map;
    Open(map, 0);
    m_Represent.AddSprite("\\spr\\flag.spr", 1, 20, 10);
    // Unused slots lie before and between the two marks, so painting has to pass over them and not
    // stop at the first.
    KPlaceMap::KMark& text = map.m_Marks[3];
    std::strcpy(text.szName, "Gate");
    text.nType = KPlaceMap::MARK_TEXT;
    text.x = 40;   // picture pixels: screen (10 + 40, 20 + 30)
    text.y = 30;
    KPlaceMap::KMark& flag = map.m_Marks[7];
    std::strcpy(flag.szName, "\\spr\\flag.spr");
    flag.nType = KPlaceMap::MARK_SPRITE;
    flag.x = 120;   // its right part lies beyond the view
    flag.y = 60;
    map.Paint(10, 20);
    const std::vector<tq::RecordedCall> texts = m_Represent.Log().OfSlot(4);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].s[0], "Gate");
    EXPECT_EQ(texts[0].n[4], 0xFFFF00);
    const std::vector<KDrawPicturePart> sprites = AllDrawnOf<KDrawPicturePart>(m_Represent, DRAW_GENRE_PICTURE_PART);
    ASSERT_EQ(sprites.size(), 1u);
    // The sprite begins at screen 10 + 120 and the view ends at 138, so 8 of its 20 columns are
    // left.
    EXPECT_EQ(sprites[0].x, 130);
    EXPECT_EQ(sprites[0].x2, 10 + 128);
    EXPECT_EQ(sprites[0].srcRight, 8);

    // A hit reaches 5 pixels from the mark's point; 6 is a miss.
    EXPECT_TRUE(map.HitMark(50 + 5, 50 - 5));
    EXPECT_FALSE(map.HitMark(50 + 6, 50));
    // An unused slot has x and y 0, which is this very screen point, so the distance alone cannot
    // decide a hit.
    EXPECT_FALSE(map.HitMark(10, 20)) << "an empty slot at the picture's corner is no mark";
}

// The place's operations on the place map, as the front end's scene codes reach them, with the
// small map's place open.
class ScenePlaceMap : public PlaceMapWorld
{
protected:
    void SetUp() override
    {
        // The base class writes the map's files, so it must run before OpenPlace, which loads the
        // place map from them.
        PlaceMapWorld::SetUp();
        ASSERT_TRUE(g_ScenePlace.Init());
        ASSERT_TRUE(g_ScenePlace.OpenPlace(1, 0));
    }
    void TearDown() override
    {
        // g_ScenePlace outlives the fixture, so its lock, scroll, flags, view size and area are
        // put back here, or the next test would start with them. The tiles are released while
        // g_pRepresent still holds the renderer, which the base TearDown takes away.
        tq::RestartScenePlace();
        g_ScenePlace.LockPlaceMapView(0);
        g_ScenePlace.ScrollPlaceMap(0, 0);
        g_ScenePlace.SetPlaceMapFocus(0, 0);
        g_ScenePlace.m_PlaceMap.SetViewSize(0, 0);
        g_ScenePlace.m_PlaceMap.ReleasePicture();
        g_ScenePlace.m_PlaceMap.ReleaseTiles();
        g_ScenePlace.SetRepresentArea(0, 0);
        PlaceMapWorld::TearDown();
    }
};

TEST_F(ScenePlaceMap, TheRectangleScrollingAndTheLockedView)
{
    KScenePlaceC& place = g_ScenePlace;
    ASSERT_TRUE(place.m_PlaceMap.HasPicture()) << "opening the place loaded its place map";
    place.SetRepresentArea(800, 600);
    place.SetFocusPosition(5888, 22016, 0);
    // The second argument packs the height into the high half and the width into the low half.
    place.SetPlaceMapFocus(KPlaceMap::FLAG_NPC_MARKS, 96 << 16 | 128);
    int left, top, right, bottom;
    place.m_PlaceMap.GetView(&left, &top, &right, &bottom);
    EXPECT_EQ(right - left, 128);
    EXPECT_EQ(bottom - top, 96);

    // The record begins with the map units a pixel covers, 16 and 32. The two corners that follow
    // are the same point while the picture's size is unknown. Entries 6 and 7 are the player's
    // point, 8 and 9 the view's offset from it.
    int record[10];
    EXPECT_EQ(place.GetMapRect(record), 1);
    EXPECT_EQ(std::vector<int>(record, record + 10),
              (std::vector<int>{16, 32, 5120 + 1080, 20480 + 1560, 5120 + 1080, 20480 + 1560, 5888, 22016, 0, 0}));

    place.ScrollPlaceMap(100, -50);
    place.GetMapRect(record);
    EXPECT_EQ(record[8], 100);
    EXPECT_EQ(record[9], -50);

    // While the view is locked the player's point moves on without it, so the offset becomes their
    // difference: 5888 - 6000 = -112 and 22016 - 22100 = -84.
    place.LockPlaceMapView(1);
    place.SetFocusPosition(6000, 22100, 0);   // the player walks on
    int x, y;
    place.GetFocusPosition(&x, &y, nullptr);
    EXPECT_EQ(x, 5888) << "the view stays while it is locked";
    place.GetMapRect(record);
    EXPECT_EQ(std::vector<int>(record + 6, record + 10), (std::vector<int>{6000, 22100, 5888 - 6000, 22016 - 22100}));
    // The scroll counts from the player's present point, not from the locked view: 6000 + 50 and
    // 22100 + 60.
    place.ScrollPlaceMap(50, 60);
    place.GetFocusPosition(&x, &y, nullptr);
    EXPECT_EQ(x, 6050) << "scrolling a locked view moves the scene's view";
    EXPECT_EQ(y, 22160);
    // Unlocking returns the scene's view to the player, but the last scroll of (50, 60) stays in
    // the record.
    place.LockPlaceMapView(0);
    place.GetFocusPosition(&x, &y, nullptr);
    EXPECT_EQ(x, 6000) << "back to the player";
    place.GetMapRect(record);
    EXPECT_EQ(std::vector<int>(record + 6, record + 10), (std::vector<int>{6000, 22100, 50, 60}));

    place.m_PlaceMap.m_Marks[0] = {"Gate", KPlaceMap::MARK_TEXT, 40, 30};
    place.PaintPlaceMap(10, 20);
    place.m_PlaceMap.GetView(&left, &top, &right, &bottom);
    // Worked out from the view as it now is, because the scroll has moved it: paint origin plus
    // picture corner plus mark, less the view's corner.
    const int nMarkX = 10 + 320 + 40 - left, nMarkY = 20 + 640 + 30 - top;
    EXPECT_TRUE(place.HitPlaceMapMark(nMarkX, nMarkY));
    EXPECT_FALSE(place.HitPlaceMapMark(nMarkX + 20, nMarkY));
    // The marks belong to the global place map and would otherwise reach the next test.
    place.m_PlaceMap.m_Marks[0] = {};
}

TEST_F(PlaceMapWorld, AnUnreadablePictureLeavesThePlaceWithoutAPlaceMap)
{
    tq::RecordingClientCallback callback;
    g_pClientCallback = &callback;
    // Declared after callback, so it runs first at the end and resets the global before the object
    // is destroyed.
    tq::AtScopeEnd restore([] { g_pClientCallback = nullptr; });
    KPlaceMap map;
    Open(map, 0);
    ASSERT_TRUE(map.HasPicture()) << "the file is there";
    // Showing the map is what decodes the picture. The failure drops it and sends a single
    // CORENOTIFY_MINIMAP with zeros, after which Paint draws nothing.
    map.SetFlags(KPlaceMap::FLAG_SHOWN);
    EXPECT_FALSE(map.HasPicture());
    const std::vector<tq::RecordedCall> notes = callback.Notices(CORENOTIFY_MINIMAP);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].n, (std::vector<long long>{CORENOTIFY_MINIMAP, 0, 0}));
    m_Represent.Clear();
    map.Paint(10, 20);
    EXPECT_TRUE(m_Represent.Log().OfSlot(20).empty());

    // MapLTRegionIndex comes first: with 5,6 present the rect's 1 is ignored. Without it the
    // rect's first value gives the corner, 1 * 512. With neither, or with negative values in both,
    // Load fails and the corner is not checked.
    const struct
    {
        const char* wor;
        int result;
        int left;
    } cases[] = {{"[MAIN]\r\nMapLTRegionIndex=5,6\r\nrect=1,2,3,4\r\n", 1, 5 * 512},
                 {"[MAIN]\r\nrect=1,2,3,4\r\n", 1, 512},
                 {"[MAIN]\r\n", 0, 0},
                 {"[MAIN]\r\nMapLTRegionIndex=-1,3\r\nrect=-4,2,3,4\r\n", 0, 0}};
    for (const auto& c : cases)
    {
        KIniFile ini;
        WriteGameFile("\\maps\\Plain.wor", c.wor);
        ASSERT_TRUE(ini.Load("\\maps\\Plain.wor"));
        EXPECT_EQ(map.Load(&ini, "\\Maps\\Plain"), c.result) << c.wor;
        int left, top, right, bottom;
        map.GetRect(&left, &top, &right, &bottom);
        if (c.result)
        {
            EXPECT_EQ(left, c.left) << c.wor;
        }
    }
}
}
