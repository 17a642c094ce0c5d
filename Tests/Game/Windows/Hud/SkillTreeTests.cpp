/*
 * Drives the skill picker and its shortcut keys against a fake core. The core's answer to the
 * skill query fills the picker, the tests send clicks or move the cursor over its cells, and the
 * outcome is read from the recorded operation requests and drawing calls. The shortcut keys live
 * in static functions of the picker, so they outlast any one window. What a key does depends on
 * the picker: while it is open the key binds the skill under the cursor, and once it is hidden the
 * key uses the bound skill.
 */
#include "HudFixture.h"

#include <windows.h>

#include <string>
#include <vector>

#include "Hud/KUiSkillTree.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "KUiSkillData.h"
#include "UiHotKeys.h"

namespace
{
// The side of a square cell in pixels; the positions and sizes expected below are built from it.
const int kCell = 36;
// The anchor on a 1024 x 768 screen: half the width and 240, the height less 100.
const int kAnchorX = 1024 / 2 + 240, kAnchorY = 768 - 100;

// Starts each test with no shortcut bound, because the bindings are static and would otherwise
// carry over from the test before.
class SkillTree : public tq::HudTest
{
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        KIniFile none;
        KUiSkillTree::LoadShortcutSkills(&none);   // every shortcut empty
        // Drops the calls recorded so far, so that a test sees only its own. Answers already set
        // survive a Clear: the click test clears the log and still finds its skills when it opens
        // the picker again.
        core.Clear();
    }
    void TearDown() override
    {
        // The picker has to be closed before the base's TearDown, whose window tick deletes closed
        // windows and which then takes the core and the renderer away.
        UiCloseWindow(UIW_SKILL_TREE, true);
        g_ClearUiCommands();
        g_UiSession.CloseAll();
        HudTest::TearDown();
    }
    // The query's skills of every mode: ids from nFirst on in rows of the given lengths.
    void Skills(std::vector<int> rows, int nFirst = 100)
    {
        // The rows are captured by value because the query runs long after this method has
        // returned. Ids run on from row to row: {3, 5} gives 100 to 102 in row 0 and 103 to 107 in
        // row 1. The query's arguments are ignored, so both hands and the pages get the same list.
        core.AnswerGameData(GDC_HAND_SKILLS, [rows, nFirst](void* pOut, intptr_t, int) {
            KUiSkillData* pItems = static_cast<KUiSkillData*>(pOut);
            int n = 0;
            for (size_t r = 0; r < rows.size(); ++r)
                for (int k = 0; k < rows[r]; ++k, ++n)
                    pItems[n] = {UOG_SKILL_HAND, nFirst + n, static_cast<int>(r), 0, 0, 0};
            return n;
        });
    }
    KUiSkillTree* Open(int nMode)
    {
        // Goes through the shell's window table, as HudTest::SetUp registered it, with the mode as
        // the argument.
        g_UiShellWindows[UIW_SKILL_TREE].pfnOpen(nMode);
        return KUiSkillTree::GetIfVisible();
    }
    // The centre of cell (column, row) of the picker.
    static std::intptr_t Cell(const KUiSkillTree* pTree, int nColumn, int nRow)
    {
        // Screen coordinates packed as a mouse message carries them: column 1 of row 0 is x + 36 +
        // 18, y + 18.
        int x = 0, y = 0;
        pTree->GetAbsolutePos(&x, &y);
        return UiMouseParam(x + nColumn * kCell + kCell / 2, y + nRow * kCell + kCell / 2);
    }
    static void PointAt(const KUiSkillTree* pTree, int nColumn, int nRow)
    {
        // The shortcut functions take no position, they look at the cursor, so binding a skill
        // needs the cursor moved and not a message.
        const std::intptr_t at = Cell(pTree, nColumn, nRow);
        g_SetCursorPos(UiMouseX(at), UiMouseY(at));
    }
};
}

TEST_F(SkillTree, RowsFillFromTheRightAndAnEmptyCellChoosesNothing)
{
    Skills({3, 5});
    KUiSkillTree* pTree = Open(0);
    ASSERT_NE(nullptr, pTree);
    int x = 0, y = 0, w = 0, h = 0;
    pTree->GetAbsolutePos(&x, &y);
    pTree->GetSize(&w, &h);
    // The longest row sets the width, 5 cells or 180 pixels, and the number of rows the height,
    // 72. The right edge stays one cell past the anchor, so x is 752 + 36 - 180 = 608. The last
    // row stays level with the anchor and further rows stack upwards: y is 668 - 36 = 632.
    EXPECT_EQ(5 * kCell, w);
    EXPECT_EQ(2 * kCell, h);
    EXPECT_EQ(kAnchorX + kCell - 5 * kCell, x);
    EXPECT_EQ(kAnchorY - kCell, y);

    // Item indices by cell, -1 for none. Row 0 has three items, so they take columns 4, 3 and 2
    // and leave two cells empty; row 1 goes on with index 3 at its right end.
    const int expected[2][5] = {{-1, -1, 2, 1, 0}, {7, 6, 5, 4, 3}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
        {
            const std::intptr_t at = Cell(pTree, c, r);
            EXPECT_EQ(expected[r][c], pTree->ItemAt(UiMouseX(at), UiMouseY(at))) << "row " << r << " column " << c;
        }
    // The left edge belongs to the picker, while x + w and y + h are the first pixels outside it.
    EXPECT_EQ(-1, pTree->ItemAt(x - 1, y + 1));
    EXPECT_EQ(-1, pTree->ItemAt(x + w, y + 1)) << "right of the picker";
    EXPECT_EQ(-1, pTree->ItemAt(x + 1, y + h)) << "below it";

    core.Clear();
    pTree->PaintWindow();
    const std::vector<tq::RecordedCall> icons = core.Calls(tq::CoreShellSlot::DrawGameObject);
    ASSERT_EQ(8u, icons.size());
    EXPECT_EQ((std::vector<long long>{UOG_SKILL_HAND, 100, x + 4 * kCell, y, kCell, kCell, 0}), icons[0].n)
        << "the first item in the rightmost cell";
    EXPECT_EQ((std::vector<long long>{UOG_SKILL_HAND, 107, x, y + kCell, kCell, kCell, 0}), icons[7].n);

    // Cell (0, 0) is one of the two empty ones of the short row. The click still closes the
    // picker.
    pTree->WndProc(WM_LBUTTONDOWN, MK_LBUTTON, Cell(pTree, 0, 0));
    EXPECT_FALSE(UiIsWindowVisible(UIW_SKILL_TREE));
    EXPECT_TRUE(TakeOperations().empty()) << "no skill chosen";
}

TEST_F(SkillTree, AClickSetsTheHandOfTheModeOrTheSlotOfAutomaticPlay)
{
    Skills({2});
    WriteLooseFile("\\UserData\\tester\\note.txt", "");
    g_UiSession.SetUserName("tester");
    KUiSkillTree* pTree = Open(0);
    // Opening the picker may query the core too; only the queries made by the click are to be
    // counted.
    core.Clear();
    pTree->WndProc(WM_LBUTTONDOWN, MK_LBUTTON, Cell(pTree, 1, 0));
    EXPECT_FALSE(UiIsWindowVisible(UIW_SKILL_TREE));
    // Saving the shortcuts asks the core for the skills in hand, so one such query stands for one
    // save.
    int nShortcutQueries = 0;
    for (const tq::RecordedCall& call : core.Calls(tq::CoreShellSlot::GetGameData))
        nShortcutQueries += call.n[0] == GDC_SHORTCUTS;
    EXPECT_EQ(1, nShortcutQueries) << "the settings saved";
    // With two skills, column 1 holds 100 and column 0 holds 101. Mode 0 sends the chosen skill as
    // the first number and mode 1 as the second, with 2222 in the other hand's place.
    EXPECT_EQ((std::vector<std::string>{"11 100 2222 0"}), TakeOperations());

    pTree = Open(1);
    pTree->WndProc(WM_LBUTTONDOWN, MK_LBUTTON, Cell(pTree, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"11 2222 101 0"}), TakeOperations());

    pTree = Open(4);
    int x = 0, y = 0;
    pTree->GetAbsolutePos(&x, &y);
    // 752 + 36 - 72 - 60 = 656 across and 668 - 200 = 468 down.
    EXPECT_EQ(kAnchorX + kCell - 2 * kCell - 60, x) << "the pages' pickers stand further left";
    EXPECT_EQ(kAnchorY - 200, y) << "and higher";
    // For this mode the request carries the address of an object. The log keeps only that number,
    // so the object is read here, while the call is still running.
    core.SetAnswer(tq::CoreShellSlot::OperationRequest, [](const tq::RecordedCall& call) {
        const KUiObject* pObject = reinterpret_cast<const KUiObject*>(call.n[1]);
        EXPECT_EQ(UOG_SKILL_HAND, pObject->nGenre);
        EXPECT_EQ(100, pObject->nId);
        return 1;
    });
    pTree->WndProc(WM_LBUTTONDOWN, MK_LBUTTON, Cell(pTree, 1, 0));
    const std::vector<std::string> ops = TakeOperations();
    ASSERT_EQ(1u, ops.size());
    // The address in the middle differs from run to run, so only the operation at the start and
    // the mode at the end are compared.
    EXPECT_EQ("12", ops[0].substr(0, 2));
    EXPECT_EQ(" 4 0", ops[0].substr(ops[0].size() - 4)) << "with the mode";
}

TEST_F(SkillTree, AShortcutAppliesItsSkillToTheHandItWasBoundFor)
{
    Skills({3});
    KUiSkillTree::ShortcutSkill(2);
    EXPECT_TRUE(TakeOperations().empty()) << "no picker made yet";

    KUiSkillTree* pTree = Open(0);
    // Column 2 is the right end of a row of three, so the cursor is on skill 100.
    PointAt(pTree, 2, 0);
    // Both calls bind the same skill for the same hand. A skill has one key per hand, so binding
    // key 2 empties key 5; a genre of 0 marks an empty key.
    KUiSkillTree::ShortcutSkill(5);
    KUiSkillTree::ShortcutSkill(2);
    EXPECT_EQ(0, KUiSkillTree::GetShortcut(5).nGenre) << "the skill leaves the other key of its hand";
    EXPECT_EQ(100, KUiSkillTree::GetShortcut(2).nSkillId);
    pTree->Hide();
    pTree = Open(1);
    PointAt(pTree, 2, 0);
    // Binds the same skill 100 once more, now for the other hand. DirectShortcutSkill binds just
    // as ShortcutSkill does while the picker is open; the two differ only once it is hidden.
    KUiSkillTree::DirectShortcutSkill(7);
    EXPECT_EQ(UOG_SKILL_HAND, KUiSkillTree::GetShortcut(2).nGenre) << "the right hand's binding keeps the left's";
    EXPECT_EQ(1, KUiSkillTree::GetShortcut(7).nHand);

    pTree->Hide();
    core.Clear();
    // Key 2 sets the first hand, key 7 the second, and key 9 is empty and sends nothing.
    KUiSkillTree::ShortcutSkill(2);
    KUiSkillTree::ShortcutSkill(7);
    KUiSkillTree::ShortcutSkill(9);
    EXPECT_EQ((std::vector<std::string>{"11 100 2222 0", "11 2222 100 0"}), TakeOperations());
    // With the picker hidden, the direct form casts the bound skill at the cursor's position.
    g_SetCursorPos(40, 50);
    KUiSkillTree::DirectShortcutSkill(2);
    const std::vector<tq::RecordedCall> casts = core.Calls(tq::CoreShellSlot::CastSkillAtPoint);
    ASSERT_EQ(1u, casts.size());
    EXPECT_EQ((std::vector<long long>{40, 50, 100}), casts[0].n);

    // A skill the player no longer has loses its key when the picker of that hand is refreshed.
    Skills({1, 1}, 200);
    // The list now holds 200 and 201, so key 2 loses skill 100. Key 7 is bound to the same missing
    // skill but for hand 1, which opening in mode 0 does not check.
    Open(0);
    EXPECT_EQ(0, KUiSkillTree::GetShortcut(2).nGenre);
    EXPECT_EQ(UOG_SKILL_HAND, KUiSkillTree::GetShortcut(7).nGenre) << "the other hand's stays";
}

TEST_F(SkillTree, TheShortcutsRoundTripAsFortyEightHexDigits)
{
    Skills({3});
    KUiSkillTree* pTree = Open(1);
    // The middle of three cells, skill 101, is bound to key 4 for hand 1.
    PointAt(pTree, 1, 0);
    KUiSkillTree::ShortcutSkill(4);
    pTree->Hide();
    KUiShortcutSet hands = {};
    // Only the left hand has a skill here. The two hands are saved as a pair, so neither is
    // written.
    hands.Cells[UI_SHORTCUT_LEFT_SKILL] = {UOG_SKILL_HAND, 150};
    core.AnswerGameData(GDC_SHORTCUTS, hands);
    KIniFile file;
    // Key 0 is empty in memory, so saving must remove this entry and not just leave it alone;
    // otherwise the next load would find it.
    file.WriteString("ShortSkill", "ShortcutSkill_0", "stale");
    ASSERT_EQ(1, KUiSkillTree::SaveShortcutSkills(&file));
    char sz[80] = {};
    ASSERT_TRUE(file.GetString("ShortSkill", "ShortcutSkill_4", "", sz, sizeof sz));
    EXPECT_STREQ("030003006500000001000000000000000000000000000000", sz);
    EXPECT_FALSE(file.GetString("ShortSkill", "ShortcutSkill_0", "", sz, sizeof sz)) << "an empty entry's key goes";
    EXPECT_FALSE(file.GetString("ShortSkill", "LeftSkill", "", sz, sizeof sz)) << "no right-hand skill, neither";

    // With both hands filled the pair is written, and loading sends it back to the core as one
    // request, 150 and 151.
    hands.Cells[UI_SHORTCUT_RIGHT_SKILL] = {UOG_SKILL_HAND, 151};
    core.AnswerGameData(GDC_SHORTCUTS, hands);
    KUiSkillTree::SaveShortcutSkills(&file);
    // The same text as key 4's. Loading keeps one key per skill and hand, and here the lower key
    // wins.
    file.WriteString("ShortSkill", "ShortcutSkill_6", "030003006500000001000000000000000000000000000000");
    core.Clear();
    ASSERT_EQ(1, KUiSkillTree::LoadShortcutSkills(&file));
    EXPECT_EQ(101, KUiSkillTree::GetShortcut(4).nSkillId);
    EXPECT_EQ(1, KUiSkillTree::GetShortcut(4).nHand);
    EXPECT_EQ(0, KUiSkillTree::GetShortcut(6).nGenre) << "a second key of the same skill and hand";
    EXPECT_EQ((std::vector<std::string>{"11 150 151 0"}), TakeOperations());
}

TEST_F(SkillTree, ABoundSkillShowsItsKeyAndTheListIsCutToSixtyFive)
{
    Skills({2});
    // The label comes from the command table: the key whose command is DirectShortcutSkill(3)
    // names shortcut 3. TearDown clears the table again.
    g_AddCommand("F6", "", "DirectShortcutSkill(3)");
    KUiSkillTree* pTree = Open(0);
    PointAt(pTree, 0, 0);
    KUiSkillTree::DirectShortcutSkill(3);
    represent.Clear();
    pTree->PaintWindow();
    const std::vector<tq::RecordedCall> texts = represent.Log().OfSlot(4);
    // Two skills are drawn but only the bound one gets a text.
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("F6", texts[0].s[0]);
    int x = 0, y = 0;
    pTree->GetAbsolutePos(&x, &y);
    // The text starts 24 pixels into the 36 pixel cell and 23 down.
    EXPECT_EQ(x + kCell - 12, texts[0].n[2]) << "at the cell's right, less the font size";
    EXPECT_EQ(y + kCell - 12 - 1, texts[0].n[3]);

    // A core that reports more than the picker's room: only 65 records are taken.
    core.AnswerGameData(GDC_HAND_SKILLS, [](void* pOut, intptr_t, int) {
        // Writes no more than MAX_ITEMS records, which is all the buffer has room for, yet reports
        // 80. The records share row 0, so the width tells how many were taken: 65 * 36 = 2340.
        KUiSkillData* pItems = static_cast<KUiSkillData*>(pOut);
        for (int i = 0; i < KUiSkillTree::MAX_ITEMS; ++i)
            pItems[i] = {UOG_SKILL_HAND, 100 + i, 0, 0, 0, 0};
        return 80;
    });
    pTree = Open(0);
    int w = 0, h = 0;
    pTree->GetSize(&w, &h);
    EXPECT_EQ(65 * kCell, w);
}
