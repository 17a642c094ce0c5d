/*
 * Drives the character window from outside and checks what it shows, what it paints and which
 * operations it asks of the core. The fixture fakes the core's answers for the player's record,
 * the equipment and the current map, and its helpers send box clicks straight to the window
 * procedure. Sheets, runtime records and core notifications go in; the results come back as label
 * texts, box contents, recorded draw calls and the strings in ops. Answers must be in place before
 * the window opens or a notification arrives, since that is when the window asks for them.
 */
#include "CharacterFixture.h"

#include <cstdio>
#include <cstring>

#include "KClientCallback.h"
#include "KUiPlayerBaseInfo.h"
#include "TextBytes.h"
#include "WndManager.h"

namespace
{
// Keeps no pointer to the window: the helpers look up the single instance at every call, so a test
// must open the window before it uses them.
class StatusWindow : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        KUiNpcBaseInfo me = {};
        std::snprintf(me.szName, sizeof me.szName, "Hero");
        me.nWorldRank = 7;
        core.AnswerGameData(GDC_NPC_BASE_INFO, me);
        // Each entry sits at the index of its equipment position and repeats that position inside.
        // Only two entries are filled here, though the call returns 27.
        core.AnswerGameData(GDC_EQUIPMENT, [](void* pOut, intptr_t, int) {
            KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
            pEntries[1] = {UOG_ITEM, 40, 0, 1, 1, 3};    // the weapon
            pEntries[20] = {UOG_ITEM, 41, 0, 20, 2, 2};  // a companion's piece
            return 27;
        });
        // Reads m_nMap at the time of the call, so a test can move the player to another map with
        // the window already open.
        core.SetAnswer(tq::CoreShellSlot::SceneOperation, [this](const tq::RecordedCall& call) {
            if (call.n[0] == SOP_PLAYER_BASE_INFO)
                reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1])->nMapId = m_nMap;
            return 0;
        });
    }
    KUiObject BoxObject(int nBox) const
    {
        KUiObject object = {};
        KUiStatus::GetInstance()->GetBox(nBox)->GetBoxObject(&object);
        return object;
    }
    // One message covers both taking and dropping: the first argument names what is taken, the
    // second where the held object would go. Both point to a local, which is enough because
    // WndProc runs inside this call.
    void ClickBox(int nBox)
    {
        KUiStatus* pStatus = KUiStatus::GetInstance();
        // An empty box names itself only as the drop place.
        KUiObjectPlace place = {pStatus->GetBox(nBox), 1, 0, 0};
        const bool bEmpty = BoxObject(nBox).nGenre == UOG_NONE;
        pStatus->WndProc(UIMSG_OBJECT_PICKDROP, bEmpty ? 0 : reinterpret_cast<std::uintptr_t>(&place),
                         reinterpret_cast<std::intptr_t>(&place));
    }
    void RightClickBox(int nBox)
    {
        KUiStatus* pStatus = KUiStatus::GetInstance();
        KUiObject object = BoxObject(nBox);
        pStatus->WndProc(UIMSG_OBJECT_RCLICK, reinterpret_cast<std::uintptr_t>(&object),
                         reinterpret_cast<std::intptr_t>(pStatus->GetBox(nBox)));
    }
    std::string Damage2() const
    {
        return Text(KUiStatus::GetInstance()->GetBaseInfoPage()->GetText(KUiPageBaseInfo::T_DAMAGE2));
    }
    // The texts drawn with the floating change's font since the last Clear.
    std::vector<tq::RecordedCall> Floats() const
    {
        std::vector<tq::RecordedCall> floats;
        for (const tq::RecordedCall& call : represent.Log().OfSlot(4))
            if (call.n[0] == 18)
                floats.push_back(call);
        return floats;
    }

    int m_nMap = 1;
};

const int kRating = 14;
}

TEST_F(StatusWindow, OpensLaidOutWithTheRolesNameRankAndEquipmentAndFillsTheShellsTables)
{
    // Opening with false builds the window but leaves it hidden, so the instance exists before the
    // player first sees it.
    UiOpenWindow(UIW_STATUS, false);
    ASSERT_NE(nullptr, KUiStatus::GetInstance());
    EXPECT_FALSE(UiIsWindowVisible(UIW_STATUS)) << "made hidden when the world is entered";
    KUiStatus* pStatus = OpenStatus();
    EXPECT_TRUE(UiIsWindowVisible(UIW_STATUS));
    int x = 0, y = 0;
    pStatus->GetPosition(&x, &y);
    EXPECT_EQ(15, x);
    EXPECT_EQ(110, y);
    EXPECT_EQ("Hero", Text(pStatus->GetText(KUiStatus::T_NAME)));
    EXPECT_EQ("7", Text(pStatus->GetText(KUiStatus::T_WORLD_RANK)));
    EXPECT_EQ(40, BoxObject(1).nId);
    EXPECT_EQ(3, BoxObject(1).nHeight);
    EXPECT_EQ(41, BoxObject(20).nId) << "box i shows position i";
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
        EXPECT_EQ(i < 15, pStatus->GetBox(i)->IsVisible() != 0) << g_EquipBoxTable[i].pszSection;
    for (KUiStatus::LABELED_BUTTON e : {KUiStatus::L_MOUNT, KUiStatus::L_MERIDIANS, KUiStatus::L_COMPANION,
                                        KUiStatus::L_CRAFTING})
        EXPECT_FALSE(pStatus->GetLabeledButton(e)->IsVisible());
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    pStatus->GetPageTab(KUiStatus::P_BASE_INFO)->GetPosition(&x0, &y0);
    pStatus->GetPageTab(KUiStatus::P_POINT)->GetPosition(&x1, &y1);
    EXPECT_EQ(x0 + 4 * 40, x1);
    EXPECT_EQ(y0, y1);
    EXPECT_EQ(pStatus->GetBaseInfoPage(), pStatus->GetActivePage());

    EXPECT_TRUE(g_UiPlayerDataHooks.pfnUpdateRuntimeData && g_UiPlayerDataHooks.pfnUpdateAttributes);
    EXPECT_TRUE(g_UiShellWindows[UIW_PLAYER_LOCK].pfnOpen && g_pfnUiUpdateStatusBaseInfo);
    UiCloseWindow(UIW_STATUS, false);
    EXPECT_FALSE(UiIsWindowVisible(UIW_STATUS));
    EXPECT_EQ(pStatus, KUiStatus::GetInstance()) << "hidden, not destroyed";
}

TEST_F(StatusWindow, ARisingRatingCountsUpOver36PaintsAndFloatsItsGain)
{
    KUiStatus* pStatus = OpenStatus();
    pStatus->UpdateAttributes(Sheet({{kRating, 1000}}));
    EXPECT_EQ("1.000", Damage2()) << "from 0 the rating shows at once";
    pStatus->PaintWindow();
    EXPECT_TRUE(Floats().empty()) << "and floats nothing";

    pStatus->UpdateAttributes(Sheet({{kRating, 1500}}));
    EXPECT_EQ("1.000", Damage2());
    for (int n = 36; n >= 1; --n)
    {
        pStatus->PaintWindow();
        // With k = 37 - n paints done, the share of the gain shown is k * (72 - k) / 1296, fast at
        // first and slowing towards the end. The first paint adds 500 * 71 / 1296 = 27 and shows
        // 1.027, the 18th shows 1.375, and the 36th adds 500 * 36 * 36 / 1296, the full 500.
        const int nShown = 1000 + 500 * (n + 35) * (37 - n) / 1296;
        char sz[16];
        std::snprintf(sz, sizeof sz, "%d.%03d", nShown / 1000, nShown % 1000);
        EXPECT_EQ(sz, Damage2()) << "n " << n;
    }
    // 36 + 30 paints go past the 60 of the float, so the number of draws checked below also proves
    // that it ends.
    for (int i = 0; i < 30; ++i)
        pStatus->PaintWindow();
    EXPECT_EQ("1.500", Damage2());

    const std::vector<tq::RecordedCall> floats = Floats();
    ASSERT_EQ(60u, floats.size()) << "the change floats for 60 paints";
    for (int b = 60; b >= 1; --b)
    {
        const tq::RecordedCall& call = floats[size_t(60 - b)];
        const int c = 60 - b;
        // The text gathers speed, then rises evenly: c = 11 gives 121 / 6 = 20 pixels, c = 12
        // gives 72 - 48 = 24, and each later paint adds one, up to 71.
        const int d = c <= 11 ? c * c / 6 : 72 - b;
        // Opaque for the first 45 paints, then fading: b = 15 gives 239 and b = 1 gives 15. The
        // type is long long because 255 shifted left by 24 is more than an int can hold.
        const long long nAlpha = b > 15 ? 255 : b * 255 / 16;
        EXPECT_EQ("+500", call.s[0]);
        // Centred on a screen 1024 wide: 4 characters of 9 pixels are 36, so the text starts at
        // 512 - 18 = 494.
        EXPECT_EQ(1024 / 2 - 4 * 9 / 2, call.n[2]) << "b " << b;
        EXPECT_EQ(768 / 2 - d, call.n[3]) << "b " << b;
        EXPECT_EQ(nAlpha << 24 | 0x00FF40, call.n[4]) << "b " << b;
        EXPECT_EQ(nAlpha << 24, call.n[7]) << "b " << b;
    }
}

TEST_F(StatusWindow, AFallingRatingFloatsItsLossInRedAndAHiddenWindowWritesTheRatingAtOnce)
{
    KUiStatus* pStatus = OpenStatus();
    pStatus->UpdateAttributes(Sheet({{kRating, 900}}));
    // The step from 0 to 900 floats nothing, so the one text expected below belongs to the drop to
    // 850.
    pStatus->UpdateAttributes(Sheet({{kRating, 850}}));
    pStatus->PaintWindow();
    ASSERT_EQ(1u, Floats().size());
    EXPECT_EQ("-50", Floats()[0].s[0]);
    EXPECT_EQ(0xFF000000LL | 0xFF3030, Floats()[0].n[4]);
    for (int i = 0; i < 40; ++i)
        pStatus->PaintWindow();
    EXPECT_EQ("850", Damage2());

    // The count moves on only with paints; writing the value at once keeps the label of a hidden
    // window from staying behind.
    UiCloseWindow(UIW_STATUS, false);
    pStatus->UpdateAttributes(Sheet({{kRating, 2000}}));
    EXPECT_EQ("2.000", Damage2()) << "no count while the window is hidden";
}

TEST_F(StatusWindow, TheFiguresFollowTheSheetAndTheVitalRecord)
{
    KUiStatus* pStatus = OpenStatus();
    KUiPlayerAttribute sheet = Sheet({{1, 10}, {208, 3}, {209, 120}, {210, 7}, {216, 0}, {218, 1}});
    // The title is plain text stored over the int fields from 219 on: 10 letters and the closing
    // zero take 11 bytes, so it reaches into field 221.
    std::memcpy(&sheet.an[219], "Hiep khach", 11);
    pStatus->UpdateAttributes(sheet);
    EXPECT_EQ("10", Text(pStatus->GetText(KUiStatus::T_LEVEL)));
    EXPECT_EQ("3", Text(pStatus->GetText(KUiStatus::T_PK_VALUE)));
    EXPECT_EQ("120", Text(pStatus->GetText(KUiStatus::T_PRESTIGE)));
    EXPECT_EQ("7", Text(pStatus->GetText(KUiStatus::T_FORTUNE)));
    EXPECT_EQ(tq::Tcvn3(u8"Trùng sinh: ?"), Text(pStatus->GetText(KUiStatus::T_REBIRTH)));
    EXPECT_FALSE(pStatus->GetRebirthPicture()->IsVisible());
    EXPECT_STREQ("\\spr\\Ui3\\UiTeamManageBar\\1.spr", pStatus->GetFactionIcon()->GetImageFile());
    EXPECT_EQ("Hiep khach", Text(pStatus->GetHonourTitle()));

    sheet.an[216] = 2;
    pStatus->UpdateAttributes(sheet);
    EXPECT_EQ(tq::Tcvn3(u8"Trùng sinh: 2"), Text(pStatus->GetText(KUiStatus::T_REBIRTH)));
    EXPECT_TRUE(pStatus->GetRebirthPicture()->IsVisible());
    EXPECT_STREQ("\\Spr\\UI3\\Npc\\fill_flash_2.spr", pStatus->GetRebirthPicture()->GetImageFile());

    KUiPlayerRuntimeInfo runtime = {};
    runtime.nLifeMax = 900;
    runtime.nManaMax = 450;
    runtime.nExpNeeded = 5000;
    runtime.nExp = 1200;
    // Set before the record is delivered, because the lock button takes its check mark from the
    // core's state during that update.
    core.SetResult(tq::CoreShellSlot::GetPlayerLockState, 1);
    g_UiPlayerDataHooks.pfnUpdateRuntimeData(&runtime);
    EXPECT_EQ("900", Text(pStatus->GetText(KUiStatus::T_LIFE)));
    EXPECT_EQ("450", Text(pStatus->GetText(KUiStatus::T_MANA)));
    EXPECT_EQ("1200/5000", Text(pStatus->GetBaseInfoPage()->GetText(KUiPageBaseInfo::T_EXP)));
    EXPECT_TRUE(pStatus->GetButton(KUiStatus::B_LOCK)->IsButtonChecked());
}

TEST_F(StatusWindow, CtrlClickSpendsOnePointAndAPlainClickAsksHowMany)
{
    KUiStatus* pStatus = OpenStatus();
    KUiPageBaseInfo* pPage = pStatus->GetBaseInfoPage();
    pStatus->UpdateAttributes(Sheet({{2, 1}}));
    keys.Press(VK_CONTROL);
    Click(pPage, pPage->GetAddButton(3));
    EXPECT_EQ(std::vector<std::string>{"14 3 1"}, ops);
    // The page takes the point off its own count at once, without waiting for a new sheet, so a
    // quick second click cannot spend it again.
    for (int i = 0; i < KUiPageBaseInfo::ATTRIBUTE_COUNT; ++i)
        EXPECT_FALSE(pPage->GetAddButton(i)->IsEnabled()) << i;
    Click(pPage, pPage->GetAddButton(0));
    EXPECT_EQ(1u, ops.size()) << "no point is left";

    keys.Lift(VK_CONTROL);
    pStatus->UpdateAttributes(Sheet({{2, 5}}));
    EXPECT_TRUE(pPage->GetAddButton(0)->IsEnabled());
    Click(pPage, pPage->GetAddButton(1));
    ASSERT_NE(nullptr, KUiGetString::GetIfVisible());
    EXPECT_EQ(KUiGetString::KIND_AT_CURSOR, KUiGetString::GetIfVisible()->GetKind());
    // The answer of the number box is played by hand: 0 sends nothing, 3 sends one operation, and
    // the points left fall from 5 to 2.
    pPage->WndProc(UIMSG_REQUEST_RESULT, 1, 0);
    pPage->WndProc(UIMSG_REQUEST_RESULT, 1, 3);
    EXPECT_EQ((std::vector<std::string>{"14 3 1", "14 1 3"}), ops) << "a 0 is ignored";
    EXPECT_EQ(2, pPage->GetRemainPoints());
}

TEST_F(StatusWindow, AResistanceOfAHundredLeavesTheResistanceTextsAsTheyWere)
{
    KUiStatus* pStatus = OpenStatus();
    KUiPageBaseInfo* pPage = pStatus->GetBaseInfoPage();
    // 37 and 39 are two figures for the first resistance and 40 its extra in hundredths, so 1250
    // reads +12.5%. 41 fills the second text and 53 the fifth.
    pStatus->UpdateAttributes(Sheet({{37, 30}, {39, 31}, {40, 1250}, {41, 20}, {53, 10}}));
    auto Resist = [pPage](int i) { return Text(pPage->GetText(KUiPageBaseInfo::LABEL(KUiPageBaseInfo::T_RESIST + i))); };
    auto Plus = [pPage](int i) { return Text(pPage->GetText(KUiPageBaseInfo::LABEL(KUiPageBaseInfo::T_RESIST_PLUS + i))); };
    EXPECT_EQ("30%", Resist(0));
    EXPECT_EQ("20%", Resist(1));
    EXPECT_EQ("10%", Resist(4));
    EXPECT_EQ("+12.5%", Plus(0));
    EXPECT_EQ("", Plus(1)) << "a third figure of 0 empties its text";

    // 100 in field 37 holds back the whole group: the 99, the 0 and the 50 beside it are not
    // written either.
    pStatus->UpdateAttributes(Sheet({{37, 100}, {39, 99}, {40, 0}, {41, 50}}));
    EXPECT_EQ("30%", Resist(0));
    EXPECT_EQ("20%", Resist(1));
    EXPECT_EQ("+12.5%", Plus(0));

    pPage->GetResistSwitch()->CheckButton(0);
    pStatus->UpdateAttributes(Sheet({{37, 30}, {39, 31}}));
    EXPECT_EQ("31%", Resist(0)) << "unchecked, the second figure";
}

TEST_F(StatusWindow, BoxClicksMoveEquipmentByTheCoreUnlessLockedOrInAFrozenMap)
{
    OpenStatus();
    KUiObject held = {};
    held.nGenre = UOG_ITEM;
    held.nId = 77;
    held.nWidth = held.nHeight = 1;
    g_HoldObject(&held, nullptr);
    ClickBox(1);
    ClickBox(0);
    RightClickBox(1);
    // In each bracket the second number is the object's id and the third the box. The first click
    // has an object on both sides, the second only drops one. Box 1 still holds 40 at the right
    // click, since the window leaves the move to the core.
    EXPECT_EQ((std::vector<std::string>{"3 [4 40 1 9] [4 77 1 9]", "3 null [4 77 0 9]", "68 [4 40 1 9] -1"}), ops);

    ops.clear();
    m_nMap = 710;
    ClickBox(1);
    EXPECT_TRUE(ops.empty()) << "map 710 takes no equipment change";
    m_nMap = 1;

    KUiStatus::GetInstance()->GetLabeledButton(KUiStatus::L_LOCK_EQUIPMENT)->CheckButton(1);
    ClickBox(1);
    RightClickBox(1);
    EXPECT_TRUE(ops.empty()) << "the locked equipment reaches no core";
    EXPECT_TRUE(KUiInformation::Instance().IsVisible());

    g_UiSession.SetStatus(3);
    // The lock comes off first, so only session status 3 can hold the click back.
    KUiStatus::GetInstance()->GetLabeledButton(KUiStatus::L_LOCK_EQUIPMENT)->CheckButton(0);
    ClickBox(1);
    EXPECT_TRUE(ops.empty()) << "selling takes nothing from the equipment";
}

TEST_F(StatusWindow, BindAndUnbindAreCursorsThatASecondClickTakesBack)
{
    std::vector<std::string> opened;
    // The shell table takes plain function pointers, so its lambdas cannot capture; they reach the
    // local vector through this static pointer instead.
    static std::vector<std::string>* s_pOpened = nullptr;
    s_pOpened = &opened;
    g_UiShellWindows[UIW_ITEM] = {[] { return 0; }, [](int) { s_pOpened->push_back("bag"); }, nullptr};
    KUiStatus* pStatus = OpenStatus();
    Click(pStatus, pStatus->GetButton(KUiStatus::B_BIND));
    EXPECT_EQ(7, g_UiSession.GetStatus());
    Click(pStatus, pStatus->GetButton(KUiStatus::B_BIND));
    EXPECT_EQ(0, g_UiSession.GetStatus());
    EXPECT_EQ((std::vector<std::string>{"bag", "bag"}), opened);

    Click(pStatus, pStatus->GetButton(KUiStatus::B_UNBIND));
    // The cursor is good for one item: the box click sends its operation and puts the session
    // status back to 0.
    ClickBox(1);
    EXPECT_EQ(0, g_UiSession.GetStatus());
    Click(pStatus, pStatus->GetButton(KUiStatus::B_BIND));
    ClickBox(1);
    EXPECT_EQ((std::vector<std::string>{"47 [4 40 1 9] 2", "46 [4 40 1 9] 1"}), ops);

    Click(pStatus, pStatus->GetButton(KUiStatus::B_UNBIND));
    UiCloseWindow(UIW_STATUS, false);
    EXPECT_EQ(0, g_UiSession.GetStatus()) << "hiding leaves the unbind cursor";

    core.SetResult(tq::CoreShellSlot::GetNpcStallState, 1);
    OpenStatus();
    Click(pStatus, pStatus->GetButton(KUiStatus::B_BIND));
    EXPECT_EQ(0, g_UiSession.GetStatus()) << "not while a stall is open";
}

TEST_F(StatusWindow, TheLockMaskAndEquipmentLockButtonsGoToTheCore)
{
    KUiStatus* pStatus = OpenStatus();
    Click(pStatus, pStatus->GetButton(KUiStatus::B_LOCK));
    EXPECT_EQ(std::vector<std::string>{"44 0 0"}, ops);
    core.SetResult(tq::CoreShellSlot::GetPlayerLockState, 1);
    Click(pStatus, pStatus->GetButton(KUiStatus::B_LOCK));
    ASSERT_NE(nullptr, KUiGetString::GetIfVisible());
    EXPECT_EQ(KUiGetString::KIND_PASSWORD, KUiGetString::GetIfVisible()->GetKind());
    ops.clear();
    pStatus->GetButton(KUiStatus::B_MASK_FEATURE)->CheckButton(1);
    Click(pStatus, pStatus->GetButton(KUiStatus::B_MASK_FEATURE));
    pStatus->GetLabeledButton(KUiStatus::L_LOCK_EQUIPMENT)->CheckButton(1);
    Click(pStatus, pStatus->GetLabeledButton(KUiStatus::L_LOCK_EQUIPMENT));
    EXPECT_EQ((std::vector<std::string>{"52 1 0", "99 1 0"}), ops);

    g_DispatchCoreNotify(CORENOTIFY_STATUS_PAGE, 0, 0);
    EXPECT_FALSE(pStatus->GetButton(KUiStatus::B_MASK_FEATURE)->IsButtonChecked());
    g_DispatchCoreNotify(CORENOTIFY_STATUS_PAGE, 1, 0);
    EXPECT_TRUE(pStatus->GetButton(KUiStatus::B_MASK_FEATURE)->IsButtonChecked());
}

TEST_F(StatusWindow, TheNotificationsReachTheWindowWhileItIsShown)
{
    KUiStatus* pStatus = OpenStatus();
    KUiItemLocation location = {};
    location.nGenre = UOG_ITEM;
    location.nId = 55;
    location.nY = 27;
    location.nWidth = location.nHeight = 1;
    location.nContainer = UOC_EQUIPMENT;
    // The last argument tells arrival from removal: 1 puts the item into the box at nY, 0 empties
    // that box.
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 1);
    for (int i = 0; i < EQUIP_BOX_COUNT; ++i)
        EXPECT_NE(55, BoxObject(i).nId) << "position 27 is no box";
    location.nY = 3;
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 1);
    EXPECT_EQ(55, BoxObject(3).nId);
    // The item named is 55 but box 1 holds 40; the position alone decides which box is emptied.
    location.nY = 1;
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 0);
    EXPECT_EQ(UOG_NONE, BoxObject(1).nGenre);

    KUiNpcBaseInfo renamed = {};
    std::snprintf(renamed.szName, sizeof renamed.szName, "Hero2");
    core.AnswerGameData(GDC_NPC_BASE_INFO, renamed);
    g_DispatchCoreNotify(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
    EXPECT_EQ("Hero2", Text(pStatus->GetText(KUiStatus::T_NAME)));
    EXPECT_EQ("?", Text(pStatus->GetText(KUiStatus::T_WORLD_RANK)));

    g_DispatchCoreNotify(CORENOTIFY_PLAYER_ATTRIBUTES, 0, 0);
    EXPECT_EQ(40, BoxObject(1).nId) << "notification 3 refreshes the window";

    UiCloseWindow(UIW_STATUS, false);
    // Drops the calls recorded so far, so the list checked below can only hold requests made while
    // the window is hidden.
    core.Clear();
    g_DispatchCoreNotify(CORENOTIFY_PLAYER_ATTRIBUTES, 0, 0);
    // nY is still 1, so a window that listened would now show 55 in that box instead of 40.
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), 1);
    EXPECT_TRUE(core.Calls(tq::CoreShellSlot::GetGameData).empty()) << "a hidden window asks nothing";
    EXPECT_EQ(40, BoxObject(1).nId);
}

TEST_F(StatusWindow, TheCompanionWindowFollowsWhenTheCharacterAsksSo)
{
    std::vector<std::string> calls;
    static std::vector<std::string>* s_pCalls = nullptr;
    static bool s_bShown = false;
    s_pCalls = &calls;
    s_bShown = false;
    g_UiShellWindows[UIW_DONG_HANH] = {[] { return s_bShown ? 1 : 0; },
                                       [](int) { s_bShown = true, s_pCalls->push_back("open"); },
                                       [](int bDestroy) { s_bShown = false, s_pCalls->push_back(bDestroy ? "destroy" : "hide"); }};
    core.SetAnswer(tq::CoreShellSlot::OperationRequest,
                   [](const tq::RecordedCall& call) { return call.n[0] == COP_GET_UI_VALUE_3 ? 1 : 0; });
    OpenStatus();
    UiCloseWindow(UIW_STATUS, false);
    OpenStatus();
    UiCloseWindow(UIW_STATUS, true);
    // The close flag is passed on: closing with false hides the companion window too, closing with
    // true destroys it.
    EXPECT_EQ((std::vector<std::string>{"open", "hide", "open", "destroy"}), calls);
    EXPECT_EQ(nullptr, KUiStatus::GetInstance());
}
