/*
 * Opens, hides, reloads and clicks the header control bar, then judges it by its item list, its
 * place and the queries the fake core recorded. The fixture swaps the ranking window's table entry
 * for two small functions that share a static flag and counter, so a test sees how often the
 * ranking was opened without a real ranking window. Where a test counts queries, it clears the
 * record just before the step, so the count belongs to that step alone.
 */
#include "HudFixture.h"

#include <cstring>

#include "Hud/KUiHeaderControlBar.h"
#include "KUiSession.h"
#include "PlayerShortcuts.h"
#include "UiScriptHooks.h"

namespace
{
class HeaderBar : public tq::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        g_RegisterShortcutClasses();
        // The flag and counter are static and outlive each test's fixture object, so they start
        // afresh here.
        s_bRankingShown = false;
        s_nRankingOpens = 0;
        // The lambdas capture nothing and so reach the fixture through its static members. Opening
        // also sets the flag that the visibility query reads.
        g_UiShellWindows[UIW_STRENGTH_RANK] = {[] { return s_bRankingShown ? 1 : 0; },
                                               [](int) { s_bRankingShown = true, ++s_nRankingOpens; }, nullptr};
    }
    void TearDown() override
    {
        UiCloseWindow(UIW_HEADER_CONTROL_BAR, true);
        HudTest::TearDown();
    }
    static std::vector<std::string> Sections(const KUiHeaderControlBar* pBar)
    {
        std::vector<std::string> sections;
        for (int i = 0; i < pBar->GetItemCount(); ++i)
            sections.push_back(pBar->GetItem(i)->szSection);
        return sections;
    }
    int GameDataAsked(unsigned uCode) const
    {
        int n = 0;
        // The comparison adds 1 for a query with this code and 0 for another.
        for (const tq::RecordedCall& call : core.Calls(tq::CoreShellSlot::GetGameData))
            n += call.n[0] == uCode;
        return n;
    }

    static inline bool s_bRankingShown = false;
    static inline int s_nRankingOpens = 0;
};
}

TEST_F(HeaderBar, TwoEntriesIntoTheWorldShowOneBarRefreshedEachTime)
{
    UiOpenWindow(UIW_HEADER_CONTROL_BAR, true);
    KUiHeaderControlBar* pBar = KUiHeaderControlBar::GetIfVisible();
    ASSERT_NE(nullptr, pBar);
    int x = 0, y = 0;
    pBar->GetPosition(&x, &y);
    EXPECT_EQ(312, x);
    EXPECT_EQ(0, y);
    const std::vector<std::string> sections = {"Player_Level",  "Player_WorldSort", "Player_Status", "Player_Items",
                                               "Player_Team",   "Player_Exchange",  "Player_Faction"};
    EXPECT_EQ(sections, Sections(pBar));
    EXPECT_EQ(pBar, g_UiScriptHooks.pfnGetHeaderBar()) << "the scripts' \"statustool\"";

    UiCloseWindow(UIW_HEADER_CONTROL_BAR, false);
    EXPECT_FALSE(UiIsWindowVisible(UIW_HEADER_CONTROL_BAR)) << "leaving the world hides it";
    core.Clear();
    UiOpenWindow(UIW_HEADER_CONTROL_BAR, true);
    EXPECT_EQ(pBar, KUiHeaderControlBar::GetIfVisible()) << "the same bar";
    EXPECT_EQ(sections, Sections(pBar));
    EXPECT_EQ(1, GameDataAsked(GDC_MONEY_AND_LEVEL)) << "the level label refreshed on opening";
    EXPECT_EQ(1, GameDataAsked(GDC_NPC_BASE_INFO)) << "and the world rank's";

    core.Clear();
    g_TickAllWindows();
    EXPECT_EQ(1, GameDataAsked(GDC_MONEY_AND_LEVEL)) << "every tick refreshes the children";
}

TEST_F(HeaderBar, ANewSchemeReloadsTheLayoutWithoutDoublingTheControls)
{
    UiOpenWindow(UIW_HEADER_CONTROL_BAR, true);
    KUiHeaderControlBar* pBar = KUiHeaderControlBar::GetInstance();
    char szScheme[128] = "";
    ASSERT_TRUE(g_UiSession.GetSchemePath(szScheme, sizeof szScheme));
    // Moved off its place first, so that finding it at 312 again proves the layout was read anew.
    pBar->SetPosition(5, 5);
    g_UiSchemeLoaders[USL_HEADER_CONTROL_BAR](szScheme);
    EXPECT_EQ(7, pBar->GetItemCount());
    int x = 0, y = 0;
    pBar->GetPosition(&x, &y);
    EXPECT_EQ(312, x);
    int nChildren = 0;
    for (KWndWindow* pChild = pBar->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        ++nChildren;
    // If the reload added seven controls and kept the old ones, the count would be 19 instead of
    // 12.
    EXPECT_EQ(5 + 7, nChildren) << "the bar's own five and the layout's seven";
}

TEST_F(HeaderBar, TheRankingButtonOpensTheRankingOnlyWhenItIsHidden)
{
    UiOpenWindow(UIW_HEADER_CONTROL_BAR, true);
    KUiHeaderControlBar* pBar = KUiHeaderControlBar::GetInstance();
    auto Click = [pBar] {
        pBar->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pBar->GetRankingButton()), 0);
    };
    Click();
    EXPECT_EQ(1, s_nRankingOpens);
    // The first click set the shown flag, so this one must leave the counter at 1.
    Click();
    EXPECT_EQ(1, s_nRankingOpens) << "the ranking is shown already";
}
