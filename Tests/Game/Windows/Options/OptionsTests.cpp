/*
 * Checks the options window and what it keeps outside itself: volumes in a registry key shared
 * between clients, frame limits in config.ini, and the other settings in UiCommon.ini and the
 * user's UiExpandConfig.ini. A test usually prepares the stored values, applies them or opens the
 * window, clears the core's record and then acts, so that Options() lists just the requests of
 * that action. The stored files and the registry are read back afterwards. Time for the shared
 * volumes comes from the fixture's clock, which moves only when a test advances it.
 */
#include "OptionsFixture.h"

#include "ChildTest.h"
#include "GameDataCodes.h"
#include "TextBytes.h"

using tq::CoreShellSlot;
using Option = std::pair<int, int>;
using OptionList = std::vector<Option>;

namespace
{
// The options window's owner values of its frame-limit menus.
const int kBackgroundMenu = 3;
// The first part of a menu choice names the menu it belongs to and the second the item. These
// values must match the window's own, or a choice would go to another menu.
const int kTargetMenu = 4;

// A negative result means no label could be read and gives "?", which no expected label equals.
std::string Label(KWndLabeledButton* pButton)
{
    char sz[WNDLBTN_LABEL_SIZE];
    return pButton->GetLabel(sz, sizeof sz) >= 0 ? sz : "?";
}
}

// Adds nothing to the fixture. The child test shares the class, so the client in the other process
// gets the same set-up.
class OptionsWindow : public tq::OptionsTest
{
};

TEST_F(OptionsWindow, ASharedVolumeAboveAHundredReadsAsAHundredAndAValueOfAnotherKindIsReplaced)
{
    // The first argument picks the volume, true for music and false for sound. The sync below
    // makes 40 the current sound volume, the value that later replaces the unusable text.
    ASSERT_TRUE(KUiOptions::SaveSharedVolume(false, 40));
    KUiOptions::SyncSharedVolume(true);
    EXPECT_EQ(40, KUiOptions::GetSharedSound());

    const DWORD uLoud = 250;
    SetRegistryValue("MusicValue", REG_DWORD, &uLoud, sizeof uLoud);
    // The size 4 counts the closing null of "abc". RegistryValue gives -1 for a value that is not
    // a DWORD, so the 40 read below also proves that the kind was changed.
    SetRegistryValue("SoundValue", REG_SZ, "abc", 4);
    core.Clear();
    KUiOptions::SyncSharedVolume(true);
    // A forced sync sends both volumes, also the sound that is still 40. Music goes out as 100
    // while 250 stays in the registry.
    EXPECT_EQ((OptionList{{COPT_MUSIC_VOLUME, 100}, {COPT_SOUND_VOLUME, 40}}), Options());
    EXPECT_EQ(250, RegistryValue("MusicValue")) << "a value above 100 is read, not rewritten";
    EXPECT_EQ(40, RegistryValue("SoundValue")) << "the text became the current sound volume";

    EXPECT_TRUE(KUiOptions::SaveSharedVolume(true, 300));
    EXPECT_EQ(100, RegistryValue("MusicValue")) << "a written volume is clamped";
}

TEST_F(OptionsWindow, WithoutForceTheVolumesAreReadAtMostEveryTwoHundredMilliseconds)
{
    ASSERT_TRUE(KUiOptions::SaveSharedVolume(true, 70));
    ASSERT_TRUE(KUiOptions::SaveSharedVolume(false, 60));
    KUiOptions::SyncSharedVolume(true);
    ASSERT_TRUE(KUiOptions::SaveSharedVolume(false, 20));
    core.Clear();
    // The forced sync above started the wait, so 199 ms is one short of it. The poll refused here
    // does not restart it: one more millisecond is enough for the next to read.
    volumeClock.Advance(199);
    KUiOptions::SyncSharedVolume(false);
    EXPECT_TRUE(Options().empty()) << "too early";
    volumeClock.Advance(1);
    KUiOptions::SyncSharedVolume(false);
    EXPECT_EQ((OptionList{{COPT_SOUND_VOLUME, 20}}), Options()) << "only the volume that changed";
}

// Client A of the two-process case: it moves its music bar; the parent is client B.
TQ_CHILD_TEST_F(OptionsWindow, MovesItsMusicBarToThirty)
{
    KUiOptions* pWnd = KUiOptions::OpenWindow(nullptr);
    ASSERT_NE(nullptr, pWnd);
    core.Clear();
    // Moving the bar is enough: it writes the registry and sends both volumes without a separate
    // sync. The 60 was not set here but comes from the key that the parent filled.
    pWnd->GetMusicBar()->SetScrollPos(30);
    EXPECT_EQ(30, RegistryValue("MusicValue"));
    EXPECT_EQ((OptionList{{COPT_MUSIC_VOLUME, 30}, {COPT_SOUND_VOLUME, 60}}), Options());
}

TEST_F(OptionsWindow, AVolumeThatAnotherClientChangesReachesThisOneAtItsNextPoll)
{
    ASSERT_TRUE(KUiOptions::SaveSharedVolume(true, 70));
    ASSERT_TRUE(KUiOptions::SaveSharedVolume(false, 60));
    KUiOptions* pWnd = KUiOptions::OpenWindow(nullptr);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(70, pWnd->GetMusicBar()->GetScrollPos());

    // The key's name normally contains the process id, so the child would use a key of its own if
    // it were not told this one. With the variable set, the child's fixture also leaves the key in
    // place when it ends.
    const tq::ChildResult child = tq::RunChild("OptionsWindow.MovesItsMusicBarToThirty",
                                               {{"TQ_TEST_VOLUME_KEY", tq::SharedVolumeKeyForTest()}});
    ASSERT_EQ(0u, child.exitCode) << "client A failed";
    ASSERT_EQ(30, RegistryValue("MusicValue"));

    core.Clear();
    // Opening the window was the last read. The test's clock stood still while the child ran, so
    // only these 150 ms and the 50 below count towards the 200.
    volumeClock.Advance(150);
    KUiOptions::SyncSharedVolume(false);
    EXPECT_TRUE(Options().empty()) << "the last read was 150 ms ago";
    volumeClock.Advance(50);
    KUiOptions::SyncSharedVolume(false);
    EXPECT_EQ((OptionList{{COPT_MUSIC_VOLUME, 30}}), Options());
    EXPECT_EQ(30, pWnd->GetMusicBar()->GetScrollPos()) << "and the bar follows";
}

TEST_F(OptionsWindow, ChoosingAFrameRateWritesItToTheConfigurationAtOnce)
{
    KUiOptions* pWnd = KUiOptions::OpenWindow(nullptr);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ("Target     FPS: 60", Label(pWnd->GetFpsButton(RFK_TARGET)));
    Click(pWnd, pWnd->GetFpsButton(RFK_TARGET));
    const std::vector<std::string> expected = {"9 FPS",  "10 FPS", "15 FPS", "18 FPS", "20 FPS",  "25 FPS", "30 FPS",
                                               "45 FPS", "60 FPS", "75 FPS", "90 FPS", "120 FPS", "144 FPS"};
    EXPECT_EQ(expected, MenuItems());
    ASSERT_NE(nullptr, g_GetPopupMenu());
    // Counted from 0 in the list above, 60 FPS is item 8.
    EXPECT_EQ(8, g_GetPopupMenu()->nSelItem) << "the current 60 is marked";

    g_ClosePopupMenu();
    // The item's id is the frame rate itself, not its place in the menu.
    pWnd->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(kTargetMenu, 45));
    EXPECT_EQ(45, ReadIni("config.ini", "Render", "TargetFPS"));
    // One choice writes all three limits, so the two that were not touched appear in the file with
    // their current values.
    EXPECT_EQ(9, ReadIni("config.ini", "Render", "BackgroundFPS"));
    EXPECT_EQ(0, ReadIni("config.ini", "Render", "MinimizedFPS"));
    EXPECT_EQ(45, g_GetRenderFpsConfig()->nFps[RFK_TARGET]) << "the main loop reads the record";
    EXPECT_EQ("Target     FPS: 45", Label(pWnd->GetFpsButton(RFK_TARGET)));

    // 8 is below the lowest target rate, 9. It is also the place of 60 FPS in the menu, so taking
    // ids for places would set 60 here.
    pWnd->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(kTargetMenu, 8));
    pWnd->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(kBackgroundMenu, UI_MENU_NO_ITEM));
    EXPECT_EQ(45, g_GetRenderFpsConfig()->nFps[RFK_TARGET]) << "a value out of range is ignored";
    EXPECT_EQ(9, g_GetRenderFpsConfig()->nFps[RFK_BACKGROUND]);
}

TEST_F(OptionsWindow, AHandSetFrameRateShowsAsAnExtraItemAndAStoredOneOutOfRangeAsTheDefault)
{
    // 7 is a valid background rate that the usual items lack, while 200 is too high for the target
    // and gives 60.
    Write("config.ini", "[Render]\r\nBackgroundFPS=7\r\nTargetFPS=200\r\n");
    KUiOptions* pWnd = KUiOptions::OpenWindow(nullptr);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ("Background FPS: 7", Label(pWnd->GetFpsButton(RFK_BACKGROUND)));
    EXPECT_EQ("Target     FPS: 60", Label(pWnd->GetFpsButton(RFK_TARGET)));
    Click(pWnd, pWnd->GetFpsButton(RFK_BACKGROUND));
    const std::vector<std::string> items = MenuItems();
    ASSERT_GE(items.size(), 4u);
    // The extra item is sorted in between 5 and 9, which puts the marked one at place 2.
    EXPECT_EQ((std::vector<std::string>{"1 FPS", "5 FPS", "7 FPS", "9 FPS"}),
              std::vector<std::string>(items.begin(), items.begin() + 4));
    EXPECT_EQ(16u, items.size());
    EXPECT_EQ(2, g_GetPopupMenu()->nSelItem);

    Write("config.ini", "[Render]\r\nBackgroundFPS=200\r\n");
    // The file is read again while the window stays open, and the background limit falls back to
    // its default of 9.
    KUiOptions::ApplyOptions(true, false);
    EXPECT_EQ(9, g_GetRenderFpsConfig()->nFps[RFK_BACKGROUND]);
}

// Dynamic light, perspective and quality (the 3D mode) and the brightness are the Direct3D
// renderer's: with the software renderer they are disabled and only the weather is applied.
TEST_F(OptionsWindow, TheDirect3DTogglesAndTheBrightnessWorkOnlyUnderDirect3D)
{
    const int kQualityOption = 23;
    // Both globals are put back when the test ends, also when an ASSERT leaves it early.
    tq::Restore<bool> keepRenderer(g_bRepresent3D);
    tq::Restore<int> keep3DMode(g_b3DMode);
    const struct
    {
        bool bDirect3D;
        OptionList applied;          // by the start screen, volumes aside
        OptionList clicked;          // by clicks on toggles 0, 3 and 1
    } cases[] = {
        {false, {{COPT_WEATHER, 1}}, {{COPT_WEATHER, 0}}},
        {true,
         {{kQualityOption, 1}, {COPT_RENDER_OPTION_1, 1}, {COPT_SCENE_DRAW, 1}, {COPT_BRIGHTNESS, 80}, {COPT_WEATHER, 1}},
         {{COPT_SCENE_DRAW, 0}, {kQualityOption, 0}, {COPT_WEATHER, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bDirect3D ? "Direct3D" : "software renderer");
        g_bRepresent3D = c.bDirect3D;
        // Starting from 1 makes the software case meaningful: the 3D mode has to be set to 0 there
        // even though the file stores quality 1.
        g_b3DMode = 1;
        Write("UserData\\UiCommon.ini", "[Options]\r\nDynamicLight=1\r\nWeather=1\r\nPerspective=1\r\nQuality=1\r\n"
                                        "Brightness=80\r\n");
        core.Clear();
        KUiOptions::ApplyOptions(false, true);
        // The volumes come from the shared registry key and not from the file written above, so
        // they are left out of the comparison.
        OptionList applied;
        for (const Option& option : Options())
            if (option.first != COPT_MUSIC_VOLUME && option.first != COPT_SOUND_VOLUME)
                applied.push_back(option);
        EXPECT_EQ(c.applied, applied);
        EXPECT_EQ(c.bDirect3D ? 1 : 0, g_b3DMode) << "the stored quality is the 3D mode only under Direct3D";

        KUiOptions* pWnd = KUiOptions::OpenWindow(nullptr);
        ASSERT_NE(nullptr, pWnd);
        for (int i : {0, 2, 3})
        {
            EXPECT_EQ(c.bDirect3D, pWnd->GetToggle(i)->IsEnabled() != 0) << "toggle " << i;
            // Frame 1 is the checked picture and 2 the disabled one; the unchecked one, frame 0,
            // is what the weather shows after its click.
            EXPECT_EQ(c.bDirect3D ? 1 : 2, pWnd->GetToggleStatus(i)->GetFrame())
                << "toggle " << i << " shows the layout's checked or disabled frame";
            EXPECT_EQ(c.bDirect3D ? 1 : 0, pWnd->GetToggleValue(i));
        }
        EXPECT_TRUE(pWnd->GetToggle(1)->IsEnabled());
        EXPECT_EQ(1, pWnd->GetToggleStatus(1)->GetFrame());
        EXPECT_EQ(c.bDirect3D, pWnd->GetBrightnessBar()->IsEnabled() != 0);

        core.Clear();
        // The order of the clicks is the order of the expected requests: scene drawing, quality,
        // then weather. With the software renderer the first two send nothing.
        Click(pWnd, pWnd->GetToggle(0));
        Click(pWnd, pWnd->GetToggle(3));
        Click(pWnd, pWnd->GetToggle(1));
        EXPECT_EQ(c.clicked, Options()) << "a disabled toggle does nothing";
        EXPECT_EQ(0, g_b3DMode);
        EXPECT_EQ(0, pWnd->GetToggleStatus(1)->GetFrame());
        // Closing stores the options, so it has to happen before the next pass writes its own
        // file.
        KUiOptions::CloseWindow();
    }
}

TEST_F(OptionsWindow, ClosingWritesTheSixOptionsAndShowsTheWindowItCameFrom)
{
    // The options window keeps the pointer to this one until it closes, so the object must live at
    // least that long.
    KWndImage back;
    KUiOptions* pWnd = KUiOptions::OpenWindow(&back);
    ASSERT_NE(nullptr, pWnd);
    back.Hide();
    Click(pWnd, pWnd->GetCloseButton());
    EXPECT_EQ(nullptr, KUiOptions::GetInstance());
    EXPECT_TRUE(back.IsVisible());
    // A missing key would read as -999, so 0 shows that the key was really written. These five and
    // the brightness below make the six.
    for (const char* pszKey : {"DynamicLight", "Weather", "Perspective", "Quality", "ShortcutSet"})
        EXPECT_EQ(0, ReadIni("UserData\\UiCommon.ini", "Options", pszKey)) << pszKey;
    EXPECT_EQ(50, ReadIni("UserData\\UiCommon.ini", "Options", "Brightness"));
    EXPECT_EQ(60, ReadIni("config.ini", "Render", "TargetFPS")) << "the frame limits are saved too";
}

TEST_F(OptionsWindow, TheExtraDisplaySettingsReachTheCoreInTheirOrderAndACheckBoxSavesThemAll)
{
    std::vector<std::string> buffBar;
    // The table takes plain function pointers. A static can be used in the lambdas without a
    // capture, which a local vector could not.
    static std::vector<std::string>* s_pBuffBar = nullptr;
    s_pBuffBar = &buffBar;
    g_UiShellWindows[UIW_MINI_SKILL] = {nullptr, [](int) { s_pBuffBar->push_back("open"); },
                                        [](int bDestroy) { s_pBuffBar->push_back(bDestroy ? "destroy" : "hide"); }};
    Write("UserData\\tester\\UiExpandConfig.ini",
          "[ExpandSetting]\r\nShowTimeState=0\r\nHideNpc=3\r\nShowPlayerBounds=1\r\nHideMiniSkill=1\r\n");
    KUiOptions::ApplyExpandSettings();
    // The order is part of the check and does not follow the numbers: 15 and 16 come before 9. All
    // values are 0 or 1, so the stored 3 of HideNpc does not reach the core as 3.
    const OptionList expected = {{6, 0},  {7, 1},  {8, 0},  {15, 0}, {16, 0}, {9, 0},  {10, 1}, {11, 0},
                              {12, 0}, {13, 0}, {14, 0}, {18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 1}};
    EXPECT_EQ(expected, Options());
    EXPECT_EQ((std::vector<std::string>{"destroy"}), buffBar) << "between option 13 and 14";

    KUiOptions* pWnd = KUiOptions::OpenWindow(nullptr);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(pWnd->GetCheckBox(4)->IsButtonChecked()) << "HideNpc";
    EXPECT_FALSE(pWnd->GetCheckBox(0)->IsButtonChecked()) << "ShowTimeState";
    core.Clear();
    buffBar.clear();
    // The box's state is set first and the click is then reported to the window.
    pWnd->GetCheckBox(7)->CheckButton(1);
    Click(pWnd, pWnd->GetCheckBox(7));
    pWnd->GetCheckBox(16)->CheckButton(0);
    Click(pWnd, pWnd->GetCheckBox(16));
    // Only a changed setting is sent, not the whole list again. The second box opens the shell's
    // window and makes no request to the core.
    EXPECT_EQ((OptionList{{COPT_SIMPLE_PLAYERS, 1}}), Options());
    EXPECT_EQ((std::vector<std::string>{"open"}), buffBar);
    const std::string file = "UserData\\tester\\UiExpandConfig.ini";
    EXPECT_EQ(1, ReadIni(file, "ExpandSetting", "HidePlayer"));
    EXPECT_EQ(1, ReadIni(file, "ExpandSetting", "HideNpc")) << "a value above 0 is saved as 1";
    EXPECT_EQ(0, ReadIni(file, "ExpandSetting", "HideMiniSkill"));
    EXPECT_EQ(1, ReadIni(file, "ExpandSetting", "ShowNpcBar")) << "every key is written, defaults included";
}

TEST_F(OptionsWindow, AShortcutSetWithoutAFileOnlyChangesTheShownName)
{
    KUiOptions* pWnd = KUiOptions::OpenWindow(nullptr);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(tq::Tcvn3(u8"Mặc định"), Label(pWnd->GetShortcutButton()));
    EXPECT_TRUE(scripts.empty()) << "opening runs no set";
    Click(pWnd, pWnd->GetShortcutButton());
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Mặc định"), tq::Tcvn3(u8"Cổ điển")}), MenuItems());
    g_ClosePopupMenu();

    // The shortcut menu has owner value 1. Its item 1 has a script, which the fixture's
    // replacement for the runner records instead of running.
    pWnd->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(1, 1));
    EXPECT_EQ(tq::Tcvn3(u8"Cổ điển"), Label(pWnd->GetShortcutButton()));
    EXPECT_EQ((std::vector<std::string>{"\\Ui\\ShortcutClassic.lua"}), scripts);
    pWnd->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(1, 0));
    EXPECT_EQ(tq::Tcvn3(u8"Mặc định"), Label(pWnd->GetShortcutButton()));
    EXPECT_EQ(1u, scripts.size()) << "an empty file runs nothing";
    // Without its top bit this id would be 1, the classic set, so a mistaken choice would show as
    // a second script.
    pWnd->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(1, 0x8001));
    EXPECT_EQ(1u, scripts.size()) << "an id with its top bit set is no choice";

    KUiOptions::CloseWindow();
    // The 0 is the last valid choice; had the id above been taken for 1, that would be stored
    // here.
    EXPECT_EQ(0, ReadIni("UserData\\UiCommon.ini", "Options", "ShortcutSet"));
}
