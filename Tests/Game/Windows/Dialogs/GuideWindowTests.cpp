/*
 * Tests the help index, the help picture, the guide with its boxes and the newcomer window, with
 * input sent either through the dispatcher or straight to a window. The windows are linked: a
 * topic without a file and the closing of the newcomer window both lead to the help picture, which
 * closes the game windows and turns the UI script off until it is taken away. That switch and the
 * kind of picture are global, so they have to be put back after use. The first fixture works with
 * the registered windows; the second writes its own theme and ini files to test unusual contents.
 */
#include "DialogFixture.h"

#include <string>

#include "Dialogs/KUiHelper.h"
#include "Dialogs/KUiHelper2.h"
#include "Dialogs/KUiNewPlayerStartMsg.h"
#include "Dialogs/KUiSelMap.h"
#include "LooseGameFolder.h"
#include "TextBytes.h"
#include "UiMessages.h"
#include "UiScript.h"

namespace
{
class Guides : public tq::DialogTest
{
protected:
    void TearDown() override
    {
        // The newcomer window is closed before the script is turned on again, because leaving it
        // can show the help picture, which turns the script off.
        KUiNewPlayerStartMsg::CloseWindow(true);
        g_SetUiScriptEnabled(true);
        DialogTest::TearDown();
    }
    // Hides the base fixture's Click(x, y), so a mouse click in these tests is dispatched by hand.
    static void Click(KWndWindow* pParent, KWndWindow* pButton)
    {
        pParent->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }
    static std::string FirstLine(KWndMessageListBox* pList)
    {
        // An empty list gives an empty string, so a missing text fails a comparison instead of
        // reading past the vector.
        const std::vector<std::string> lines = Lines(pList);
        return lines.empty() ? "" : lines[0];
    }
    static std::string Picture()
    {
        // A hidden picture gets a text of its own, so that one comparison checks both the
        // visibility and the file.
        KUiHelper* pHelp = KUiHelper::GetIfVisible();
        return pHelp ? pHelp->GetImageFile() : "(hidden)";
    }
};

TEST_F(Guides, TheHelpIndexWrapsAndShowsItsTopics)
{
    UiOpenWindow(UIW_HELPER2, true);
    KUiHelper2* pHelp = KUiHelper2::GetIfVisible();
    ASSERT_NE(nullptr, pHelp);
    ASSERT_EQ(4, pHelp->GetTopicCount());
    EXPECT_EQ(tq::Tcvn3(u8"Di chuyển"), std::string(pHelp->GetTopic(0).szName));
    EXPECT_EQ(0, pHelp->GetText()->GetMessageCount());

    // Nothing is selected when the index opens, so the first Down lands on topic 0.
    Key(VK_DOWN);
    EXPECT_EQ(0, pHelp->GetIndex()->GetCurSel());
    EXPECT_EQ(tq::Tcvn3(u8"Di chuyển"), FirstLine(pHelp->GetText())) << "the topic's text from its file";
    Key(VK_DOWN);
    EXPECT_EQ(tq::Tcvn3(u8"Chiến đấu"), FirstLine(pHelp->GetText()));
    // From topic 1 the first Up goes to 0 and the second wraps round to 3, the last of the four.
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(3, pHelp->GetIndex()->GetCurSel()) << "Up on the first topic selects the last";
    EXPECT_EQ("\\spr\\Ui3\\help\\general.spr", Picture()) << "a topic without a file shows the help picture";
    EXPECT_FALSE(g_IsUiScriptEnabled());
    EXPECT_EQ(nullptr, KUiHelper2::GetIfVisible()) << "the picture closes the game windows";

    Key('A');
    EXPECT_EQ("(hidden)", Picture()) << "any key takes the picture away";
    EXPECT_TRUE(g_IsUiScriptEnabled());
    // The index comes back with topic 3 still selected, so a single Down is enough to test the
    // wrap at the lower end.
    UiOpenWindow(UIW_HELPER2, true);
    Key(VK_DOWN);
    EXPECT_EQ(0, pHelp->GetIndex()->GetCurSel()) << "Down on the last topic selects the first";
}

TEST_F(Guides, TheHelpButtonsShowTheirPictures)
{
    KUiHelper2* pHelp = KUiHelper2::OpenWindow();
    ASSERT_NE(nullptr, pHelp);
    // Depends on the order in which the window adds its children. The walk goes on after the click
    // has shown the picture, so the index has to outlive its own closing.
    for (KWndWindow* pChild = pHelp->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        if (pChild == pHelp->GetFirstChild()->GetNextSibling()->GetNextSibling())
            Click(pHelp, pChild);   // "BtnKeyboard", the third child
    EXPECT_EQ("\\spr\\Ui3\\help\\keyboard.spr", Picture());
    EXPECT_EQ(HELPER_KEYBOARD, KUiHelper::GetPicture());
    int x = 0, y = 0;
    // The position is read once and used again for the left click below, as the picture opens at
    // the same place each time.
    KUiHelper::GetIfVisible()->GetAbsolutePos(&x, &y);
    g_DispatchWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x + 5, y + 5));
    EXPECT_EQ("(hidden)", Picture()) << "a right click takes it away";

    // The kind is chosen while no picture is shown and takes effect at the next opening.
    KUiHelper::SelectWuxing();
    KUiHelper::OpenWindow(true);
    EXPECT_EQ("\\spr\\Ui3\\help\\wuxing.spr", Picture());
    g_DispatchWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x + 5, y + 5));
    EXPECT_EQ("(hidden)", Picture());
    KUiHelper::SelectGeneral();
    KUiHelper::OpenWindow(true);
    EXPECT_EQ("\\spr\\Ui3\\help\\general.spr", Picture()) << "the kind stays as last set";
}

TEST_F(Guides, TheGuidesPagesShowTheirBoxes)
{
    UiOpenWindow(UIW_SEL_MAP, true);
    KUiSelMap* pGuide = KUiSelMap::GetIfVisible();
    ASSERT_NE(nullptr, pGuide);
    int x = 0, y = 0;
    pGuide->GetPosition(&x, &y);
    EXPECT_EQ(220, x);
    EXPECT_EQ(50, y);
    auto shown = [pGuide] {
        int n = 0;
        for (int i = 0; i < SELMAP_BOX_COUNT; ++i)
            n += pGuide->GetBox(i)->IsVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(12, shown()) << "types 12 to 14 are hidden";
    KWndMapItem* pFirst = pGuide->GetBox(0);
    char sz[80] = {};
    pFirst->GetName()->GetText(sz, sizeof sz);
    EXPECT_EQ(tq::Tcvn3(u8"Dã Tẩu"), std::string(sz));
    EXPECT_EQ(tq::Tcvn3(u8"Tối đa 30nv/ ngày"), FirstLine(pFirst->GetDescription()).substr(0, tq::Tcvn3(u8"Tối đa 30nv/ ngày").size()));
    EXPECT_TRUE(pFirst->GetRewardIcon()->IsVisible());
    // Box 4 is in the second row and second column, as 4 / 3 and 4 % 3 are both 1. That puts it
    // one box and one gap from the start in each direction: 176 and 118.
    pGuide->GetBox(4)->GetPosition(&x, &y);
    EXPECT_EQ(10 + 160 + 6, x) << "rows of three from Start with the boxes' size and gap";
    EXPECT_EQ(40 + 72 + 6, y);

    pGuide->SetPage(1);
    EXPECT_EQ(15, shown());
    EXPECT_FALSE(pGuide->GetBox(0)->GetDescription()->IsVisible()) << "a travel target has no description";
    KWndMapItem* pSecondTown = pGuide->GetBox(7);
    // The types run on from page to page: the 15 of the first page and then 7 more give 22.
    ASSERT_EQ(22, pSecondTown->GetType());
    // Empties the record, so that the next call returns only what the click sent.
    TakeOperations();
    pSecondTown->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pSecondTown->GetButton()), 0);
    EXPECT_EQ(std::vector<std::string>{"74 0 22 0"}, TakeOperations()) << "the second town sends its own type";
    EXPECT_EQ(nullptr, KUiSelMap::GetIfVisible());
    ASSERT_EQ(pGuide, KUiSelMap::OpenWindow()) << "a choice only hides the guide";
    EXPECT_EQ(22, pGuide->GetBox(7)->GetType()) << "and keeps its page";
}

TEST_F(Guides, TheGuidesReturnAndCloseButtons)
{
    KUiSelMap* pGuide = KUiSelMap::OpenWindow();
    ASSERT_NE(nullptr, pGuide);
    TakeOperations();
    KWndWindow* pReturn = nullptr;
    KWndWindow* pClose = nullptr;
    // The children after the fifteen boxes: the close button, then the return button.
    KWndWindow* pChild = pGuide->GetFirstChild();
    // Steps over the boxes by their number, so the two buttons are found only as long as they are
    // added right after the boxes.
    for (int i = 0; i < SELMAP_BOX_COUNT; ++i)
        pChild = pChild->GetNextSibling();
    pClose = pChild;
    pReturn = pChild->GetNextSibling();
    Click(pGuide, pReturn);
    // The same operation 74 that a box sends, with 111 where the box puts its type.
    EXPECT_EQ(std::vector<std::string>{"74 0 111 0"}, TakeOperations());
    EXPECT_EQ(nullptr, KUiSelMap::GetIfVisible());
    ASSERT_EQ(pGuide, KUiSelMap::OpenWindow()) << "hidden, not destroyed";
    Click(pGuide, pClose);
    EXPECT_TRUE(TakeOperations().empty());
    EXPECT_FALSE(UiIsWindowVisible(UIW_SEL_MAP));
    Ticks(1);

    // Comes last, since no operation can be recorded once the core is gone. The guide staying open
    // is the only sign that the choice was ignored.
    g_pCoreShell = nullptr;
    pGuide = KUiSelMap::OpenWindow();
    ASSERT_NE(nullptr, pGuide);
    pGuide->GetBox(0)->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pGuide->GetBox(0)->GetButton()), 0);
    EXPECT_NE(nullptr, KUiSelMap::GetIfVisible()) << "without a core a choice is ignored";
}

TEST_F(Guides, TheNewcomerWindowReadsItsGbkNamedLayoutAndLeavesToTheHelpPicture)
{
    KUiNewPlayerStartMsg* pStart = KUiNewPlayerStartMsg::OpenWindow();
    ASSERT_NE(nullptr, pStart);
    int x = 0, y = 0;
    pStart->GetPosition(&x, &y);
    EXPECT_EQ(262, x) << "the layout of the GBK-named file";
    EXPECT_EQ(150, y);
    EXPECT_EQ(4, pStart->GetNewcomerList()->GetMessageCount());
    EXPECT_EQ(3, pStart->GetAdvancedList()->GetMessageCount());
    EXPECT_FALSE(pStart->ShowsAdvancedPage());
    // The fourth child is the button that switches to the advanced page; another child added
    // before it would break this.
    KWndWindow* pAdvanceBtn = pStart->GetFirstChild()->GetNextSibling()->GetNextSibling()->GetNextSibling();
    Click(pStart, pAdvanceBtn);
    EXPECT_TRUE(pStart->ShowsAdvancedPage());
    Key(VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiNewPlayerStartMsg::GetIfVisible());
    EXPECT_NE("(hidden)", Picture()) << "closing it shows the help picture";
}

// The topic table of a scheme of the test's own.
class HelpTopics : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        LooseGameFolder::SetUp();
        WriteGameFile("\\Ui\\Setting.ini", "[Theme]\r\nCount=1\r\n0=a\r\n0_Path=ui3\r\n");
        ASSERT_TRUE(g_UiSession.SelectTheme(""));
        g_ResetWindowManager();
    }
    void TearDown() override
    {
        // Both windows are closed and a tick passes before the manager is reset, the same order
        // the first test below keeps before it opens its window again.
        KUiHelper2::CloseWindow(true);
        KUiHelper::CloseWindow(true);
        g_TickAllWindows();
        g_ResetWindowManager();
        g_SetUiScriptEnabled(true);
        LooseGameFolder::TearDown();
    }
};

TEST_F(HelpTopics, ACountBeyondTheTableReadsOnlyItsTopics)
{
    // The file names 600 topics but the table holds 512, so the last one read is t511 and the
    // remaining 88 are dropped.
    std::string ini = "[List]\r\nCount=600\r\n";
    for (int i = 0; i < 600; ++i)
        ini += std::to_string(i) + "_Name=t" + std::to_string(i) + "\r\n";
    WriteGameFile("\\Ui\\ui3\\DetailHelper.ini", ini);
    KUiHelper2* pHelp = KUiHelper2::OpenWindow();
    ASSERT_NE(nullptr, pHelp);
    EXPECT_EQ(HELPER_TOPIC_COUNT, pHelp->GetTopicCount());
    EXPECT_STREQ("t511", pHelp->GetTopic(HELPER_TOPIC_COUNT - 1).szName);

    WriteGameFile("\\Ui\\ui3\\DetailHelper.ini", "[List]\r\nCount=-3\r\n");
    // Closed and ticked first, so that the next opening reads the new file. A negative count is
    // taken as no topics.
    KUiHelper2::CloseWindow(true);
    g_TickAllWindows();
    EXPECT_EQ(0, KUiHelper2::OpenWindow()->GetTopicCount());
}

TEST_F(HelpTopics, AnEmptyChartKeyShowsTheGeneralPicture)
{
    WriteGameFile("\\Ui\\ui3\\UiHelper.ini", "[Main]\r\nImage=\\g.spr\r\nKeyboardImage=\r\nWuxingImage=\\w.spr\r\n");
    KUiHelper::SelectKeyboard();
    KUiHelper* pHelp = KUiHelper::OpenWindow(true);
    ASSERT_NE(nullptr, pHelp);
    EXPECT_STREQ("\\g.spr", pHelp->GetImageFile());
    // Choosing another kind while the picture is open changes it at once, without a new opening.
    KUiHelper::SelectWuxing();
    EXPECT_STREQ("\\w.spr", pHelp->GetImageFile());
    // Puts the kind back, as it would otherwise stay for whatever opens the picture next.
    KUiHelper::SelectGeneral();
}
}
