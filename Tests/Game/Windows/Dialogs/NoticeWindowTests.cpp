/*
 * Tests the notice line, the ping pop-up and the reward choice. The core speaks to them through
 * g_DispatchCoreNotify or by answering a query for the player's map, and they speak back with
 * operations that TakeOperations() returns and empties. The notice's life is counted in window
 * ticks, not in time. The tests that check the draw itself or pick a button from it seed the
 * random numbers first, so that they run the same way each time.
 */
#include "DialogFixture.h"

#include <cstring>
#include <set>

#include "AutoPlayQuery.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "KClientCallback.h"
#include "Dialogs/KUiDaTau.h"
#include "Dialogs/KUiMgsPing.h"
#include "Dialogs/KUiMsgSel.h"
#include "Dialogs/KUiNotiInfo.h"
#include "KUiPlayerBaseInfo.h"
#include "Random.h"
#include "TextBytes.h"
#include "UiMessages.h"

namespace
{
class Notices : public tq::DialogTest
{
protected:
    static std::string Title()
    {
        // The buffer is larger than the 255 bytes a notice may have, so a cut seen here is the
        // notice's own.
        char sz[300] = {};
        const int n = KUiNotiInfo::GetIfVisible() ? KUiNotiInfo::GetIfVisible()->GetTitle()->GetText(sz, sizeof sz) : -1;
        return n >= 0 ? std::string(sz, n) : "(hidden)";
    }
    // The map the core reports the player on.
    void SetMap(int nMapId)
    {
        // The answer is written into the structure whose address the caller passes in the second
        // argument. Other scene operations use the same slot and get 0 with nothing written. The
        // map is captured by value, because the callback runs after SetMap has returned.
        core.SetAnswer(tq::CoreShellSlot::SceneOperation, [nMapId](const tq::RecordedCall& call) {
            if (call.n[0] == SOP_PLAYER_BASE_INFO && call.n[1])
                reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1])->nMapId = nMapId;
            return 0;
        });
    }
    static void ClickChild(KWndWindow* pWindow, KWndWindow* pChild)
    {
        // A null child stands for a click that belongs to no button, and is sent without the
        // checked flag.
        pWindow->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pChild),
                         pChild == nullptr ? 0 : UI_BUTTON_CHECKED);
    }
};

TEST_F(Notices, ANoticeIsCutTo255BytesAndHidesAfter100Ticks)
{
    const std::string text(300, 'n');
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>(text.c_str()), 0);
    EXPECT_EQ(std::string(255, 'n'), Title());
    // 60 ticks here and 60 after the second notice make 120, more than the 100 of a single one.
    // The second could not still be shown if the first one's count had simply run on.
    Ticks(60);
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>("second"), 0);
    EXPECT_EQ("second", Title()) << "a second notice replaces the text";
    Ticks(60);
    EXPECT_EQ("second", Title()) << "and restarts the count";
    // Both an empty text and a null pointer are tried. After 60 of 100 ticks the count has to read
    // 40 still: neither restarted nor ended.
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>(""), 0);
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, 0, 0);
    EXPECT_EQ(40, KUiNotiInfo::GetIfVisible()->GetHideCount()) << "an empty notice changes nothing";
    Ticks(39);
    EXPECT_EQ("second", Title());
    Ticks(1);
    EXPECT_EQ("(hidden)", Title());
}

TEST_F(Notices, TheCoresTextRecordsAndPinnedNotices)
{
    KUiTextRecord records[2] = {};
    std::strcpy(records[0].szText, "from a script");
    records[0].nLength = 13;
    // The same notification takes the address of a record as well as that of a plain string. What
    // pins a notice is the 1 in lParam, as the next one shows.
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>(records), 0);
    EXPECT_EQ("from a script", Title());
    EXPECT_FALSE(KUiNotiInfo::GetIfVisible()->IsPinned());

    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>("waiting"), 1);
    ASSERT_TRUE(KUiNotiInfo::GetIfVisible()->IsPinned());
    KUiNotiInfo::HidePinned();
    EXPECT_EQ("(hidden)", Title());
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>("plain"), 0);
    KUiNotiInfo::HidePinned();
    EXPECT_EQ("plain", Title()) << "only a pinned notice is hidden so";
}

TEST_F(Notices, TheShortNoticeStandsLowOnTheSmallScreen)
{
    // The screen is set before the notice arrives, so that the notice is placed for this size.
    SetScreen(800, 600);
    g_DispatchCoreNotify(CORENOTIFY_NOTICE, reinterpret_cast<intptr_t>("hello"), 0);
    int x = 0, y = 0;
    KUiNotiInfo::GetIfVisible()->GetPosition(&x, &y);
    EXPECT_EQ(130, x);
    EXPECT_EQ(450, y);
}

TEST_F(Notices, APingSendsItsButtonAndCommand)
{
    // The pop-up takes its map and layout when it opens, so the core's answer has to be in place
    // first.
    SetMap(397);
    UiOpenWindow(UIW_MGS_PING, true);
    KUiMgsPing* pPing = KUiMgsPing::GetIfVisible();
    ASSERT_NE(nullptr, pPing);
    EXPECT_EQ(397, pPing->GetMapId());
    char szLabel[64] = {};
    pPing->GetPingButton(4)->GetLabel(szLabel, sizeof szLabel);
    EXPECT_STRNE("", szLabel) << "the labels come from the map's layout";
    EXPECT_TRUE(pPing->GetCommandButton(0)->IsButtonChecked()) << "the first command starts checked";
    ClickChild(pPing, pPing->GetCommandButton(2));
    EXPECT_FALSE(pPing->GetCommandButton(0)->IsButtonChecked());
    ClickChild(pPing, pPing->GetPingButton(4));
    // The third number joins the ping and the command: button 4 with the third command gives 206,
    // while button 12 with the first command gives plain 12 below.
    EXPECT_EQ(std::vector<std::string>{"79 24 206 0"}, TakeOperations());
    EXPECT_EQ(nullptr, KUiMgsPing::GetIfVisible()) << "a ping closes the pop-up";

    // The command buttons are one choice: unchecking the only checked one keeps it checked, so
    // that no ping goes with a negative value.
    UiOpenWindow(UIW_MGS_PING, true);
    pPing = KUiMgsPing::GetIfVisible();
    ASSERT_NE(nullptr, pPing);
    EXPECT_TRUE(pPing->GetCommandButton(0)->IsButtonChecked()) << "each opening builds the pop-up anew";
    pPing->GetCommandButton(0)->CheckButton(0);
    ClickChild(pPing, pPing->GetCommandButton(0));
    EXPECT_TRUE(pPing->GetCommandButton(0)->IsButtonChecked());
    ClickChild(pPing, pPing->GetPingButton(12));
    // Nothing may follow from a click without a button, so the list below still holds one
    // operation.
    ClickChild(pPing, nullptr);
    EXPECT_EQ(std::vector<std::string>{"79 24 12 0"}, TakeOperations());
}

TEST_F(Notices, ThePingPopUpFollowsTheMapAndToggles)
{
    SetMap(380);
    KUiMgsPing* pPing = KUiMgsPing::OpenWindow();
    ASSERT_NE(nullptr, pPing);
    EXPECT_EQ(380, pPing->GetMapId()) << "a map without a layout still opens the pop-up";
    int w = -1, h = -1;
    pPing->GetPingButton(0)->GetSize(&w, &h);
    EXPECT_EQ(0, w) << "its buttons keep their empty geometry";
    // Only hidden, not closed, so the new map has to be noticed when the pop-up is opened again.
    pPing->Hide();
    SetMap(885);
    pPing = KUiMgsPing::OpenWindow();
    ASSERT_NE(nullptr, pPing);
    EXPECT_EQ(885, pPing->GetMapId()) << "another map rebuilds it with that map's layout";

    g_UiShellWindows[UIW_MGS_PING].pfnClose(1);
    EXPECT_FALSE(UiIsWindowVisible(UIW_MGS_PING));
    Ticks(1);
}

// The reward choice over many seeded draws: three different buttons in their row, button 4 never
// first and button 5 only third.
TEST_F(Notices, TheRewardChoiceDrawsThreeButtonsInTheirPlaces)
{
    // With a fixed seed the 300 draws are the same in every run, so the exact sets below cannot
    // fail by chance.
    g_RandomSeed(12345);
    std::set<int> firsts, seconds, thirds;
    for (int n = 0; n < 300; ++n)
    {
        g_DispatchCoreNotify(CORENOTIFY_REWARD_CHOICE, 0, 0);
        KUiDaTau* pWnd = KUiDaTau::GetIfVisible();
        ASSERT_NE(nullptr, pWnd);
        int shown[3], count = 0;
        // The three places of the row are looked at from left to right, so shown[0] is the first
        // button and shown[2] the third. Visibility is checked too, because a button that was not
        // drawn has a position as well.
        for (int x : {52, 192, 332})
            for (int i = 0; i < DATAU_REWARD_COUNT; ++i)
            {
                int bx = 0, by = 0;
                pWnd->GetRewardButton(i)->GetPosition(&bx, &by);
                if (pWnd->GetRewardButton(i)->IsVisible() && bx == x && by == 208)
                    shown[count++] = i;
            }
        ASSERT_EQ(3, count);
        ASSERT_TRUE(shown[0] != shown[1] && shown[1] != shown[2] && shown[0] != shown[2]);
        firsts.insert(shown[0]);
        seconds.insert(shown[1]);
        thirds.insert(shown[2]);
    }
    // Comparing whole sets checks both directions: no button turns up where it is not allowed, and
    // each allowed one does turn up at least once.
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), firsts);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4}), seconds);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5}), thirds);
}

TEST_F(Notices, ARewardIsChosenOnceAndClosesTheWindow)
{
    // The smallest NPC dialog, a head and room for one answer, with all bytes zero.
    std::vector<unsigned char> dialog(UI_NPC_DIALOG_HEAD_SIZE + sizeof(KUiNpcDialogAnswer));
    g_DispatchCoreNotify(CORENOTIFY_NPC_DIALOG, reinterpret_cast<intptr_t>(dialog.data()), 0);
    ASSERT_NE(nullptr, KUiMsgSel::GetIfVisible());
    g_RandomSeed(7);
    g_DispatchCoreNotify(CORENOTIFY_REWARD_CHOICE, 0, 0);
    EXPECT_EQ(nullptr, KUiMsgSel::GetIfVisible()) << "the reward choice closes the NPC dialog";
    KUiDaTau* pWnd = KUiDaTau::GetIfVisible();
    ASSERT_NE(nullptr, pWnd);
    int hidden = -1, shown = -1;
    // Keeps the last button of each sort: one that may be chosen and one that has to be refused.
    for (int i = 0; i < DATAU_REWARD_COUNT; ++i)
        (pWnd->GetRewardButton(i)->IsVisible() ? shown : hidden) = i;
    TakeOperations();

    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_QUERY, 0, APQ_REWARD_WINDOW_OPEN);
    EXPECT_EQ(std::vector<std::string>{"69 1 9 0"}, TakeOperations());
    KUiDaTau::ChooseReward(hidden);
    KUiDaTau::ChooseReward(6);
    EXPECT_TRUE(TakeOperations().empty()) << "a button the draw did not show is not chosen";
    // Buttons are counted from 0 but sent from 1, so button 2 goes out as 3. The choice also
    // closes the window.
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_QUERY, shown, APQ_CHOOSE_REWARD);
    EXPECT_EQ(std::vector<std::string>{"61 " + std::to_string(shown + 1) + " 0 0"}, TakeOperations());
    EXPECT_EQ(nullptr, KUiDaTau::GetIfVisible());
    Ticks(1);

    // Drawn until the money button stands in the middle: its click sends 3.
    for (int n = 0; n < 100; ++n)
    {
        // Each notification draws again in the window that is already open, with no closing in
        // between.
        g_DispatchCoreNotify(CORENOTIFY_REWARD_CHOICE, 0, 0);
        pWnd = KUiDaTau::GetIfVisible();
        ASSERT_NE(nullptr, pWnd);
        int x = 0, y = 0;
        pWnd->GetRewardButton(2)->GetPosition(&x, &y);
        if (pWnd->GetRewardButton(2)->IsVisible() && x == 192)
            break;
    }
    ClickChild(pWnd, pWnd->GetRewardButton(2));
    EXPECT_EQ(std::vector<std::string>{"61 3 0 0"}, TakeOperations());
    // The first click has already closed the window. The pointer is used once more to show that a
    // late click sends no second choice.
    ClickChild(pWnd, pWnd->GetRewardButton(2));
    EXPECT_TRUE(TakeOperations().empty()) << "one choice only";
}

TEST_F(Notices, TheRewardChoiceStandsAtItsPlaceAndTellsItsText)
{
    g_DispatchCoreNotify(CORENOTIFY_REWARD_CHOICE, 0, 0);
    KUiDaTau* pWnd = KUiDaTau::GetIfVisible();
    ASSERT_NE(nullptr, pWnd);
    int x = 0, y = 0;
    pWnd->GetPosition(&x, &y);
    EXPECT_EQ(300, x);
    EXPECT_EQ(200, y);
    char sz[600] = {};
    const int n = pWnd->GetNotice()->GetText(sz, sizeof sz);
    const std::string start = tq::Tcvn3(u8"\n- Mỗi ngày khi hoàn thành 30 nv");
    // Only the beginning is compared, so the rest of the text may change without breaking the
    // test.
    EXPECT_EQ(start, std::string(sz, n).substr(0, start.size()));
}
}
