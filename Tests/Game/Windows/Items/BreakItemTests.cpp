/*
 * Tests the dialog that asks how many items to split off a stack. Each test opens it for a stack
 * of a given size, changes the count with the buttons or the edit field, and confirms or cancels
 * with the mouse or a key. A confirmed split is read back as item, count and split-all flag.
 * Opening it again reuses the same dialog object, so a reference from the first Open stays good
 * for the later ones.
 */
#include "ItemFixture.h"

class BreakItem : public tq::ItemTest
{
protected:
    // The dialog for a stack of the count, as the bag opens it.
    KUiBreakItem& Open(int nCount)
    {
        KUiItemLocation location = {};
        // Fills just the base part of the location, with item id 13; the container is a member of
        // the derived record and is set by itself.
        static_cast<KUiObjectEntry&>(location) = {UOG_ITEM, 13, 4, 0, 1, 1};
        location.nContainer = UOC_BAG;
        KUiItemTradeInfo info = {};
        std::snprintf(info.szName, sizeof info.szName, "%s", tq::Tcvn3(u8"Kim sáng dược").c_str());
        KUiBreakItem* pDialog = KUiBreakItem::OpenWindow(&location, &info, nCount);
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and this
        // method has to return one.
        EXPECT_NE(nullptr, pDialog);
        return *pDialog;
    }
    static std::string Count(KUiBreakItem& dialog)
    {
        char sz[32] = {};
        dialog.GetCountEdit().GetText(sz, sizeof sz, false);
        return sz;
    }
    // Sent through the window manager and not to the dialog, so the tests also cover the key's way
    // there.
    static void Key(int nKey) { g_DispatchWindowMessage(WM_KEYDOWN, nKey, 0); }
};

TEST_F(BreakItem, TheStepButtonsStopAtTheLargestCountAndDecreaseWrapsFromZero)
{
    KUiBreakItem& dialog = Open(2);
    // At least one item stays behind: a stack of 2 allows 1, and a stack of 10 allows 9.
    EXPECT_EQ(1, dialog.GetMaximum());
    EXPECT_EQ("1", Count(dialog));
    char szName[64] = {};
    dialog.GetItemName().GetText(szName, sizeof szName);
    EXPECT_EQ(tq::Tcvn3(u8"Kim sáng dược"), szName);
    EXPECT_EQ(&dialog.GetCountEdit(), g_GetFocusWindow());

    struct Step
    {
        KWndLabeledButton& button;
        // The count starts at the largest, 1, so Increase leaves it. Decrease goes to 0, and from
        // 0 round to the largest again.
        const char* pszAfter;
    } steps[] = {{dialog.GetIncrease(), "1"}, {dialog.GetDecrease(), "0"}, {dialog.GetDecrease(), "1"},
                 {dialog.GetDecrease(), "0"}, {dialog.GetIncrease(), "1"}};
    for (const Step& step : steps)
    {
        Click(dialog, step.button);
        EXPECT_EQ(step.pszAfter, Count(dialog));
    }
    // An empty stack gives 0, not -1.
    EXPECT_EQ(0, Open(0).GetMaximum()) << "a count of 0";
    EXPECT_EQ("0", Count(dialog));
}

TEST_F(BreakItem, ATypedCountIsKeptBetweenZeroAndTheLargest)
{
    KUiBreakItem& dialog = Open(10);
    // The largest is 9 here. Text that is no number counts as 0, as does anything negative.
    const std::pair<const char*, const char*> typed[] = {{"999", "9"}, {"5", "5"}, {"0", "0"}, {"-3", "0"}, {"x", "0"}};
    for (const auto& [pszTyped, pszKept] : typed)
    {
        dialog.GetCountEdit().SetText(pszTyped, -1);
        EXPECT_EQ(pszKept, Count(dialog)) << pszTyped;
    }
}

TEST_F(BreakItem, EnterSendsTheCountWithTheSplitAllFlagAndEscSendsNothing)
{
    KUiBreakItem& dialog = Open(5);
    dialog.GetCountEdit().SetText("3", -1);
    dialog.GetSplitAll().CheckButton(1);
    Key(VK_RETURN);
    EXPECT_EQ((std::vector<std::string>{"13 3 1"}), TakeSplits());
    EXPECT_EQ(nullptr, KUiBreakItem::GetIfVisible());

    // The box was ticked for the split before, and as the dialog is reused the tick has to be
    // cleared on opening. The count starts at 1 again, so one Increase sends 2.
    Open(5);
    EXPECT_FALSE(dialog.GetSplitAll().IsButtonChecked()) << "each split starts without it";
    Click(dialog, dialog.GetIncrease());
    Click(dialog, dialog.GetOk());
    EXPECT_EQ((std::vector<std::string>{"13 2 0"}), TakeSplits());

    Open(5);
    Key(VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiBreakItem::GetIfVisible());
    Open(5);
    Click(dialog, dialog.GetCancel());
    EXPECT_EQ(nullptr, KUiBreakItem::GetIfVisible());
    // Read once at the end, so it covers both Esc and the Cancel button.
    EXPECT_TRUE(TakeSplits().empty());
}
