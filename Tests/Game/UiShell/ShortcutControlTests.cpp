/*
 * Checks the shortcut bars and buttons of the player's control panel against prepared game data. A
 * test sets an answer with core.AnswerGameData() or fills the hooks' experience values, calls
 * Refresh() to bring it into the control, and reads the label, frame or check mark. Clicks go the
 * other way: a button runs its script line, whose effect shows up in the recorded hooks. A changed
 * answer stays invisible until the next Refresh().
 */
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>

#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KUiShortcutBar.h"
#include "KUiShortcutButton.h"
#include "KWndClassRegistry.h"
#include "PlayerShortcuts.h"
#include "Tcvn3Text.h"
#include "UiScriptFixture.h"

namespace
{
// A bar whose label the test reads.
class PeekBar : public KUiShortcutBar
{
public:
    using KUiShortcutBar::KUiShortcutBar;
    // Reads the inherited m_Label, which is why the tests use a derived class and not
    // KUiShortcutBar itself.
    std::string Label() const
    {
        char szText[64] = "";
        m_Label.GetText(szText, sizeof szText);
        return szText;
    }
};

// Just the life values vary. Mana is fixed at 30/40 and the sitting flag is set, which the bar and
// button tests rely on; the other fields are zero.
KUiPlayerRuntimeInfo Vitals(int nLife, int nLifeMax)
{
    KUiPlayerRuntimeInfo info = {};
    info.nLife = nLife;
    info.nLifeMax = nLifeMax;
    info.nMana = 30;
    info.nManaMax = 40;
    info.btStateFlags = URS_SITTING;
    return info;
}
}

TEST_F(UiScriptTest, TheShortcutClassesAreRegisteredByTheirNames)
{
    g_RegisterShortcutClasses();
    for (const char* pszClass : {"Player_Life", "Player_Mana", "Player_Stamina", "Player_Exp", "Player_Level",
                                 "Player_SectSort", "Player_WorldSort", "Player_Status", "Player_Items", "Player_ItemEx",
                                 "Player_Skills", "Player_Team", "Player_Sit", "Player_Run", "Player_Horse",
                                 "Player_Exchange", "Player_PK", "Player_Faction", "Player_ChatRoom", "Player_Recorder",
                                 "Player_Auto"})
    {
        // The pointer destroys the window before the next name is tried.
        std::unique_ptr<KWndWindow> pWindow(g_CreateWindowByClass(g_GetWindowClassRegistry(), pszClass));
        EXPECT_NE(nullptr, pWindow.get()) << pszClass;
    }
}

TEST_F(UiScriptTest, VitalBarsShowTheirValuesAndAClickTogglesAllNumbers)
{
    core.AnswerGameData(GDC_PLAYER_RUNTIME, Vitals(-5, 100));
    PeekBar life(SBK_LIFE), mana(SBK_MANA);
    life.Refresh();
    mana.Refresh();
    EXPECT_EQ("0/100", life.Label()) << "a life below 1 shows as 0";
    EXPECT_EQ("30/40", mana.Label());
    // The clicked bar clears its label at once, while the mana bar follows at its own Refresh().
    life.OnButtonClick();
    mana.Refresh();
    EXPECT_EQ("", life.Label());
    EXPECT_EQ("", mana.Label()) << "the switch toggles all four bars";
    EXPECT_FALSE(g_bShowValueText[UVT_EXP]);
    // The second click also puts the global switch back on.
    life.OnButtonClick();
    EXPECT_EQ("0/100", life.Label());

    g_pCoreShell = nullptr;
    // With a core present this answer would give 50/100, so an unchanged 0/100 proves that nothing
    // was read.
    core.AnswerGameData(GDC_PLAYER_RUNTIME, Vitals(50, 100));
    life.Refresh();
    EXPECT_EQ("0/100", life.Label()) << "without a core the bar keeps what it shows";
    g_pCoreShell = &core;
}

TEST_F(UiScriptTest, TheExperienceBarShowsItsPercentageAndTip)
{
    // Here the middle value is 0, which gives 100 without a division. In the next call it is the
    // total and the first value is what remains: (100 - 75) / 100 is 25 percent.
    EXPECT_DOUBLE_EQ(100.0, KUiShortcutBar::ExperiencePercent(50, 0, 10));
    EXPECT_DOUBLE_EQ(25.0, KUiShortcutBar::ExperiencePercent(75, 100, 0));
    PeekBar exp(SBK_EXP);
    hooks.hasExperience = true;
    hooks.experience[0] = 40;
    hooks.experience[1] = 0;
    hooks.experience[2] = 7;
    exp.Refresh();
    EXPECT_EQ("100.00%", exp.Label());
    // With 2 remaining of 3, (3 - 2) / 3 gives 33.33. The number is padded to six places, hence
    // the leading blank in the label.
    hooks.experience[0] = 2;
    hooks.experience[1] = 3;
    hooks.experience[2] = 0;
    exp.Refresh();
    EXPECT_EQ(" 33.33%", exp.Label()) << "cut to two decimals";
    char szTip[64] = {};
    const int nLength = exp.GetToolTipText(szTip, sizeof szTip);
    static constexpr KTcvn3Text kTip(u8"Kinh nghiệm 0/2");
    // The text is built from the returned length, so a wrong length fails the comparison as well.
    EXPECT_EQ(kTip.c_str(), std::string(szTip, nLength));
    EXPECT_EQ(0, exp.GetToolTipText(szTip, 5)) << "a tip that does not fit";
}

TEST_F(UiScriptTest, ShortcutButtonsRunTheirLinesAndNameTheirKeys)
{
    Run("AddCommand('F1', 'status', 'Open([[status]])') AddCommand('Ctrl + P', 'fastpk', 'Switch([[fastpk]])')");
    KUiShortcutButton status(SBN_PLAIN, "Open([[status]])", "Open([[status]])");
    // The second argument is the line a click runs, the third the line whose key the tip names.
    // They differ here: the click switches pk, while the tip finds Ctrl + P through the fastpk
    // command. The sit button's line is bound to no key, so its note is null.
    KUiShortcutButton pk(SBN_PK, "Switch([[pk]])", "Switch([[fastpk]])");
    KUiShortcutButton sit(SBN_SIT, "Switch([[sit]])", "Switch([[sit]])");
    EXPECT_STREQ("F1", status.GetTipNote());
    EXPECT_STREQ("Ctrl + P", pk.GetTipNote()) << "the PK button names the fast-PK key";
    EXPECT_EQ(nullptr, sit.GetTipNote());
    status.OnButtonClick();
    EXPECT_EQ(std::vector<std::string>{shell::Open(UIW_STATUS, 1)}, TakeHooks());
    pk.OnButtonClick();
    EXPECT_EQ(std::vector<std::string>{"ShowPKModeMenu"}, hooks.Take()) << "while a click runs the PK switch";
    g_SetUiScriptEnabled(false);
    status.OnButtonClick();
    EXPECT_TRUE(TakeHooks().empty());
    g_SetUiScriptEnabled(true);

    // Vitals() sets the sitting flag, and that is what checks the button.
    core.AnswerGameData(GDC_PLAYER_RUNTIME, Vitals(1, 1));
    sit.Refresh();
    EXPECT_TRUE(sit.IsButtonChecked());
    core.AnswerGameData(GDC_PK_MODE, [](void*, intptr_t, int) { return 2; });
    // Four frames make mode 2 a frame that exists; mode 9 below lies beyond them and keeps frame
    // 2.
    pk.SetFrameCount(4);
    pk.Refresh();
    EXPECT_EQ(2, pk.GetFrame());
    core.AnswerGameData(GDC_PK_MODE, [](void*, intptr_t, int) { return 9; });
    pk.Refresh();
    EXPECT_EQ(2, pk.GetFrame()) << "other modes leave the frame";
}
