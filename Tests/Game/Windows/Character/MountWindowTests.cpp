/*
 * Checks the mount window's title, experience text, preview, breakthrough question and effect
 * against a substitute core and renderer. SetUp supplies a short effect sprite, a catalogue of
 * mounts and an answer that stores each request to draw the figure, so a test can read what the
 * window asked for. A breakthrough runs from the upgrade button through the confirmation and the
 * effect to a single request, and TicksToRequest moves the clock until that request appears. Later
 * tests cover changes that arrive from the core, opening through the shell, and the world view's
 * share of the mouse.
 */
#include "CharacterFixture.h"

#include "Character/KUiRise.h"
#include "GameDataCodes.h"
#include "PlayerSheetRecords.h"
#include "PreviewRecords.h"
#include "RecordingWindow.h"
#include "TextBytes.h"

using tq::CoreShellSlot;

namespace
{
const char kEffect[] = "\\spr\\Ui3\\rise\\effect.spr";

class MountWindow : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        tq::CharacterTest::SetUp();
        // Twelve frames 80 ms apart make the effect last 960 ms, short enough for a test to tick
        // through to its end.
        represent.AddSprite(kEffect, 12, 120, 200, 0, 0, 1, 80);
        core.AnswerGameData(GDC_HORSE_CATALOGUE, [](void* pOut, intptr_t, int) {
            // Grades 0 to 17 get the ids 100 to 117, so a test can tell the grade from the box:
            // grade 6 must show id 106. The closing 3 is the height the first test reads back.
            KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
            for (int i = 0; i < 18; ++i)
                pEntries[i] = {UOG_ITEM, 100 + i, 0, 0, 2, 3};
            return 18;
        });
        // The answer below captures nothing and reaches the vector through this static pointer.
        // GoogleTest makes a new fixture object for each test, so the pointer has to be set again
        // every time.
        s_pPaints = &paints;
        core.SetAnswer(CoreShellSlot::SceneOperation, [](const tq::RecordedCall& c) {
            // The second argument is the address of a paint record, or 0 when the figure is to be
            // cleared. The record is copied during the call so that it can be read afterwards, and
            // bRecord keeps a cleared figure apart from a record full of zeros.
            if (c.n[0] == SOP_OWN_FIGURE)
                s_pPaints->push_back({c.n[1] ? *reinterpret_cast<const KUiAvatarPaint*>(c.n[1]) : KUiAvatarPaint{},
                                      c.n[1] != 0, c.n[2]});
            return 1;
        });
    }
    KUiRise* Open(int nGrade, int nExperience)
    {
        // Clearing the core afterwards leaves only the calls the test itself causes. The answers
        // from SetUp still have to work after that, since the preview test depends on them.
        KUiRise* pWnd = KUiRise::OpenWindow(nGrade, nExperience);
        EXPECT_NE(nullptr, pWnd);
        core.Clear();
        return pWnd;
    }
    // The confirmation's answer, as its buttons give it.
    void Answer(int nButton)
    {
        // Button 0 cancels and button 1 confirms, as the labels checked in the confirmation test
        // show.
        ClickOn(KUiInformation::Instance().GetButton(nButton));
    }
    // Ticks 100 ms apart until the request or the tick limit.
    int TicksToRequest(int nLimit)
    {
        // The clock moves before the windows tick, so the result times 100 ms is the time passed.
        // A result of 0 means that no request came. TakeOperations removes what it returns, so a
        // second call counts only new requests.
        for (int n = 1; n <= nLimit; ++n)
        {
            Step(100);
            g_TickAllWindows();
            if (!TakeOperations().empty())
                return n;
        }
        return 0;
    }
    struct Paint
    {
        KUiAvatarPaint record;
        bool bRecord;
        long long nParam;
    };
    std::vector<Paint> paints;
    static inline std::vector<Paint>* s_pPaints = nullptr;
};
}

TEST_F(MountWindow, ShowsTheMountsNameGradeAndExperience)
{
    KUiRise* pWnd = Open(6, 1000000);
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(tq::Tcvn3(u8"Phi Vân [cấp 6]"), Text(pWnd->GetMountTitle()));
    EXPECT_EQ("1000000/2719004", Text(pWnd->GetExperienceText()));
    EXPECT_FALSE(pWnd->GetRideButton().IsVisible());
    EXPECT_TRUE(pWnd->GetUpgradeButton().IsVisible());
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Dưới ngựa vẫn được +100% chỉ số"),
                                        tq::Tcvn3(u8"Trừ thuộc tính tốc độ di chuyển")}),
              Lines(&pWnd->GetContentList()));
    KUiObject mount;
    ASSERT_TRUE(pWnd->GetPreviewBox().GetBoxObject(&mount));
    // The id follows from the catalogue: 100 + grade 6.
    EXPECT_EQ(106, mount.nId);
    EXPECT_EQ(3, mount.nHeight);
    // The equipment boxes stand in a row.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, w = 0, h = 0;
    pWnd->GetEquipBox(0).GetPosition(&x0, &y0);
    pWnd->GetEquipBox(1).GetPosition(&x1, &y1);
    pWnd->GetEquipBox(0).GetSize(&w, &h);
    // The second box starts 12 pixels after the right edge of the first.
    EXPECT_EQ(w + 12, x1 - x0);
    EXPECT_EQ(y0, y1);
}

TEST_F(MountWindow, AGradeAboveTheTopShowsTheTopGradeAndCannotBreakThrough)
{
    KUiRise* pWnd = Open(20, 5);
    ASSERT_NE(nullptr, pWnd);
    // The catalogue ends at grade 17, so 20 is cut to 17. With no grade above it the click asks
    // nothing and leaves the button enabled.
    EXPECT_EQ(17, pWnd->GetGrade());
    EXPECT_EQ(tq::Tcvn3(u8"Thần Vũ Trụ [cấp 17]"), Text(pWnd->GetMountTitle()));
    ClickOn(pWnd->GetUpgradeButton());
    EXPECT_EQ("", MessageBoxText());
    EXPECT_TRUE(pWnd->GetUpgradeButton().IsEnabled());
}

TEST_F(MountWindow, TheConfirmationGivesTheNextGradeAndTheRateOfSuccess)
{
    const struct
    {
        int nGrade;
        const char* pszText;
    } cases[] = {
        {6, u8"Đột phá lên [cấp 7] Bôn Tiêu\nTỷ lệ 10%\nXác nhận thao tác ?"},
        {2, u8"Đột phá lên [cấp 3] Đích Lô\nTỷ lệ 70%\nXác nhận thao tác ?"},
        {0, u8"Đột phá lên [cấp 1] Tuyệt ảnh\nTỷ lệ 100%\nXác nhận thao tác ?"},
        {16, u8"Đột phá lên [cấp 17] Thần Vũ Trụ\nTỷ lệ 10%\nXác nhận thao tác ?"},
    };
    // The window is opened again for each case, and each question is cancelled before the next.
    // The text names the grade after the current one, so grade 16 is the highest that can still
    // ask and leads to 17.
    for (const auto& c : cases)
    {
        KUiRise* pWnd = Open(c.nGrade, 0);
        ASSERT_NE(nullptr, pWnd);
        ClickOn(pWnd->GetUpgradeButton());
        EXPECT_EQ(tq::Tcvn3(c.pszText), MessageBoxText()) << c.nGrade;
        EXPECT_FALSE(pWnd->GetUpgradeButton().IsEnabled()) << c.nGrade;
        char sz[32] = {};
        KUiInformation::Instance().GetButton(0).GetText(sz, sizeof sz);
        EXPECT_EQ(tq::Tcvn3(u8"Hủy bỏ"), sz);
        KUiInformation::Instance().GetButton(1).GetText(sz, sizeof sz);
        EXPECT_EQ(tq::Tcvn3(u8"Xác nhận"), sz);
        Answer(0);
        EXPECT_TRUE(pWnd->GetUpgradeButton().IsEnabled()) << c.nGrade;
        EXPECT_FALSE(pWnd->GetEffect().IsVisible()) << "cancelled: no effect";
    }
    EXPECT_TRUE(TakeOperations().empty());
}

TEST_F(MountWindow, AConfirmedBreakthroughPlaysTheEffectThenAsksTheServer)
{
    KUiRise* pWnd = Open(3, 500);
    ASSERT_NE(nullptr, pWnd);
    ClickOn(pWnd->GetUpgradeButton());
    Answer(1);
    EXPECT_TRUE(pWnd->IsUpgrading());
    EXPECT_TRUE(pWnd->GetEffect().IsVisible());
    EXPECT_EQ(0, pWnd->GetEffect().GetFrame());
    EXPECT_FALSE(pWnd->GetUpgradeButton().IsEnabled());
    // The button is disabled while the effect runs, so this click must not bring up another
    // question.
    ClickOn(pWnd->GetUpgradeButton());
    EXPECT_EQ("", MessageBoxText()) << "no second question while it runs";

    // Twelve frames 80 ms apart, ticked every 100 ms: the request follows the last frame.
    const int nTicks = TicksToRequest(60);
    // The 960 ms of the effect are over in the tenth tick, while advancing one frame per tick
    // would take twelve. The range allows for such differences without fixing the exact tick.
    EXPECT_GE(nTicks, 11);
    EXPECT_LE(nTicks, 14);
    EXPECT_FALSE(pWnd->IsUpgrading());
    EXPECT_FALSE(pWnd->GetEffect().IsVisible());
    EXPECT_TRUE(pWnd->GetUpgradeButton().IsEnabled());
    EXPECT_EQ(0, TicksToRequest(5)) << "one request";
}

TEST_F(MountWindow, ALongEffectEndsAfterFiveSeconds)
{
    // Registered again before the window opens, the sprite now has 500 frames, or 40 s. Its last
    // frame is out of reach, so only the time limit can end the effect: 50 ticks of 100 ms are
    // 5000 ms.
    represent.AddSprite(kEffect, 500, 120, 200, 0, 0, 1, 80);
    KUiRise* pWnd = Open(3, 500);
    ASSERT_NE(nullptr, pWnd);
    ClickOn(pWnd->GetUpgradeButton());
    Answer(1);
    EXPECT_EQ(50, TicksToRequest(60));
}

TEST_F(MountWindow, ANewGradeOrExperienceDuringTheEffectStopsItWithoutARequest)
{
    KUiRise* pWnd = Open(3, 500);
    ASSERT_NE(nullptr, pWnd);
    ClickOn(pWnd->GetUpgradeButton());
    Answer(1);
    Step(100);
    g_TickAllWindows();
    // The grade stays 3 and only the experience changes from 500 to 700, which is already enough
    // to stop the effect. Sixty ticks then cover 6 s, longer than both the effect and its time
    // limit.
    Notify(CORENOTIFY_VIEW_CHIENMA, 3, 700);
    EXPECT_EQ(0, TicksToRequest(60));
    EXPECT_FALSE(pWnd->IsUpgrading());
    EXPECT_FALSE(pWnd->GetEffect().IsVisible());
    EXPECT_TRUE(pWnd->GetUpgradeButton().IsEnabled());

    // A change while the question is open makes its answer do nothing.
    ClickOn(pWnd->GetUpgradeButton());
    // The question was asked for grade 3, so confirming it after the change to grade 4 must not
    // start the effect.
    Notify(CORENOTIFY_VIEW_CHIENMA, 4, 0);
    Answer(1);
    EXPECT_FALSE(pWnd->IsUpgrading());
    EXPECT_TRUE(pWnd->GetUpgradeButton().IsEnabled());
}

TEST_F(MountWindow, TheArrowsStepThePreviewWithinItsGrades)
{
    KUiRise* pWnd = Open(0, 0);
    ASSERT_NE(nullptr, pWnd);
    ClickOn(pWnd->GetLeftButton());
    EXPECT_EQ(0, pWnd->GetPreviewGrade());
    ClickOn(pWnd->GetRightButton());
    EXPECT_EQ(1, pWnd->GetPreviewGrade());
    KUiObject mount;
    ASSERT_TRUE(pWnd->GetPreviewBox().GetBoxObject(&mount));
    EXPECT_EQ(101, mount.nId);

    // The right arrow stops at 16, one below the top grade, and the left arrow at 0.
    pWnd = Open(16, 0);
    ClickOn(pWnd->GetRightButton());
    EXPECT_EQ(16, pWnd->GetPreviewGrade());
    ClickOn(pWnd->GetLeftButton());
    EXPECT_EQ(15, pWnd->GetPreviewGrade());
    // The top grade shows itself only when the window opens with it.
    pWnd = Open(17, 0);
    EXPECT_EQ(17, pWnd->GetPreviewGrade());
    ClickOn(pWnd->GetRightButton());
    EXPECT_EQ(17, pWnd->GetPreviewGrade());
}

TEST_F(MountWindow, ThePreviewIsDrawnTurningAndClearedWhenTheWindowGoes)
{
    KUiRise* pWnd = Open(2, 0);
    ASSERT_NE(nullptr, pWnd);
    // The time passed since opening must come back as nTime in the record, next to a turn period
    // of 8000 ms.
    Step(1500);
    paints.clear();
    g_PaintAllWindows();
    ASSERT_EQ(1u, paints.size());
    int x = 0, y = 0;
    pWnd->GetAbsolutePos(&x, &y);
    EXPECT_EQ(102 + 2, paints[0].nParam);
    EXPECT_EQ(x + 150, paints[0].record.nX);
    EXPECT_EQ(y + 230, paints[0].record.nY);
    EXPECT_EQ(-1, paints[0].record.nDirection);
    EXPECT_EQ(8000, paints[0].record.nTurnPeriod);
    EXPECT_EQ(1500, paints[0].record.nTime);

    // Emptied before the click, the vector holds just what closing and the following tick ask for:
    // one call without a record, with -1 as its parameter.
    paints.clear();
    ClickOn(pWnd->GetCloseButton());
    EXPECT_EQ(nullptr, KUiRise::GetIfVisible());
    g_TickAllWindows();
    ASSERT_EQ(1u, paints.size());
    EXPECT_FALSE(paints[0].bRecord);
    EXPECT_EQ(-1, paints[0].nParam);
}

TEST_F(MountWindow, TheStatusWindowsToggleOpensItWithTheSheetsMountValues)
{
    KUiPlayerAttribute sheet = {};
    // Entry 5 of this block of task values holds the grade and entry 6 the experience, and opening
    // through the shell has to read both from the sheet.
    sheet.an[UPA_TASK_VALUES_10 + 5] = 9;
    sheet.an[UPA_TASK_VALUES_10 + 6] = 4000;
    core.AnswerGameData(GDC_PLAYER_ATTRIBUTE, sheet);
    UiOpenWindow(UIW_RISE, true);
    KUiRise* pWnd = KUiRise::GetIfVisible();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(tq::Tcvn3(u8"Siêu Quang [cấp 9]"), Text(pWnd->GetMountTitle()));
    EXPECT_EQ("4000/4891968", Text(pWnd->GetExperienceText()));
    // Notification 82 refreshes the shown window only.
    Notify(CORENOTIFY_VIEW_CHIENMA, 10, 5);
    EXPECT_EQ(10, pWnd->GetGrade());
    UiCloseWindow(UIW_RISE, false);
    EXPECT_FALSE(UiIsWindowVisible(UIW_RISE));
    Notify(CORENOTIFY_VIEW_CHIENMA, 11, 5);
    EXPECT_EQ(nullptr, KUiRise::GetIfVisible());
}

TEST_F(MountWindow, TheWorldViewLosesTheMouseOnlyWhileTheWindowIsShown)
{
    std::vector<tq::WindowEvent> log;
    tq::RecordingWindow world("G", log);
    g_SetGameSpaceWindow(&world);
    g_EnableGameSpaceInput(true);
    // A click beside the window, where only the world view can take it.
    const auto ClickReachesTheWorld = [&log] {
        // Emptying the log first makes each call judge its own click only.
        log.clear();
        g_DispatchWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(900, 700));
        return !tq::MessagesOf(log, {WM_LBUTTONDOWN}).empty();
    };
    // Opening with false creates the window without showing it, and a hidden window must not keep
    // clicks from the world view.
    UiOpenWindow(UIW_RISE, false);
    EXPECT_TRUE(ClickReachesTheWorld()) << "opened hidden";
    UiOpenWindow(UIW_RISE, true);
    EXPECT_FALSE(ClickReachesTheWorld()) << "shown";
    UiCloseWindow(UIW_RISE, true);
    EXPECT_TRUE(ClickReachesTheWorld()) << "closed";
}
