/*
 * Sends mouse messages, menu choices and paint calls to the world view and checks what reaches the
 * fake core, the mouse bindings, the cursor and the player menu. A press is offered to the binding
 * hook and goes on to the core only if the hook answers 0, while releases and wheel messages go to
 * the core. The hook, the popup menu and the black list are global, so the fixture resets them
 * after each test.
 */
#include <windows.h>

#include <cstring>

#include "BlackList.h"
#include "CoreOperations.h"
#include "FakeKeyState.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KUiGameSpace.h"
#include "KUiPlayerBaseInfo.h"
#include "PopupMenu.h"
#include "ShellFixture.h"
#include "TeamRecords.h"
#include "TextBytes.h"
#include "UiMessages.h"
#include "UiShellWindows.h"

namespace
{
// Packs a point as a mouse message's lParam does, x in the low 16 bits and y above them: At(100,
// 200) is 200 * 65536 + 100 = 13107300.
std::intptr_t At(int x, int y)
{
    return (static_cast<std::intptr_t>(y) << 16) | (x & 0xFFFF);
}

std::vector<std::vector<int>> s_Bindings;
// The answer of the fake binding: 0 lets the click go on, 1 means that a binding ran and keeps it.
int s_nBindingAnswer = 0;
int RecordBinding(int nButton, int nModifiers, int x, int y)
{
    s_Bindings.push_back({nButton, nModifiers, x, y});
    return s_nBindingAnswer;
}

class GameSpaceTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        s_Bindings.clear();
        s_nBindingAnswer = 0;
        g_pfnRunMouseHotKey = &RecordBinding;
    }
    void TearDown() override
    {
        g_pfnRunMouseHotKey = nullptr;
        g_ClosePopupMenu();
        g_ClearBlackList();
        ShellTest::TearDown();
    }
    std::vector<int> Slots() const { return core.Log().Slots(); }
    // Makes the core report a map for the own player. The record's address arrives as a number in
    // n[1] and is filled in only for SOP_PLAYER_BASE_INFO; other scene operations just get 0.
    void OwnMap(int nMapId)
    {
        core.SetAnswer(tq::CoreShellSlot::SceneOperation, [nMapId](const tq::RecordedCall& call) {
            if (call.n[0] == SOP_PLAYER_BASE_INFO && call.n[1])
                reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1])->nMapId = nMapId;
            return 0;
        });
    }

    // Bound while the fixture is being constructed, before SetUp runs, so UiGetGameSpace must
    // already return an object by then.
    KUiGameSpace& space = *UiGetGameSpace();
    tq::FakeKeyState<&g_pfnWndKeyState> keys;
};

int Slot(tq::CoreShellSlot slot)
{
    return static_cast<int>(slot);
}
}

TEST_F(GameSpaceTest, MovingWithTheLeftButtonHeldWalksToEveryPoint)
{
    space.WndProc(WM_MOUSEMOVE, MK_LBUTTON, At(100, 200));
    space.WndProc(WM_MOUSEMOVE, MK_LBUTTON, At(104, 203));
    // Without the button held this move adds no walk, so two are expected from three messages.
    space.WndProc(WM_MOUSEMOVE, 0, At(110, 210));
    const auto moves = core.Calls(tq::CoreShellSlot::MoveToPoint);
    ASSERT_EQ(2u, moves.size());
    EXPECT_EQ((std::vector<long long>{100, 200, 0}), moves[0].n);
    EXPECT_EQ((std::vector<long long>{104, 203, 0}), moves[1].n);
    EXPECT_TRUE(core.Calls(tq::CoreShellSlot::ProcessMouse).empty()) << "moves do not go to the core's mouse";

    space.WndProc(WM_MOUSEMOVE, MK_RBUTTON, At(5, 6));
    EXPECT_EQ((std::vector<std::vector<int>>{{0, 2, 5, 6}}), s_Bindings) << "the right-button move binding";
}

TEST_F(GameSpaceTest, ALeftClickStopsTravelAndGoesToTheCoreUnlessABindingTakesIt)
{
    // The lambda below may not capture, so it works through statics. The start value 99 tells a
    // hook that never ran from one that ran before any call to the core, which stores 0.
    static size_t s_nCallsAtCancel = 99;
    static const tq::FakeCoreShell* s_pCore = nullptr;
    s_pCore = &core;
    const KUiMiniMapHooks saved = g_UiMiniMapHooks;
    g_UiMiniMapHooks.pfnCancelFlagMode = [] { s_nCallsAtCancel = s_pCore->Log().Slots().size(); };
    space.WndProc(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(30, 40));
    g_UiMiniMapHooks = saved;
    EXPECT_EQ(0u, s_nCallsAtCancel) << "the mini map's flag mode ends first";
    // The order matters: the running travel is stopped before the click reaches the core, which
    // may start a new walk.
    EXPECT_EQ((std::vector<int>{Slot(tq::CoreShellSlot::SceneOperation), Slot(tq::CoreShellSlot::ProcessMouse)}),
              Slots());
    EXPECT_EQ(SOP_STOP_AUTO_MOVE, core.Calls(tq::CoreShellSlot::SceneOperation)[0].n[0]);
    EXPECT_EQ((std::vector<long long>{WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(30, 40)}),
              core.Calls(tq::CoreShellSlot::ProcessMouse)[0].n);
    EXPECT_EQ((std::vector<std::vector<int>>{{1, 2, 30, 40}}), s_Bindings);

    core.Clear();
    s_Bindings.clear();
    s_nBindingAnswer = 1;
    // Mouse messages carry Ctrl and Shift in their flags but not Alt, so Alt has to come from the
    // key state.
    keys.Press(VK_MENU);
    space.WndProc(WM_RBUTTONDOWN, MK_SHIFT, At(1, 2));
    space.WndProc(WM_LBUTTONDBLCLK, 0, At(1, 2));
    space.WndProc(WM_RBUTTONDBLCLK, 0, At(1, 2));
    EXPECT_TRUE(core.Calls(tq::CoreShellSlot::ProcessMouse).empty()) << "a binding that ran keeps the click";
    // Shift counts 1, Ctrl 2 and Alt 4. The right click with Shift and Alt gives 5, and the double
    // clicks with Alt alone give 4. Double clicks have button codes of their own, 0x100 for left
    // and 0x101 for right.
    EXPECT_EQ((std::vector<std::vector<int>>{{2, 5, 1, 2}, {0x100, 4, 1, 2}, {0x101, 4, 1, 2}}), s_Bindings);

    // The binding still answers 1 here, yet the release reaches the core.
    space.WndProc(WM_LBUTTONUP, 0, At(1, 2));
    EXPECT_EQ(1u, core.Calls(tq::CoreShellSlot::ProcessMouse).size()) << "releases go to the core";
}

TEST_F(GameSpaceTest, TheWheelTurnsOnlyByWholeSteps)
{
    // A full wheel step is 120. Less than that in either direction turns nothing, a positive step
    // turns with 0 and a negative one with 1, and 240 in one message is still a single turn.
    const struct
    {
        int nDelta;
        int nTurn;   // -1: none
    } cases[] = {{60, -1}, {-119, -1}, {120, 0}, {240, 0}, {-120, 1}};
    for (const auto& c : cases)
    {
        core.Clear();
        // The delta travels in the high word. The cast to unsigned short keeps a negative one to
        // 16 bits: -120 becomes 0xFF88, with no sign bits spilling above it.
        space.WndProc(WM_MOUSEWHEEL, static_cast<std::uintptr_t>(static_cast<unsigned short>(c.nDelta)) << 16, 0);
        const auto turns = core.Calls(tq::CoreShellSlot::TurnTo);
        if (c.nTurn < 0)
        {
            EXPECT_TRUE(turns.empty()) << c.nDelta;
        }
        else
        {
            ASSERT_EQ(1u, turns.size()) << c.nDelta;
            EXPECT_EQ(c.nTurn, turns[0].n[0]) << c.nDelta;
        }
        EXPECT_EQ(1u, core.Calls(tq::CoreShellSlot::ProcessMouse).size()) << c.nDelta;
    }
}

TEST_F(GameSpaceTest, TheCursorFollowsWhatTheCoreFindsUnderIt)
{
    struct Case
    {
        bool bNpc;
        int  nStall, nNpcKind, nRelation;
        bool bCtrl, bObject;
        int  nObjectKind, nSlot;
    };
    // Slot 9 is set before each move, so an expected 9 means that the cursor was left alone. With
    // an NPC under it, a stall is looked at first, then the kind, then the relation, where 8 gives
    // slot 1 and 4 gives slot 0. With nothing found the cursor goes back to slot 0.
    const Case cases[] = {
        {true, 1, 1, 8, false, false, 0, 9},    // a stall keeper without Ctrl: unchanged
        {true, 1, 1, 8, true, false, 0, 11},
        {true, 0, 3, 8, false, false, 0, 2},    // a dialog NPC
        {true, 0, 1, 8, false, false, 0, 1},    // an enemy
        {true, 0, 1, 4, false, false, 0, 0},
        {false, 0, 0, 0, false, true, 0, 2},
        {false, 0, 0, 0, false, true, 2, 2},
        {false, 0, 0, 0, false, true, 3, 3},
        {false, 0, 0, 0, false, true, 4, 3},
        {false, 0, 0, 0, false, true, 10, 8},
        {false, 0, 0, 0, false, true, 7, 9},    // another kind: unchanged
        {false, 0, 0, 0, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The kind is returned through an address that the view passes as a number in n[5]; for
        // objects it is n[4]. It is written even when nothing is found, so the view must go by the
        // answer.
        core.SetAnswer(tq::CoreShellSlot::FindSelectNpc, [c](const tq::RecordedCall& call) {
            *reinterpret_cast<int*>(call.n[5]) = c.nNpcKind;
            return c.bNpc ? 1 : 0;
        });
        core.SetResult(tq::CoreShellSlot::GetNpcStallState, c.nStall);
        core.SetResult(tq::CoreShellSlot::GetNpcRelation, c.nRelation);
        core.SetAnswer(tq::CoreShellSlot::FindSelectObject, [c](const tq::RecordedCall& call) {
            *reinterpret_cast<int*>(call.n[4]) = c.nObjectKind;
            return c.bObject ? 1 : 0;
        });
        if (c.bCtrl)
            keys.Press(VK_CONTROL);
        else
            keys.Lift(VK_CONTROL);
        g_SwitchCursor(9);
        space.WndProc(WM_MOUSEMOVE, 0, At(50, 60));
        EXPECT_EQ(c.nSlot, g_GetCursorSlot()) << "npc " << c.bNpc << " stall " << c.nStall << " kind " << c.nNpcKind
                                              << " object kind " << c.nObjectKind;
    }
}

TEST_F(GameSpaceTest, ThePlayerMenuOfABlackListedNamelessPlayer)
{
    // The summary reports room for five members and no team yet. The other team operations merely
    // answer 1.
    KUiTeamSummary team = {};
    team.nMemberLimit = 5;
    core.SetAnswer(tq::CoreShellSlot::TeamOperation, [team](const tq::RecordedCall& call) {
        if (call.n[0] == TMO_SUMMARY)
            *reinterpret_cast<KUiTeamSummary*>(call.n[1]) = team;
        return 1;
    });
    KUiNpcRef target = {};
    std::strcpy(target.szName, "Kha");
    target.nNpcIndex = -1;
    // Gives the item ids of the open menu in order, or an empty list if no menu is open.
    auto Labels = [&] {
        std::vector<unsigned> ids;
        const KPopupMenuData* pMenu = g_GetPopupMenu();
        for (int n = 0; pMenu && n < pMenu->nNumItem; ++n)
            ids.push_back(pMenu->Items[n].uItemId);
        return ids;
    };
    space.ShowPlayerMenu(&target, 10, 20);
    EXPECT_EQ((std::vector<unsigned>{0, 1, 4, 6, 7}), Labels());
    // The third item has id 4 and is the team entry, one of the three that are gone once the
    // player is black-listed.
    EXPECT_EQ(tq::Tcvn3(u8"Tổ đội"), g_GetPopupMenu()->Items[2].szText);

    g_AddBlackList("Kha", "");
    space.ShowPlayerMenu(&target, 10, 20);
    EXPECT_EQ((std::vector<unsigned>{0, 1}), Labels()) << "no team, news or black-list entry";
    EXPECT_STREQ("Kha", space.GetMenuTarget().szName);

    // The earlier menu is closed first, so that a null menu afterwards proves that none was
    // opened. The names differ only in case, KHA and Kha, and still count as the same player.
    g_ClosePopupMenu();
    KUiNpcBaseInfo own = {};
    std::strcpy(own.szName, "KHA");
    core.AnswerGameData(GDC_NPC_BASE_INFO, own);
    space.ShowPlayerMenu(&target, 10, 20);
    EXPECT_EQ(nullptr, g_GetPopupMenu()) << "no menu for oneself";
}

TEST_F(GameSpaceTest, FollowingIsRefusedOnTheBattleMaps)
{
    KUiNpcRef target = {};
    std::strcpy(target.szName, "Kha");
    target.nNpcIndex = 12;
    for (int nMap : {380, 397, 1})
    {
        OwnMap(nMap);
        space.ShowPlayerMenu(&target, 0, 0);
        // Opening the menu may ask the core as well, so the log is emptied and only the choice is
        // counted.
        core.Clear();
        // The choice of the menu opened on the target.
        space.WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(&space), (GSM_PLAYER << 16) | PA_FOLLOW);
        const auto requests = Requests();
        ASSERT_EQ(1u, requests.size()) << "map " << nMap;
        EXPECT_EQ(nMap == 1 ? COP_TARGET_PLAYER : COP_NOT_HERE_MESSAGE, requests[0].n[0]) << "map " << nMap;
    }
    space.DoPlayerAction(&target, PA_BLACK_LIST);
    EXPECT_TRUE(g_IsBlackListed("Kha"));
}

TEST_F(GameSpaceTest, TheGuildViewOpensOnlyForAPlayerInAGuild)
{
    static std::vector<std::string> s_Viewed;
    s_Viewed.clear();
    void (*pfnSaved)(const KUiNpcRef*) = g_pfnUiViewTong;
    g_pfnUiViewTong = [](const KUiNpcRef* pPlayer) { s_Viewed.push_back(pPlayer->szName); };
    KUiNpcRef target = {};
    std::strcpy(target.szName, "Kha");
    target.nNpcIndex = 12;
    // The core answers 0 and then 1 to the guild question, so a single "Kha" in the list must come
    // from the second round.
    for (int bInTong : {0, 1})
    {
        core.SetResult(tq::CoreShellSlot::TongOperation, bInTong);
        space.DoPlayerAction(&target, PA_VIEW_TONG);
    }
    g_pfnUiViewTong = pfnSaved;
    EXPECT_EQ(std::vector<std::string>{"Kha"}, s_Viewed);
}

TEST_F(GameSpaceTest, PaintingTheWorldViewPaintsTheScene)
{
    space.PaintWindow();
    EXPECT_EQ(1u, core.Calls(tq::CoreShellSlot::PaintScene).size());
}
