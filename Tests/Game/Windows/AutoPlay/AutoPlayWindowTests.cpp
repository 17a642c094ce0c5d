// The automatic-play window: its switch, closing and saving, the picks that come back from the
// skill picker, the party kinds and the notifications that reach it.
#include "AutoPlayFixture.h"

#include "AutoPlayQuery.h"
#include "KClientCallback.h"

namespace tq
{
// Both ways of closing are tried on a visible window, the button and the call, after a close of
// the hidden window that must write nothing. CloseWindow(false) keeps the window object, so
// pWindow stays usable throughout.
TEST_F(AutoPlayTest, ClosingSavesOnlyAVisibleWindow)
{
    KUiAutoPlay* pWindow = Loaded();
    KUiAutoPlay::CloseWindow(false);
    EXPECT_EQ("", ReadWholeFile(ConfigPath())) << "hidden: nothing saved";
    KUiAutoPlay::OpenWindow(true);
    Click(pWindow, pWindow->GetCloseButton());
    EXPECT_FALSE(pWindow->IsVisible());
    EXPECT_EQ("1", ReadIni("AutoPlay", "LifeCK"));
    // With the file of the first save gone, Life2 can be read below only if the second close has
    // written a new one.
    DeleteFileA(ConfigPath().c_str());
    KUiAutoPlay::OpenWindow(true);
    KUiAutoPlay::CloseWindow(false);
    EXPECT_EQ("60", ReadIni("AutoPlay", "Life2"));
}

TEST_F(AutoPlayTest, OpensOnTheLayoutsPlaceAndAt500x100OnTheSmallScreen)
{
    KUiAutoPlay* pWindow = KUiAutoPlay::OpenWindow(true);
    int x = 0, y = 0;
    pWindow->GetPosition(&x, &y);
    EXPECT_EQ(std::make_pair(700, 110), std::make_pair(x, y));
    // The window is closed with true and opened again, and pWindow is fetched anew, because the
    // place is checked on a fresh opening after the screen size has changed. Both the globals and
    // g_SetScreenSize have to be set before that opening.
    KUiAutoPlay::CloseWindow(true);
    g_nScreenWidth = 800;
    g_nScreenHeight = 600;
    g_SetScreenSize(800, 600);
    pWindow = KUiAutoPlay::OpenWindow(true);
    pWindow->GetPosition(&x, &y);
    EXPECT_EQ(std::make_pair(500, 100), std::make_pair(x, y));
    EXPECT_EQ(KUiAutoPlay::P_COUNT, pWindow->GetPageCount());
    EXPECT_EQ(pWindow->GetRecovery(), pWindow->GetActivePage());
    // The screen size is global and outlives the test, so it is put back for the tests that
    // follow.
    ASSERT_TRUE(UseScreen1024x768());
}

TEST_F(AutoPlayTest, SwitchButtonTellsTheCoreAndColoursItsLabel)
{
    KUiAutoPlay* pWindow = KUiAutoPlay::OpenWindow(true);
    core.Clear();
    // The state is set by hand first, because the click sends the state the button has: checked
    // gives 0 1 0 0. SetAutoState then has to do both halves itself, telling the core 0 and
    // clearing the button.
    pWindow->GetActiveButton()->CheckButton(1);
    Click(pWindow, pWindow->GetActiveButton());
    KUiAutoPlay::SetAutoState(false);
    EXPECT_EQ((std::vector<std::string>{"0 1 0 0", "0 0 0 0"}), TakeSettings());
    EXPECT_FALSE(pWindow->GetActiveButton()->IsButtonChecked());
}

// The core notifies a change of its switch only: the window's answer to the notification does not
// come back to it.
TEST_F(AutoPlayTest, SwitchingOnWhileOnBringsNoSecondNotification)
{
    KUiAutoPlay::OpenWindow(false);
    int nState = 1, nNotified = 0;
    // This stands in for a core that is already on. nState is updated before the dispatch, because
    // the window answers a notification by sending the switch again while the dispatch is still
    // running; that inner call then finds an equal state and stops. Updated afterwards, the two
    // would call each other without end.
    core.SetAnswer(CoreShellSlot::AutoPlaySetting, [&](const RecordedCall& call) {
        if (call.n[0] == APS_SWITCH && call.n[1] != nState)
        {
            nState = int(call.n[1]);
            ++nNotified;
            g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_SWITCH, nState, 0);
        }
        return 0;
    });
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_SWITCH, 1, 0);
    KUiAutoPlay::SetAutoState(true);
    EXPECT_EQ(0, nNotified);
    EXPECT_TRUE(KUiAutoPlay::GetInstance()->GetActiveButton()->IsButtonChecked());
    // A real change, 1 to 0, notifies once; the window's answer of 0 finds the state already 0 and
    // adds nothing to the count.
    KUiAutoPlay::SetAutoState(false);
    EXPECT_EQ(1, nNotified);
}

// The rows cover a pick that is taken, one the core refuses with 0, values 1400 and 1401 that
// empty a slot in some kinds, slots outside the group and an unknown kind. Kind 8 keeps its pick
// whatever the core answers: 1391 stays after a 0. Kind 10 sends the value before the slot, passes
// 1400 on unchanged, and sends even for slot 7.
TEST_F(AutoPlayTest, PicksReachTheirGroupsByKind)
{
    struct Case
    {
        int nKind;
        int nSlot;
        unsigned nValue;
        int nAnswer;
        const char* pszSent;   // null: nothing sent
        int nShown;
    };
    const Case cases[] = {
        {2, 1, 440, 1, "19 1 440 0", 440},   {2, 1, 1400, 1, "19 1 0 0", 0},   {3, 2, 55, 1, "23 2 55 0", 55},
        {3, 2, 55, 0, "23 2 55 0", 0},       {4, 1, 61, 1, "27 1 61 0", 61},   {4, 2, 61, 1, nullptr, 0},
        {9, 0, 1701, 1, "22 0 1701 0", 1701}, {5, 4, 70, 1, "90 4 70 0", 70},  {6, 1, 71, 1, "91 1 71 0", 71},
        {7, 3, 72, 1, "132 3 72 0", 72},     {8, 2, 1391, 0, "131 2 1391 0", 1391},
        {8, 5, 1401, 0, "131 5 0 0", 0},     {10, 1, 1400, 1, "126 1400 1 0", 1400},
        {10, 7, 640, 0, "126 640 7 0", -1},  {11, 2, 1401, 1, "70 2 0 0", 0},  {12, 4, 1175, 1, "20 4 1175 0", 1175},
        {12, -1, 1175, 1, nullptr, 0},       {13, 0, 5, 1, nullptr, 0},
    };
    KUiAutoPlay* pWindow = KUiAutoPlay::OpenWindow(true);
    // The index is the kind, so the two null entries hold the places of kinds 0 and 1, and no case
    // may use those kinds.
    KAutoPlaySlots* const groups[] = {nullptr,
                                      nullptr,
                                      pWindow->GetFight()->GetGroup(KUiFight::G_SUPPORT_ITEMS),
                                      pWindow->GetFight()->GetGroup(KUiFight::G_SUPPORT_SKILLS),
                                      pWindow->GetFight()->GetGroup(KUiFight::G_AURA_SKILLS),
                                      pWindow->GetExpandPK()->GetGroup(KUiExpandPK::G_DEBUFF_SKILLS),
                                      pWindow->GetExpandPK()->GetGroup(KUiExpandPK::G_FIGHT_SKILLS),
                                      pWindow->GetExpandPK()->GetGroup(KUiExpandPK::G_PK_SKILLS),
                                      pWindow->GetExpandPK()->GetGroup(KUiExpandPK::G_PRIORITIES),
                                      pWindow->GetFight()->GetGroup(KUiFight::G_BUY_ITEMS),
                                      pWindow->GetDaTau()->GetRewards(),
                                      pWindow->GetRecovery()->GetChests(),
                                      pWindow->GetHoatDong()->GetItems()};
    for (const Case& c : cases)
    {
        // The notification carries the kind and the value but no slot; that comes from PickerSlot,
        // which must be set before the dispatch.
        KUiAutoPlay::PickerSlot = c.nSlot;
        core.Clear();
        core.SetResult(CoreShellSlot::AutoPlaySetting, c.nAnswer);
        g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_VALUE, c.nKind, c.nValue);
        const std::vector<std::string> sent = TakeSettings();
        EXPECT_EQ(c.pszSent ? std::vector<std::string>{c.pszSent} : std::vector<std::string>{}, sent)
            << "kind " << c.nKind << " slot " << c.nSlot << " value " << c.nValue;
        // Slots outside the group are not looked up, so the -1 in the row for kind 10, slot 7 is
        // not compared.
        if (c.nKind < 13 && c.nSlot >= 0 && c.nSlot < groups[c.nKind]->GetCount())
            EXPECT_EQ(c.nShown, groups[c.nKind]->GetId(c.nSlot)) << "kind " << c.nKind << " slot " << c.nSlot;
        // Each case must start from an empty group: kind 3, slot 2 is filled with 55 and then
        // refused, and a leftover 55 would blur the second result. Kind 13 has no group, so group
        // 2 is cleared in its place.
        groups[c.nKind < 13 ? c.nKind : 2]->Clear();
    }
}

// The first pick is one that a visible window takes, kind 2 with 440 and an answer of 1, so being
// hidden is the one thing that stops it. After Show the kind and then the value is 0. One check at
// the end covers all three.
TEST_F(AutoPlayTest, PicksWaitForAVisibleWindowAndBothValues)
{
    KUiAutoPlay* pWindow = KUiAutoPlay::OpenWindow(false);
    core.Clear();
    KUiAutoPlay::PickerSlot = 0;
    core.SetResult(CoreShellSlot::AutoPlaySetting, 1);
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_VALUE, 2, 440);
    pWindow->Show();
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_VALUE, 0, 440);
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_VALUE, 2, 0);
    EXPECT_TRUE(TakeSettings().empty());
    EXPECT_EQ(0, pWindow->GetFight()->GetGroup(KUiFight::G_SUPPORT_ITEMS)->GetId(0));
}

TEST_F(AutoPlayTest, QueryOf100ChecksTheFullBagBoxForTheNextSave)
{
    // The load is needed for the save below, which returns 0 without one.
    Loaded();
    core.Clear();
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_QUERY, 1, APQ_FULL_BAG_BOX);
    EXPECT_TRUE(KUiAutoPlay::GetInstance()->GetRecovery()->GetCheck(KUiRecovery::C_TP_FULL_ROOM)->IsButtonChecked());
    // This query changes the box alone; the value reaches the file through the save. The quest
    // switch further down also tells the core, and its single entry shows that the save in between
    // sent no setting.
    EXPECT_TRUE(TakeSettings().empty());
    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    EXPECT_EQ("1", ReadIni("AutoPlay", "TPFullRoom"));
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_QUERY, 1, APQ_QUEST_SWITCH);
    EXPECT_EQ(std::vector<std::string>{"110 1 0 0"}, TakeSettings());
    EXPECT_TRUE(KUiAutoPlay::GetInstance()->GetDaTau()->GetCheck(KUiAutoDaTau::C_ACTIVE)->IsButtonChecked());
}

// The four resets come before the kind's own settings, otherwise going from kind 4 to kind 1 would
// leave 10 and 11 switched on. Refusing invitations follows the same pattern: it is lifted with 0
// for each kind, and kind 5 then sets it with 1.
TEST_F(AutoPlayTest, PartyKindsResetTheTeamBehaviourFirst)
{
    struct Case
    {
        int nKind;
        std::vector<std::string> settings;
        std::vector<long long> refuse;   // the team operation's parameters
    };
    const Case cases[] = {
        {0, {}, {0}},
        {1, {"13 1 0 0"}, {0}},
        {2, {"14 1 0 0"}, {0}},
        {3, {"10 1 0 0"}, {0}},
        {4, {"10 1 0 0", "11 1 0 0"}, {0}},
        {5, {}, {0, 1}},
    };
    KUiTeam* pTeam = KUiAutoPlay::OpenWindow(false)->GetTeam();
    for (const Case& c : cases)
    {
        core.Clear();
        pTeam->SetPartyKind(c.nKind);
        std::vector<std::string> expected = {"10 0 0 0", "11 0 0 0", "13 0 0 0", "14 0 0 0"};
        expected.insert(expected.end(), c.settings.begin(), c.settings.end());
        std::vector<long long> refuse;
        // Other team operations are passed over; the values are collected in call order, so for
        // kind 5 a 1 followed by a 0 would fail.
        for (const RecordedCall& call : core.Calls(CoreShellSlot::TeamOperation))
            if (call.n[0] == TMO_SET_REFUSE_INVITE)
                refuse.push_back(call.n[2]);
        EXPECT_EQ(c.refuse, refuse) << "kind " << c.nKind;
        EXPECT_EQ(expected, TakeSettings()) << "kind " << c.nKind;
    }
}
}
