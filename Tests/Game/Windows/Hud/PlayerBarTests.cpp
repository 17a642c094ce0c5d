/*
 * Drives the player bar, its twelve quick-use boxes and two skill boxes, and the name buttons over
 * the chat lines. Input arrives as window messages, core notifications, settings files or direct
 * calls; results are read back from the boxes, the cursor's held object, the system texts and the
 * requests the fake core recorded. The core's answers are laid down before a window opens, because
 * opening is what fills it. Many hooks are reached through global tables, so the tests use static
 * pointers to collect what a captureless lambda sees, and the fixtures put changed globals back.
 */
#include "HudFixture.h"

#include <cstring>

#include "Activity/KUiMocNap.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "Chat/ChatWindowHooks.h"
#include "Chat/KUiFaceSelector.h"
#include "Chat/KUiMsgCentrePad.h"
#include "KUiObject.h"
#include "Hud/KUiPlayerBar.h"
#include "Hud/KUiPlayerControlBar.h"
#include "Items/KUiItem.h"
#include "UiChatHooks.h"
#include "UiScriptHooks.h"
#include "WndManager.h"

namespace
{
// The genre a skill has on the cursor and in a quick-use box. The two skill boxes are fed with
// UOG_SKILL_HAND instead, and a skill taken out of one changes to this genre.
const int kSkill = UOG_SKILL_HELD;

class PlayerBar : public tq::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // Box 2 gets an item and the two skill cells get skills 21 and 22; the other cells stay
        // zero, which leaves their boxes empty. This must be answered before OpenPlayerBar, or the
        // bar would open without them.
        KUiShortcutSet shortcuts = {};
        shortcuts.Cells[2] = {4, 77};
        shortcuts.Cells[UI_SHORTCUT_LEFT_SKILL] = {UOG_SKILL_HAND, 21};
        shortcuts.Cells[UI_SHORTCUT_RIGHT_SKILL] = {UOG_SKILL_HAND, 22};
        core.AnswerGameData(GDC_SHORTCUTS, shortcuts);
        KUiPlayerRuntimeInfo runtime = {};
        runtime.nExpNeeded = 500;
        runtime.nExp = 120;
        runtime.nExpNeededAgain = 500;
        core.AnswerGameData(GDC_PLAYER_RUNTIME, runtime);
        OpenPlayerBar();
    }
    static KUiPlayerBar* bar() { return KUiPlayerBar::GetInstance(); }
    // The record starts zeroed because GetBoxObject returns false for an empty box; a caller then
    // reads genre UOG_NONE instead of leftover memory.
    static KUiObject BoxObject(int nIndex)
    {
        KUiObject object = {};
        bar()->GetImmediaItem(nIndex)->GetBoxObject(&object);
        return object;
    }
    // Sends the click notice straight to the bar with the button's pointer as its first parameter.
    // No mouse position or hit test is involved, so it works even for a button something else
    // covers.
    void Click(const char* pszButton)
    {
        bar()->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(bar()->GetControl(pszButton)), 0);
    }
    // Writes the box directly and so skips the pick-and-drop handling, including its check that a
    // skill is not in another box already.
    static void PlaceSkill(int nIndex, int nSkill) { bar()->GetImmediaItem(nIndex)->SetObject(kSkill, nSkill, 1, 1); }
};

TEST_F(PlayerBar, OpensAlongTheBottomWithTheCoresBoxesAndFillsTheShellsTables)
{
    EXPECT_TRUE(UiIsWindowVisible(UIW_PLAYER_BAR));
    int x = 0, y = 0, w = 0, h = 0;
    bar()->GetPosition(&x, &y);
    bar()->GetSize(&w, &h);
    EXPECT_EQ(0, x);
    EXPECT_EQ(704, y);
    EXPECT_EQ(1024, w);
    EXPECT_STREQ("Hero", bar()->GetOwnName());
    EXPECT_EQ(UOG_QUICK_ITEM, BoxObject(2).nGenre);
    EXPECT_EQ(77, BoxObject(2).nId);
    EXPECT_EQ(UOG_NONE, BoxObject(0).nGenre);
    // Skill box 0 is the left hand's and box 1 the right hand's, matching the two shortcut cells
    // of the fixture.
    KUiObject left = {}, right = {};
    bar()->GetSkillBox(0)->GetBoxObject(&left);
    bar()->GetSkillBox(1)->GetBoxObject(&right);
    EXPECT_EQ(21, left.nId);
    EXPECT_EQ(22, right.nId);
    int next = 0, span = 0, current = 0;
    ASSERT_TRUE(KUiPlayerBar::GetExperience(&next, &span, &current));
    EXPECT_EQ(500, next);
    EXPECT_EQ(500, span);
    EXPECT_EQ(120, current);
    // Opening the bar also publishes its functions in the shared tables, through which scripts,
    // chat and settings reach it without knowing the class.
    EXPECT_EQ(&KUiPlayerBar::GetCurrentChannel, g_UiScriptHooks.pfnGetCurrentChannel);
    EXPECT_TRUE(g_UiWindowHooks.pfnInsertItemLink && g_UiWindowHooks.pfnMoveNameButton && g_SysMsgHooks.pfnSetWhisperTarget);
    EXPECT_EQ(&KUiPlayerBar::LoadPlayerSettings, g_UiSettingsHooks[USO_PLAYER_BAR].pfnLoad);

    UiCloseWindow(UIW_PLAYER_BAR, false);
    EXPECT_FALSE(UiIsWindowVisible(UIW_PLAYER_BAR));
    EXPECT_NE(nullptr, bar()) << "hidden, not destroyed";
    // With true the bar is destroyed. The static functions can still be called afterwards and must
    // answer for a missing bar: channel -1, and false for the experience.
    UiCloseWindow(UIW_PLAYER_BAR, true);
    EXPECT_EQ(nullptr, bar());
    EXPECT_EQ(-1, KUiPlayerBar::GetCurrentChannel());
    EXPECT_FALSE(KUiPlayerBar::GetExperience(&next, &span, &current));
}

TEST_F(PlayerBar, AThemeChosenInTheWorldLaysTheBarOutAgain)
{
    // Pushed out of place first, so that only a fresh layout can bring it back to (0, 704).
    bar()->SetPosition(5, 5);
    ASSERT_EQ(1, g_UiSession.LoadScheme("a theme of its own"));   // falls back to the first theme's folder
    int x = 0, y = 0;
    bar()->GetPosition(&x, &y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(704, y);
}

TEST_F(PlayerBar, TheActionButtonsStandInTheirGrid)
{
    const char* const kButtons[] = {"AutoBtn", "CanLagTauClone", "TapTrungClone", "MsgPing", "TrieuTapDongHanh"};
    // One grid and the place it should give the fifth button. When moved is false, x4 and y4 are
    // not used and the button must stay where the layout put it, at (604, 3).
    struct Case
    {
        int rows, columns, gapX, gapY;
        bool moved;
        int x4, y4;   // the fifth button's place relative to the bar
    };
    // The buttons are 32 x 18 and start at (10, 20); a grid that cannot hold five keeps them.
    const Case kCases[] = {
        {5, 1, 0, 0, true, 10, 20 + 4 * 18},  {2, 3, 4, 2, true, 10 + 36, 20 + 20}, {1, 5, 40000, 0, true, 10 + 4 * 32799, 20},
        {1, 5, -7, 0, true, 10 + 4 * 32, 20}, {2, 2, 0, 0, false, 0, 0},           {0, 5, 0, 0, false, 0, 0},
        {5, -1, 0, 0, false, 0, 0},
    };
    // The fifth button has index 4 and the grid fills row by row. With 2 rows of 3 it falls in row
    // 1, column 1: x = 10 + 32 + 4 = 46 and y = 20 + 18 + 2 = 40. A gap of 40000 is held to 32767,
    // so each step is 32 + 32767 = 32799; a gap of -7 counts as 0. Two by two has four cells, too
    // few for five buttons.
    for (const Case& c : kCases)
    {
        KIniFile ini;
        for (int i = 0; i < 5; ++i)
        {
            // Layout places far from the grid's start at (10, 20), so a button the grid moved
            // cannot be mistaken for one left alone.
            ini.WriteInteger(kButtons[i], "Left", 600 + i);
            ini.WriteInteger(kButtons[i], "Top", 3);
            ini.WriteInteger(kButtons[i], "Width", 32);
            ini.WriteInteger(kButtons[i], "Height", 18);
        }
        ini.WriteInteger("ActionButtonGrid", "Rows", c.rows);
        ini.WriteInteger("ActionButtonGrid", "Columns", c.columns);
        ini.WriteInteger("ActionButtonGrid", "StartX", 10);
        ini.WriteInteger("ActionButtonGrid", "StartY", 20);
        ini.WriteInteger("ActionButtonGrid", "GapX", c.gapX);
        ini.WriteInteger("ActionButtonGrid", "GapY", c.gapY);
        bar()->ApplyLayout(&ini);
        int x = 0, y = 0;
        bar()->GetControl(kButtons[4])->GetPosition(&x, &y);
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns << " gap " << c.gapX);
        EXPECT_EQ(c.moved ? c.x4 : 604, x);
        EXPECT_EQ(c.moved ? c.y4 : 3, y);
    }
    // Without the section the buttons keep the layout's places.
    KIniFile plain;
    plain.WriteInteger("AutoBtn", "Left", 77);
    bar()->ApplyLayout(&plain);
    int x = 0, y = 0;
    bar()->GetControl("AutoBtn")->GetPosition(&x, &y);
    EXPECT_EQ(77, x);
}

TEST_F(PlayerBar, SkillsOfTheBoxesAreSavedAsSixteenHexDigitsAndComeBack)
{
    // The three switches are given different shapes on purpose: 1, 0, and 0x101, whose low byte is
    // 1 but whose whole value is not.
    core.AnswerGameData(GDC_SHOW_LIFE_BARS, [](void*, intptr_t, int) { return 1; });
    core.AnswerGameData(GDC_SHOW_NPC_NAMES, [](void*, intptr_t, int) { return 0; });
    core.AnswerGameData(GDC_SHOW_OBJECT_NAMES, [](void*, intptr_t, int) { return 0x101; });
    PlaceSkill(3, 55);
    KIniFile file;
    // A leftover key for box 0, which is empty. Saving has to remove it, or the old text would be
    // read back on the next load.
    file.WriteString("PlayerImmediaSkill", "Item_0", "stale");
    ASSERT_EQ(1, KUiPlayerBar::SavePlayerSettings(&file));
    char szText[64] = {};
    ASSERT_TRUE(file.GetString("PlayerImmediaSkill", "Item_3", "", szText, sizeof szText));
    // The bytes are written low byte first, and the last eight digits are the id: 37 00 00 00 is
    // 0x37, or 55. In the item's text below, 4D is 77. The first eight digits hold the genre.
    EXPECT_STREQ("0300020037000000", szText);
    ASSERT_TRUE(file.GetString("PlayerImmediaSkill", "Item_2", "", szText, sizeof szText));
    EXPECT_STREQ("0A0000004D000000", szText) << "items are written too";
    EXPECT_FALSE(file.GetString("PlayerImmediaSkill", "Item_0", "", szText, sizeof szText)) << "an empty box erases its key";
    int nValue = -1;
    file.GetInteger("Player", "ShowLife", -1, &nValue);
    EXPECT_EQ(1, nValue);
    file.GetInteger("Player", "ShowObj", -1, &nValue);
    EXPECT_EQ(1, nValue) << "the low byte";

    // A new bar: the skill returns to its box, the item only from the core, the switches go to it.
    UiCloseWindow(UIW_PLAYER_BAR, true);
    g_TickAllWindows();
    // The core now reports no shortcuts, so whatever the new bar holds after loading came from the
    // file. Box 2's item is in the file too, yet must not appear.
    KUiShortcutSet none = {};
    core.AnswerGameData(GDC_SHORTCUTS, none);
    UiOpenWindow(UIW_PLAYER_BAR, true);
    file.WriteString("PlayerImmediaSkill", "Item_5", "03000200370000");   // too short: genre 0
    core.Clear();
    ASSERT_EQ(1, KUiPlayerBar::LoadPlayerSettings(&file));
    EXPECT_EQ(kSkill, BoxObject(3).nGenre);
    EXPECT_EQ(55, BoxObject(3).nId);
    EXPECT_EQ(UOG_NONE, BoxObject(2).nGenre);
    EXPECT_EQ(UOG_NONE, BoxObject(5).nGenre);
    // Each text is the operation and its three parameters, and the switch value is the second
    // parameter. The 0 in the middle belongs to the names, which the core reported as off when the
    // file was saved. Putting the skill back into its box sends no request.
    EXPECT_EQ((std::vector<std::string>{"36 0 1 0", "35 0 0 0", "49 0 1 0"}), Operations());
}

TEST_F(PlayerBar, TheCommandButtonsShareOneSecond)
{
    std::vector<std::string> posted;
    // The hooks are lambdas without captures, so they find this run's list through a static
    // pointer, set anew on each run.
    static std::vector<std::string>* s_pPosted;
    s_pPosted = &posted;
    g_UiAutoPlayHooks.pfnWriteSharedMemory = [] { s_pPosted->push_back("write"); };
    g_UiAutoPlayHooks.pfnPostToOtherClients = [](int nCode, int nParam) {
        s_pPosted->push_back("post " + std::to_string(nCode) + " " + std::to_string(nParam));
    };
    core.Clear();
    Click("TrieuTapDongHanh");
    EXPECT_EQ(std::vector<std::string>{"79 27 3 0"}, Operations());
    // At 500 ms both clicks are refused, whichever button they hit. At 1000 ms the next is
    // accepted, which shows that exactly one second is enough and that a refused click does not
    // start the wait again.
    Step(500);
    Click("TrieuTapDongHanh");
    Click("CanLagTauClone");
    EXPECT_EQ(1u, Operations().size()) << "both within a second of the first";
    Step(500);
    Click("CanLagTauClone");
    EXPECT_EQ((std::vector<std::string>{"79 27 3 0", "91 0 0 0"}), Operations());
    Step(1000);
    Click("TapTrungClone");
    // Both hooks write to one list, so this also fixes their order: the shared memory is written
    // between the two posts.
    EXPECT_EQ((std::vector<std::string>{"post 10 0", "write", "post 1 0"}), posted);
    // The list is a local of this test. The hooks must be cleared before it goes, or a later call
    // would write through a dangling pointer.
    g_UiAutoPlayHooks.pfnWriteSharedMemory = nullptr;
    g_UiAutoPlayHooks.pfnPostToOtherClients = nullptr;
}

TEST_F(PlayerBar, QuickUseBoxesUseItemsAndCastSkills)
{
    std::vector<KUiItemLocation> used;
    static std::vector<KUiItemLocation>* s_pUsed;
    s_pUsed = &used;
    // The item's location is copied while the request is running, because the recorded call keeps
    // only its address, and that need not outlive the call.
    core.SetAnswer(tq::CoreShellSlot::OperationRequest, [](const tq::RecordedCall& c) {
        if (c.n[0] == COP_USE_ITEM)
            s_pUsed->push_back(*reinterpret_cast<const KUiItemLocation*>(c.n[1]));
        return 1;
    });
    KUiPlayerBar::UseImmediaBox(2);
    ASSERT_EQ(1u, used.size());
    EXPECT_EQ(UOG_QUICK_ITEM, used[0].nGenre);
    EXPECT_EQ(77, used[0].nId);
    // For an item in the bar, nX is the index of its box.
    EXPECT_EQ(2, used[0].nX);
    EXPECT_EQ(UOC_QUICKBAR, core.Calls(tq::CoreShellSlot::OperationRequest).back().n[2]);
    // A skill takes another road than an item: it goes to CastSkillAtPoint, with the skill's id in
    // the third recorded value, and leaves the list of used items as it was.
    PlaceSkill(4, 33);
    KUiPlayerBar::UseImmediaBox(4);
    ASSERT_EQ(1u, core.Calls(tq::CoreShellSlot::CastSkillAtPoint).size());
    EXPECT_EQ(33, core.Calls(tq::CoreShellSlot::CastSkillAtPoint)[0].n[2]);
    KUiPlayerBar::UseImmediaBox(0);
    KUiPlayerBar::UseImmediaBox(12);
    EXPECT_EQ(1u, used.size()) << "an empty box and an index outside 0..11 do nothing";
}

TEST_F(PlayerBar, ASkillGoesIntoOneBoxOnly)
{
    // Skill 40 already sits in box 0, so dropping the same skill on box 6 must be refused with a
    // message.
    PlaceSkill(0, 40);
    KUiObject held = {};
    held.nGenre = kSkill;
    held.nId = 40;
    held.nWidth = held.nHeight = 1;
    ASSERT_TRUE(g_HoldObject(&held, &g_PaintHeldObject));
    // A pick-and-drop message carries the place picked from in its first parameter and the place
    // dropped on in its second; a zero means that half did not happen. The same place record
    // serves for the drops here and for the pick later on.
    KUiObjectPlace place = {bar()->GetImmediaItem(6), 1, 0, 0};
    bar()->WndProc(UIMSG_OBJECT_PICKDROP, 0, reinterpret_cast<std::intptr_t>(&place));
    // The message list holds TCVN3 text while the literal is UTF-8, so the expected words are
    // converted before they are compared.
    EXPECT_EQ(std::vector<std::string>{tq::Tcvn3(u8"Khung phím tắt đã có kỹ năng này!")}, systemTexts);
    EXPECT_EQ(UOG_NONE, BoxObject(6).nGenre);

    // Another skill goes in; the core hears of the drop without a pick only as an empty move.
    g_DropHeldObject();
    held.nId = 41;
    g_HoldObject(&held, &g_PaintHeldObject);
    core.Clear();
    bar()->WndProc(UIMSG_OBJECT_PICKDROP, 0, reinterpret_cast<std::intptr_t>(&place));
    EXPECT_EQ(41, BoxObject(6).nId);
    KUiObject now = {};
    EXPECT_FALSE(g_GetHeldObject(&now));
    EXPECT_EQ(std::vector<std::string>{"3 0 0 0"}, Operations());

    // Picking it up again takes it onto the cursor without a request.
    core.Clear();
    bar()->WndProc(UIMSG_OBJECT_PICKDROP, reinterpret_cast<std::uintptr_t>(&place), 0);
    ASSERT_TRUE(g_GetHeldObject(&now));
    EXPECT_EQ(41, now.nId);
    EXPECT_EQ(UOG_NONE, BoxObject(6).nGenre);
    EXPECT_TRUE(Operations().empty());

    // A skill box gives its skill to the cursor only when the core allows it.
    g_DropHeldObject();
    // The right click names the object in its first parameter and the box it came from in its
    // second.
    KUiObject handSkill = {};
    handSkill.nGenre = UOG_SKILL_HAND;
    handSkill.nId = 21;
    core.SetResult(tq::CoreShellSlot::IsSkillCastable, 0);
    bar()->WndProc(UIMSG_OBJECT_RCLICK, reinterpret_cast<std::uintptr_t>(&handSkill),
                   reinterpret_cast<std::intptr_t>(bar()->GetSkillBox(0)));
    EXPECT_FALSE(g_GetHeldObject(&now));
    EXPECT_EQ(tq::Tcvn3(u8"Không thể lấy kỹ năng này ra!"), systemTexts.back());
    core.SetResult(tq::CoreShellSlot::IsSkillCastable, 1);
    bar()->WndProc(UIMSG_OBJECT_RCLICK, reinterpret_cast<std::uintptr_t>(&handSkill),
                   reinterpret_cast<std::intptr_t>(bar()->GetSkillBox(0)));
    ASSERT_TRUE(g_GetHeldObject(&now));
    // On the cursor the skill has changed from UOG_SKILL_HAND to the genre quick-use boxes hold,
    // while its id stays 21.
    EXPECT_EQ(kSkill, now.nGenre);
    EXPECT_EQ(21, now.nId);
}

// The notice carries a genre and id record, with the target as its second parameter: 0 and up is a
// quick-use box, and -2 is the right skill box.
TEST_F(PlayerBar, TheCoresShortcutNotificationsReachTheBoxes)
{
    PlaceSkill(1, 40);
    KUiGenreId item = {4, 90};
    g_DispatchCoreNotify(CORENOTIFY_SHORTCUT, reinterpret_cast<intptr_t>(&item), 1);
    EXPECT_EQ(UOG_QUICK_ITEM, BoxObject(1).nGenre);
    EXPECT_EQ(90, BoxObject(1).nId);
    KUiObject held = {};
    ASSERT_TRUE(g_GetHeldObject(&held)) << "the skill the item replaced goes onto the cursor";
    EXPECT_EQ(40, held.nId);
    g_DropHeldObject();
    PlaceSkill(7, 41);
    // A zero record means the core has no item for that box. Skills in these boxes are kept by the
    // bar and not by the core, so such a notice must not wipe them out.
    KUiGenreId gone = {0, 0};
    g_DispatchCoreNotify(CORENOTIFY_SHORTCUT, reinterpret_cast<intptr_t>(&gone), 7);
    EXPECT_EQ(41, BoxObject(7).nId) << "no item leaves the skill";
    KUiGenreId right = {UOG_SKILL_HAND, 99};
    g_DispatchCoreNotify(CORENOTIFY_SHORTCUT, reinterpret_cast<intptr_t>(&right), -2);
    KUiObject object = {};
    bar()->GetSkillBox(1)->GetBoxObject(&object);
    EXPECT_EQ(99, object.nId);
}

TEST_F(PlayerBar, AShortcutNoticeWithoutARecordOrBarChangesNoBox)
{
    ASSERT_EQ(77, BoxObject(2).nId);
    g_DispatchCoreNotify(CORENOTIFY_SHORTCUT, 0, 2);
    EXPECT_EQ(77, BoxObject(2).nId) << "no record";
    bar()->Hide();
    KUiGenreId item = {4, 91};
    g_DispatchCoreNotify(CORENOTIFY_SHORTCUT, reinterpret_cast<intptr_t>(&item), 2);
    EXPECT_EQ(77, BoxObject(2).nId) << "the bar is not shown";
    bar()->Show();
    // The same notice as before now takes effect, so it was the hidden bar that held it back and
    // not the record.
    g_DispatchCoreNotify(CORENOTIFY_SHORTCUT, reinterpret_cast<intptr_t>(&item), 2);
    EXPECT_EQ(91, BoxObject(2).nId);
}

// For a container notice the second parameter is 1 when the object arrives and 0 when it is gone.
// The record's container chooses between the quick-use boxes and the skill boxes, and nX chooses
// the box.
TEST_F(PlayerBar, ItemsTheCoreMovesOrUsesFollowInTheBoxes)
{
    KUiItemLocation potion = {};
    // Sent with the plain item genre; the box stores it as UOG_QUICK_ITEM.
    potion.nGenre = UOG_ITEM;
    potion.nId = 77;
    potion.nX = 4;
    potion.nWidth = potion.nHeight = 1;
    potion.nContainer = UOC_QUICKBAR;
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&potion), 1);
    EXPECT_EQ(UOG_QUICK_ITEM, BoxObject(4).nGenre) << "an item moved into the bar";
    EXPECT_EQ(77, BoxObject(4).nId);
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&potion), 0);
    EXPECT_EQ(UOG_NONE, BoxObject(4).nGenre) << "the last one used up";

    KUiItemLocation skill = {};
    skill.nGenre = UOG_SKILL_HAND;
    skill.nId = 55;
    skill.nX = 1;
    skill.nContainer = UOC_HAND_SKILLS;
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&skill), 1);
    KUiObject object = {};
    bar()->GetSkillBox(1)->GetBoxObject(&object);
    EXPECT_EQ(55, object.nId);
    g_DispatchCoreNotify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&skill), 0);
    // An emptied skill box reports false, so the record filled above is not read again.
    EXPECT_FALSE(bar()->GetSkillBox(1)->GetBoxObject(&object));
}

TEST_F(PlayerBar, TheActivityButtonBlinksUntilItIsFirstClicked)
{
    g_bHoatDongBlink = 1;
    auto* pButton = static_cast<KWndImage*>(bar()->GetControl("HoatDong"));
    std::vector<int> frames;
    for (int tick = 1; tick <= 12; ++tick)
    {
        bar()->Tick();
        frames.push_back(pButton->GetFrame());
    }
    // The frame flips on every fifth tick: ticks 1 to 4 show frame 0, tick 5 turns to frame 1, and
    // tick 10 turns back to 0.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}), frames);
    Click("HoatDong");
    EXPECT_EQ(0, g_bHoatDongBlink);
    EXPECT_NE(nullptr, KUiBXHTongHop::GetIfVisible()) << "the button opens the activity hub's ranking tab";
    Click("HoatDong");
    EXPECT_EQ(nullptr, KUiMocNap::GetIfVisible()) << "and closes it again";
    KUiMocNap::CloseWindow(true);
    KUiItem::CloseWindow(true);
    for (int tick = 0; tick < 10; ++tick)
        bar()->Tick();
    EXPECT_EQ(0, pButton->GetFrame()) << "it stays on the frame it had";
    // Outside the world the bar does not tick.
    KLoginTestAccess::SetStatus(g_Login, 0);
    // The record is cleared first, so an empty log proves that this tick asked nothing of the
    // core.
    core.Clear();
    bar()->Tick();
    EXPECT_TRUE(core.Log().All().empty());
}

// The picker hands its choice over as a request result, with the entry's address in the second
// parameter. The text is added behind what was typed, and the input takes the focus so that typing
// can go on.
TEST_F(PlayerBar, TheEmotePickerTypesItsChoiceIntoTheInput)
{
    Click("Face");
    EXPECT_NE(nullptr, KUiFaceSelector::GetIfVisible());
    KFaceEntry face = {};
    std::snprintf(face.szText, sizeof face.szText, "%s", "/smile");
    bar()->GetInput()->SetText("hi ", -1);
    bar()->WndProc(UIMSG_REQUEST_RESULT, 0, reinterpret_cast<std::intptr_t>(&face));
    char szText[64] = {};
    bar()->GetInput()->GetText(szText, sizeof szText, false);
    EXPECT_STREQ("hi /smile", szText);
    EXPECT_EQ(bar()->GetInput(), g_GetFocusWindow());
    KUiFaceSelector::CloseWindow(true);
}

// On an 800 x 600 screen the chat pane's system lines lie beside the bar, not over its right end.
class SmallScreenBar : public tq::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // Saved before the chat windows are registered and put back after they are released, so
        // what those calls do to the hooks does not reach the next test.
        m_SavedChat = g_UiChatHooks;
        // The size has to be set before the windows open, because they are laid out for the screen
        // as it is then.
        g_nScreenWidth = 800;
        g_nScreenHeight = 600;
        g_SetScreenSize(800, 600);
        g_RegisterChatWindows();
        OpenPlayerBar();
        UiOpenWindow(UIW_MSG_CENTRE_PAD, true);
    }
    void TearDown() override
    {
        KUiMsgCentrePad::CloseWindow(true);
        g_TickAllWindows();
        g_ReleaseChatWindows();
        g_UiChatHooks = m_SavedChat;
        // Other fixtures count on 1024 x 768; the bar's expected place and width above hold for
        // that size only.
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_SetScreenSize(1024, 768);
        HudTest::TearDown();
    }
    // Gives the middle in screen coordinates, which the hit test and mouse messages need. A
    // control 32 wide at x = 10 gives 10 + 16 = 26.
    static void Centre(const KWndWindow* pWnd, int* px, int* py)
    {
        int w = 0, h = 0;
        pWnd->GetAbsolutePos(px, py);
        pWnd->GetSize(&w, &h);
        *px += w / 2;
        *py += h / 2;
    }

private:
    KUiChatHooks m_SavedChat = {};
};

TEST_F(SmallScreenBar, TheQuickUseBoxesAndTheMarketButtonTakeTheirClicksBesideTheChatPane)
{
    KUiPlayerBar* pBar = KUiPlayerBar::GetInstance();
    for (int i = 0; i < KUiPlayerBar::IMMEDIA_COUNT; ++i)
    {
        const KWndWindow* pControl = pBar->GetImmediaItem(i);
        int x = 0, y = 0;
        Centre(pControl, &x, &y);
        // Two steps, as for a real click: first the top window at the point, then its topmost
        // child there. If the chat pane lay over a box, the pane or one of its children would be
        // found instead. With no window at all the comparison is against null and fails.
        KWndWindow* pTop = g_TopWindowFromPoint(x, y, false);
        EXPECT_EQ(pControl, pTop ? pTop->TopChildFromPoint(x, y) : nullptr) << x << "," << y;
    }

    static int s_nOpened;
    s_nOpened = 0;
    // The market always reports itself hidden, so a click on its button leads to the opening
    // function.
    g_UiShellWindows[UIW_SHOP_ONLINE] = {[] { return 0; }, [](int) { ++s_nOpened; }, nullptr};
    int x = 0, y = 0;
    Centre(pBar->GetControl("MarketOnline"), &x, &y);
    // Unlike the notices sent to WndProc elsewhere, these go through the window dispatcher, so the
    // button must be found under the mouse before it can be pressed.
    g_DispatchWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    g_DispatchWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    g_DispatchWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_EQ(1, s_nOpened) << "the market opens from " << x << "," << y;
}

// Item boxes show the key that uses them: index 0 to 8 gives the digits 1 to 9, then come Z, X and
// C. With the skill flag the label is simply the index plus one, so 9 gives "10".
TEST(ImmediaItem, KeyLabels)
{
    struct Case
    {
        int index;
        bool skill;
        const char* label;
    };
    const Case kCases[] = {{0, false, "1"}, {8, false, "9"}, {9, false, "Z"}, {10, false, "X"},
                           {11, false, "C"}, {9, true, "10"}, {11, true, "12"}};
    for (const Case& c : kCases)
    {
        char szLabel[8];
        KImmediaItem::KeyLabel(c.index, c.skill, szLabel, sizeof szLabel);
        EXPECT_STREQ(c.label, szLabel) << c.index << " " << c.skill;
    }
}

// The name buttons over the chat lines.
class NameButtons : public tq::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        UiOpenWindow(UIW_PLAYER_CONTROL_BAR, true);
        core.AnswerGameData(GDC_LINK_ITEM, [](void* pOut, intptr_t p1, int) {
            // A null output is the request to release an item, and p1 is then the item's number.
            // This has to be tested first, since reading that number as text would follow an
            // invalid address.
            if (!pOut)
                return 0;
            const std::string link = reinterpret_cast<const char*>(p1);
            // The link's text becomes the item's number: "14" gives 14, while "bad" gives 0, which
            // stands for no item.
            return link == "bad" ? 0 : std::atoi(link.c_str());
        });
        core.AnswerGameData(GDC_ITEM_QUALITY, [](void* pOut, intptr_t, int) {
            // Here the item's number itself arrives in place of an output pointer. Its last digit
            // serves as the class, so item 14 has class 4 and item 150 class 0.
            return static_cast<int>(reinterpret_cast<intptr_t>(pOut)) % 10;
        });
        // Items numbered 100 and up get a name of 90 letters, so a test picks a short or long
        // label by the link it sends.
        core.AnswerGameData(GDC_ITEM_NAME, [](void* pOut, intptr_t p1, int) {
            std::snprintf(static_cast<char*>(pOut), GDC_ITEM_NAME_SIZE, "%s",
                          p1 >= 100 ? std::string(90, 'w').c_str() : "Long Sword");
            return 1;
        });
    }
    static KWndPureTextBtn* Button(int n) { return KUiPlayerControlBar::GetInstance()->GetButton(n); }
};

TEST_F(NameButtons, ALinkGivesALabelInTheColourOfItsClass)
{
    ASSERT_TRUE(UiIsWindowVisible(UIW_PLAYER_CONTROL_BAR));
    KUiLinkRecord link = {};
    std::strcpy(link.szLink, "14");
    g_UiWindowHooks.pfnSetNameButton(3, &link);
    int w = 0, h = 0;
    Button(3)->GetSize(&w, &h);
    // The angle brackets count too: twelve characters over 72 pixels, six for each.
    EXPECT_EQ(72, w) << "<Long Sword>";
    EXPECT_EQ(14, h);
    char szLabel[80] = {};
    Button(3)->GetText(szLabel, sizeof szLabel);
    EXPECT_STREQ("<Long Sword>", szLabel);
    EXPECT_TRUE(Button(3)->HasLink());
    EXPECT_EQ(KUiPlayerControlBar::ClassColor(4), Button(3)->GetTextColor());
    EXPECT_FALSE(Button(3)->IsVisible()) << "not shown until a list places it";
    // The preview item is released again.
    const auto queries = core.Calls(tq::CoreShellSlot::GetGameData);
    // The last query must be the release: same code, null output, and the number 14 that the link
    // had produced.
    EXPECT_EQ(GDC_LINK_ITEM, queries.back().n[0]);
    EXPECT_EQ(0, queries.back().n[1]);
    EXPECT_EQ(14, queries.back().n[2]);

    // Classes 4 and 5 share a colour, and 6, past the last class, falls back to the white of class
    // 0.
    const unsigned kColours[] = {0xFFFFFFFF, 0xFF6464FF, 0xFFFF0042, 0xFFCC33FF, 0xFFFFD94E, 0xFFFFD94E, 0xFFFFFFFF};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(kColours[n], KUiPlayerControlBar::ClassColor(n)) << n;

    // A link the core cannot make an item of, an empty link and indexes outside the pool change nothing.
    std::strcpy(link.szLink, "bad");
    g_UiWindowHooks.pfnSetNameButton(5, &link);
    EXPECT_FALSE(Button(5)->HasLink());
    // 120 and -1 lie just outside the pool at either end. There is no button to look at
    // afterwards; the calls simply have to return.
    KUiPlayerControlBar::SetNameButton(120, "14");
    KUiPlayerControlBar::SetNameButton(-1, "14");
    KUiPlayerControlBar::SetNameButton(6, "");
    EXPECT_FALSE(Button(6)->HasLink());
}

TEST_F(NameButtons, ParkedButtonsAreHiddenWhateverTheirLength)
{
    KUiPlayerControlBar::SetNameButton(0, "14");
    KUiPlayerControlBar::SetNameButton(1, "150");
    int w = 0, h = 0;
    Button(1)->GetSize(&w, &h);
    // Parked buttons stand at x = -300, so one wider than 300 pixels would still show its right
    // end on the screen. Moving it away is not enough, and it must be hidden as well.
    EXPECT_GT(w, 300) << "a long name reaches onto the screen from the parking place";
    KUiPlayerControlBar::MoveNameButton(0, 40, 500);
    KUiPlayerControlBar::MoveNameButton(1, 40, 520);
    EXPECT_TRUE(Button(0)->IsVisible());
    int x = 0, y = 0;
    Button(1)->GetPosition(&x, &y);
    EXPECT_EQ(40, x);
    EXPECT_EQ(520, y);
    KUiPlayerControlBar::MoveNameButton(1, KUiPlayerControlBar::PARK_X, 0);
    EXPECT_FALSE(Button(1)->IsVisible()) << "parked out of view is hidden, so nothing of it is clickable";
    KUiPlayerControlBar::HideAllNameButtons();
    EXPECT_FALSE(Button(0)->IsVisible());
    Button(0)->GetPosition(&x, &y);
    EXPECT_EQ(-300, x);
    // A button without a link is never placed.
    KUiPlayerControlBar::MoveNameButton(9, 40, 500);
    EXPECT_FALSE(Button(9)->IsVisible());
}
}
