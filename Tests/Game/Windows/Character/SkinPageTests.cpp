/*
 * Drives the outfit page as a player would: it opens the window, clicks its buttons, feeds it
 * state lines through core notifications and checks labels, requests and painted figures. The core
 * shell is a recording fake, so what the page sends is read from the call log, and the scene
 * operation is answered here to capture figure records and supply sprite names. State lines reach
 * the page only while it is shown, and requests already logged must be drained before a test
 * counts new ones.
 */
#include "CharacterFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Character/KUiTinhNangVuiVe.h"
#include "PopupMenu.h"
#include "PreviewRecords.h"
#include "TextBytes.h"

using tq::CoreShellSlot;

namespace
{
// The outfit page on the generated catalogue: helms 1 (50 xu) and 2, the horse effect 1 listed
// without a price.
class SkinPage : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        // The base fixture must come first, as it registers the windows the tests open. The static
        // pointer is then aimed at this test's own list, since every test has a new fixture
        // object.
        tq::CharacterTest::SetUp();
        s_pPaints = &paints;
        core.SetAnswer(CoreShellSlot::SceneOperation, [](const tq::RecordedCall& c) {
            // The third number tells the calls apart: 0 paints a figure, whose record is copied at
            // once, and -2 asks for the sprite names behind it.
            if (c.n[0] == SOP_OWN_FIGURE && c.n[2] == 0 && c.n[1])
                s_pPaints->push_back(*reinterpret_cast<const KUiAvatarPaint*>(c.n[1]));
            if (c.n[0] == SOP_OWN_FIGURE && c.n[2] == -2 && c.n[1])
            {
                KUiAvatarReadBack* pBack = reinterpret_cast<KUiAvatarReadBack*>(c.n[1]);
                // The mounted flag goes into the file name, so the riding figure reads back
                // helm1.spr and the one on foot helm0.spr. That lets a test tell whose names were
                // printed.
                std::snprintf(pBack->szNames[0], sizeof pBack->szNames[0], "\\spr\\npcres\\man\\helm%d.spr",
                              pBack->bMounted);
                std::snprintf(pBack->szNames[1], sizeof pBack->szNames[1], "plain.spr");
                pBack->nCount = 2;
            }
            return 1;
        });
    }
    void TearDown() override
    {
        // The popup menu and the pending refresh live outside the fixture. Left alone, a refresh
        // begun in one test could still be due in the next.
        g_ClosePopupMenu();
        KUiSkin::CancelStateRefresh();
        tq::CharacterTest::TearDown();
    }
    KUiSkin& Open()
    {
        UiOpenWindow(UIW_SKIN, true);
        // EXPECT and not ASSERT, because googletest's fatal assertions need a function returning
        // void. The page belongs to the hub window, so the reference holds only while the hub
        // exists.
        EXPECT_NE(nullptr, KUiSkin::GetIfVisible());
        return KUiTinhNangVuiVe::GetInstance()->GetSkinPage();
    }
    // The feature commands sent since the last call, "p1 p2 p3".
    std::vector<std::string> Commands()
    {
        // Reading also empties the log, so a bare call serves to discard what was sent so far. It
        // clears calls of the other slots too, so read those first.
        std::vector<std::string> commands;
        for (const tq::RecordedCall& call : core.Calls(CoreShellSlot::OperationRequest))
            if (call.n[0] == COP_FEATURE_COMMAND)
                commands.push_back(std::to_string(call.n[1]) + " " + std::to_string(call.n[2]) + " " +
                                   std::to_string(call.n[3]));
        core.Clear();
        return commands;
    }
    static void State(const char* pszText)
    {
        // Both pointers travel as plain integers: the view's name first, then the state text that
        // ApplyState understands.
        Notify(CORENOTIFY_VIEW_UISKIN, reinterpret_cast<intptr_t>("uiSkin_LoadViewData"),
               reinterpret_cast<intptr_t>(pszText));
    }
    std::vector<KUiAvatarPaint> paints;
    static inline std::vector<KUiAvatarPaint>* s_pPaints = nullptr;
};
}

TEST_F(SkinPage, OpeningAsksForTheStateAndShowsTheHorseEffects)
{
    KUiSkin& page = Open();
    EXPECT_EQ((std::vector<std::string>{"9 1 0"}), Commands());
    EXPECT_EQ(SKC_HORSE_EFFECT, page.GetCategory());
    EXPECT_TRUE(page.GetBuyButton(SKC_HORSE_EFFECT).IsVisible());
    EXPECT_FALSE(page.GetBuyButton(SKC_HELM).IsVisible());
    // The horse effect is listed at price 0, so the button says it is not yet on sale and is
    // disabled.
    EXPECT_EQ(tq::Tcvn3(u8"Chưa mở bán"), ButtonLabel(page.GetBuyButton(SKC_HORSE_EFFECT)));
    EXPECT_FALSE(page.GetBuyButton(SKC_HORSE_EFFECT).IsEnabled());
    EXPECT_EQ(tq::Tcvn3(u8"#1 [Aura - 1] Bụi Vó"), Text(page.GetSkinName()));
    EXPECT_EQ(tq::Tcvn3(u8"Tình trạng: tất cả"), ButtonLabel(page.GetFilterButton()));
    EXPECT_EQ(tq::Tcvn3(u8"Hành động: Walk"), ButtonLabel(page.GetActionButton()));
    EXPECT_EQ("Nam", ButtonLabel(page.GetDebugSex()));
    EXPECT_EQ(1, page.GetPlayStop().GetFrame()) << "turning";
    // Group slots from the left: helm, armour, weapon, mantle; then horse, halo, title, horse effect.
    int x0 = 0, y0 = 0, x = 0, y = 0;
    page.GetGroupButton(SKC_HELM).GetPosition(&x0, &y0);
    page.GetGroupButton(SKC_WEAPON).GetPosition(&x, &y);
    // The weapon is the third slot, two steps of 60 from the helm. The horse is the fifth and
    // starts the second row, 20 lower.
    EXPECT_EQ(x0 + 120, x);
    page.GetGroupButton(SKC_HORSE).GetPosition(&x, &y);
    EXPECT_EQ(x0, x);
    EXPECT_EQ(y0 + 20, y);
    EXPECT_EQ(tq::Tcvn3(u8" Nón "), ButtonLabel(page.GetGroupButton(SKC_HELM)));
}

TEST_F(SkinPage, BuyingAndWearingGoToTheServer)
{
    KUiSkin& page = Open();
    ClickOn(page.GetGroupButton(SKC_HELM));
    EXPECT_TRUE(page.GetBuyButton(SKC_HELM).IsVisible());
    EXPECT_EQ(tq::Tcvn3(u8"Giá 50 xu"), ButtonLabel(page.GetBuyButton(SKC_HELM)));
    EXPECT_FALSE(page.GetActivateButton(SKC_HELM).IsEnabled()) << "not owned";
    Commands();
    ClickOn(page.GetBuyButton(SKC_HELM));
    // The last number is the helm's key, 2 for id 1, the same key that the OWNED line below uses.
    EXPECT_EQ((std::vector<std::string>{"10 10000 2"}), Commands());
    State("OWNED 1 2");
    EXPECT_EQ(tq::Tcvn3(u8"Đã mua"), ButtonLabel(page.GetBuyButton(SKC_HELM)));
    EXPECT_FALSE(page.GetBuyButton(SKC_HELM).IsEnabled());
    EXPECT_TRUE(page.GetActivateButton(SKC_HELM).IsEnabled());
    EXPECT_EQ("ON-SKIN", ButtonLabel(page.GetActivateButton(SKC_HELM)));
    // Buying is disabled once the helm is owned, so of these two clicks only the second sends a
    // command.
    ClickOn(page.GetBuyButton(SKC_HELM));
    ClickOn(page.GetActivateButton(SKC_HELM));
    EXPECT_EQ((std::vector<std::string>{"11 10000 2"}), Commands());
    State("ACTIVE 0 1 0 0 0 0 0 1");
    EXPECT_EQ("OFF-SKIN", ButtonLabel(page.GetActivateButton(SKC_HELM)));
    // Hidden, the page takes no state lines.
    KUiSkin::CloseWindow(false);
    // Taken as a state line, this would replace the owned list with weapon key 1 and helm key 2
    // would be lost. CloseWindow(false) only hides the page, so the reference is still good after
    // reopening.
    State("1 1");
    UiOpenWindow(UIW_SKIN, true);
    EXPECT_TRUE(page.GetCatalogue().IsOwned(SKC_HELM, 2));
}

TEST_F(SkinPage, StepsAndTypedIdsSelectAndPreview)
{
    KUiSkin& page = Open();
    ClickOn(page.GetGroupButton(SKC_HELM));
    // The preview has three states: -1 not yet touched ("View"), 1 on (the button offers to hide)
    // and 0 off (it offers to show). Stepping moves it from -1 to 1, and the last click here moves
    // it to 0.
    EXPECT_EQ(-1, page.GetCatalogue().Category(SKC_HELM).nPreview);
    EXPECT_EQ("View", ButtonLabel(page.GetDemoButton(SKC_HELM)));
    ClickOn(page.GetSkinRight(SKC_HELM));
    EXPECT_EQ(tq::Tcvn3(u8"#2 [Nón - 2] Nón Sắt"), Text(page.GetSkinName()));
    EXPECT_EQ(tq::Tcvn3(u8"ẩn"), ButtonLabel(page.GetDemoButton(SKC_HELM)));
    // Setting the text is enough to select the id; no further click is needed.
    page.GetSkinId(SKC_HELM).SetText("1", -1);
    EXPECT_EQ(1, page.GetCatalogue().GetSelected(SKC_HELM)->nId);
    ClickOn(page.GetDemoButton(SKC_HELM));
    EXPECT_EQ(tq::Tcvn3(u8"hiện"), ButtonLabel(page.GetDemoButton(SKC_HELM)));
}

TEST_F(SkinPage, PaintDrawsBothFiguresWithTheChosenParts)
{
    KUiSkin& page = Open();
    ClickOn(page.GetGroupButton(SKC_HELM));
    ClickOn(page.GetSkinRight(SKC_HELM));
    g_PaintAllWindows();
    // One paint gives two records, the riding figure first and the one on foot second. Both draw
    // on the same selection, so the helm chosen above shows as 2.
    ASSERT_EQ(2u, paints.size());
    int x = 0, y = 0;
    page.GetAbsolutePos(&x, &y);
    EXPECT_EQ(x + 146, paints[0].nX);
    EXPECT_EQ(1, paints[0].bRiding);
    EXPECT_EQ(x + 438, paints[1].nX);
    EXPECT_EQ(0, paints[1].bRiding);
    EXPECT_EQ(y + 210, paints[1].nY);
    EXPECT_EQ(2, paints[0].nHelm);
    EXPECT_EQ(-1, paints[0].nArmor) << "never previewed: as worn";
    EXPECT_EQ(1, paints[0].nHorseExtra) << "the horse effect's preview starts on";
    EXPECT_EQ(0, paints[0].nFootOverride);
    EXPECT_EQ(1, paints[0].bUseOwnSex);
    EXPECT_EQ(1, paints[0].nPose);
    EXPECT_EQ(8000, paints[0].nTurnPeriod);
    // The debug lines read the figures' sprites back.
    std::vector<std::string> texts;
    for (const tq::RecordedCall& call : represent.Log().OfSlot(4))
        if (call.n[4] == 0xFFB9DFE8)
        {
            texts.push_back(call.s[0]);
            EXPECT_EQ(560, call.n[5]) << "wrapped at the layout's width in pixels";
        }
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Ride SPR: helm1.spr | plain.spr"));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Foot SPR: helm0.spr | plain.spr"));
}

TEST_F(SkinPage, RotatingLeftFromTheStartStopsEightDirectionsOn)
{
    KUiSkin& page = Open();
    ASSERT_EQ(0, page.GetPhase());
    ClickOn(page.GetRotateLeft());
    // A full turn is 64 directions in 8000 ms, or 125 ms each, so 8 directions are phase 1000.
    // Rotating also stops the turning.
    EXPECT_EQ(8, page.GetDirection());
    EXPECT_EQ(1000, page.GetPhase());
    EXPECT_FALSE(page.IsPlaying());
    EXPECT_EQ(0, page.GetPlayStop().GetFrame());
    ClickOn(page.GetRotateRight());
    ClickOn(page.GetRotateRight());
    // Two steps right go from 8 to 0 and then below zero, which wraps to 64 - 8 = 56, phase 56 *
    // 125 = 7000. Playing resumes from there and 500 ms later stands at 7500.
    EXPECT_EQ(56, page.GetDirection());
    EXPECT_EQ(7000, page.GetPhase());
    ClickOn(page.GetPlayStop());
    Step(500);
    g_PaintAllWindows();
    EXPECT_EQ(7500, page.GetPhase());
}

TEST_F(SkinPage, TheFollowUpAsksAtMostThreeTimesASecondApart)
{
    Open();
    // Opening the page has already sent a state request, which would otherwise be counted with the
    // first poll.
    Commands();
    KUiSkin::BeginStateRefresh();
    const struct
    {
        unsigned uNow;
        // The first poll asks at once. 5500 and 6999 come 500 and 999 ms after the last request,
        // too soon, while 6000 and 7000 are exactly 1000 ms on. By 9000 the three requests are
        // used up.
        size_t uRequests;
    } polls[] = {{5000, 1}, {5500, 0}, {6000, 1}, {6999, 0}, {7000, 1}, {9000, 0}};
    for (const auto& poll : polls)
    {
        KUiSkin::PollStateRefresh(poll.uNow);
        EXPECT_EQ(poll.uRequests, Commands().size()) << poll.uNow;
    }
    // Hidden, the page is not asked for; cancelled, nothing is pending.
    KUiSkin::BeginStateRefresh();
    KUiSkin::CloseWindow(false);
    KUiSkin::PollStateRefresh(20000);
    EXPECT_TRUE(Commands().empty());
    UiOpenWindow(UIW_SKIN, true);
    // Reopening asks for the state by itself, so that request is dropped before checking that a
    // cancelled refresh sends nothing.
    Commands();
    KUiSkin::CancelStateRefresh();
    KUiSkin::PollStateRefresh(30000);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(SkinPage, TheStatusWindowsOutfitButtonOpensAndDestroysTheHub)
{
    KUiStatus* pStatus = OpenStatus();
    ASSERT_NE(nullptr, pStatus);
    ClickOn(*pStatus->GetLabeledButton(KUiStatus::L_UTILS));
    EXPECT_NE(nullptr, KUiSkin::GetIfVisible());
    // The hub was opened last, so the status window is raised before its button is clicked again.
    // The second click destroys the hub and does not merely hide it, hence the check on the
    // instance.
    pStatus->BringToTop();
    ClickOn(*pStatus->GetLabeledButton(KUiStatus::L_UTILS));
    EXPECT_EQ(nullptr, KUiTinhNangVuiVe::GetInstance());
}
