// The world map and the cave map on the build's game folder (its baked world picture, its layouts,
// 1024 x 768), opened by the mini map's mode machine: their places, the go button and the travel,
// the keys and the search edit, and the guild holdings each of them records.
#include "WindowsTest.h"

#include <cstring>

#include "CoreOperations.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSceneInfo.h"
#include "Maps/KUiCaveList.h"
#include "Maps/KUiMiniMap.h"
#include "Maps/KUiWorldmap.h"
#include "Maps/KWorldMapData.h"
#include "Maps/MapWindowHooks.h"
#include "UiMessages.h"
#include "UiScriptHooks.h"

using tq::CoreShellSlot;

namespace
{
// Fixture that plays the game core for the map windows. The two answers installed in SetUp read
// place and nTravelResult at the time of each call, so a test steers the core by changing these
// members before it opens a window or presses a button, and reads travel afterwards.
class MapWindowTest : public tq::WindowsTest
{
protected:
    MapWindowTest() : WindowsTest(300000) {}

    void SetUp() override
    {
        WindowsTest::SetUp();
        // The three hook tables are copied before g_RegisterMapWindows runs, so TearDown can put
        // them back as they stood before the test.
        m_SavedMiniMapHooks = g_UiMiniMapHooks;
        m_SavedScriptHooks = g_UiScriptHooks;
        m_SavedPlayerData = g_UiPlayerDataHooks;
        g_RegisterMapWindows();
        g_WorldMapData = KWorldMapData();
        // n[0] is the operation code and n[1] the caller's record as a number. The map rectangle
        // is answered with 1, which means a little map exists, but the record is left unfilled.
        // The place info is copied from place when there is a record to fill.
        core.SetAnswer(CoreShellSlot::SceneOperation, [this](const tq::RecordedCall& call) {
            if (call.n[0] == SOP_MAP_RECT)
                return 1;
            if (call.n[0] == SOP_PLACE_INFO && call.n[1])
                std::memcpy(reinterpret_cast<void*>(call.n[1]), &place, sizeof place);
            return 0;
        });
        // The travel record is copied out during the call, also when the travel is about to be
        // refused. nTravelResult answers every operation request, not just the travel.
        core.SetAnswer(CoreShellSlot::OperationRequest, [this](const tq::RecordedCall& call) {
            if (call.n[0] == COP_TRAVEL)
                std::memcpy(&travel, reinterpret_cast<const void*>(call.n[1]), sizeof travel);
            return nTravelResult;
        });
        // Place 1 is where the player stands, which makes it the current map in the views and a
        // destination that needs no go button.
        place.nPlaceId = 1;
        // The small map first, so that the mode machine has a mini map with a little map.
        KUiMiniMap::SetMapMode(MMM_SMALL);
    }
    void TearDown() override
    {
        // The windows are closed while the hooks and the store they work with are still in place;
        // the tables are put back after that.
        KUiWorldmap::CloseWindow(false);
        KUiCaveList::CloseWindow(false);
        KUiMiniMap::SetMapMode(MMM_SMALL);
        KUiMiniMap::SetMapMode(MMM_ALL_CLOSED);
        g_MapWindowEntries = {};
        g_WorldMapData = KWorldMapData();
        g_UiPlayerDataHooks = m_SavedPlayerData;
        g_UiScriptHooks = m_SavedScriptHooks;
        g_UiMiniMapHooks = m_SavedMiniMapHooks;
        WindowsTest::TearDown();
    }
    // The mini map's world map button: with the baked picture and a little map, the cave map.
    static KUiCaveList* OpenCaveMap()
    {
        KUiMiniMap* pMiniMap = KUiMiniMap::GetIfVisible();
        if (!pMiniMap)
            return nullptr;
        // The button's address in wParam tells the mini map which button was pressed. Opening a
        // map window takes the mini map away, so pMiniMap is not used after this call.
        pMiniMap->WndProc(UIMSG_BUTTON_CLICK,
                          reinterpret_cast<std::uintptr_t>(&pMiniMap->GetButton(KUiMiniMap::BTN_WORLD_MAP)), 0);
        return KUiCaveList::GetInstance();
    }
    // Sends the press straight to the window's handler, so neither the cursor nor the control's
    // place on the screen matters.
    static int Click(KWorldMapWindow& window, KWndWindow& control)
    {
        return window.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&control), 0);
    }
    static void Position(KWndWindow& window, int* px, int* py) { window.GetAbsolutePos(px, py); }

    // What the core reports about the player's place; set it before a window is opened, since the
    // windows take it over then.
    KUiSceneInfo place = {};
    KUiPlayerBaseInfo travel = {};
    // The core's answer to a travel: 1 accepts it and the window closes, 0 refuses it and the
    // window stays.
    int nTravelResult = 1;

private:
    KUiMiniMapHooks m_SavedMiniMapHooks = {};
    KUiScriptHooks m_SavedScriptHooks = {};
    KUiPlayerDataHooks m_SavedPlayerData = {};
};
}

TEST_F(MapWindowTest, TheWorldMapButtonOpensTheBakedCaveMapAtItsFixedPlace)
{
    KUiCaveList* pCave = OpenCaveMap();
    ASSERT_NE(nullptr, pCave);
    EXPECT_EQ(MMM_CAVE_MAP, KUiMiniMap::GetMapMode()) << "mode 3 became 4";
    EXPECT_EQ(nullptr, KUiMiniMap::GetInstance());
    int x = 0, y = 0, w = 0, h = 0;
    Position(*pCave, &x, &y);
    pCave->GetSize(&w, &h);
    // On the 1024 x 768 screen this leaves 128 pixels on either side (128 + 768 + 128) and 17
    // above and below (17 + 734 + 17).
    EXPECT_EQ((std::vector<int>{128, 17, 768, 734}), (std::vector<int>{x, y, w, h})) << "in its frame picture";
    EXPECT_FALSE(pCave->GetMapButton().IsVisible()) << "baked";
    EXPECT_FALSE(pCave->GetMarker().IsVisible()) << "the view marks the map";
    EXPECT_EQ(1, pCave->GetView().m_nCurrentMap);

    // False asks for the world map, true for the cave map. The cave map is gone after the switch,
    // so pCave must not be touched from here on.
    KUiMiniMap::SwitchWorldCaveMap(false);
    KUiWorldmap* pWorld = KUiWorldmap::GetInstance();
    ASSERT_NE(nullptr, pWorld);
    EXPECT_EQ(nullptr, KUiCaveList::GetInstance());
    Position(*pWorld, &x, &y);
    EXPECT_EQ((std::vector<int>{128, 17}), (std::vector<int>{x, y}));
    EXPECT_FALSE(pWorld->GetLogo().IsVisible());
}

TEST_F(MapWindowTest, GoTravelsToTheDestinationAndClosesWithTheModeToggle)
{
    KUiCaveList* pCave = OpenCaveMap();
    ASSERT_NE(nullptr, pCave);
    EXPECT_FALSE(pCave->GetGoButton().IsVisible()) << "no destination";
    // Đồng Cỏ lies at (330, 260) on the picture, window (338, 290).
    pCave->WndProc(WM_LBUTTONDOWN, MK_LBUTTON, UiMouseParam(128 + 338, 17 + 290));
    // The release comes at the same point as the press. The picture starts at (8, 30) inside the
    // window, so (330, 260) on it is (338, 290) in the window and (466, 307) on the screen.
    pCave->WndProc(WM_LBUTTONUP, 0, UiMouseParam(128 + 338, 17 + 290));
    EXPECT_EQ(2, g_WorldMapData.m_nSelectedPlace);
    EXPECT_TRUE(pCave->GetGoButton().IsVisible());

    nTravelResult = 0;
    Click(*pCave, pCave->GetGoButton());
    EXPECT_EQ(pCave, KUiCaveList::GetInstance()) << "a refused travel leaves the window open";
    nTravelResult = 1;
    Click(*pCave, pCave->GetGoButton());
    EXPECT_EQ(2, travel.nMapId);
    EXPECT_EQ(nullptr, KUiCaveList::GetInstance());
    EXPECT_EQ(MMM_SMALL, KUiMiniMap::GetMapMode()) << "toggled back to the small map";

    // The destination is written into the store while no map window is open, so the button's state
    // has to come from the opening itself. It equals place 1, where the player already stands.
    g_WorldMapData.m_nSelectedPlace = 1;
    pCave = OpenCaveMap();
    ASSERT_NE(nullptr, pCave);
    EXPECT_FALSE(pCave->GetGoButton().IsVisible()) << "the destination is the current map";
}

TEST_F(MapWindowTest, ALetterClosesEscInTheSearchClearsItThenCloses)
{
    KUiCaveList* pCave = OpenCaveMap();
    ASSERT_NE(nullptr, pCave);
    // Shift and Ctrl alone must not close the window, or no key combination could be used while it
    // is open.
    pCave->WndProc(WM_KEYDOWN, VK_SHIFT, 0);
    pCave->WndProc(WM_KEYDOWN, VK_RCONTROL, 0);
    ASSERT_EQ(pCave, KUiCaveList::GetInstance()) << "modifiers are passed over";
    pCave->WndProc(WM_KEYDOWN, 'M', 0);
    EXPECT_EQ(nullptr, KUiCaveList::GetInstance());
    EXPECT_EQ(MMM_SMALL, KUiMiniMap::GetMapMode());

    // The letter closed the first window, so the pointer is fetched again before the search part.
    pCave = OpenCaveMap();
    ASSERT_NE(nullptr, pCave);
    KWndEdit32& edit = pCave->GetSearchEdit();
    // With the focus in the edit a letter belongs to the search text, so the same M that closed
    // the window above must now leave it open.
    g_SetFocusWindow(&edit);
    pCave->WndProc(WM_KEYDOWN, 'M', 0);
    ASSERT_EQ(pCave, KUiCaveList::GetInstance()) << "the edit has the focus";
    edit.SetText("dong", -1);
    // The change message is sent by hand with the edit's address, and the window then searches for
    // the text. The unaccented "dong" finds Đồng Cỏ, place 2.
    pCave->WndProc(UIMSG_EDIT_CHANGED, reinterpret_cast<std::uintptr_t>(&edit), 0);
    EXPECT_EQ((std::vector<int>{2}), std::vector<int>(pCave->GetView().m_Results,
                                                      pCave->GetView().m_Results + pCave->GetView().m_nResultCount));
    // The first Esc finds text and empties both the edit and the stored search; the second finds
    // the edit empty and closes the window.
    pCave->WndProc(UIMSG_EDIT_SPECIAL_KEY, reinterpret_cast<std::uintptr_t>(&edit), VK_ESCAPE);
    char szText[32] = {};
    edit.GetText(szText, sizeof szText, false);
    EXPECT_STREQ("", szText);
    EXPECT_STREQ("", g_WorldMapData.m_szSearch);
    ASSERT_EQ(pCave, KUiCaveList::GetInstance());
    pCave->WndProc(UIMSG_EDIT_SPECIAL_KEY, reinterpret_cast<std::uintptr_t>(&edit), VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiCaveList::GetInstance());
}

TEST_F(MapWindowTest, TheWorldMapHoldsOnlyTheEightGuildCitiesTheCaveMapEveryPlace)
{
    // Guild 1 holds Vân Khê (1, a guild city) and Đồng Cỏ (2, not one).
    std::strcpy(place.szOccupation, "1 Rong 5 10;2 1 1 1");
    // The occupation text reaches the store through the place info answer while the window opens,
    // so it has to be set before this line.
    KUiCaveList* pCave = OpenCaveMap();
    ASSERT_NE(nullptr, pCave);
    EXPECT_STREQ("Rong", g_WorldMapData.m_Occupation[1].szOwner);
    EXPECT_STREQ("Rong", g_WorldMapData.m_Occupation[2].szOwner);

    // The switch records the holdings anew: place 2, filled by the cave map a moment ago, must be
    // empty again because it is no guild city.
    KUiMiniMap::SwitchWorldCaveMap(false);
    KUiWorldmap* pWorld = KUiWorldmap::GetInstance();
    ASSERT_NE(nullptr, pWorld);
    EXPECT_STREQ("Rong", g_WorldMapData.m_Occupation[1].szOwner);
    EXPECT_EQ(5, g_WorldMapData.m_Occupation[1].nTax);
    EXPECT_STREQ("", g_WorldMapData.m_Occupation[2].szOwner);
    char szLabel[32] = {};
    // The labels are numbered in an order of their own, not by map: index 2 belongs to map 1. The
    // label gets its text even though it stays hidden.
    pWorld->GetOccupationLabel(2).GetText(szLabel, sizeof szLabel);
    EXPECT_STREQ("[Rong]", szLabel) << "the third label is map 1's";
    EXPECT_FALSE(pWorld->GetOccupationLabel(2).IsVisible()) << "the view shows it in baked mode";
}
