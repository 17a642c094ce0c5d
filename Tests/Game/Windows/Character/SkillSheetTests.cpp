/*
 * Checks first the layout function that places skills in boxes, then the skill window built on it.
 * The layout tests pass plain lists and compare the filled boxes and captions. The window tests
 * answer the core's queries from the fixture's own skill list, name, levels and points, then click
 * boxes and read the operations sent. Spending points runs from a box through a number input and
 * back to the grid, which lowers its own count until the server reports a new one.
 */
#include "CharacterFixture.h"

#include <map>

#include "Character/KUiSkills.h"
#include "Character/SkillSheetLayout.h"
#include "GameDataCodes.h"
#include "KUiPlayerBaseInfo.h"
#include "TextBytes.h"

using tq::CoreShellSlot;

namespace
{
const int kSupportCode = 200;   // "Hỗ Trợ"
const int kBladeCode = 204;     // "Đao Pháp"
const int kBladeCode2 = 102;    // "Đao Pháp" too
const int kSwordCode = 501;     // "Kiếm Pháp"
const int kStaffCode = 201;     // "Côn Pháp"
const int kSleeveCode = 303;    // "Tụ Tiễn"

KUiSkillData Skill(int nId, int nCode, int nLevel = 1)
{
    return {UOG_SKILL_LISTED, nId, nLevel, nCode, 20, 0};
}

// The boxes that hold a skill, as box -> skill id.
std::map<int, int> Filled(const KSkillSheetLayout& layout)
{
    // A box counts as filled by its genre, not its id, because the list mode can put a skill with
    // id 0 into a box.
    std::map<int, int> boxes;
    for (int i = 0; i < SKILL_SHEET_BOXES; ++i)
        if (layout.aBox[i].nGenre != UOG_NONE)
            boxes[i] = layout.aBox[i].nSkillId;
    return boxes;
}

std::vector<std::string> Captions(const KSkillSheetLayout& layout)
{
    // A caption that was not set is a null pointer and becomes "-", so that all four can be
    // compared as strings.
    std::vector<std::string> captions;
    for (const char* pszCaption : layout.apszCaption)
        captions.push_back(pszCaption ? pszCaption : "-");
    return captions;
}

// One input list with the mode to lay it out in, and the boxes and captions it must give; boxes
// not named must stay empty.
struct LayoutCase
{
    const char* pszName;
    std::vector<KUiSkillData> skills;
    bool bList;
    std::map<int, int> boxes;
    std::vector<std::string> captions;
};
}

// A row has seven boxes, so the groups begin at boxes 0, 7, 14 and 21. Groups take rows in the
// order their first skill appears, except that support moves to the end: in the first case skill
// 30 leads the list yet lands in box 21, with 34 beside it in 22.
TEST(SkillSheetLayout, GroupsTakeARowEachUnderTheirCaptionAndSupportSkillsComeLast)
{
    const std::string support = tq::Tcvn3(u8"Hỗ Trợ"), blade = tq::Tcvn3(u8"Đao Pháp"),
                      sword = tq::Tcvn3(u8"Kiếm Pháp"), staff = tq::Tcvn3(u8"Côn Pháp");
    // Some skills have places of their own. Skill 1070 takes box 19 whatever its group. The first
    // sleeve skill starts at box 16, or at 14 when skill 1069 is listed, which itself takes box
    // 18. Skill 10 appears twice when there is a staff group: in the next box of the staff row and
    // in its own blade row.
    const LayoutCase cases[] = {
        {"support first in the list, last on the sheet",
         {Skill(30, kSupportCode), Skill(31, kBladeCode), Skill(32, kSwordCode), Skill(33, kStaffCode),
          Skill(34, kSupportCode)},
         false,
         {{0, 31}, {7, 32}, {14, 33}, {21, 30}, {22, 34}},
         {blade, sword, staff, support}},
        {"codes 204 and 102 are one group and share a row",
         {Skill(11, kBladeCode), Skill(12, kSwordCode), Skill(13, kBladeCode2)},
         false,
         {{0, 11}, {1, 13}, {7, 12}},
         {blade, sword, "-", "-"}},
        {"skill 1070 always takes box 19",
         {Skill(20, kSwordCode), Skill(1070, kSwordCode), Skill(21, kSwordCode)},
         false,
         {{0, 20}, {1, 21}, {19, 1070}},
         {sword, "-", "-", "-"}},
        {"skill 1070 of another group takes box 19 too",
         {Skill(20, kSwordCode), Skill(1070, kBladeCode)},
         false,
         {{0, 20}, {19, 1070}},
         {sword, blade, "-", "-"}},
        {"sleeve arrows start at box 16",
         {Skill(54, kSleeveCode), Skill(55, kSleeveCode)},
         false,
         {{0, 55}, {16, 54}},
         {tq::Tcvn3(u8"Tụ Tiễn"), "-", "-", "-"}},
        {"sleeve arrows start at box 14 beside the fixed three",
         {Skill(54, kSleeveCode), Skill(1069, kSleeveCode)},
         false,
         {{14, 54}, {18, 1069}},
         {tq::Tcvn3(u8"Tụ Tiễn"), "-", "-", "-"}},
        {"skill 10 of the blade group joins the staff row",
         {Skill(40, kStaffCode), Skill(10, kBladeCode)},
         false,
         {{0, 40}, {1, 10}, {7, 10}},
         {staff, blade, "-", "-"}},
        {"the list mode lays the skills out in order without captions",
         {Skill(30, kSupportCode), Skill(31, kBladeCode), Skill(0, 0), Skill(32, kSwordCode)},
         true,
         {{0, 30}, {1, 31}, {2, 0}, {3, 32}},
         {"-", "-", "-", "-"}},
        {"entries without a skill id or group code are skipped",
         {Skill(0, kSwordCode), Skill(50, 0), Skill(51, kSwordCode)},
         false,
         {{0, 51}},
         {sword, "-", "-", "-"}},
    };
    for (const LayoutCase& c : cases)
    {
        // A new layout for each case keeps boxes and captions of the one before from showing up in
        // the result.
        KSkillSheetLayout layout;
        g_LayOutSkillSheet(c.skills.data(), int(c.skills.size()), c.bList, layout);
        EXPECT_EQ(c.boxes, Filled(layout)) << c.pszName;
        EXPECT_EQ(c.captions, Captions(layout)) << c.pszName;
    }
}

TEST(SkillSheetLayout, ACodeOfNoGroupIsASupportSkillAndTheFirstRowOfACodeNamesIt)
{
    // 12 is the code without a group here, and its caption falls back to the support text instead
    // of being null.
    EXPECT_EQ(tq::Tcvn3(u8"Hỗ Trợ"), g_SkillGroupCaption(12));
    EXPECT_EQ(tq::Tcvn3(u8"Thuẩn"), g_SkillGroupCaption(2012));
    EXPECT_EQ(tq::Tcvn3(u8"PhiĐao  Tiêu"), g_SkillGroupCaption(302));
    EXPECT_EQ(tq::Tcvn3(u8"Tử Dương"), g_SkillGroupCaption(2032));
}

namespace
{
class SkillSheet : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        tq::CharacterTest::SetUp();
        s_pSkills = &skills;
        s_pName = &name;
        // The list is read at the time of the query, so a test may add a skill after opening. A
        // null buffer only asks for the number of skills; the count is returned either way.
        core.AnswerGameData(GDC_FIGHT_SKILLS, [](void* pOut, intptr_t, int) {
            if (pOut)
                std::memcpy(pOut, s_pSkills->data(), s_pSkills->size() * sizeof(KUiSkillData));
            return int(s_pSkills->size());
        });
        core.AnswerGameData(GDC_SKILL_NAME_AND_LEVELS, [](void*, intptr_t p1, int) {
            // The second argument is the address of the buffer for the name, and the return value
            // tells how many levels can still be learned.
            std::strcpy(reinterpret_cast<char*>(p1), s_pName->c_str());
            return s_nLevelsLeft;
        });
        SetPoints(3);
    }
    // A later call replaces the number from SetUp; a test that needs another number at opening
    // calls it before Open.
    void SetPoints(int nPoints) { core.AnswerGameData(GDC_FREE_SKILL_POINTS, [nPoints](void*, intptr_t, int) { return nPoints; }); }
    KUiSkills* Open()
    {
        UiOpenWindow(UIW_SKILLS, true);
        KUiSkills* pSheet = KUiSkills::GetIfVisible();
        EXPECT_NE(nullptr, pSheet);
        core.Clear();
        return pSheet;
    }
    static KUiFightSkillSubPage& Grid(KUiSkills* pSheet) { return pSheet->GetFightPage().GetGrid(); }

    // One sword skill and one support skill make two rows, which puts 150 in box 0 and 151 in box
    // 7.
    std::vector<KUiSkillData> skills = {Skill(150, kSwordCode), Skill(151, kSupportCode)};
    std::string name = tq::Tcvn3(u8"Thanh Trúc kiếm pháp");
    static inline std::vector<KUiSkillData>* s_pSkills = nullptr;
    static inline std::string* s_pName = nullptr;
    static inline int s_nLevelsLeft = 5;
};
}

TEST_F(SkillSheet, OpensWithTheUnspentPointsAndTheGroupedSkills)
{
    KUiSkills* pSheet = Open();
    ASSERT_NE(nullptr, pSheet);
    EXPECT_EQ("3", Text(pSheet->GetFightPage().GetRemainPointText()));
    KUiFightSkillSubPage& grid = Grid(pSheet);
    KUiObject box;
    ASSERT_TRUE(grid.GetSkillBox(0).GetBoxObject(&box));
    EXPECT_EQ(150, box.nId);
    ASSERT_TRUE(grid.GetSkillBox(7).GetBoxObject(&box));
    EXPECT_EQ(151, box.nId);
    EXPECT_EQ(tq::Tcvn3(u8"Kiếm Pháp"), ButtonLabel(grid.GetCaption(0)));
    EXPECT_EQ(tq::Tcvn3(u8"Hỗ Trợ"), ButtonLabel(grid.GetCaption(1)));
    EXPECT_TRUE(grid.GetCaption(1).IsVisible());
    EXPECT_FALSE(grid.GetCaption(2).IsVisible());
    int x0 = 0, y0 = 0, x8 = 0, y8 = 0;
    grid.GetSkillBox(0).GetPosition(&x0, &y0);
    // Box 8 is the second box of the second row, so one comparison gives both the column step of
    // 46 and the row step of 85.
    grid.GetSkillBox(8).GetPosition(&x8, &y8);
    EXPECT_EQ(46, x8 - x0);
    EXPECT_EQ(85, y8 - y0);

    // The check box lists the skills without groups.
    ClickOn(grid.GetModeButton());
    // Without groups the skills follow each other directly, so 151 moves from box 7 to box 1 and
    // the captions disappear.
    ASSERT_TRUE(grid.GetSkillBox(1).GetBoxObject(&box));
    EXPECT_EQ(151, box.nId);
    EXPECT_FALSE(grid.GetCaption(0).IsVisible());
}

TEST_F(SkillSheet, AThemeChosenInTheWorldLaysTheSheetOutAgain)
{
    KUiSkills* pSheet = Open();
    ASSERT_NE(nullptr, pSheet);
    int x0 = 0, y0 = 0, x = 0, y = 0;
    pSheet->GetPosition(&x0, &y0);
    // Moving the window first shows that loading the scheme puts it back in its place from the
    // layout.
    pSheet->SetPosition(5, 5);
    ASSERT_EQ(1, g_UiSession.LoadScheme("a theme of its own"));   // falls back to the first theme's folder
    pSheet->GetPosition(&x, &y);
    EXPECT_EQ(x0, x);
    EXPECT_EQ(y0, y);
    EXPECT_EQ(pSheet, KUiSkills::GetIfVisible()) << "still shown";
    KUiObject box;
    ASSERT_TRUE(Grid(pSheet).GetSkillBox(0).GetBoxObject(&box));
    EXPECT_EQ(150, box.nId) << "and filled";
}

TEST_F(SkillSheet, WithoutPointsAClickShowsTheShortageAndOpensNoInput)
{
    SetPoints(0);
    KUiSkills* pSheet = Open();
    ASSERT_NE(nullptr, pSheet);
    ClickOn(Grid(pSheet).GetSkillBox(0));
    EXPECT_EQ(tq::Tcvn3(u8"Điểm kỹ năng hiện tại không đủ"), MessageBoxText());
    EXPECT_EQ(nullptr, KUiGetString::GetIfVisible());
    // The shortage is found before the core is asked for the skill's name and levels.
    for (const tq::RecordedCall& call : core.Calls(CoreShellSlot::GetGameData))
        EXPECT_NE(GDC_SKILL_NAME_AND_LEVELS, call.n[0]) << "the skill's levels are not asked for";
}

TEST_F(SkillSheet, AClickAsksHowManyLevelsAndSpendsThemThroughTheCore)
{
    KUiSkills* pSheet = Open();
    ASSERT_NE(nullptr, pSheet);
    ClickOn(Grid(pSheet).GetSkillBox(0));
    KUiGetString* pInput = KUiGetString::GetIfVisible();
    ASSERT_NE(nullptr, pInput);
    EXPECT_EQ(name, Text(pInput->GetTitle()));
    char szText[16] = {};
    pInput->GetInput().GetText(szText, sizeof szText, true);
    EXPECT_STREQ("1", szText);
    pInput->WndProc(WM_KEYDOWN, VK_RETURN, 0);
    // One level of skill 150 is requested, and the grid lowers its count from 3 to 2 at once,
    // without waiting for the server.
    EXPECT_EQ(std::vector<std::string>{"13 150 1 0"}, TakeOperations());
    EXPECT_EQ(2, Grid(pSheet).GetRemainPoint());

    // More than the points left is cut back as it is typed.
    ClickOn(Grid(pSheet).GetSkillBox(7));
    pInput = KUiGetString::GetIfVisible();
    ASSERT_NE(nullptr, pInput);
    pInput->GetInput().SetText("9", -1);
    // The change message is sent by hand with the address of the input. With two points left the
    // typed 9 becomes 2, which the operation below confirms.
    pInput->WndProc(UIMSG_EDIT_CHANGED, reinterpret_cast<std::uintptr_t>(&pInput->GetInput()), 0);
    pInput->WndProc(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(std::vector<std::string>{"13 151 2 0"}, TakeOperations());
    EXPECT_EQ(0, Grid(pSheet).GetRemainPoint());

    // The server's count of points is shown and spent again.
    Notify(CORENOTIFY_SKILL_LIST, 0, 4);
    EXPECT_EQ("4", Text(pSheet->GetFightPage().GetRemainPointText()));
    EXPECT_EQ(4, Grid(pSheet).GetRemainPoint());

    // An answer for more than is left is refused.
    Grid(pSheet).WndProc(UIMSG_REQUEST_RESULT, 150, 5);
    // Five levels are asked for with four points left. Sending the answer straight to the grid
    // passes by the input's own limit, so the grid has to check the number itself.
    EXPECT_TRUE(TakeOperations().empty());
    EXPECT_EQ(tq::Tcvn3(u8"Điểm kỹ năng hiện tại không đủ"), MessageBoxText());
}

TEST_F(SkillSheet, ASkillAtItsTopLevelSaysSoInsteadOfAsking)
{
    s_nLevelsLeft = 0;
    KUiSkills* pSheet = Open();
    ASSERT_NE(nullptr, pSheet);
    ClickOn(Grid(pSheet).GetSkillBox(0));
    // The number is static and outlives the test, so it returns to 5 for the tests that follow.
    s_nLevelsLeft = 5;
    EXPECT_EQ(nullptr, KUiGetString::GetIfVisible());
    EXPECT_EQ(tq::Tcvn3(u8"Kỹ năng [ Thanh Trúc kiếm pháp ]\nđã đạt cấp độ tối đa"), MessageBoxText());
}

TEST_F(SkillSheet, ARightClickCarriesACastableSkillUnlessAnItemIsCarried)
{
    // Only skill 150 may be carried, which makes skill 151 in box 7 the one that is refused.
    core.SetAnswer(CoreShellSlot::IsSkillCastable, [](const tq::RecordedCall& c) { return c.n[0] == 150 ? 1 : 0; });
    KUiSkills* pSheet = Open();
    ASSERT_NE(nullptr, pSheet);
    RightClickOn(Grid(pSheet).GetSkillBox(0));
    KUiObject held;
    ASSERT_TRUE(g_GetHeldObject(&held));
    EXPECT_EQ(UOG_SKILL_HELD, held.nGenre);
    EXPECT_EQ(150, held.nId);
    EXPECT_EQ(1, held.nWidth);

    RightClickOn(Grid(pSheet).GetSkillBox(7));
    EXPECT_EQ(tq::Tcvn3(u8"Không thể lấy kỹ năng này ra"), MessageBoxText());
    ASSERT_TRUE(g_GetHeldObject(&held));
    EXPECT_EQ(150, held.nId) << "the carried skill stays";

    // The message and the carried skill are removed first, so that the last checks speak only of
    // the click made while an item is held.
    KUiInformation::Close();
    g_DropHeldObject();
    KUiObject item = {};
    item.nGenre = UOG_ITEM;
    item.nId = 7;
    g_HoldObject(&item, nullptr);
    RightClickOn(Grid(pSheet).GetSkillBox(0));
    ASSERT_TRUE(g_GetHeldObject(&held));
    EXPECT_EQ(UOG_ITEM, held.nGenre);
    EXPECT_EQ("", MessageBoxText());
}

TEST_F(SkillSheet, ALevelIsDrawnUnderItsIconInTheColourOfItsState)
{
    core.SetAnswer(CoreShellSlot::GetPlayerSkillState, [](const tq::RecordedCall& c) {
        *reinterpret_cast<int*>(c.n[1]) = c.n[0] == 150 ? 12 : 0;
        return 1;
    });
    KUiSkills* pSheet = Open();
    ASSERT_NE(nullptr, pSheet);
    represent.Clear();
    g_PaintAllWindows();
    int x = 0, y = 0, w = 0, h = 0;
    Grid(pSheet).GetSkillBox(0).GetAbsolutePos(&x, &y);
    Grid(pSheet).GetSkillBox(0).GetSize(&w, &h);
    std::vector<tq::RecordedCall> levels;
    // "1" is searched for as well because it is the level in the skill list; finding it would mean
    // that the list's level was drawn instead of the core's.
    for (const tq::RecordedCall& call : represent.Log().All())
        if (call.nSlot == 4 && !call.s.empty() && (call.s[0] == "12" || call.s[0] == "1"))
            levels.push_back(call);
    ASSERT_EQ(1u, levels.size()) << "skills of level 0 show no number";
    // Font 12, offset (0, 40), Color2 255,220,0 for a skill in state 1.
    EXPECT_EQ(x + (w - 12 * 2 / 2) / 2, levels[0].n[2]);
    EXPECT_EQ(y + 40, levels[0].n[3]);
    // Full alpha comes first, then 255, 220 and 0 as FF, DC and 00.
    EXPECT_EQ(0xFFFFDC00u, static_cast<unsigned>(levels[0].n[4]));
    int nIcons = 0;
    for (const tq::RecordedCall& call : core.Calls(CoreShellSlot::DrawGameObject))
        nIcons += call.n[0] == UOG_SKILL_LISTED && call.n[1] == 150 && call.n[2] == x && call.n[3] == y;
    EXPECT_GE(nIcons, 1);
}

TEST_F(SkillSheet, OnlyASkillRecordOfTheSkillListRefreshesTheSheet)
{
    KUiSkills* pSheet = Open();
    ASSERT_NE(nullptr, pSheet);
    // The core's list already holds the new skill, but box 1 stays empty until a notification with
    // the right genre makes the sheet read it again.
    skills.push_back(Skill(160, kSwordCode));
    KUiSkillData other = Skill(160, kSwordCode);
    other.nGenre = UOG_SKILL_HAND;
    Notify(CORENOTIFY_SKILL, reinterpret_cast<intptr_t>(&other), 0);
    KUiObject box;
    EXPECT_FALSE(Grid(pSheet).GetSkillBox(1).GetBoxObject(&box));
    KUiSkillData listed = Skill(160, kSwordCode);
    Notify(CORENOTIFY_SKILL, reinterpret_cast<intptr_t>(&listed), 0);
    ASSERT_TRUE(Grid(pSheet).GetSkillBox(1).GetBoxObject(&box));
    EXPECT_EQ(160, box.nId);
}

TEST_F(SkillSheet, InTheAutomaticPlayMapTheSkillKeyTogglesTheSkillPickerInstead)
{
    core.SetAnswer(CoreShellSlot::SceneOperation, [](const tq::RecordedCall& c) {
        // The map id written into the caller's record is what makes the skill key go to the
        // picker.
        if (c.n[0] == SOP_PLAYER_BASE_INFO && c.n[1])
            reinterpret_cast<KUiPlayerBaseInfo*>(c.n[1])->nMapId = 896;
        return 0;
    });
    static bool s_bPicker = false;
    static std::vector<std::string> s_Picker;
    // Static variables keep their values when the test is repeated in one run, so both are reset
    // before use.
    s_bPicker = false;
    s_Picker.clear();
    // The three functions stand in for the picker: is it shown, open it, close it. They keep a
    // state of their own, so the second press finds the picker open.
    g_UiShellWindows[UIW_AUTO_SKILL_PICKER] = {[] { return s_bPicker ? 1 : 0; },
                                               [](int bShow) {
                                                   s_Picker.push_back("open " + std::to_string(bShow));
                                                   s_bPicker = true;
                                               },
                                               [](int bDestroy) {
                                                   s_Picker.push_back("close " + std::to_string(bDestroy));
                                                   s_bPicker = false;
                                               }};
    UiOpenWindow(UIW_SKILLS, true);
    UiOpenWindow(UIW_SKILLS, true);
    // The first press opens the picker shown, and the second closes it with 0, which hides it
    // without destroying it.
    EXPECT_EQ((std::vector<std::string>{"open 1", "close 0"}), s_Picker);
    EXPECT_EQ(nullptr, KUiSkills::GetIfVisible());
    // Calling the sheet directly is refused in this map too, not only opening it through the
    // shell.
    EXPECT_EQ(nullptr, KUiSkills::OpenWindow());
}
