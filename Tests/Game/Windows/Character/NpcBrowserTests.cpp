/*
 * Runs the NPC browser on tables and layouts written by the tests and checks its paging, page
 * edit, grid, wheel, previews and closing. The core's answer copies each preview record and
 * returns a result the test has chosen, so PaintPreviews can play a figure that draws, one without
 * a resource and one without a picture. Tables and layouts are written before Open, which shows
 * the window and then clears the recorded calls. Page numbers count from 0 in the window and from
 * 1 in its edit and status.
 */
#include "CharacterFixture.h"

#include "Character/KUiReviewNpc.h"
#include "PreviewRecords.h"
#include "TextBytes.h"

using tq::CoreShellSlot;

namespace
{
const char kNpcFile[] = "\\settings\\Npcs.txt";
const char kLayoutFile[] = "\\Ui\\Ui3\\UiReviewNpc.ini";

class NpcBrowser : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        tq::CharacterTest::SetUp();
        core.SetAnswer(CoreShellSlot::SceneOperation, [](const tq::RecordedCall& call) {
            // Calls for other scene operations, and the release call that carries no record, are
            // answered with 1 and stay out of the list of previews.
            if (call.n[0] != SOP_CATALOGUE_FIGURE || !call.n[1])
                return 1;
            s_Previews.push_back(*reinterpret_cast<const KUiNpcPreview*>(call.n[1]));
            return s_nPreviewResult;
        });
    }
    void TearDown() override
    {
        // Passing true destroys the window instead of hiding it, so the next test builds a new one
        // from its own table and layout. It has to happen while the base fixture is still set up.
        UiCloseWindow(UIW_REVIEW_NPC, true);
        tq::CharacterTest::TearDown();
    }
    // A table of templates "Npc 1".. with the STT 100, 101.. and their resource type.
    void WriteNpcs(int nCount)
    {
        // The figures after the resource type, 3, 4, 5 and -1, are those the preview test expects
        // as armour, helmet, weapon and horse.
        std::string table = "Name\tSTT\tNpcResType\tArmorType\tHelmType\tWeaponType\tHorseType\tRideHorse\r\n";
        for (int i = 0; i < nCount; ++i)
            table += "Npc " + std::to_string(i + 1) + "\t" + std::to_string(100 + i) + "\tMerchant\t3\t4\t5\t-1\t0\r\n";
        WriteLooseFile(kNpcFile, table);
    }
    KUiReviewNpc* Open()
    {
        UiOpenWindow(UIW_REVIEW_NPC, true);
        KUiReviewNpc* pWnd = KUiReviewNpc::GetIfVisible();
        EXPECT_NE(nullptr, pWnd);
        core.Clear();
        return pWnd;
    }
    static std::string Edit(KWndEdit& edit)
    {
        char sz[32] = {};
        edit.GetText(sz, sizeof sz, false);
        return sz;
    }
    static void Wheel(KWndWindow& wnd, int nDelta)
    {
        // The turn goes into the high word, as in WM_MOUSEWHEEL. Casting through short keeps the
        // bits of a negative turn, so -120 arrives as 0xFF88.
        wnd.WndProc(REVIEW_NPC_WHEEL_MESSAGE, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(nDelta))), 0);
    }
    // The previews asked for in one paint, copied as the window handed them over, each answered
    // with the result.
    std::vector<KUiNpcPreview> PaintPreviews(int nResult)
    {
        // The result is set before painting because the answer reads it during the paint. Clearing
        // the previews and the renderer's log limits both to this one paint.
        s_nPreviewResult = nResult;
        s_Previews.clear();
        represent.Clear();
        g_PaintAllWindows();
        return s_Previews;
    }
    int PoolReleases() const
    {
        int n = 0;
        // A release is a catalogue figure call with 0 in place of the record and 1 after it; each
        // match adds one to the count.
        for (const tq::RecordedCall& call : core.Calls(CoreShellSlot::SceneOperation))
            n += call.n[0] == SOP_CATALOGUE_FIGURE && call.n[1] == 0 && call.n[2] == 1;
        return n;
    }

    static inline std::vector<KUiNpcPreview> s_Previews;
    static inline int s_nPreviewResult = 1;
};
}

TEST_F(NpcBrowser, TwentySixTemplatesOnAFiveByFiveGridMakeTwoPagesThatWrap)
{
    // One template more than the 25 cells of a page makes a second page that holds a single NPC.
    WriteNpcs(26);
    KUiReviewNpc* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ("1/2 | 26 NPC", Text(pWnd->GetStatus()));
    EXPECT_EQ("1", Edit(pWnd->GetPageEdit()));
    EXPECT_TRUE(pWnd->GetButton(KUiReviewNpc::BTN_NEXT).IsEnabled());
    EXPECT_TRUE(pWnd->GetButton(KUiReviewNpc::BTN_PREV).IsEnabled()) << "Prev wraps round";
    EXPECT_EQ("100: Npc 1", Text(pWnd->GetCaption(0)));
    EXPECT_EQ("124: Npc 25", Text(pWnd->GetCaption(24)));
    EXPECT_TRUE(pWnd->GetCell(24).IsVisible());
    EXPECT_FALSE(pWnd->GetCell(25).IsVisible()) << "only the 25 cells of the grid are shown";

    ClickOn(pWnd->GetCell(1));
    // Cell 1 on the first page is row 1 counted from 0, and its STT is 100 + 1.
    EXPECT_EQ(std::vector<std::string>{"79 29 1 101"}, TakeOperations()) << "the row index and the STT of the template";
    EXPECT_EQ(101, pWnd->GetNpc(1).nStt);

    Click(pWnd, &pWnd->GetButton(KUiReviewNpc::BTN_NEXT));
    EXPECT_EQ("2/2 | 26 NPC", Text(pWnd->GetStatus()));
    EXPECT_EQ("2", Edit(pWnd->GetPageEdit()));
    // Only Prev wraps round; Next is disabled on the last page.
    EXPECT_FALSE(pWnd->GetButton(KUiReviewNpc::BTN_NEXT).IsEnabled());
    EXPECT_EQ("125: Npc 26", Text(pWnd->GetCaption(0)));
    EXPECT_EQ("", Text(pWnd->GetCaption(1)));
    EXPECT_FALSE(pWnd->GetCell(1).IsEnabled()) << "a cell without a template";
    // Drops whatever turning the page has recorded, so that the check below sees only the click on
    // the empty cell.
    TakeOperations();
    ClickOn(pWnd->GetCell(1));
    EXPECT_TRUE(TakeOperations().empty());

    Click(pWnd, &pWnd->GetButton(KUiReviewNpc::BTN_PREV));
    EXPECT_EQ(0, pWnd->GetPage());
    Click(pWnd, &pWnd->GetButton(KUiReviewNpc::BTN_PREV));
    EXPECT_EQ(1, pWnd->GetPage()) << "from the first page to the last";
}

TEST_F(NpcBrowser, ThePageEditTakesOnlyDigitsAndKeepsThePageInRange)
{
    WriteNpcs(26);
    KUiReviewNpc* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    const struct
    {
        const char* pszTyped;
        int nPage;
    } cases[] = {{"9", 1}, {"0", 0}, {"2", 1}, {"2a", 1}, {"", 1}, {"1", 0}};
    // The cases share one window, so each starts from the page the one before it left. 9 is cut to
    // the last page and 0 raised to the first, while the empty text keeps index 1 from the case
    // before.
    for (const auto& c : cases)
    {
        pWnd->GetPageEdit().SetText(c.pszTyped, -1);
        EXPECT_EQ(c.nPage, pWnd->GetPage()) << c.pszTyped;
        EXPECT_EQ(c.pszTyped, Edit(pWnd->GetPageEdit())) << "typing leaves the edit as typed";
    }
    pWnd->GetPageEdit().SetText("9", -1);
    // The message carries the address of the edit, which tells the window which control sent it.
    // Enter and loss of focus both replace the typed text with the number of the page shown.
    pWnd->WndProc(UIMSG_EDIT_SPECIAL_KEY, reinterpret_cast<std::uintptr_t>(&pWnd->GetPageEdit()), VK_RETURN);
    EXPECT_EQ("2", Edit(pWnd->GetPageEdit())) << "Enter writes the page shown";
    pWnd->GetPageEdit().SetText("2a", -1);
    pWnd->WndProc(UIMSG_EDIT_KILL_FOCUS, reinterpret_cast<std::uintptr_t>(&pWnd->GetPageEdit()), 0);
    EXPECT_EQ("2", Edit(pWnd->GetPageEdit()));
    EXPECT_EQ(1, pWnd->GetPage());
}

TEST_F(NpcBrowser, TheLayoutsFiguresAreKeptInTheirLimits)
{
    WriteNpcs(3);
    // All but Columns in this grid lie outside a limit or set the place: 12 rows become 8, the
    // width 50 becomes 80, the height 400 becomes 300 and the gap 30 becomes 24.
    WriteLooseFile(kLayoutFile, "[Grid]\r\nLeft=20\r\nTop=50\r\nRows=12\r\nColumns=3\r\nCellWidth=50\r\nCellHeight=400\r\n"
                                "Gap=30\r\n[Setting_Button]\r\nWidth=5\r\nGap=2\r\n");
    KUiReviewNpc* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    const KUiReviewNpc::KGrid& grid = pWnd->GetGrid();
    EXPECT_EQ(8, grid.nRows);
    EXPECT_EQ(3, grid.nColumns);
    EXPECT_EQ(80, grid.nCellWidth);
    EXPECT_EQ(300, grid.nCellHeight);
    EXPECT_EQ(24, grid.nGap);
    int x = 0, y = 0, w = 0, h = 0;
    // With three columns, cell 4 is row 1, column 1. It lies one cell and one gap from the grid's
    // corner: x = 20 + 104 = 124 and y = 50 + 324 = 374.
    pWnd->GetCell(4).GetPosition(&x, &y);
    pWnd->GetCell(4).GetSize(&w, &h);
    EXPECT_EQ(20 + 1 * (80 + 24), x);
    EXPECT_EQ(50 + 1 * (300 + 24), y);
    EXPECT_EQ(80, w);
    EXPECT_EQ(300, h);
    pWnd->GetCaption(4).GetPosition(&x, &y);
    EXPECT_EQ(20 + 104 + 4, x);
    EXPECT_EQ(50 + 324 + 300 - 32, y);
    // Eight rows of three columns give 24 cells, so 23 is the last one shown.
    EXPECT_TRUE(pWnd->GetCell(23).IsVisible());
    EXPECT_FALSE(pWnd->GetCell(24).IsVisible());
    // Buttons of the smallest width, the defaults' place and height, two pixels apart.
    pWnd->GetButton(KUiReviewNpc::BTN_CLOSE).GetPosition(&x, &y);
    pWnd->GetButton(KUiReviewNpc::BTN_CLOSE).GetSize(&w, &h);
    // The width 5 is raised to 20, and four buttons with their gaps stand before Close: 12 + 4 *
    // 22 = 100.
    EXPECT_EQ(12 + 4 * (20 + 2), x);
    EXPECT_EQ(8, y);
    EXPECT_EQ(20, w);
    EXPECT_EQ(24, h);
    EXPECT_EQ("Close", ButtonLabel(pWnd->GetButton(KUiReviewNpc::BTN_CLOSE)));
    EXPECT_EQ("Stand", ButtonLabel(pWnd->GetButton(KUiReviewNpc::BTN_ACTION)));
    pWnd->GetSize(&w, &h);
    // The gap after the last column does not count: 20 + 312 - 24 = 308.
    EXPECT_EQ(20 + 3 * 104 - 24, w) << "the window grows to hold the grid";
    EXPECT_EQ(50 + 8 * 324 - 24, h);
}

TEST_F(NpcBrowser, TheWheelTurnsBackByWholeNotchesFromAnyControl)
{
    WriteNpcs(100);
    KUiReviewNpc* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    ASSERT_EQ(4, pWnd->GetPageCount());
    // Turning back from page 0 wraps to the end, so three notches go 0, 3, 2, 1.
    Wheel(pWnd->GetCell(3), 3 * 120);
    EXPECT_EQ(1, pWnd->GetPage()) << "three notches up from the first of four pages";
    EXPECT_EQ("2", Edit(pWnd->GetPageEdit()));
    // The half notch is kept by the window, not by the control: a second 60 received elsewhere
    // completes it and turns from page 1 to page 0.
    Wheel(pWnd->GetStatus(), 60);
    EXPECT_EQ(1, pWnd->GetPage()) << "half a notch turns nothing";
    Wheel(*pWnd, 60);
    EXPECT_EQ(0, pWnd->GetPage());
    Wheel(pWnd->GetButton(KUiReviewNpc::BTN_RELOAD), -120);
    EXPECT_EQ(1, pWnd->GetPage()) << "wheel down goes on";
}

TEST_F(NpcBrowser, EachCellsPreviewStandsOnItsFootPointAndTurnsWithTheTime)
{
    WriteNpcs(2);
    KUiReviewNpc* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    Step(2000);
    std::vector<KUiNpcPreview> previews = PaintPreviews(1);
    ASSERT_EQ(2u, previews.size()) << "one preview for each template of the page";
    int x = 0, y = 0;
    pWnd->GetCell(1).GetAbsolutePos(&x, &y);
    const KUiNpcPreview& p = previews[1];
    EXPECT_EQ(1, p.nSlot);
    // The foot point lies in the middle of a cell 140 pixels wide. The clip keeps 2 pixels from
    // the left and right edges, hence 2 and 138.
    EXPECT_EQ(x + 70, p.nX);
    EXPECT_EQ(y + 100 - 36, p.nY);
    EXPECT_EQ(x + 2, p.nClip[0]);
    EXPECT_EQ(y + 2, p.nClip[1]);
    EXPECT_EQ(x + 138, p.nClip[2]);
    EXPECT_EQ(y + 66, p.nClip[3]);
    EXPECT_EQ(0, p.nPose);
    EXPECT_EQ(2000, p.nTime);
    // After 2000 of 8000 ms a quarter of the turn is done, and 16 for a quarter means 64 steps for
    // the whole.
    EXPECT_EQ(16, p.nDirection) << "a quarter of the 8 s turn";
    EXPECT_EQ(3, p.nArmor);
    EXPECT_EQ(4, p.nHelm);
    EXPECT_EQ(5, p.nWeapon);
    EXPECT_EQ(-1, p.nHorse);
    EXPECT_STREQ("Merchant", p.szTypeName);

    Click(pWnd, &pWnd->GetButton(KUiReviewNpc::BTN_ACTION));
    EXPECT_EQ("Walk", ButtonLabel(pWnd->GetButton(KUiReviewNpc::BTN_ACTION)));
    // Result 0 makes the cell write "No resource" and -1 "No SPR/action". Two templates are shown,
    // so each note must appear twice.
    previews = PaintPreviews(0);
    ASSERT_EQ(2u, previews.size());
    EXPECT_EQ(1, previews[0].nPose);
    EXPECT_EQ(0, previews[0].nDirection) << "the new layout starts the turn again";
    int nNotes = 0;
    for (const tq::RecordedCall& call : represent.Log().OfSlot(4))
        nNotes += call.s[0] == "No resource";
    EXPECT_EQ(2, nNotes);
    PaintPreviews(-1);
    nNotes = 0;
    for (const tq::RecordedCall& call : represent.Log().OfSlot(4))
        nNotes += call.s[0] == "No SPR/action";
    EXPECT_EQ(2, nNotes);
}

TEST_F(NpcBrowser, EscapeHidesTheWindowAndReleasesThePreviews)
{
    WriteNpcs(2);
    KUiReviewNpc* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    core.Clear();
    pWnd->WndProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(nullptr, KUiReviewNpc::GetIfVisible());
    EXPECT_EQ(1, PoolReleases());
    // Escape hides the window without destroying it, so pWnd still holds after reopening. The
    // second round sends the key through the page edit, which must lead to the same single
    // release.
    Open();
    core.Clear();
    pWnd->WndProc(UIMSG_EDIT_SPECIAL_KEY, reinterpret_cast<std::uintptr_t>(&pWnd->GetPageEdit()), VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiReviewNpc::GetIfVisible());
    EXPECT_EQ(1, PoolReleases());
}

TEST_F(NpcBrowser, WithoutTheTableTheGridIsEmptyAndSaysSo)
{
    // The NPC tables lie loose in the game folder: a folder of the test's own without packages
    // has none.
    m_List.Close();
    WriteLooseFile("\\config.ini", "");
    KUiReviewNpc* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ("Cannot load Npcs.txt", Text(pWnd->GetStatus()));
    EXPECT_EQ(0, pWnd->GetNpcCount());
    EXPECT_FALSE(pWnd->GetCell(0).IsEnabled());
    // Wrapping needs at least one page, so without templates Prev is disabled too.
    EXPECT_FALSE(pWnd->GetButton(KUiReviewNpc::BTN_PREV).IsEnabled());
    EXPECT_EQ(140, pWnd->GetGrid().nCellWidth) << "the layout's defaults";
}

TEST_F(NpcBrowser, TheGeneratedTemplatesAreListedInFileOrder)
{
    KUiReviewNpc* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    // No table is written here, so the list comes from the game data of the fixture. More than 8
    // entries also make sure that index 3 below exists.
    ASSERT_GT(pWnd->GetNpcCount(), 8);
    EXPECT_EQ(tq::Tcvn3(u8"0: Thôn dân"), Text(pWnd->GetCaption(0))) << "the STT defaults to the row index";
    EXPECT_STREQ("TownGuard", pWnd->GetNpc(3).Preview.szTypeName);
    EXPECT_EQ(-1, pWnd->GetNpc(3).Preview.nHorse);
}
