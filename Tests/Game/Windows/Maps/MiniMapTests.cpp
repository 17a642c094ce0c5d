// The mini map on the build's game folder (its generated layouts, 1024 x 768): the process's map
// mode, the typed coordinates, the right-button drag, the link pages and the place texts.
#include "WindowsTest.h"

#include <cstring>
#include <functional>

#include "CoreNotify.h"
#include "CoreOperations.h"
#include "Dialogs/KUiGetString.h"
#include "Dialogs/KUiHelper.h"
#include "KClientCallback.h"
#include "KUiSceneInfo.h"
#include "Maps/KUiMiniMap.h"
#include "Maps/KUiWorldmap.h"
#include "Maps/KWorldMapData.h"
#include "Maps/MapWindowHooks.h"
#include "OutputCapture.h"
#include "RecordingWindow.h"
#include "TestSupport.h"
#include "TextBytes.h"
#include "UiMessages.h"
#include "UiScriptHooks.h"
#include "UiShell.h"

using tq::CoreShellSlot;

namespace
{
// The small layout: the window at (824, 0), its map rectangle at (4, 17), 192 x 140.
const int kMapLeft = 828, kMapTop = 17, kMapWidth = 192;

// The event list of the running test. The URL hook is a plain function pointer and cannot carry
// the fixture, so the recorders reach the list through this pointer. It is null outside a test.
std::vector<std::string>* s_pEvents = nullptr;
// Adds one event to the running test's list and drops it when no test is listening.
void Note(const std::string& event)
{
    if (s_pEvents)
        s_pEvents->push_back(event);
}

// Fixture that drives the process-wide mode machine of the mini map against a scripted core. The
// map windows and the link opener are replaced by recorders writing to events, so modes 3 and 4
// are tested without real map windows. The mode outlives a test, which is why SetUp and TearDown
// both bring it back to the closed state.
class MiniMapTest : public tq::WindowsTest
{
protected:
    MiniMapTest() : WindowsTest(200000) {}

    void SetUp() override
    {
        WindowsTest::SetUp();
        m_SavedMiniMapHooks = g_UiMiniMapHooks;
        m_SavedScriptHooks = g_UiScriptHooks;
        m_SavedPlayerData = g_UiPlayerDataHooks;
        m_pfnSavedOpenUrl = g_pfnOpenUrl;
        m_pfnSavedLoader = g_UiSchemeLoaders[USL_MINI_MAP];
        g_RegisterMapWindows();
        // The map rectangle is copied from rect even when bLittleMap is false; only the returned 1
        // or 0 tells the mini map whether there is a little map. A test may change both members at
        // any moment.
        core.SetAnswer(CoreShellSlot::SceneOperation, [this](const tq::RecordedCall& call) {
            if (call.n[0] == SOP_MAP_RECT)
            {
                if (call.n[1])
                    std::memcpy(reinterpret_cast<void*>(call.n[1]), &rect, sizeof rect);
                return bLittleMap ? 1 : 0;
            }
            // The record number picks the coordinate: 0 gives 600 for x and 1 gives 700 for y.
            // They differ so that swapped coordinates would show.
            if (call.n[0] == SOP_TO_MAP_CELL)
                return call.n[1] ? 700 : 600;
            return 0;
        });
        ResetModes();
        // The plain pictures: the world map button opens the world map, not the baked cave map.
        UseBakedPicture(false);
        // Recording starts after the reset above, so the events hold nothing of the set-up's own
        // mode changes.
        s_pEvents = &events;
        // The entries in order: open and close the world map, open and close the cave map.
        g_MapWindowEntries = {[] { Note("open world map"); }, [] { Note("close world map"); },
                              [] { Note("open cave map"); }, [] { Note("close cave map"); }};
        g_pfnOpenUrl = [](const char* pszUrl) { Note(std::string("url ") + pszUrl); };
        // Forgets the calls made during set-up. The answers installed above stay in force after a
        // Clear, here and in the tests.
        core.Clear();
    }
    void TearDown() override
    {
        // The recorders are taken out and the list pointer cleared before the modes are reset,
        // since the reset may close map windows and the list ends with the fixture.
        g_MapWindowEntries = {};
        g_WorldMapData = KWorldMapData();
        s_pEvents = nullptr;
        // A test may have turned the little map off; the reset passes through the small map and
        // should find it as SetUp did.
        bLittleMap = true;
        ResetModes();
        KUiGetString::CloseWindow(true);
        // The game space may still be a window local to a test that stopped early, so the pointer
        // to it is dropped.
        g_SetGameSpaceWindow(nullptr);
        g_pfnOpenUrl = m_pfnSavedOpenUrl;
        g_UiSchemeLoaders[USL_MINI_MAP] = m_pfnSavedLoader;
        g_UiPlayerDataHooks = m_SavedPlayerData;
        g_UiScriptHooks = m_SavedScriptHooks;
        g_UiMiniMapHooks = m_SavedMiniMapHooks;
        WindowsTest::TearDown();
    }

    // The store as the generated game folder fills it, baked or as without the baked picture.
    static void UseBakedPicture(bool bBaked)
    {
        // Starts from an empty store so nothing of an earlier test remains, then loads the route
        // data. Without the baked picture just the flag is cleared; the loaded places stay.
        g_WorldMapData = KWorldMapData();
        KUiWorldmap::LoadRouteData();
        if (!bBaked)
            g_WorldMapData.m_nBaked = 0;
    }
    // From any mode to the first one of the process: everything closed, the small map remembered.
    static void ResetModes()
    {
        KUiMiniMap::SetMapMode(MMM_SMALL);
        KUiMiniMap::SetMapMode(MMM_SMALL);
        // The remembered mode is the one just left, so closing directly from the small map gives
        // (5, 0), the state from which the tests count.
        KUiMiniMap::SetMapMode(MMM_ALL_CLOSED);
        // The flag mode is kept apart from the map mode and has to be ended separately.
        KUiMiniMap::CancelFlagMode();
    }
    // The current mode and the remembered one as a pair, so one comparison checks a whole
    // transition.
    static std::vector<int> Modes() { return {KUiMiniMap::GetMapMode(), KUiMiniMap::GetRememberedMode()}; }
    // The small map from the first mode; the map windows' closing is not kept.
    KUiMiniMap* ShowSmall()
    {
        KUiMiniMap::SetMapMode(MMM_SMALL);
        events.clear();
        return KUiMiniMap::GetIfVisible();
    }
    // Looks the mini map up at each press because a mode change may have replaced it. A failed
    // assertion here leaves this helper only; the test itself goes on.
    static void Click(KUiMiniMap::BUTTON eButton)
    {
        KUiMiniMap* pMiniMap = KUiMiniMap::GetIfVisible();
        ASSERT_NE(nullptr, pMiniMap);
        pMiniMap->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pMiniMap->GetButton(eButton)), 0);
    }
    static void Mouse(KUiMiniMap* pMiniMap, unsigned int uMsg, std::uintptr_t wParam, int x, int y)
    {
        // The cursor is moved along with the message, so code that asks for the cursor and code
        // that reads the message see the same point.
        g_SetCursorPos(x, y);
        pMiniMap->WndProc(uMsg, wParam, UiMouseParam(x, y));
    }
    // The scene operations of one code since the last Clear, as (record, param).
    std::vector<std::vector<long long>> SceneOps(unsigned uCode) const
    {
        // The operation code is dropped from each call and the calls keep their order, so back()
        // is the latest one. An empty result means the operation was not asked for.
        std::vector<std::vector<long long>> found;
        for (const tq::RecordedCall& call : core.Calls(CoreShellSlot::SceneOperation))
            if (call.n[0] == uCode)
                found.push_back({call.n[1], call.n[2]});
        return found;
    }
    static std::string Text(const KWndPureTextBtn& button)
    {
        char sz[80] = {};
        button.GetText(sz, sizeof sz);
        return sz;
    }
    static std::string Text(const KWndText& label)
    {
        char sz[300] = {};
        label.GetText(sz, sizeof sz);
        return sz;
    }

    // The first two numbers are the map units per pixel, 16 across and 32 down; then come the
    // limits of 10000 and the origin (1000, 2000). The drag test counts with these: from x 1000
    // the view can move by 9000 at most.
    KUiPlaceMapRect rect = {16, 32, 0, 0, 10000, 10000, 1000, 2000, 0, 0};
    // Whether the player's place has a little map; it has to be set before the mini map is shown
    // to affect its size.
    bool bLittleMap = true;
    // What the recorders noted, in order: map windows opened and closed, and addresses opened.
    std::vector<std::string> events;

private:
    KUiMiniMapHooks m_SavedMiniMapHooks = {};
    KUiScriptHooks m_SavedScriptHooks = {};
    KUiPlayerDataHooks m_SavedPlayerData = {};
    void (*m_pfnSavedOpenUrl)(const char*) = nullptr;
    fnUiSchemeLoader m_pfnSavedLoader = nullptr;
};

// The ways into the modes the transitions start from, each from the first mode (5, remembering 0).
void SmallFromClosed()
{
    // The toggle opens the small map from the closed state, giving (0, 5).
    KUiMiniMap::ToggleMapMode();
}
void NoPicture()
{
    KUiMiniMap::SetMapMode(MMM_NO_PICTURE);
}
void Big()
{
    // Two toggles, (5, 0) to (0, 5) to (1, 0), so the big map remembers the small one.
    SmallFromClosed();
    KUiMiniMap::ToggleMapMode();
}
void BigExtended()
{
    SmallFromClosed();
    // The extended map is asked for directly, since the toggle leads from the small map to the
    // plain big one.
    KUiMiniMap::SetMapMode(MMM_BIG_EXTENDED);
}
// The buttons exist only while a mini map is up, so the small map is opened first. A map window
// reached this way remembers mode 0.
void PressOnSmall(KUiMiniMap::BUTTON eButton)
{
    SmallFromClosed();
    KUiMiniMap* pMiniMap = KUiMiniMap::GetIfVisible();
    pMiniMap->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pMiniMap->GetButton(eButton)), 0);
}
void WorldMap()
{
    // Ends in mode 3 only without the baked picture, as SetUp leaves it; with it and a little map
    // the same button leads to mode 4.
    PressOnSmall(KUiMiniMap::BTN_WORLD_MAP);
}
void CaveMap()
{
    PressOnSmall(KUiMiniMap::BTN_CAVE_MAP);
}
void WorldMapFromNoPicture()
{
    // Coming from -1 makes -1 the remembered mode, so leaving the world map must lead back there
    // and not to the small map.
    NoPicture();
    KUiMiniMap::SetMapMode(MMM_WORLD_MAP);
}
void CaveMapFromNoPicture()
{
    NoPicture();
    KUiMiniMap::SetMapMode(MMM_CAVE_MAP);
}
void ClosedFromBig()
{
    // Closes from the big map, giving (5, 1): the one closed state here that remembers something
    // other than the small map.
    Big();
    KUiMiniMap::ToggleMapMode();
}
}

// Walks the table of transitions: each case reaches its starting mode from the closed state, makes
// one step with the toggle or the switch button, and checks both modes and whether the mini map
// can be seen.
TEST_F(MiniMapTest, EveryTransitionOfTheToggleAndTheSwitchButton)
{
    struct Case
    {
        const char* pszFrom;
        void (*pfnReach)();
        std::vector<int> from;    // mode, remembered
        // True presses the mini map's switch button, false calls the toggle. The map windows and
        // the closed state have no mini map to press on, so they have toggle cases only.
        bool bSwitchButton;
        std::vector<int> to;
        bool bMiniMapShown;
    };
    // The rules behind the numbers: leaving a map window returns to the remembered mode, 0 or -1.
    // Mode 3 leaves the remembered mode as it was, (3, -1) to (-1, -1), while mode 4 puts itself
    // there, (4, -1) to (-1, 4). The closed state opens the small map even when it remembers the
    // big one, (5, 1) to (0, 5).
    const Case cases[] = {
        {"-1", &NoPicture, {-1, 5}, false, {-1, 5}, true},
        {"-1", &NoPicture, {-1, 5}, true, {0, -1}, true},
        {"0", &SmallFromClosed, {0, 5}, false, {1, 0}, true},
        {"0", &SmallFromClosed, {0, 5}, true, {1, 0}, true},
        {"1", &Big, {1, 0}, false, {5, 1}, false},
        {"1", &Big, {1, 0}, true, {0, 1}, true},
        {"2", &BigExtended, {2, 0}, false, {5, 2}, false},
        {"2", &BigExtended, {2, 0}, true, {0, 2}, true},
        {"3", &WorldMap, {3, 0}, false, {0, 0}, true},
        {"3 from -1", &WorldMapFromNoPicture, {3, -1}, false, {-1, -1}, true},
        {"4", &CaveMap, {4, 0}, false, {0, 4}, true},
        {"4 from -1", &CaveMapFromNoPicture, {4, -1}, false, {-1, 4}, true},
        {"5", &ClosedFromBig, {5, 1}, false, {0, 5}, true},
    };
    for (const Case& c : cases)
    {
        // Without the reset a case would start from the modes the previous one left, and the
        // remembered mode would be wrong.
        ResetModes();
        c.pfnReach();
        const std::string label = std::string(c.bSwitchButton ? "switch button in " : "toggle in ") + c.pszFrom;
        // The starting pair is checked first, so a broken way into a mode is not mistaken for a
        // broken transition.
        ASSERT_EQ(c.from, Modes()) << label;
        if (c.bSwitchButton)
            Click(KUiMiniMap::BTN_SWITCH);
        else
            KUiMiniMap::ToggleMapMode();
        EXPECT_EQ(c.to, Modes()) << label;
        EXPECT_EQ(c.bMiniMapShown, KUiMiniMap::GetIfVisible() != nullptr) << label;
    }
}

TEST_F(MiniMapTest, WithTheBakedPictureAndALittleMapTheWorldMapButtonOpensTheCaveMap)
{
    // Only the store changes here; the modes stay at (5, 0), from which WorldMap starts.
    UseBakedPicture(true);
    WorldMap();
    EXPECT_EQ((std::vector<int>{4, 0}), Modes());
    EXPECT_EQ("open cave map", events.back());
}

TEST_F(MiniMapTest, WithoutAPictureOnlyTheSmallMapOrAMapWindowIsTakenAndTheToggleSaysWhy)
{
    NoPicture();
    KUiMiniMap::SetMapMode(MMM_BIG);
    KUiMiniMap::SetMapMode(MMM_BIG_EXTENDED);
    EXPECT_EQ((std::vector<int>{-1, 5}), Modes()) << "requests for the big maps are ignored";
    // The capture begins after the two ignored requests, so the line it holds comes from the
    // toggle alone. The toggle reports the mode and leaves it unchanged.
    OutputCapture output(1);
    KUiMiniMap::ToggleMapMode();
    EXPECT_EQ("[NO_THING] MapToggleStatus s_eMapMode: -1\n", output.Text());
    EXPECT_EQ((std::vector<int>{-1, 5}), Modes());

    ResetModes();
    BigExtended();
    // Asking for the extended map while it is shown works as a way back: (2, 0) becomes (0, 2).
    KUiMiniMap::SetMapMode(MMM_BIG_EXTENDED);
    EXPECT_EQ((std::vector<int>{0, 2}), Modes()) << "the extended map asked again gives the small one";
    EXPECT_NE(nullptr, KUiMiniMap::GetIfVisible());
}

TEST_F(MiniMapTest, TheMapWindowsOpenAndCloseWithTheirModes)
{
    WorldMap();
    EXPECT_EQ(nullptr, KUiMiniMap::GetInstance()) << "the mini map makes way for the world map";
    EXPECT_EQ("open world map", events.back());
    events.clear();
    // The second request for the cave map finds it open already and does nothing, so four events
    // follow and not six. Switching between the map windows keeps the remembered mode at 0.
    KUiMiniMap::SwitchWorldCaveMap(true);
    EXPECT_EQ((std::vector<int>{4, 0}), Modes());
    KUiMiniMap::SwitchWorldCaveMap(true);
    KUiMiniMap::SwitchWorldCaveMap(false);
    EXPECT_EQ((std::vector<int>{3, 0}), Modes());
    EXPECT_EQ((std::vector<std::string>{"close world map", "open cave map", "close cave map", "open world map"}),
              events);

    events.clear();
    g_DispatchCoreNotify(CORENOTIFY_MINIMAP, 1, 0);
    EXPECT_EQ((std::vector<int>{0, 0}), Modes()) << "a place with a little map brings the small map back";
    EXPECT_NE(nullptr, KUiMiniMap::GetIfVisible());
    // Both windows are told to close although just the world map was open, so closing has to be
    // harmless for a window that is not there.
    EXPECT_EQ((std::vector<std::string>{"close world map", "close cave map"}), events);

    ResetModes();
    WorldMap();
    events.clear();
    // With true everything goes, the map window included: (3, 0) becomes (5, 0).
    UiCloseAllWindows(true);
    EXPECT_EQ((std::vector<int>{5, 0}), Modes());
    EXPECT_EQ(nullptr, KUiMiniMap::GetInstance());
    EXPECT_EQ((std::vector<std::string>{"close world map", "close cave map"}), events);

    ResetModes();
    Big();
    // With false, the way of the Esc key, the big map steps back to the small one and the call
    // reports that it closed something. The next call finds just the small map, leaves it and
    // returns false.
    EXPECT_TRUE(UiCloseAllWindows(false)) << "the big map is closed by Esc";
    EXPECT_EQ((std::vector<int>{0, 1}), Modes());
    EXPECT_FALSE(UiCloseAllWindows(false)) << "the small one is not";

    KUiMiniMap::SwitchWorldCaveMap(false);
    EXPECT_EQ((std::vector<int>{0, 1}), Modes()) << "switching needs a map window";
}

TEST_F(MiniMapTest, TheScriptAndTheNotificationReachTheMiniMap)
{
    // The notification's first parameter says whether the place has a little map: 0 leads to mode
    // -1 and 1 to the small map.
    g_DispatchCoreNotify(CORENOTIFY_MINIMAP, 0, 0);
    EXPECT_EQ((std::vector<int>{-1, 5}), Modes());
    g_DispatchCoreNotify(CORENOTIFY_MINIMAP, 1, 0);
    EXPECT_EQ((std::vector<int>{0, -1}), Modes());
    ASSERT_NE(nullptr, g_UiScriptHooks.pfnToggleMapMode);
    // The script's toggle goes through the same mode machine, so (0, -1) becomes (1, 0) as it
    // would with a direct call.
    g_UiScriptHooks.pfnToggleMapMode();
    EXPECT_EQ((std::vector<int>{1, 0}), Modes());
    EXPECT_EQ(KUiMiniMap::GetInstance(), g_UiScriptHooks.pfnGetMiniMap());
    EXPECT_TRUE(UiIsWindowVisible(UIW_MINI_MAP));
}

TEST_F(MiniMapTest, APlaceWithoutALittleMapShrinksTheMiniMapAndTheToggleLeavesIt)
{
    // Set before the mini map is shown, because the size is chosen from the core's answer.
    bLittleMap = false;
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    EXPECT_FALSE(pMiniMap->HasLittleMap());
    int w = 0, h = 0;
    pMiniMap->GetSize(&w, &h);
    EXPECT_EQ((std::vector<int>{kMapWidth, 14}), (std::vector<int>{w, h}));
    // Without a little map there is nothing to enlarge, so the toggle leaves (0, 5) as it is.
    KUiMiniMap::ToggleMapMode();
    EXPECT_EQ((std::vector<int>{0, 5}), Modes());
    // The mode still moves to 4, but the open entry is not called, so the event list that
    // ShowSmall emptied stays empty.
    Click(KUiMiniMap::BTN_CAVE_MAP);
    EXPECT_EQ((std::vector<int>{4, 0}), Modes()) << "the cave map needs a little map";
    EXPECT_TRUE(events.empty()) << "no map window opens";
}

TEST_F(MiniMapTest, ShowingTurnsTheCoresLittleMapOnAndHidingOff)
{
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    // The map's size is packed into one number, height in the high word and width in the low one:
    // 140 * 65536 + 192 = 9175232.
    EXPECT_EQ((std::vector<std::vector<long long>>{{7, 140 << 16 | kMapWidth}}), SceneOps(SOP_PLACE_MAP_FOCUS));
    ASSERT_EQ(1u, SceneOps(SOP_SET_TARGET_NAME).size());
    EXPECT_EQ(14, SceneOps(SOP_SET_TARGET_NAME)[0][1]);
    // The recorder keeps the address and not the text, so the name is read from where the mini map
    // keeps it, after the call has returned.
    EXPECT_STREQ("\\spr\\Ui3\\minimap\\flag.spr", reinterpret_cast<const char*>(SceneOps(SOP_SET_TARGET_NAME)[0][0]));
    core.Clear();
    pMiniMap->PaintWindow();
    // The little map is painted at the screen position of its rectangle, not at a position inside
    // the window.
    EXPECT_EQ((std::vector<std::vector<long long>>{{kMapLeft, kMapTop}}), SceneOps(SOP_PAINT_PLACE_MAP));
    KUiMiniMap::CloseWindow(false);
    // An empty record and size turn the core's little map off again.
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, 0}}), SceneOps(SOP_PLACE_MAP_FOCUS));
}

TEST_F(MiniMapTest, TypedCoordinatesAreShownAndWalkedToWhenTheyFit)
{
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    // A press on either coordinate opens the one dialog in which both are typed.
    pMiniMap->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pMiniMap->GetScenePos(0)), 0);
    KUiGetString* pDialog = KUiGetString::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    pDialog->GetInput().SetText("123,456", -1);
    pDialog->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pDialog->GetOkButton()), 0);
    // A cell is 256 units wide and 512 high: 123 * 256 = 31488 and 456 * 512 = 233472.
    EXPECT_EQ((std::vector<std::vector<long long>>{{31488, 233472}}), SceneOps(SOP_MOVE_TO_POS));
    EXPECT_EQ("123", Text(pMiniMap->GetScenePos(0)));
    EXPECT_EQ("456", Text(pMiniMap->GetScenePos(1)));

    struct Case
    {
        const char* pszTyped;
        const char* pszX;
        const char* pszY;
        // The positions the core is asked to walk to. An empty list means that the numbers are
        // shown but no walk is asked for.
        std::vector<std::vector<long long>> walks;
    };
    // A missing second number gives 255, so 12345 walks to (12345 * 256, 255 * 512) = (3160320,
    // 130560). The largest cells that fit a signed 32-bit position are 8388607 and 4194303; one
    // more in either, 8388608 * 256 or 4194304 * 512, would be 2147483648 and overflow. Zero and
    // negative cells are shown but not walked to.
    const Case cases[] = {
        {"12345", "12345", "255", {{3160320, 130560}}},
        {"7 8", "7", "8", {{1792, 4096}}},
        {"8388607/4194303", "8388607", "4194303", {{0x7FFFFF00, 0x7FFFFE00}}},
        {"8388608,1", "8388608", "1", {}},
        {"1,4194304", "1", "4194304", {}},
        {"999999999", "999999999", "255", {}},
        {"0,5", "0", "5", {}},
        {"-5,3", "-5", "255", {}},
    };
    for (const Case& c : cases)
    {
        core.Clear();
        // The result is sent as the dialog sends it, with the address of the typed text in lParam,
        // so the cases need no dialog.
        pMiniMap->WndProc(UIMSG_REQUEST_RESULT, 0, reinterpret_cast<std::intptr_t>(c.pszTyped));
        EXPECT_EQ(c.walks, SceneOps(SOP_MOVE_TO_POS)) << c.pszTyped;
        EXPECT_EQ((std::vector<std::string>{c.pszX, c.pszY}),
                  (std::vector<std::string>{Text(pMiniMap->GetScenePos(0)), Text(pMiniMap->GetScenePos(1))}))
            << c.pszTyped;
    }
    core.Clear();
    // Both -1 and 0 stand for a dialog without an answer and must be caught before lParam is read
    // as the address of a text.
    pMiniMap->WndProc(UIMSG_REQUEST_RESULT, 0, -1);
    pMiniMap->WndProc(UIMSG_REQUEST_RESULT, 0, 0);
    EXPECT_TRUE(core.Calls(CoreShellSlot::SceneOperation).empty()) << "a cancelled dialog changes nothing";
}

TEST_F(MiniMapTest, TheCoordinateDialogForgetsAMiniMapThatIsGone)
{
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    pMiniMap->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pMiniMap->GetScenePos(1)), 0);
    KUiGetString* pDialog = KUiGetString::GetIfVisible();
    ASSERT_NE(nullptr, pDialog);
    // Closing everything takes away the mini map that asked for the text, while the dialog is
    // still open.
    KUiMiniMap::SetMapMode(MMM_ALL_CLOSED);
    // The dialog notices the loss of its asker on a tick and hides itself then.
    g_TickAllWindows();
    EXPECT_EQ(nullptr, KUiGetString::GetIfVisible());
    core.Clear();
    pDialog->GetInput().SetText("123,456", -1);
    // The hidden dialog still exists, so its OK button can be pressed; the text must not be sent
    // to the mini map that is gone.
    pDialog->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pDialog->GetOkButton()), 0);
    EXPECT_TRUE(SceneOps(SOP_MOVE_TO_POS).empty());
}

TEST_F(MiniMapTest, ARightDragMovesTheViewAndSnapsBackThreeSecondsAfterTheRelease)
{
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    core.Clear();
    // The drag starts at (900, 80), inside the little map. The view moves against the cursor:
    // going left and up gives positive offsets.
    Mouse(pMiniMap, WM_RBUTTONDOWN, MK_RBUTTON, 900, 80);
    Mouse(pMiniMap, WM_MOUSEMOVE, MK_RBUTTON, 897, 78);
    // Three pixels left by 16 units and two up by 32 from the origin (1000, 2000).
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, 0}}), SceneOps(SOP_LOCK_PLACE_MAP_VIEW));
    EXPECT_EQ((std::vector<std::vector<long long>>{{48, 64}}), SceneOps(SOP_SCROLL_PLACE_MAP));
    // The scripted core does not scroll by itself, so the test reports the offset the first move
    // would have left. The vertical offset stays 0, which is why the next scroll has 0 there.
    rect.nOffsetX = 48;
    // The cursor jumps 697 pixels to the left: 48 + 697 * 16 = 11200, cut to 9000 because the
    // origin 1000 plus the offset may not pass the limit of 10000.
    Mouse(pMiniMap, WM_MOUSEMOVE, MK_RBUTTON, 200, 78);
    EXPECT_EQ((std::vector<long long>{9000, 0}), SceneOps(SOP_SCROLL_PLACE_MAP).back()) << "kept to the limits";
    core.Clear();
    Mouse(pMiniMap, WM_RBUTTONUP, 0, 200, 78);
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, 0}}), SceneOps(SOP_LOCK_PLACE_MAP_VIEW));
    EXPECT_TRUE(SceneOps(SOP_SCROLL_PLACE_MAP).empty()) << "the view stays where it was dragged";

    core.Clear();
    // The clock stands one millisecond before the three seconds are over, so this tick must ask
    // nothing of the core; the next step reaches 3000 and the view goes back to offset (0, 0).
    Step(2999);
    g_TickAllWindows();
    EXPECT_TRUE(core.Calls(CoreShellSlot::SceneOperation).empty());
    Step(1);
    g_TickAllWindows();
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, 0}}), SceneOps(SOP_LOCK_PLACE_MAP_VIEW));
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, 0}}), SceneOps(SOP_SCROLL_PLACE_MAP));
    core.Clear();
    Step(5000);
    g_TickAllWindows();
    EXPECT_TRUE(core.Calls(CoreShellSlot::SceneOperation).empty()) << "once";

    Mouse(pMiniMap, WM_RBUTTONDOWN, MK_RBUTTON, 900, 80);
    // Ctrl held during the move locks the view. A single lock call is expected for the whole drag,
    // so the release with Ctrl still down sends no unlock.
    Mouse(pMiniMap, WM_MOUSEMOVE, MK_RBUTTON | MK_CONTROL, 899, 80);
    Mouse(pMiniMap, WM_RBUTTONUP, MK_CONTROL, 899, 80);
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, MK_CONTROL}}), SceneOps(SOP_LOCK_PLACE_MAP_VIEW))
        << "with Ctrl the view is locked and stays so at the release";
    core.Clear();
    // The mini map will get no more ticks after closing, so the view has to be put back now and
    // not after a delay.
    KUiMiniMap::CloseWindow(true);
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, 0}}), SceneOps(SOP_SCROLL_PLACE_MAP))
        << "closing ends the drag at once";
}

TEST_F(MiniMapTest, ClicksOnTheLittleMapWalkAndTheRestGoesToTheWorldView)
{
    std::vector<tq::WindowEvent> log;
    // A window as large as the screen stands in for the world view and logs the messages the mini
    // map passes on.
    tq::RecordingWindow space("space", log, 0, 0, 1024, 768);
    g_SetGameSpaceWindow(&space);
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    Click(KUiMiniMap::BTN_FLAG);
    EXPECT_TRUE(KUiMiniMap::IsFlagMode());
    core.Clear();
    // A press, a release and a move make a single walk. The point is counted from the corner of
    // the map rectangle, (10, 20), and nothing reaches the world view.
    Mouse(pMiniMap, WM_LBUTTONDOWN, MK_LBUTTON, kMapLeft + 10, kMapTop + 20);
    Mouse(pMiniMap, WM_LBUTTONUP, 0, kMapLeft + 10, kMapTop + 20);
    Mouse(pMiniMap, WM_MOUSEMOVE, 0, kMapLeft + 11, kMapTop + 20);
    EXPECT_EQ((std::vector<std::vector<long long>>{{10, 20}}), SceneOps(SOP_MOVE_TO_MAP_POINT));
    EXPECT_FALSE(KUiMiniMap::IsFlagMode()) << "a walk on the little map ends the flag mode";
    EXPECT_TRUE(log.empty());

    // The point (826, 5) is inside the mini map's window, which starts at 824, but outside the map
    // rectangle, which starts at (828, 17). Such messages go on with their parameters unchanged,
    // in screen coordinates.
    Mouse(pMiniMap, WM_LBUTTONDOWN, MK_LBUTTON, kMapLeft - 2, 5);
    Mouse(pMiniMap, WM_MOUSEMOVE, 0, kMapLeft - 2, 6);
    EXPECT_EQ((std::vector<tq::WindowEvent>{tq::Message("space", WM_LBUTTONDOWN, MK_LBUTTON, UiMouseParam(kMapLeft - 2, 5)),
                                            tq::Message("space", WM_MOUSEMOVE, 0, UiMouseParam(kMapLeft - 2, 6))}),
              tq::MessagesOf(log, {WM_LBUTTONDOWN, WM_MOUSEMOVE}));

    Click(KUiMiniMap::BTN_FLAG);
    ASSERT_NE(nullptr, g_UiMiniMapHooks.pfnCancelFlagMode);
    // The world view ends the flag mode through this hook, without knowing the mini map.
    g_UiMiniMapHooks.pfnCancelFlagMode();
    EXPECT_FALSE(KUiMiniMap::IsFlagMode()) << "the world view's click ends it too";
    // The recording window ends with this test, so the pointer to it is cleared first.
    g_SetGameSpaceWindow(nullptr);
}

TEST_F(MiniMapTest, ThePlaceTextsFollowTheModeAndTheFlagShowsTheCellUnderTheCursor)
{
    KUiSceneInfo place = {};
    std::strcpy(place.szPlaceName, tq::Tcvn3("Vân Khê").c_str());
    place.nPlaceId = 1;
    // The extra 100 and 3 units lie inside the cell, so the position must be rounded down: 52580 /
    // 256 gives 205, and likewise 402 for y.
    place.nX = 205 * 256 + 100;
    place.nY = 402 * 512 + 3;
    std::strcpy(place.szOccupyTong, "Rong");
    std::strcpy(place.szGovernor, "Anna");
    place.nTaxRate = 5;
    place.nPriceRate = 10;
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    ASSERT_NE(nullptr, g_UiPlayerDataHooks.pfnUpdatePlaceInfo);
    g_UiPlayerDataHooks.pfnUpdatePlaceInfo(&place);
    EXPECT_EQ(tq::Tcvn3("Vân Khê"), Text(pMiniMap->GetSceneName()));
    EXPECT_EQ("", Text(pMiniMap->GetTongInfo(0))) << "no guild lines on the small map";
    EXPECT_EQ((std::vector<std::string>{"205", "402"}),
              (std::vector<std::string>{Text(pMiniMap->GetScenePos(0)), Text(pMiniMap->GetScenePos(1))}));

    KUiMiniMap::ToggleMapMode();
    // The layout changed with the mode, so the mini map is fetched again, and the place info is
    // sent once more to fill the texts of the big layout.
    pMiniMap = KUiMiniMap::GetIfVisible();
    ASSERT_NE(nullptr, pMiniMap);
    g_UiPlayerDataHooks.pfnUpdatePlaceInfo(&place);
    EXPECT_EQ(tq::Tcvn3("[1] Vân Khê"), Text(pMiniMap->GetSceneName()));
    EXPECT_EQ(tq::Tcvn3("Thuế suất: 5%, Vật giá: 10%"), Text(pMiniMap->GetTongInfo(0)));
    EXPECT_EQ(tq::Tcvn3("Chiếm lĩnh: Rong Bang. Thái Thú: Anna"), Text(pMiniMap->GetTongInfo(1)));

    // The big layout: the window at (724, 0), its map rectangle at (4, 45).
    Click(KUiMiniMap::BTN_FLAG);
    // The point (758, 52) lies 30 pixels right of and 7 below the corner of the big layout's map
    // rectangle, (728, 45).
    g_SetCursorPos(724 + 4 + 30, 45 + 7);
    core.Clear();
    g_UiPlayerDataHooks.pfnUpdatePlaceInfo(&place);
    // The core is asked twice, record 0 for x and 1 for y, with the point packed as x in the high
    // word and y in the low one. Its answers 600 and 700 replace the player's own cell in the
    // texts.
    EXPECT_EQ((std::vector<std::vector<long long>>{{0, 30 << 16 | 7}, {1, 30 << 16 | 7}}), SceneOps(SOP_TO_MAP_CELL));
    EXPECT_EQ((std::vector<std::string>{"600", "700"}),
              (std::vector<std::string>{Text(pMiniMap->GetScenePos(0)), Text(pMiniMap->GetScenePos(1))}));
    std::strcpy(place.szOccupyTong, "");
    // The flag mode is still on, but the cursor has left the little map, so there is no cell under
    // it to show. The empty guild name also blanks the second line.
    g_SetCursorPos(10, 10);
    g_UiPlayerDataHooks.pfnUpdatePlaceInfo(&place);
    EXPECT_EQ("", Text(pMiniMap->GetTongInfo(1)));
    EXPECT_EQ("205", Text(pMiniMap->GetScenePos(0))) << "outside the little map the player's cell";
}

TEST_F(MiniMapTest, OnlyWebAddressesAreOpened)
{
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    // The first three addresses come from the layout in the game folder and use https.
    Click(KUiMiniMap::BTN_LINK_1);
    Click(KUiMiniMap::BTN_LINK_2);
    Click(KUiMiniMap::BTN_LINK_RVH);
    EXPECT_EQ((std::vector<std::string>{"url https://example.com/bang-tin", "url https://example.org/cong-dong",
                                        "url https://example.net/"}),
              events);

    // A layout of the test's own holds a program name, a file address and an http address in the
    // places of the three links.
    tq::ScratchDir scheme;
    tq::WriteWholeFile(scheme.File("UiMiniMapSmall.ini"),
                       "[LinkBtn1]\r\nUrl=calc.exe\r\n[LinkBtn2]\r\nUrl=file:///C:/windows/\r\n"
                       "[RVH]\r\nUrl=http://example.net/a\r\n");
    // The loader is called with the folder of the new layout while the mini map is shown, and the
    // links take effect without opening it again.
    g_UiSchemeLoaders[USL_MINI_MAP](scheme.Path().c_str());
    events.clear();
    Click(KUiMiniMap::BTN_LINK_1);
    Click(KUiMiniMap::BTN_LINK_2);
    Click(KUiMiniMap::BTN_LINK_RVH);
    // The first two presses open nothing and leave no event; the address has to begin as a web
    // address, http or https.
    EXPECT_EQ((std::vector<std::string>{"url http://example.net/a"}), events);
}

TEST_F(MiniMapTest, OnAnEightHundredPixelScreenTheMiniMapStandsFurtherLeft)
{
    // The position is chosen from the screen size while the map is being shown, so the smaller
    // size is needed only for that call. It is put back before the first assertion, which could
    // otherwise leave 800 x 600 to the tests that follow.
    g_nScreenWidth = 800;
    g_nScreenHeight = 600;
    KUiMiniMap* pMiniMap = ShowSmall();
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    ASSERT_NE(nullptr, pMiniMap);
    int x = 0, y = 0;
    pMiniMap->GetPosition(&x, &y);
    // The left edge stays 200 pixels from the right side of the screen: 800 - 200 = 600, as 1024 -
    // 200 = 824 on the larger one.
    EXPECT_EQ((std::vector<int>{600, 0}), (std::vector<int>{x, y}));
}

TEST_F(MiniMapTest, TheHelpPictureTakesTheMiniMapBackToItsSmallLayout)
{
    KUiMiniMap* pMiniMap = ShowSmall();
    ASSERT_NE(nullptr, pMiniMap);
    // Moved away from its layout position, so that the return to (824, 0) can be seen.
    pMiniMap->SetPosition(100, 300);
    KUiHelper::OpenWindow(true);
    KUiHelper::CloseWindow(true);
    int x = 0, y = 0;
    pMiniMap->GetPosition(&x, &y);
    EXPECT_EQ((std::vector<int>{824, 0}), (std::vector<int>{x, y}));
    // The layout is applied again without a mode change: the remembered mode is still 5, and the
    // same mini map is in use.
    EXPECT_EQ((std::vector<int>{0, 5}), Modes());
}
