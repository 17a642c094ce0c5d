/*
 * Drives the team bar against a scripted core. The fixture seats a captain, Hero, with Mai and
 * Lan, and the bar is opened by a core notification, as the client would get it. Tests then send
 * window messages or move the clock, and check the rows, the texts, the count of member queries
 * and the recorded team operations. The answers read members, summary and nSkillBonus at the
 * moment of the query, so a test changes those fields first and then has the bar ask again.
 */
#include "TeamFixture.h"

#include <cstring>

#include "CoreNotify.h"
#include "KClientCallback.h"
#include "Login/LoginWindowHooks.h"
#include "Social/KUiTeamManageBar.h"
#include "TextBytes.h"
#include "UiShell.h"

namespace
{
class TeamBar : public tq::TeamTest
{
protected:
    void SetUp() override
    {
        TeamTest::SetUp();
        // The lambda captures the fixture and reads nSkillBonus when asked, so a test may change
        // the bonus between two openings.
        core.AnswerGameData(GDC_PLAYER_RUNTIME, [this](void* pOut, intptr_t, int) {
            static_cast<KUiPlayerRuntimeInfo*>(pOut)->nExpEnhanceS = nSkillBonus;
            return 0;
        });
        core.AnswerGameData(GDC_WEAPON_TAG, [this](void* pOut, intptr_t p1, int) {
            // The one key with a tag is 14002, where 7 is the skill given to Mai below. For other
            // keys the buffer is left as it came, so the remaining rows have no tag.
            if (p1 == 7 * 2000 + 2)
                std::snprintf(static_cast<char*>(pOut), 5, "dao");
            return 0;
        });
        KUiTeamPlayer hero = Player("Hero", 2001, 10, 1), mai = Player("Mai", 3001, 40, 2),
                      lan = Player("Lan", 3002, 12, 3);
        mai.nSkillId = 7;
        mai.nNameColour = 2;
        mai.nExp = 25;
        // 25 of 100 gives the 25.0% in Mai's row. Hero and Lan keep zero here, which is the case
        // without a percentage.
        mai.nExpNeeded = 100;
        MakeTeam({hero, mai, lan}, true, 2001);
    }
    void TearDown() override
    {
        // The bar goes before the base tear-down, which takes away the fixture beneath it.
        KUiTeamManageBar::CloseWindow(true);
        TeamTest::TearDown();
    }
    KUiTeamManageBar* Open()
    {
        // Both parameters have to be non-zero to show the bar; the start screen test covers the
        // other two combinations. The caller gets null when the bar did not appear.
        g_DispatchCoreNotify(CORENOTIFY_TEAM_BAR, 1, 1);
        return KUiTeamManageBar::GetIfVisible();
    }
    static std::string Text(KWndText& text)
    {
        char sz[128] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
    static int ShownRows(KUiTeamManageBar* pBar)
    {
        int n = 0;
        // Runs over the bar's full row count rather than the team's size, so a row that should
        // have been hidden is counted too.
        for (int i = 0; i < TEAM_BAR_ROWS; ++i)
            n += pBar->GetRow(i)->Box.IsVisible() ? 1 : 0;
        return n;
    }
    static void Click(KUiTeamManageBar* pBar, KWndWindow* pControl)
    {
        // The message carries the control's address, by which the bar tells what was clicked.
        pBar->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pControl), 0);
    }
    static int MenuItems()
    {
        const KPopupMenuData* pMenu = g_GetPopupMenu();
        // No menu and an empty menu both count as 0.
        return pMenu ? pMenu->nNumItem : 0;
    }

    int nSkillBonus = 0;
};
}

TEST_F(TeamBar, ShowsARowForEachMemberWithTheTeamsBonus)
{
    KUiTeamManageBar* pBar = Open();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(3, ShownRows(pBar));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pBar->GetRow(i)->Exp.IsVisible() && pBar->GetRow(i)->Life.IsVisible()) << i;
    EXPECT_FALSE(pBar->GetRow(0)->Level.IsVisible());
    EXPECT_FALSE(pBar->GetRow(0)->Map.IsVisible());
    // The team's bonus grows by 2% for each member after the first, so three members give 4%.
    EXPECT_EQ("Exp +4%", Text(*pBar->GetExpInfo()));
    EXPECT_EQ("Mai", Text(pBar->GetRow(1)->RoleName));
    EXPECT_EQ(0xFFFF92FFu, pBar->GetRow(1)->RoleName.GetTextColor());
    EXPECT_EQ(0xFFFFFFFFu, pBar->GetRow(0)->RoleName.GetTextColor());
    EXPECT_EQ("40 / 25.0%", Text(pBar->GetRow(1)->Exp));
    EXPECT_EQ("10", Text(pBar->GetRow(0)->Exp)) << "no experience needed shows the level only";
    // Mai's icon is named after her weapon tag. Lan has no tag, so the next row falls back on her
    // faction number, 3.
    EXPECT_STREQ("\\spr\\Ui3\\UiTeamManageBar\\dao.spr", pBar->GetRow(1)->IconFaction.GetImageFile());
    EXPECT_STREQ("\\spr\\Ui3\\UiTeamManageBar\\3.spr", pBar->GetRow(2)->IconFaction.GetImageFile());
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    pBar->GetRow(0)->Mana.GetPosition(&x0, &y0);
    pBar->GetRow(1)->Mana.GetPosition(&x1, &y1);
    EXPECT_EQ(45, y1 - y0);
}

TEST_F(TeamBar, TheBonusTextNamesTheSkillBonusEvenAlone)
{
    struct Case
    {
        int nMembers, nSkill;
        const char* pszText;
    };
    // A lone player's +0% appears only beside a skill bonus; with neither bonus the text is empty,
    // and a zero skill bonus drops its part.
    const Case cases[] = {{1, 5, "Exp +0% | Skill +5%"}, {1, 0, ""}, {3, 2, "Exp +4% | Skill +2%"}, {2, 0, "Exp +2%"}};
    for (const Case& c : cases)
    {
        // Growing from one member back to three adds blank records. That is enough here, as the
        // bonus depends on the count and not on who the members are.
        members.resize(size_t(c.nMembers));
        summary.btPersons = static_cast<unsigned char>(c.nMembers);
        nSkillBonus = c.nSkill;
        // The bar stays open between the cases, so the notification has to refresh a visible bar
        // as well as open a hidden one.
        KUiTeamManageBar* pBar = Open();
        ASSERT_NE(nullptr, pBar);
        EXPECT_EQ(c.pszText, Text(*pBar->GetExpInfo())) << c.nMembers << " " << c.nSkill;
    }
}

TEST_F(TeamBar, FoldsToItsHeadAndRefreshesOnUnfolding)
{
    KUiTeamManageBar* pBar = Open();
    ASSERT_NE(nullptr, pBar);
    Click(pBar, pBar->GetShowHideButton());
    int w = 0, h = 0;
    pBar->GetSize(&w, &h);
    EXPECT_EQ(130, w);
    EXPECT_EQ(30, h);
    EXPECT_EQ(0, ShownRows(pBar));
    EXPECT_STREQ("\\spr\\Ui3\\UiTeamManageBar\\team_show.spr", pBar->GetShowHideButton()->GetImageFile());
    const int nQueries = nMemberQueries;
    // Six seconds is past the five-second refresh period, so an unfolded bar would have asked by
    // now.
    Step(6000);
    pBar->Tick();
    EXPECT_EQ(nQueries, nMemberQueries) << "no refresh while folded";

    // The team grows while the bar is folded, so a fourth row can come only from a refresh made by
    // the unfolding.
    members.push_back(Player("Hoa", 3003, 9, 4));
    summary.btPersons = 4;
    Click(pBar, pBar->GetShowHideButton());
    pBar->GetSize(&w, &h);
    EXPECT_EQ(350, h);
    EXPECT_EQ(4, ShownRows(pBar));
    EXPECT_STREQ("\\spr\\Ui3\\UiTeamManageBar\\team_hide.spr", pBar->GetShowHideButton()->GetImageFile());
}

TEST_F(TeamBar, RefreshesItselfEveryFiveSecondsWhileUnfolded)
{
    KUiTeamManageBar* pBar = Open();
    ASSERT_NE(nullptr, pBar);
    pBar->Tick();
    // Counted after a first tick, so that a query made by that tick does not blur the figures
    // below.
    const int nQueries = nMemberQueries;
    members.pop_back();
    summary.btPersons = 2;
    Step(4000);
    pBar->Tick();
    EXPECT_EQ(nQueries, nMemberQueries);
    // 4000 + 1000 ms reaches the period exactly: the refresh is due at five seconds, not after
    // them.
    Step(1000);
    pBar->Tick();
    EXPECT_EQ(nQueries + 1, nMemberQueries);
    EXPECT_EQ(2, ShownRows(pBar));
    summary.btPersons = 0;
    members.clear();
    Step(5000);
    pBar->Tick();
    EXPECT_FALSE(pBar->IsVisible()) << "no team hides the bar";
}

TEST_F(TeamBar, TheMenuOfAMemberAndItsActions)
{
    KUiTeamManageBar* pBar = Open();
    ASSERT_NE(nullptr, pBar);
    Click(pBar, &pBar->GetRow(0)->Box);
    EXPECT_EQ(0, MenuItems()) << "the own row";
    Click(pBar, &pBar->GetRow(1)->Life);
    EXPECT_EQ(8, MenuItems()) << "a captain's menu";
    char szFirst[64] = {};
    // One byte less than the zeroed buffer is copied, so the text stays terminated. Item 7 is the
    // last of the eight.
    std::memcpy(szFirst, g_GetPopupMenu()->Items[7].szText, sizeof szFirst - 1);
    EXPECT_EQ(tq::Tcvn3(u8"Triệu tập tất cả"), szFirst);
    g_ClosePopupMenu();

    // Drops what was recorded so far; the count of operation requests further down relies on this
    // as well.
    TakeTeamOperations();
    // Items 2, 4, 5, 6 and 7 give the five operations expected below, in that order. 0x8004 is
    // item 4 with a high bit set and must not act as item 4.
    for (int nItem : {2, 4, 5, 6, 7, 0x8004})
        pBar->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(2, nItem));
    // Row 5 lies beyond the three members, so its item 4 must send nothing.
    pBar->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(5, 4));
    EXPECT_EQ((std::vector<std::string>{"18 - 2", "9 Lan 0", "7 Lan 0", "19 - 1", "20 - 0"}), TakeTeamOperations());
    pBar->WndProc(UIMSG_MENU_SELECT, 0, UiMenuSelectParam(1, 0));
    const std::vector<tq::RecordedCall> ops = core.Calls(tq::CoreShellSlot::OperationRequest);
    ASSERT_EQ(1u, ops.size());
    EXPECT_EQ(COP_VIEW_EQUIPMENT, ops[0].n[0]);
    EXPECT_EQ(3001u, reinterpret_cast<const KUiTeamPlayer*>(ops[0].n[1])->uPlayerId) << "the row's record";

    // The same team is now seen by Lan, a plain member. Row 0 is no longer the player's own, so it
    // gets a menu.
    summary.btRole = 0;
    summary.uOwnId = 3002;
    pBar->UpdateData(nullptr);
    Click(pBar, &pBar->GetRow(0)->IconFaction);
    EXPECT_EQ(4, MenuItems()) << "a member's menu";
}

TEST_F(TeamBar, TheCoreAndTheStartScreenShowAndHideIt)
{
    g_DispatchCoreNotify(CORENOTIFY_TEAM_BAR, 0, 1);
    EXPECT_EQ(nullptr, KUiTeamManageBar::GetIfVisible());
    ASSERT_NE(nullptr, Open());
    g_DispatchCoreNotify(CORENOTIFY_TEAM_BAR, 1, 0);
    EXPECT_EQ(nullptr, KUiTeamManageBar::GetIfVisible());
    ASSERT_NE(nullptr, Open());
    ASSERT_NE(nullptr, g_LoginWindowHooks.pfnHideTeamBar);
    g_LoginWindowHooks.pfnHideTeamBar();
    EXPECT_EQ(nullptr, KUiTeamManageBar::GetIfVisible());
    ASSERT_NE(nullptr, Open());
    UiCloseAllWindows(false);
    EXPECT_NE(nullptr, KUiTeamManageBar::GetIfVisible()) << "close-all leaves the bar alone";
}

TEST_F(TeamBar, ATeamLargerThanItsSummaryShowsOnlyFilledRows)
{
    // The core holds three members but announces one. The first query offers too few places and
    // gets back only the number needed; the second has the room and is filled, hence two queries.
    summary.btPersons = 1;
    KUiTeamManageBar* pBar = Open();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(3, ShownRows(pBar));
    EXPECT_EQ(2, nMemberQueries);
}
