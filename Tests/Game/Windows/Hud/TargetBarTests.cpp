/*
 * Checks the bar that shows the selected NPC's name, level and life. A notice from the core opens
 * or hides it; after that it fetches the NPC's record from the core at intervals and writes its
 * texts from that. The tests therefore change the core's answer first, then let one interval pass,
 * then read the texts back.
 */
#include "HudFixture.h"

#include <cstdio>
#include <string>

#include "Hud/UiNpcBar.h"

namespace
{
// Holds the record the fake core gives and the clock step that makes the bar fetch it.
class TargetBar : public tq::HudTest
{
protected:
    void TearDown() override
    {
        UiCloseWindow(UIW_NPC_BAR, true);
        HudTest::TearDown();
    }
    // The core's record of NPC 7, selected unless said otherwise.
    static KUiTargetInfo Wolf(int nLife, int nLifeMax, bool bSelected = true)
    {
        KUiTargetInfo info = {};
        info.nNpcIndex = 7;
        info.nFactionId = -1;
        std::snprintf(info.szName, sizeof info.szName, "wolf");
        info.nLevel = 3;
        info.nLife = nLife;
        info.nLifeMax = nLifeMax;
        // The focus index is what marks the record as selected. With 0 the NPC is still known to
        // the core but no longer the target.
        info.nFocusIndex = bSelected ? 7 : 0;
        return info;
    }
    // The core answers with the record while asked for the selected NPC or for NPC 7.
    void Answer(const KUiTargetInfo& info)
    {
        // A deselected record comes back only to a caller that names NPC 7; otherwise the output
        // is left untouched. The result is 0 either way, so the record alone carries the news.
        core.AnswerGameData(GDC_TARGET_INFO, [info](void* pOut, intptr_t p1, int) {
            if (info.nFocusIndex || p1 == info.nNpcIndex)
                *static_cast<KUiTargetInfo*>(pOut) = info;
            return 0;
        });
    }
    void Poll()
    {
        // One call makes one fetch: the clock moves half a second, then the windows tick. The
        // linger test counts on this.
        Step(500);
        g_TickAllWindows();
    }
    static std::string Text(const KWndText& text)
    {
        char sz[64] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
};
}

TEST_F(TargetBar, LifeShowsAsAShareAndInDottedFigures)
{
    // The share is cut, not rounded: 1234567 of 2000000 is 61.7 and shows 61%, and 999 of 1000
    // stays at 99%. A maximum of 0 gives 0%, and life below zero gives 0% while its figure keeps
    // the sign.
    const struct
    {
        int nLife, nLifeMax;
        const char* pszText;
    } cases[] = {
        {125000, 250000, "50% / 125.000"}, {1234567, 2000000, "61% / 1.234.567"}, {999, 1000, "99% / 999"},
        {50, 0, "0% / 50"},                {-1500, 3000, "0% / -1.500"},        {100, 100, "100% / 100"},
    };
    // The first number says that something is selected, the second which NPC.
    g_DispatchCoreNotify(CORENOTIFY_SELECTED_NPC, 1, 7);
    UiNpcBar* pBar = UiNpcBar::GetIfVisible();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(0, pBar->PtInWindow(300, 40)) << "clicks go through to the world";
    for (const auto& c : cases)
    {
        Answer(Wolf(c.nLife, c.nLifeMax));
        Poll();
        EXPECT_EQ(c.pszText, Text(pBar->GetLifeText())) << c.nLife << " of " << c.nLifeMax;
    }
    EXPECT_EQ("wolf", Text(pBar->GetNameText()));
    EXPECT_EQ("3", Text(pBar->GetLevelText()));
}

TEST_F(TargetBar, ADeselectedTargetStaysTenPollsAndTheLevelIsWrittenOnce)
{
    Answer(Wolf(80, 100));
    g_DispatchCoreNotify(CORENOTIFY_SELECTED_NPC, 1, 7);
    Poll();
    UiNpcBar* pBar = UiNpcBar::GetIfVisible();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ(0xFFFFFFFF, pBar->GetNameText().GetTextColor());

    // Another NPC of the same level keeps the old label; its colour kind recolours the texts.
    KUiTargetInfo other = Wolf(80, 100);
    other.btKind = 3;
    std::snprintf(other.szName, sizeof other.szName, "boar");
    Answer(other);
    // Marks the label by hand. The level is 3 in both records, so the mark would vanish only if
    // the bar wrote an unchanged level again.
    const_cast<KWndText32&>(pBar->GetLevelText()).SetText("kept", -1);
    Poll();
    EXPECT_EQ("kept", Text(pBar->GetLevelText()));
    EXPECT_EQ(0xFFEB8500, pBar->GetLifeText().GetTextColor());

    // From here the core answers only when asked for NPC 7 by its index, so the bar has to
    // remember whom it was showing.
    Answer(Wolf(80, 100, false));
    for (int n = 1; n <= UiNpcBar::LINGER_POLLS; ++n)
    {
        Poll();
        ASSERT_TRUE(UiIsWindowVisible(UIW_NPC_BAR)) << "poll " << n << " after the deselection";
    }
    Poll();
    EXPECT_FALSE(UiIsWindowVisible(UIW_NPC_BAR)) << "the 11th poll asks for nothing and hides the bar";

    g_DispatchCoreNotify(CORENOTIFY_SELECTED_NPC, 1, 7);
    EXPECT_TRUE(UiIsWindowVisible(UIW_NPC_BAR));
    // A notice that nothing is selected hides the bar at once, without the ten polls of grace.
    g_DispatchCoreNotify(CORENOTIFY_SELECTED_NPC, 0, 0);
    EXPECT_FALSE(UiIsWindowVisible(UIW_NPC_BAR)) << "a selection ended on the map";
}

TEST_F(TargetBar, ANameInTheOtherFormShowsTheSecondNameAndAFullBar)
{
    KUiTargetInfo info = Wolf(10, 100);
    // The leading dash selects this form. The second name takes the name's place, and the first,
    // its dash dropped and a space on either side, replaces what would have been "10% / 10".
    std::snprintf(info.szName, sizeof info.szName, "-Guard");
    std::snprintf(info.szSecondName, sizeof info.szSecondName, "Captain");
    Answer(info);
    g_DispatchCoreNotify(CORENOTIFY_SELECTED_NPC, 1, 7);
    Poll();
    UiNpcBar* pBar = UiNpcBar::GetIfVisible();
    ASSERT_NE(nullptr, pBar);
    EXPECT_EQ("Captain", Text(pBar->GetNameText()));
    EXPECT_EQ(" Guard ", Text(pBar->GetLifeText()));
}
