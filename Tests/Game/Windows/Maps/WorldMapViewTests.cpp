// The world map's view on small baked MapRoute.ini and WorldSet.ini files of the test's own: the
// label layout, the search folding, the nearest place, the drag at zoom 2, the route lines, the
// route legs of the panel and the hit tests.
// The recording renderer comes before windows.h, whose DrawText macro would rename its operation.
#include "RecordingRepresentShell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppShells.h"
#include "Maps/KUiWorldmap.h"
#include "Maps/KWorldMapData.h"
#include "Maps/KWorldMapView.h"
#include "ScratchGameFolder.h"
#include "TextBytes.h"

namespace
{
// Types 0..3 are group 0, Forest (4) group 2; every place has the City icon, 20 x 20 in variant "c".
const char kBakedImage[] = "[Image]\r\nBaked=2\r\nBg=\\spr\\world\\bg.spr\r\nIconDir=\\spr\\world\\\r\n";
// An optional key of the [Image] section. Tests that reach zoom 2 through SetZoom or the wheel, or
// that hit the zoom buttons, have to load it.
const char kTiles[] = "Bg2=\\spr\\world\\bg2_%d.spr\r\n";
// Kept apart from kBakedImage so that Load can add image keys before the [Types] header closes the
// [Image] section.
const char kTypesAndIcons[] =
    "[Types]\r\nCount=5\r\n0=Capital\r\n1=City\r\n2=Country\r\n3=Sect\r\n4=Forest\r\n"
    "[Icons]\r\nCount=1\r\n0=City,10,10,20,20,16,16,14,14\r\n";

struct KTestPlace
{
    int nId;
    std::string name;   // UTF-8
    int x, y, nType;
};

// Each test starts with a fresh global store and a recorder in place of the renderer, so what
// Paint draws can be read back as calls.
class WorldMapView : public tq::ScratchGameFolder
{
protected:
    void SetUp() override
    {
        ScratchGameFolder::SetUp();
        g_WorldMapData = KWorldMapData();
        m_pSavedRenderer = g_pRepresentShell;
        g_pRepresentShell = &represent;
    }
    void TearDown() override
    {
        // The recorder is a member and dies with the fixture, so the global pointer must go back
        // to the earlier renderer first.
        g_pRepresentShell = m_pSavedRenderer;
        g_WorldMapData = KWorldMapData();
        ScratchGameFolder::TearDown();
    }
    // The places in both files, more sections and more image keys in MapRoute.ini, and the view
    // initialised on them.
    void Load(const std::vector<KTestPlace>& places, const std::string& sections = "", const std::string& image = "")
    {
        // The order matters. The extra image keys must directly follow the [Image] lines, and
        // [Pos] must come last so that the place lines added in the loop land in it.
        std::string route = kBakedImage + image + kTypesAndIcons + sections + "[Pos]\r\n", names = "[List]\r\n";
        for (const KTestPlace& place : places)
        {
            // The last number is icon 0, the only one in the file.
            route += std::to_string(place.nId) + "=" + std::to_string(place.x) + "," + std::to_string(place.y) + "," +
                     std::to_string(place.nType) + ",0\r\n";
            names += std::to_string(place.nId) + "_name=" + tq::Tcvn3(place.name) + "\r\n";
        }
        Write("settings\\MapRoute.ini", route);
        Write("settings\\WorldSet.ini", names);
        // Both files must be written by now, since Initialize reads them. A second Load in the
        // same test therefore replaces the first one's data.
        view.Initialize();
    }
    // A chain of places 1..n, 20 pixels apart, walked one way from 1.
    void LoadChain(int nPlaces)
    {
        std::vector<KTestPlace> places;
        std::string walks = "[Walk]\r\nCount=" + std::to_string(nPlaces - 1) + "\r\n";
        for (int i = 1; i <= nPlaces; ++i)
        {
            places.push_back({i, "P" + std::to_string(i), 100 + 20 * i, 100, 4});
            if (i < nPlaces)
                walks += std::to_string(i - 1) + "=" + std::to_string(i) + "," + std::to_string(i + 1) + "\r\n";
        }
        Load(places, walks);
    }
    // One visible place and its label's corner and font size, with an equality so that whole lists
    // can be compared.
    struct KLabel
    {
        int nPlace, x, y, nSize;
        bool operator==(const KLabel& o) const
        {
            return nPlace == o.nPlace && x == o.x && y == o.y && nSize == o.nSize;
        }
    };
    // Follows the order of the view's visible list. A label that found no spot is reported at
    // -1,-1, so leftover coordinates cannot pass for a placement.
    std::vector<KLabel> Labels() const
    {
        std::vector<KLabel> labels;
        for (int i = 0; i < view.m_nVisibleCount; ++i)
            labels.push_back({view.m_Visible[i], view.m_LabelPlaced[i] ? view.m_LabelX[i] : -1,
                              view.m_LabelPlaced[i] ? view.m_LabelY[i] : -1, view.m_LabelSize[i]});
        return labels;
    }
    std::vector<int> Results() const { return std::vector<int>(view.m_Results, view.m_Results + view.m_nResultCount); }
    std::vector<KDrawLine> Lines() const
    {
        std::vector<KDrawLine> lines;
        // Only draw calls of the line kind with a single item are taken, because As reads back one
        // KDrawLine from the call.
        for (const tq::RecordedCall& call : represent.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_LINE && call.n[0] == 1)
                lines.push_back(call.As<KDrawLine>());
        return lines;
    }
    // The texts drawn at window x (window at the origin), in order.
    std::vector<std::string> TextsAt(int x) const
    {
        std::vector<std::string> texts;
        // The x must match exactly, which picks out one left-aligned column and leaves out texts
        // drawn elsewhere in the same paint.
        for (const tq::RecordedCall& call : represent.Log().OfSlot(4))
            if (call.n[2] == x)
                texts.push_back(call.s[0]);
        return texts;
    }

    KWorldMapView view;
    tq::RecordingRepresentShell represent;

private:
    iRepresentShell* m_pSavedRenderer = nullptr;
};
}

std::ostream& operator<<(std::ostream& os, const KDrawLine& line)
{
    // std::dec puts the stream back, or numbers written after the line would come out in hex.
    return os << "(" << line.x1 << "," << line.y1 << ")-(" << line.x2 << "," << line.y2 << ") " << std::hex
              << line.colour << std::dec;
}

TEST_F(WorldMapView, LabelsTakeTheFirstFreeSpotAndOfTwoPlacesOnOneSpotTheLowerTypeIsShown)
{
    // 1 and 2 overlap their icons; 1's label cannot go below (3's icon) nor above or right (2's
    // icon), so it goes left; 2 (group 2, laid out last) goes right; 5 replaces 4 on their spot.
    const std::vector<KTestPlace> places = {{1, "Aa", 100, 100, 0}, {2, "Ff", 110, 100, 4}, {3, "Cc", 100, 120, 1},
                                            {4, "Dd", 300, 300, 3}, {5, "Ee", 300, 300, 1}, {6, "Gg", 300, 300, 1}};
    Load(places);
    // A label of size 12 with two letters is 12 wide. Below the icon it starts at x - 6, y + 3, so
    // place 3 gives 94,123. To the left it starts at x - 9 - 12, so place 1 gives 79, and to the
    // right at x + 9, so place 2 gives 119, both at y - 6. Places 5 and 6 share spot and type, and
    // the lower id stays.
    EXPECT_EQ((std::vector<KLabel>{{1, 79, 94, 12}, {2, 119, 94, 12}, {3, 94, 123, 12}, {5, 294, 303, 12}}), Labels());

    // With size 9 available the forest's class takes it: the narrower label still fits only right.
    g_WorldMapData.m_FontSizes[9] = true;
    // The font table was changed directly in the store, so the view has to be told that its layout
    // is out of date before LayoutPlaces runs.
    view.m_bRelayout = true;
    view.LayoutPlaces();
    // The x stays 119, as the right-hand spot is measured from the place and not from the label's
    // width. The y is 100 less half of 9, rounded down to 4.
    EXPECT_EQ((KLabel{2, 119, 96, 9}), Labels()[1]);
    EXPECT_EQ(12, Labels()[0].nSize) << "class 0 has only 12";
}

TEST_F(WorldMapView, TheSearchFoldsCaseAndToneMarksOfLowerCaseLetters)
{
    Load({{1, u8"Đồng Cỏ", 100, 100, 4}, {2, u8"Vân Khê", 200, 100, 1}, {3, u8"Mê Cung", 300, 100, 0},
          {4, "Hang", 400, 100, 4}});
    // The search text is trimmed at both ends and folded like the names, while the blank between
    // the words is kept and must match.
    view.SetSearchText("  dong co ");
    EXPECT_EQ((std::vector<int>{1}), Results());
    EXPECT_STREQ("dong co", g_WorldMapData.m_szFoldedSearch);
    view.SetSearchText("E");
    // Place 3 has type 0 and place 2 has type 1, so 3 comes first although its id is higher.
    EXPECT_EQ((std::vector<int>{3, 2}), Results()) << "by type, then by id";
    // The flags are indexed by position in the visible list and not by id: places 2 and 3 stand at
    // positions 1 and 2.
    EXPECT_TRUE(view.m_Matched[1] && view.m_Matched[2]);
    EXPECT_FALSE(view.m_Matched[0] || view.m_Matched[3]);
    view.SetSearchText("   ");
    EXPECT_TRUE(Results().empty());
    EXPECT_STREQ("", g_WorldMapData.m_szFoldedSearch) << "blanks only are no search";

    // Letters with a breve, circumflex or horn and the barred d fold in both cases; a byte that is
    // no lower-case letter stays, so it matches only itself.
    const std::string letters = tq::Tcvn3(u8"ĂÂÊÔƠƯĐăâêôơưđàẻĩỏũỷ");
    std::string folded;
    // The bytes above 0x7F are negative where char is signed, so they are cast to unsigned char
    // first. Each byte folds to exactly one byte.
    for (char c : letters)
        folded += static_cast<char>(KWorldMapView::FoldByte(static_cast<unsigned char>(c)));
    EXPECT_EQ("aaeooudaaeooudaeiouy", folded);
    // These bytes, both accented-range values and plain characters, must come back unchanged.
    for (int c : {0x80, 0x9F, 0xA0, 0xB0, 0xC0, 0xFF, int('0'), int('-')})
        EXPECT_EQ(c, KWorldMapView::FoldByte(static_cast<unsigned char>(c))) << c;
}

TEST_F(WorldMapView, ThePlaceNearIsCloserThanTheSquareRootOf145)
{
    // The finder compares squared distances, and the limit itself is outside: 8 and 8 give 64 + 64
    // = 128, while 9 and 8 give 81 + 64 = 145. At (100, 117) the squares are 289 to place 1 and 9
    // to place 2; at (100, 110) both are 100.
    Load({{1, "A", 100, 100, 0}, {2, "B", 100, 120, 0}});
    EXPECT_EQ(1, view.FindPlaceNear(108, 108)) << "128";
    EXPECT_EQ(0, view.FindPlaceNear(109, 108)) << "145";
    EXPECT_EQ(2, view.FindPlaceNear(100, 117)) << "the nearer of two";
    EXPECT_EQ(1, view.FindPlaceNear(100, 110)) << "the first on a tie";
}

TEST_F(WorldMapView, AtZoomTwoAThreePixelDragSelectsAndAFivePixelDragMoves)
{
    Load({{1, "A", 100, 100, 0}}, "", kTiles);
    g_WorldMapData.m_nZoom = 2;
    // The place at area (200, 200), window (208, 230).
    ASSERT_TRUE(view.OnClick(208, 230, 0, 0));
    // Three pixels are still within a click, so the release selects the place and returns true.
    view.OnMouseMove(211, 230, 0, 0);
    EXPECT_TRUE(view.OnButtonUp(211, 230, 0, 0));
    EXPECT_EQ(1, g_WorldMapData.m_nSelectedPlace);

    g_WorldMapData.m_nSelectedPlace = 0;
    // With a scroll of 100 the place moves from area (200, 200) to (100, 100), which is window
    // (108, 130). The press lands on it again, so only the drag can stop the selection.
    g_WorldMapData.m_nScrollX = g_WorldMapData.m_nScrollY = 100;
    ASSERT_TRUE(view.OnClick(108, 130, 0, 0));
    view.OnMouseMove(113, 130, 0, 0);
    // The map follows the pointer: five pixels to the right lower the scroll from 100 to 95. The
    // release after a drag returns false and selects nothing.
    EXPECT_EQ(95, g_WorldMapData.m_nScrollX);
    EXPECT_EQ(100, g_WorldMapData.m_nScrollY);
    EXPECT_FALSE(view.OnButtonUp(113, 130, 0, 0));
    EXPECT_EQ(0, g_WorldMapData.m_nSelectedPlace);

    EXPECT_FALSE(view.OnClick(5, 130, 0, 0)) << "left of the map area";
}

TEST_F(WorldMapView, TheZoomKeepsItsPointAndNeedsTheTiles)
{
    Load({{1, "A", 100, 100, 0}});
    view.SetZoom(2, 376, 288);
    EXPECT_EQ(1, g_WorldMapData.m_nZoom) << "no Bg2";
    // The same point is on a zoom button when the tiles are there; without them no button answers.
    EXPECT_EQ(0, view.HitTestZoomButton(700, 10));

    Load({{1, "A", 100, 100, 0}}, "", kTiles);
    // The wheel takes window coordinates, and the area starts at (8, 30), so the pointer is at
    // area (100, 50). The map point under it must stay there: 2 * 100 - 100 = 100 and 2 * 50 - 50
    // = 50.
    view.OnWheel(120, 8 + 100, 30 + 50, 0, 0);
    EXPECT_EQ(2, g_WorldMapData.m_nZoom);
    EXPECT_EQ(100, g_WorldMapData.m_nScrollX) << "2 * (100 + 0) / 1 - 100";
    EXPECT_EQ(50, g_WorldMapData.m_nScrollY);
    // A zoom above 2 leaves the map at 2.
    view.SetZoom(5, 0, 0);
    EXPECT_EQ(2, g_WorldMapData.m_nZoom);
    view.OnWheel(-120, 8 + 100, 30 + 50, 0, 0);
    EXPECT_EQ(1, g_WorldMapData.m_nZoom);
    // Zoom 1 shows the whole map, so going back to it also returns the scroll to 0.
    EXPECT_EQ(0, g_WorldMapData.m_nScrollX);
}

TEST_F(WorldMapView, TheRouteIsFiveLinesCutToTheInsetOfTheArea)
{
    // Place 2 lies at x = 800, outside the area, so its line has to be cut, while the line to
    // place 3 stays inside.
    Load({{1, "A", 100, 100, 4}, {2, "B", 800, 100, 4}, {3, "C", 100, 400, 4}},
         "[Walk]\r\nCount=2\r\n0=1,2\r\n1=1,3\r\n");
    view.FindRoute(1, 2);
    represent.Clear();
    view.Paint(0, 0);
    std::vector<KDrawLine> lines = Lines();
    // Painting may draw further lines after the route, so the test asks for at least five and
    // looks at the first five.
    ASSERT_GE(lines.size(), 5u);
    lines.resize(5);
    // The outer two of the five lines have one colour and the inner three another, which makes a
    // band with an edge on both sides.
    const std::uint32_t colours[5] = {0xFFF0E0BC, 0xFFA8281C, 0xFFA8281C, 0xFFA8281C, 0xFFF0E0BC};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(8 + 100, lines[i].x1);
        EXPECT_EQ(8 + 748, lines[i].x2) << "cut at the right inset";
        EXPECT_EQ(30 + 100 + i - 2, lines[i].y1) << "offset across a flat segment";
        EXPECT_EQ(lines[i].y1, lines[i].y2);
        EXPECT_EQ(colours[i], lines[i].colour);
    }

    view.FindRoute(1, 3);
    represent.Clear();
    view.Paint(0, 0);
    lines = Lines();
    ASSERT_GE(lines.size(), 5u);
    // The shift of -2 to 2 goes across the segment, so here it changes x and leaves y alone. The
    // end at y = 400 is inside the area and is not cut.
    EXPECT_EQ(8 + 100 - 2, lines[0].x1) << "offset along x for an upright segment";
    EXPECT_EQ(30 + 400, lines[0].y2);
}

TEST_F(WorldMapView, SixLegsListFourAndTheRestFiveListAll)
{
    // Seven places make six legs, one more than the panel has lines for. The last line then
    // becomes the summary, which leaves four legs and 6 - 4 = 2 for the rest.
    LoadChain(7);
    // The selection is set before SetCurrentMap, since that call searches the route the panel
    // lists.
    g_WorldMapData.m_nSelectedPlace = 7;
    view.SetCurrentMap(1);
    represent.Clear();
    view.Paint(0, 0);
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Tới P7 - 6 chặng"), "1. P1 -> P2", "2. P2 -> P3", "3. P3 -> P4",
                                        "4. P4 -> P5", tq::Tcvn3(u8"+2 chặng nữa (tới P7)")}),
              TextsAt(538));

    g_WorldMapData.m_nSelectedPlace = 6;
    view.SetCurrentMap(1);
    represent.Clear();
    view.Paint(0, 0);
    const std::vector<std::string> texts = TextsAt(538);
    // The heading and five legs: with exactly five, the last line holds a leg and no summary is
    // needed.
    ASSERT_EQ(6u, texts.size());
    EXPECT_EQ("5. P5 -> P6", texts[5]);

    // Standing on the destination leaves no legs, so the heading drops its count and one line says
    // that the player is there.
    view.SetCurrentMap(6);
    represent.Clear();
    view.Paint(0, 0);
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Tới P6"), tq::Tcvn3(u8"Đang ở đây.")}), TextsAt(538));
}

TEST_F(WorldMapView, TheHitTestsFollowThePixelRules)
{
    Load({{1, "Aa", 100, 100, 0}, {2, "Ab", 200, 100, 0}, {3, "Ac", 300, 100, 1}},
         "", kTiles);
    struct KCase
    {
        int x, y, nFilter;
    };
    // -1 is outside the panel, -2 is inside it but on no button, 100 is the toggle for all types,
    // and the rest are type indices. The first four points lie just past the panel's edges. The
    // button of type 0 starts at x = 206 and ends at 240, and the next starts at 244. With five
    // types, the points at y = 682 hit nothing.
    for (const KCase& c : std::vector<KCase>{{195, 620, -1}, {521, 620, -1}, {300, 613, -1}, {300, 727, -1},
                                            {457, 635, 100}, {456, 635, -2}, {457, 636, -2}, {206, 644, 0},
                                            {240, 672, 0}, {241, 650, -2}, {244, 644, 1}, {358, 682, -2},
                                            {206, 682, -2}})
        EXPECT_EQ(c.nFilter, view.HitTestFilterButton(c.x, c.y)) << c.x << "," << c.y << " (5 types)";

    struct KZoom
    {
        int x, y, nButton;
    };
    // 0 is outside the bar and -1 is on it but on neither button. The bar spans x 655 to 736 and y
    // 3 to 26, with zoom 2 on 681 to 710 and zoom 1 on 711 to 736.
    for (const KZoom& c : std::vector<KZoom>{{654, 10, 0}, {655, 10, -1}, {680, 3, -1}, {681, 26, 2}, {710, 10, 2},
                                            {711, 10, 1}, {736, 10, 1}, {737, 10, 0}, {700, 2, 0}, {700, 27, 0}})
        EXPECT_EQ(c.nButton, view.HitTestZoomButton(c.x, c.y)) << c.x << "," << c.y;

    EXPECT_EQ(-1, view.HitTestSearchResult(100, 600)) << "no search";
    view.SetSearchText("a");
    ASSERT_EQ(3, view.m_nResultCount);
    // Three results: the box from 534 to 610, the lines from 540, 16 apart.
    struct KResult
    {
        int x, y, nResult;
    };
    // -1 is outside the box and -2 is on its margin. A line is the distance from 540 divided by
    // 16: 555 gives 0, 556 gives 1, 587 gives 2, and 588 would be a fourth line that has no
    // result.
    for (const KResult& c : std::vector<KResult>{{8, 534, -2}, {268, 539, -2}, {100, 540, 0}, {100, 555, 0},
                                                {100, 556, 1}, {100, 587, 2}, {100, 588, -2}, {100, 610, -2},
                                                {100, 611, -1}, {269, 560, -1}, {7, 560, -1}, {100, 533, -1}})
        EXPECT_EQ(c.nResult, view.HitTestSearchResult(c.x, c.y)) << c.x << "," << c.y;

    EXPECT_EQ(0, view.HitTestGuildLegend(20, 620)) << "no guild";
    KUiWorldmap::SetOccupation(2, "Rong", 0, 1, 0, 0);
    KUiWorldmap::SetOccupation(3, "Cop", 0, 2, 0, 0);
    struct KLegend
    {
        int x, y, nPlace;
    };
    // The answer is the id of the guild's place, or 0 for none. Each entry is 84 pixels wide with
    // a gap of 2, so the first covers 14 to 97 and the second 100 to 183, both on y 618 to 643.
    for (const KLegend& c : std::vector<KLegend>{{14, 618, 2}, {97, 643, 2}, {98, 630, 0}, {100, 630, 3},
                                                {183, 643, 3}, {184, 630, 0}, {14, 644, 0}, {13, 630, 0}})
        EXPECT_EQ(c.nPlace, view.HitTestGuildLegend(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(WorldMapView, AClickOnTheTogglesFlipsTheFiltersAndOnAResultSelectsIt)
{
    Load({{1, "Aa", 100, 100, 0}, {2, "Ab", 200, 100, 1}});
    ASSERT_TRUE(view.OnClick(206, 644, 0, 0));
    EXPECT_FALSE(g_WorldMapData.m_TypeFilters[0]);
    // Type 0 was switched off just before, so the toggle first turns all types on; only when all
    // are on does it turn them off. Slot 15 is checked as well because the filter table reaches
    // beyond the five types of the file.
    ASSERT_TRUE(view.OnClick(500, 620, 0, 0));
    EXPECT_TRUE(g_WorldMapData.m_TypeFilters[0] && g_WorldMapData.m_TypeFilters[15]) << "not all on: all on";
    ASSERT_TRUE(view.OnClick(500, 620, 0, 0));
    EXPECT_FALSE(g_WorldMapData.m_TypeFilters[0] || g_WorldMapData.m_TypeFilters[15]) << "all on: all off";

    view.SetSearchText("ab");
    // The click is taken by the box, so it returns true, but it lies above the line and selects
    // nothing.
    ASSERT_TRUE(view.OnClick(100, 571, 0, 0));
    EXPECT_EQ(0, g_WorldMapData.m_nSelectedPlace) << "the box's top edge";
    ASSERT_TRUE(view.OnClick(100, 575, 0, 0));
    // The only result is row 0 and the selection is 2, so the row is turned into its place's id.
    EXPECT_EQ(2, g_WorldMapData.m_nSelectedPlace);
}
