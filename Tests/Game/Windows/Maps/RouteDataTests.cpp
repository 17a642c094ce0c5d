// The world map's store on small MapRoute.ini and WorldSet.ini files of the test's own: the
// route finder, the position corrections, the occupation text, the nearest town and the travel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "FakeCoreShell.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSceneInfo.h"
#include "Maps/KUiWorldmap.h"
#include "Maps/KWorldMapData.h"
#include "Maps/KWorldMapView.h"
#include "ScratchGameFolder.h"
#include "TextBytes.h"

namespace
{
// The first three types are towns; City and Cave (the last type) have icons of their own.
const char kBakedImage[] =
    "[Image]\r\nBaked=2\r\nBg=\\spr\\world\\bg.spr\r\nIconDir=\\spr\\world\\\r\n"
    "[Types]\r\nCount=5\r\n0=Capital\r\n1=City\r\n2=Country\r\n3=Forest\r\n4=Cave\r\n"
    "[Icons]\r\nCount=3\r\n0=City,10,11,20,21,12,13,14,15\r\n1=no comma\r\n2=Cave,8,9\r\n";

// Every test works through the one global store g_WorldMapData, so the fixture replaces it with a
// fresh one on both sides of a test. The view and the fake core are members and new for each test,
// but the fake core is not installed: g_pCoreShell stays as it is until a test points it at core.
class RouteData : public tq::ScratchGameFolder
{
protected:
    void SetUp() override
    {
        ScratchGameFolder::SetUp();
        g_WorldMapData = KWorldMapData();
    }
    void TearDown() override
    {
        g_WorldMapData = KWorldMapData();
        // A test may have pointed g_pCoreShell at the core member, which dies with the fixture.
        // Left set, the pointer would dangle in the next test.
        g_pCoreShell = nullptr;
        ScratchGameFolder::TearDown();
    }
    // The files written and read as a map window's opening reads them.
    void Load(const std::string& route, const std::string& worldSet = "")
    {
        Write("settings\\MapRoute.ini", route);
        // An empty worldSet writes nothing, so a WorldSet.ini from an earlier Load in the same
        // test stays in the folder and is read again.
        if (!worldSet.empty())
            Write("settings\\WorldSet.ini", worldSet);
        // LoadRouteData does nothing once m_bLoaded is set, so the flag has to be cleared for the
        // new files to be read. The rest of the store is left as it was, and clearing old data is
        // up to the load itself.
        g_WorldMapData.m_bLoaded = false;
        KUiWorldmap::LoadRouteData();
    }
    // "[Walk]" with the lines in order.
    static std::string Walks(const std::vector<std::string>& lines)
    {
        // The count comes from the vector and the keys run from 0, so a malformed line still takes
        // up a key: {"5,7", "5"} gives Count=2, 0=5,7 and 1=5.
        std::string text = "[Walk]\r\nCount=" + std::to_string(lines.size()) + "\r\n";
        for (size_t i = 0; i < lines.size(); ++i)
            text += std::to_string(i) + "=" + lines[i] + "\r\n";
        return text;
    }
    // Runs the finder and copies the first m_nRouteLength places, both ends included. An empty
    // vector therefore means that there is no route.
    std::vector<int> Route(int nFrom, int nTo)
    {
        view.FindRoute(nFrom, nTo);
        return std::vector<int>(view.m_RoutePlaces, view.m_RoutePlaces + view.m_nRouteLength);
    }
    // Reads what the last search left in the view, so it is only meaningful after Route. The
    // entries run parallel to the places; the start was reached by no link and its entry is 0,
    // which must not be taken for link 0.
    std::vector<int> RouteLinks() const
    {
        return std::vector<int>(view.m_RouteLinks, view.m_RouteLinks + view.m_nRouteLength);
    }
    // The id indexes the table directly without a check, so callers must stay within 0 to 1023.
    static const KWorldMapPlace& Place(int nId) { return g_WorldMapData.m_Places[nId]; }

    KWorldMapView view;
    tq::FakeCoreShell core;
};
}

TEST_F(RouteData, AWalkLineLinksOneWayAndLinesWithoutTwoPlacesAreSkipped)
{
    // Only the first and the last line are kept. "5" has no second place, 0 and 1024 lie just
    // outside the valid ids 1 to 1023, and "x" is no number.
    Load(Walks({"5,7", "5", "0,7", "1024,3", "x,3", "8,9,1,2,3"}));
    ASSERT_EQ(2, g_WorldMapData.m_nLinkCount);
    EXPECT_EQ((std::vector<int>{5, 7}), Route(5, 7));
    EXPECT_EQ((std::vector<int>{0, 0}), RouteLinks());
    EXPECT_EQ(std::vector<int>{}, Route(7, 5)) << "links are one-way";
    EXPECT_EQ((std::vector<int>{8, 9}), Route(8, 9)) << "numbers after the two places are read and ignored";
    // Links are numbered by what was kept and not by the key in the file: "8,9,1,2,3" has key 5
    // but becomes link 1, as four lines before it were dropped.
    EXPECT_EQ((std::vector<int>{0, 1}), RouteLinks());
    EXPECT_EQ(std::vector<int>{5}, Route(5, 5)) << "a route to the place itself";
    // An end outside the valid ids gives an empty route, whichever end it is.
    EXPECT_EQ(std::vector<int>{}, Route(0, 5));
    EXPECT_EQ(std::vector<int>{}, Route(5, 1024));
}

TEST_F(RouteData, EqualRoutesGoThroughTheLowerIdsWhateverTheOrderOfTheLinks)
{
    // From 1 to 4 there are two routes of three places, 1-3-4 and 1-2-4. The link to 3 comes first
    // in the file, so a finder that followed file order would pick 3; the expected answer is 2.
    // From 1 to 6, 1-5-6 has three places and 1-2-4-6 has four.
    Load(Walks({"1,3", "1,2", "3,4", "2,4", "4,6", "1,5", "5,6"}));
    EXPECT_EQ((std::vector<int>{1, 2, 4}), Route(1, 4));
    EXPECT_EQ((std::vector<int>{0, 1, 3}), RouteLinks()) << "each place with the link that reached it";
    EXPECT_EQ((std::vector<int>{1, 5, 6}), Route(1, 6)) << "the shorter route wins over lower ids";
}

TEST_F(RouteData, ARouteOfMoreThanThirtyTwoPlacesIsNoRoute)
{
    std::vector<std::string> chain;
    // Builds 32 links through places 1 to 33. The limit counts the places of a route, not its
    // links or ids: 1 to 32 is exactly 32 places and passes, 1 to 33 is one too many, and 2 to 33
    // is 32 again.
    for (int id = 1; id < 33; ++id)
        chain.push_back(std::to_string(id) + "," + std::to_string(id + 1));
    Load(Walks(chain));
    EXPECT_EQ(32u, Route(1, 32).size());
    EXPECT_EQ(std::vector<int>{}, Route(1, 33));
    EXPECT_EQ(32u, Route(2, 33).size());
}

TEST_F(RouteData, PositionsAndTheirCorrections)
{
    // One place's [Pos] and [PosEdit] values and the result wanted. The numbers are compared only
    // when bHasPos is true, so the zeros in the other rows are mere filler.
    struct Case
    {
        const char* pszPos;      // "" for none
        const char* pszEdit;
        bool        bHasPos;
        int         x, y, nType, nIcon;
    };
    // Type 4 is Cave. Icon 1 is Cave as well, because the line without a comma takes no index, and
    // so 5 types and 2 icons are the bounds. "100,50,5,0" and "100,50,1,2" each sit one past the
    // end, and "100,50,1" lacks its fourth number. A correction that is itself invalid, like
    // "-1,2", removes the position instead of falling back to the one in [Pos].
    const Case cases[] = {
        {"100,50,1,0", "", true, 100, 50, 1, 0},
        {"100,50,1,0", "hide", false, 0, 0, 0, 0},
        {"100,50,1,0", "HIDE me", false, 0, 0, 0, 0},
        {"100,50,1,0", "-1,2", false, 0, 0, 0, 0},
        {"", "10,20", true, 10, 20, 4, 1},                // the last type and its icon
        {"100,50,1,0", "10,20", true, 10, 20, 1, 0},      // the place keeps its type and icon
        {"100,50,1,0", "10,20,4", true, 10, 20, 4, 1},    // a new type brings its icon
        {"", "10,20, cave,city", true, 10, 20, 4, 0},     // by name, in any case
        {"", "10,20,swamp", true, 10, 20, 4, 1},          // an unknown name keeps the default
        {"", "10,20,Forest", false, 0, 0, 0, 0},          // a type without an icon of its own
        {"", "10,20,Forest,1", true, 10, 20, 3, 1},
        {"", "10,20,7", false, 0, 0, 0, 0},
        {"", "10,20,1,9", false, 0, 0, 0, 0},
        {"", "10,-20", false, 0, 0, 0, 0},
        {"", "10", false, 0, 0, 0, 0},
        {"-5,50,1,0", "", false, 0, 0, 0, 0},
        {"100,50,5,0", "", false, 0, 0, 0, 0},
        {"100,50,1,2", "", false, 0, 0, 0, 0},
        {"100,50,1", "", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::string route = kBakedImage;
        // An empty string leaves the whole section out, so these rows test a place with no entry
        // and not an entry with an empty value.
        if (c.pszPos[0])
            route += std::string("[Pos]\r\n12=") + c.pszPos + "\r\n";
        if (c.pszEdit[0])
            route += std::string("[PosEdit]\r\n12=") + c.pszEdit + "\r\n";
        // The store is not reset between rows. Row 2 hides the place that row 1 had positioned, so
        // it also checks that a load drops the earlier position.
        Load(route);
        const KWorldMapPlace& place = Place(12);
        const std::string label = std::string("Pos \"") + c.pszPos + "\", PosEdit \"" + c.pszEdit + "\"";
        ASSERT_EQ(c.bHasPos, place.bHasPos) << label;
        if (c.bHasPos)
        {
            // The four numbers are compared as one vector, so a failure prints all of them
            // together with the label of the row.
            EXPECT_EQ((std::vector<int>{c.x, c.y, c.nType, c.nIcon}),
                      (std::vector<int>{place.x, place.y, place.nType, place.nIcon}))
                << label;
        }
    }
}

TEST_F(RouteData, TypesIconsLevelsNamesAndTheLists)
{
    // Each list mixes good and bad entries: [Train] should keep 3 and 1023 out of five, and
    // [XaPhu] should keep 4 and 5 and drop 2000.
    Load(std::string(kBakedImage) + "[Pos]\r\n1=10,10,1,0\r\n[NpcLv]\r\n1=5\r\n2=5,0\r\n3=5,9\r\n4=x\r\n"
                                    "[Train]\r\nList=3,abc,0,1023,1024\r\n[XaPhu]\r\nFrom=4,2000,5\r\n",
         tq::Tcvn3("[List]\r\n1_name=Vân Khê\r\n2_name=Đồng Cỏ\r\n"));
    const KWorldMapData& data = g_WorldMapData;
    ASSERT_EQ(5, data.m_nTypeCount);
    ASSERT_EQ(2, data.m_nIconCount) << "an icon line without a comma is skipped";
    EXPECT_STREQ("Cave", data.m_Icons[1].szName);
    // An icon line holds up to four width and height pairs after the name, read in order. For Cave
    // only the first pair is given, and the next width reads as 0.
    EXPECT_EQ((std::vector<int>{10, 11, 20, 21, 12, 13, 14, 15}),
              (std::vector<int>{data.m_Icons[0].nWidth[0], data.m_Icons[0].nHeight[0], data.m_Icons[0].nWidth[1],
                                data.m_Icons[0].nHeight[1], data.m_Icons[0].nWidth[2], data.m_Icons[0].nHeight[2],
                                data.m_Icons[0].nWidth[3], data.m_Icons[0].nHeight[3]}));
    EXPECT_EQ((std::vector<int>{8, 9, 0}), (std::vector<int>{data.m_Icons[1].nWidth[0], data.m_Icons[1].nHeight[0],
                                                             data.m_Icons[1].nWidth[1]}));
    // Each type finds its icon by name: City is type 1 with icon 0, Cave is type 4 with icon 1,
    // and the other three get -1. That -1 is why a correction to Forest needs an icon named with
    // it.
    EXPECT_EQ((std::vector<int>{-1, 0, -1, -1, 1}),
              std::vector<int>(data.m_TypeIcons, data.m_TypeIcons + data.m_nTypeCount));
    // A missing or zero upper level takes the lower one, so "5" and "5,0" both give 5 to 5, while
    // "5,9" stays as written and "x" gives 0 to 0.
    EXPECT_EQ((std::vector<int>{5, 5, 5, 5, 5, 9, 0, 0}),
              (std::vector<int>{Place(1).nLevelMin, Place(1).nLevelMax, Place(2).nLevelMin, Place(2).nLevelMax,
                                Place(3).nLevelMin, Place(3).nLevelMax, Place(4).nLevelMin, Place(4).nLevelMax}));
    EXPECT_TRUE(Place(3).bTrain && Place(1023).bTrain);
    EXPECT_FALSE(Place(1).bTrain);
    EXPECT_EQ((std::vector<int>{4, 5}), std::vector<int>(data.m_Ferries, data.m_Ferries + data.m_nFerryCount));
    // Names are held in the bytes of the file, so the expected text goes through the same
    // conversion as the file did.
    EXPECT_EQ(tq::Tcvn3("Đồng Cỏ"), Place(2).szName);
    EXPECT_STREQ("", Place(3).szName);

    EXPECT_EQ(tq::Tcvn3("Kinh đô"), KUiWorldmap::GetTypeLabel(0));
    EXPECT_EQ(tq::Tcvn3("Rừng"), KUiWorldmap::GetTypeLabel(3));
    // With five types, 5 is the first index past the end; it and -1 share one fallback label.
    EXPECT_EQ(tq::Tcvn3("Khác"), KUiWorldmap::GetTypeLabel(5));
    EXPECT_EQ(tq::Tcvn3("Khác"), KUiWorldmap::GetTypeLabel(-1));
}

TEST_F(RouteData, BakedBelowTwoOrWithoutPicturesPlacesNothingAndTheImagesFollowTheMode)
{
    // Each of the three images breaks one condition: Baked is 1, Bg is missing, or IconDir is
    // missing. Frame is given in all of them, so a refused frame is due to the mode and not to a
    // missing path.
    const std::string rest = "[Types]\r\nCount=1\r\n0=City\r\n[Icons]\r\nCount=1\r\n0=City,1,1\r\n"
                             "[Pos]\r\n1=10,10,0,0\r\n";
    // Starts with some text so that the first refused call must itself empty the buffer for the
    // check to pass.
    char szImage[128] = "old";
    for (const char* pszImage : {"Baked=1\r\nBg=\\bg.spr\r\nIconDir=\\i\\\r\n", "Baked=2\r\nIconDir=\\i\\\r\n",
                                 "Baked=2\r\nBg=\\bg.spr\r\n"})
    {
        Load(std::string("[Image]\r\n") + pszImage + "Frame=\\frame.spr\r\n" + rest);
        EXPECT_FALSE(Place(1).bHasPos) << pszImage;
        EXPECT_FALSE(KUiWorldmap::HasBakedImage()) << pszImage;
        EXPECT_FALSE(KUiWorldmap::GetBackgroundImage(szImage, sizeof szImage));
        EXPECT_STREQ("", szImage);
        EXPECT_FALSE(KUiWorldmap::GetFrameImage(szImage, sizeof szImage));
    }
    Load(std::string("[Image]\r\nBaked=2\r\nBg=\\bg.spr\r\nIconDir=\\i\\\r\nFrame=\\frame.spr\r\n") + rest);
    EXPECT_TRUE(Place(1).bHasPos);
    EXPECT_TRUE(KUiWorldmap::GetBackgroundImage(szImage, sizeof szImage));
    EXPECT_STREQ("\\bg.spr", szImage);
    // A size of 4 leaves room for three characters and the terminator. The cut path still counts
    // as a success.
    EXPECT_TRUE(KUiWorldmap::GetFrameImage(szImage, 4));
    EXPECT_STREQ("\\fr", szImage) << "cut to the destination";
    EXPECT_FALSE(KUiWorldmap::GetFrameImage(nullptr, 10));
}

TEST_F(RouteData, WithoutARouteFileOnlyTheNamesAreKnown)
{
    // Writes the file directly because Load would create a MapRoute.ini as well.
    Write("settings\\WorldSet.ini", "[List]\r\n7_name=Seven\r\n");
    KUiWorldmap::LoadRouteData();
    EXPECT_TRUE(g_WorldMapData.m_bLoaded);
    EXPECT_STREQ("Seven", Place(7).szName);
    EXPECT_EQ(0, g_WorldMapData.m_nLinkCount);
    EXPECT_FALSE(KUiWorldmap::HasBakedImage());

    Write("settings\\MapRoute.ini", Walks({"1,2"}));
    // The first call set m_bLoaded although it found no route file, so the file written since then
    // is not read. Load clears the flag for this reason.
    KUiWorldmap::LoadRouteData();
    EXPECT_EQ(0, g_WorldMapData.m_nLinkCount) << "loaded once until a map window opens again";
}

TEST_F(RouteData, TheOccupationTextMarksThePlacesOfTheListedGuilds)
{
    g_pCoreShell = &core;
    KUiSceneInfo place = {};
    // Before the semicolon come groups of guild number, name, tax and price; after it come pairs
    // of place and guild. So 12 and 16 belong to guild 1, 13 to 2, 14 to 20 and 15 to 11, and 17
    // has no guild.
    std::strcpy(place.szOccupation, "1 Rong 5 10 20 Cop 1 1 11 Ho 3 4;12 1 13 2 14 20 15 11 16 1 17");
    // The fake core fills the caller's record through the address in n[1]. It holds place by
    // reference, so changing szOccupation later changes what the next UpdateOccupation receives.
    core.SetAnswer(tq::CoreShellSlot::SceneOperation, [&place](const tq::RecordedCall& call) {
        if (call.n[0] == SOP_PLACE_INFO)
            std::memcpy(reinterpret_cast<void*>(call.n[1]), &place, sizeof place);
        return 0;
    });
    KUiWorldmap::UpdateOccupation();
    const KWorldMapOccupation& held = g_WorldMapData.m_Occupation[12];
    EXPECT_STREQ("Rong", held.szOwner);
    // Compared as long long so that the signed numbers and the 32-bit colour fit in one vector
    // without wrapping.
    EXPECT_EQ((std::vector<long long>{5, 10, 0xFF00FFFF, 1}),
              (std::vector<long long>{held.nTax, held.nPrice, held.uColour, held.nColourIndex}));
    EXPECT_STREQ("", g_WorldMapData.m_Occupation[13].szOwner) << "guild 2 is not listed";
    EXPECT_STREQ("", g_WorldMapData.m_Occupation[14].szOwner) << "guild 20 is out of range";
    EXPECT_STREQ("Ho", g_WorldMapData.m_Occupation[15].szOwner);
    EXPECT_EQ(0xFF00FFFFu, g_WorldMapData.m_Occupation[15].uColour) << "guild 11 takes colour 1";
    EXPECT_STREQ("Rong", g_WorldMapData.m_Occupation[16].szOwner);
    EXPECT_STREQ("", g_WorldMapData.m_Occupation[17].szOwner) << "a pair without its guild ends the list";

    int anIds[4] = {};
    // Returns the number of guilds found, even when the limit lets it write fewer: 2 here, with
    // one id written. The ids are places, one for each guild, and Rong's second place 16 is not
    // listed.
    EXPECT_EQ(2, KUiWorldmap::ListOccupyingGuilds(anIds, 1));
    EXPECT_EQ(12, anIds[0]);
    EXPECT_EQ(2, KUiWorldmap::ListOccupyingGuilds(anIds, 4));
    EXPECT_EQ((std::vector<int>{12, 15}), std::vector<int>(anIds, anIds + 2));

    // Neither text has a semicolon, so no place is assigned. The marks of the first update must be
    // gone too, which shows that an update clears the table before it fills it.
    for (const char* pszText : {"", "1 Rong 5 10 12 1"})
    {
        std::strcpy(place.szOccupation, pszText);
        KUiWorldmap::UpdateOccupation();
        EXPECT_EQ(0, KUiWorldmap::ListOccupyingGuilds(anIds, 4)) << "\"" << pszText << "\" leaves the table empty";
    }

    // An id past the end of the table and a null owner are both ignored.
    KUiWorldmap::SetOccupation(1024, "X", 0, 0, 0, 0);
    KUiWorldmap::SetOccupation(3, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(0, KUiWorldmap::ListOccupyingGuilds(anIds, 4));
    // The colour gets a full alpha byte, and -13 becomes 7 because the index is the remainder by
    // 10 brought into 0 to 9; in the same way guild 11 got 1 above.
    KUiWorldmap::SetOccupation(3, "X", 0x123456, -13, 1, 2);
    EXPECT_EQ(7, g_WorldMapData.m_Occupation[3].nColourIndex) << "a remainder that is never negative";
    EXPECT_EQ(0xFF123456u, g_WorldMapData.m_Occupation[3].uColour);
}

TEST_F(RouteData, TheNearestTownPathStartsAtTheTownFirstReached)
{
    // Places 1 and 6 are towns; 2..5 lie beyond them; 9 is reached by no link.
    Load(std::string(kBakedImage) + "[Pos]\r\n1=1,1,1,0\r\n6=1,1,0,0\r\n2=1,1,4,1\r\n3=1,1,4,1\r\n4=1,1,3,1\r\n" +
         Walks({"1,2", "2,3", "6,5", "5,4", "4,3", "3,4"}));
    int anPath[8] = {};
    EXPECT_EQ(1, KUiWorldmap::FindNearestTownPath(1, anPath, 8));
    EXPECT_EQ(1, anPath[0]);
    // Links are followed outwards from the towns. Place 3 is three places from town 1 (1-2-3) but
    // four from town 6 (6-5-4-3); for place 4 it is the other way round, 6-5-4 against 1-2-3-4.
    ASSERT_EQ(3, KUiWorldmap::FindNearestTownPath(3, anPath, 8));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), std::vector<int>(anPath, anPath + 3));
    ASSERT_EQ(3, KUiWorldmap::FindNearestTownPath(4, anPath, 8));
    EXPECT_EQ((std::vector<int>{6, 5, 4}), std::vector<int>(anPath, anPath + 3));
    // A short buffer keeps the town's end of the path, and the result is the number written, not
    // the full length of 3.
    ASSERT_EQ(2, KUiWorldmap::FindNearestTownPath(4, anPath, 2)) << "cut after the limit";
    EXPECT_EQ((std::vector<int>{6, 5}), std::vector<int>(anPath, anPath + 2));
    EXPECT_EQ(0, KUiWorldmap::FindNearestTownPath(9, anPath, 8));
    EXPECT_EQ(0, KUiWorldmap::FindNearestTownPath(3, anPath, 0));
    EXPECT_EQ(0, KUiWorldmap::FindNearestTownPath(1024, anPath, 8));
}

TEST_F(RouteData, TheTravelRequestCarriesTheDestinationAndTheCurrentMapStartsTheRoute)
{
    // SetUp does not install the core, so the first request below fails for want of one. Each
    // later refusal then has a different cause.
    Load(Walks({"1,2", "2,3"}));
    EXPECT_FALSE(view.GoToSelectedPlace()) << "without a core";
    g_pCoreShell = &core;
    KUiPlayerBaseInfo travel = {};
    // The record is copied out during the call, as n[1] is only its address. A result of 1 means
    // the core accepted the request.
    core.SetAnswer(tq::CoreShellSlot::OperationRequest, [&travel](const tq::RecordedCall& call) {
        std::memcpy(&travel, reinterpret_cast<const void*>(call.n[1]), sizeof travel);
        return 1;
    });
    EXPECT_FALSE(view.GoToSelectedPlace()) << "without a destination";

    // The destination has to be set before SetCurrentMap, which searches the route from the new
    // map to the selected place.
    g_WorldMapData.m_nSelectedPlace = 3;
    view.SetCurrentMap(1);
    EXPECT_EQ((std::vector<int>{1, 2, 3}),
              std::vector<int>(view.m_RoutePlaces, view.m_RoutePlaces + view.m_nRouteLength));
    EXPECT_TRUE(view.GoToSelectedPlace());
    // Only one request is recorded, so the attempt without a destination was turned down before it
    // reached the core.
    ASSERT_EQ(1u, core.Calls(tq::CoreShellSlot::OperationRequest).size());
    EXPECT_EQ(COP_TRAVEL, core.Calls(tq::CoreShellSlot::OperationRequest)[0].n[0]);
    // The whole record is compared byte by byte, so any other field filled in by the request would
    // fail the test.
    KUiPlayerBaseInfo expected = {};
    expected.nMapId = 3;
    EXPECT_EQ(0, std::memcmp(&expected, &travel, sizeof travel)) << "only the map id in a zeroed record";

    view.SetCurrentMap(3);
    EXPECT_EQ(1, view.m_nRouteLength);
    EXPECT_FALSE(view.GoToSelectedPlace()) << "the destination is the current map";
    // From map 2 there is a valid route to 3, so the refusal below can only come from the core's
    // answer of 0.
    core.SetResult(tq::CoreShellSlot::OperationRequest, 0);
    view.SetCurrentMap(2);
    EXPECT_FALSE(view.GoToSelectedPlace()) << "refused by the core";
}

TEST_F(RouteData, AtZoomTwoTheCurrentMapIsCentredWithinTheScroll)
{
    // The area is 752 by 576, so centring at zoom 2 scrolls to twice the position less 376 and
    // 288, held within 0 to 752 and 0 to 576. Place 1 gives 224 and 112; place 2 would be negative
    // and gives 0; place 3 would be 1104 and 852 and stops at the far edges.
    Load(std::string(kBakedImage) + "[Pos]\r\n1=300,200,1,0\r\n2=10,10,1,0\r\n3=740,570,1,0\r\n");
    view.SetCurrentMap(1);
    EXPECT_EQ((std::vector<int>{0, 0}), (std::vector<int>{g_WorldMapData.m_nScrollX, g_WorldMapData.m_nScrollY}))
        << "zoom 1 does not scroll";
    // Set directly because this file names no Bg2 tiles, without which SetZoom stays at 1.
    g_WorldMapData.m_nZoom = 2;
    const int expected[][3] = {{1, 600 - 376, 400 - 288}, {2, 0, 0}, {3, 752, 576}};
    for (const auto& e : expected)
    {
        view.SetCurrentMap(e[0]);
        EXPECT_EQ((std::vector<int>{e[1], e[2]}),
                  (std::vector<int>{g_WorldMapData.m_nScrollX, g_WorldMapData.m_nScrollY}))
            << "place " << e[0];
    }
}
