/*
 * Drives the guild skill window against a scripted core: AnswerSkills() supplies the levels, a
 * notice brings two numbers as text, and the tests read the cells, the points left and the
 * operations sent. The points come from the guild level, the bonus in the notice and the levels
 * already spent, so the tests set the level first and then dispatch the notice. A click on a skill
 * must pass the points check and then the maximum check before a request goes out.
 */
#include "SocialFixture.h"

#include <algorithm>

#include "CoreNotify.h"
#include "GameDataCodes.h"
#include "KUiObject.h"
#include "KUiSkillData.h"
#include "Social/KUiTongSkill.h"
#include "TextBytes.h"

using tq::Tcvn3;

namespace
{
const int kFeatureCommand = COP_FEATURE_COMMAND;

class TongSkill : public tq::SocialTest
{
protected:
    void TearDown() override
    {
        // The level is set on the class and would outlive the window. The click test starts
        // without setting it and relies on 0 to have no points.
        KUiTongSkill::SetGuildLevel(0);
        tq::SocialTest::TearDown();
    }
    // The thirty skills: levels of the cases, the rest at 0 of 10.
    void AnswerSkills(std::vector<KUiSkillData> grouped, std::vector<KUiSkillData> further)
    {
        // Fills up to the fixed number of grouped skills. In an entry the second value is the id,
        // the third the level, the fifth the maximum and the last the added levels: 3 and 1 added
        // of 10 reads "4/10".
        grouped.resize(KUiTongSkill::GROUPED_SKILLS, KUiSkillData{UOG_SKILL_LISTED, 0, 0, 0, 10, 0});
        // The vector is captured by value, because the answer runs after this function has
        // returned.
        core.AnswerGameData(GDC_THIRTY_SKILL_SET, [grouped](void* pOut, intptr_t, int) {
            std::copy(grouped.begin(), grouped.end(), static_cast<KUiSkillData*>(pOut));
            return 0;
        });
        core.AnswerGameData(GDC_THREE_SKILL_SET, [further](void* pOut, intptr_t, int) {
            std::copy(further.begin(), further.end(), static_cast<KUiSkillData*>(pOut));
            // This set is not padded, so its size has to be reported; the grouped set has a fixed
            // size and returns 0.
            return int(further.size());
        });
    }
    static void ClickSkill(KUiTongSkill& wnd, int nSkillId)
    {
        // Only its address travels in the message, so the window has to read it before WndProc
        // returns.
        KUiObject object = {};
        object.nGenre = UOG_SKILL_LISTED;
        object.nId = nSkillId;
        wnd.WndProc(UIMSG_OBJECT_CLICK, reinterpret_cast<std::uintptr_t>(&object), 0);
    }
};

TEST_F(TongSkill, ThePointsFollowTheGuildLevelTheBonusAndTheLevels)
{
    KUiTongSkill::SetGuildLevel(3);
    AnswerSkills({{UOG_SKILL_LISTED, 1800, 3, 0, 10, 1}, {UOG_SKILL_LISTED, 1801, 0, 0, 10, 2},
                  {UOG_SKILL_LISTED, 1802, 7, 0, 9, 0}},
                 {{UOG_SKILL_LISTED, 1830, 2, 0, 5, 0}});
    // Drops the calls recorded so far, so that only what the opening sends is compared.
    core.Clear();
    KUiTongSkill* pWnd = KUiTongSkill::OpenWindow();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(std::vector<std::string>{std::to_string(kFeatureCommand) + " 20 0 0"}, TakeOperations());

    // The 4 lands in the reset text and the 2 is the bonus. The points are 15 + 2 - 10 = 7; the
    // added level of skill 1800 is not charged.
    g_DispatchCoreNotify(CORENOTIFY_VIEW_TONGSKILL, reinterpret_cast<intptr_t>("tongskill_LoadViewData"),
                         reinterpret_cast<intptr_t>("4 2"));
    EXPECT_EQ(7, pWnd->GetRemainPoints()) << "5 x 3 + 2 - (3 + 7)";
    EXPECT_EQ("7", Text(pWnd->GetRemainText()));
    EXPECT_EQ("4", Text(pWnd->GetResetText()));
    EXPECT_EQ("4/10", Text(pWnd->GetCellLevel(0)));
    EXPECT_EQ(0xFF6464FFu, pWnd->GetCellLevel(0).GetTextColor()) << "an added level";
    // Skill 1801 has 2 added levels, yet without a level of its own its cell stays empty and does
    // not read "2/10".
    EXPECT_EQ("", Text(pWnd->GetCellLevel(1))) << "level 0";
    EXPECT_EQ("7/9", Text(pWnd->GetCellLevel(2)));
    EXPECT_EQ(0xFFDAFFA5u, pWnd->GetCellLevel(2).GetTextColor());
    EXPECT_EQ("2/5", Text(pWnd->GetCellLevel(KUiTongSkill::GROUPED_SKILLS))) << "a further skill, not counted";
    EXPECT_EQ(7u, Lines(&pWnd->GetRules()).size());
}

TEST_F(TongSkill, AClickRaisesASkillOnlyWithPointsAndBelowItsMaximum)
{
    AnswerSkills({}, {});
    KUiTongSkill* pWnd = KUiTongSkill::OpenWindow();
    ASSERT_NE(nullptr, pWnd);
    g_DispatchCoreNotify(CORENOTIFY_VIEW_TONGSKILL, 0, reinterpret_cast<intptr_t>("0 0"));
    core.Clear();
    ClickSkill(*pWnd, 1805);
    EXPECT_NE(std::string::npos, MessageBoxText().find(Tcvn3(u8"Điểm kỹ năng hiện tại không đủ")));
    EXPECT_TRUE(TakeOperations().empty()) << "nothing sent without points";
    // No game data is read, so the points check comes before the name and the levels left are
    // fetched.
    EXPECT_TRUE(core.Calls(tq::CoreShellSlot::GetGameData).empty());
    KUiInformation::Close();

    KUiTongSkill::SetGuildLevel(1);
    // Static, so that the lambda without a capture can read it and the test can change the answer
    // between clicks.
    static int s_nLevelsLeft = 0;
    core.AnswerGameData(GDC_SKILL_NAME_AND_LEVELS, [](void*, intptr_t p1, int) {
        // The name is written to the buffer behind the first parameter, while the return value
        // carries the levels left.
        std::snprintf(reinterpret_cast<char*>(p1), GDC_SKILL_NAME_SIZE, "Phong Hoa");
        return s_nLevelsLeft;
    });
    // Guild level 1 with no bonus and nothing spent gives 5 x 1 + 0 - 0 = 5 points, so the clicks
    // below get past the points check.
    g_DispatchCoreNotify(CORENOTIFY_VIEW_TONGSKILL, 0, reinterpret_cast<intptr_t>("0 0"));
    s_nLevelsLeft = 2;
    core.Clear();
    ClickSkill(*pWnd, 1805);
    ClickSkill(*pWnd, 1831);
    EXPECT_EQ(std::vector<std::string>{std::to_string(kFeatureCommand) + " 21 1805 0"}, TakeOperations())
        << "the further skills are not raised";
    s_nLevelsLeft = 0;
    ClickSkill(*pWnd, 1805);
    EXPECT_TRUE(TakeOperations().empty());
    EXPECT_NE(std::string::npos, MessageBoxText().find(Tcvn3(u8"Kỹ năng [ Phong Hoa ]"))) << "at its maximum";
    KUiInformation::Close();

    Click(*pWnd, pWnd->GetResetButton());
    EXPECT_EQ(std::vector<std::string>{std::to_string(kFeatureCommand) + " 22 0 0"}, TakeOperations());
    Click(*pWnd, pWnd->GetManagerButton());
    EXPECT_EQ(nullptr, KUiTongSkill::GetIfVisible());
}
}
