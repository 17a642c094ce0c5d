/*
 * Checks how g_SkillManager turns the skill table into KSkill objects and what a row supplies when
 * cells are odd or absent. Each test writes a table through Init and then asks for skills by id
 * and level; the manager hands out one object per pair and null for what it cannot make. Icons are
 * tested twice, without a renderer and with a recording one, since the renderer decides whether a
 * missing icon is replaced.
 */
#include <gtest/gtest.h>

#include "Start/CoreGlobals.h"
#include "Start/CoreSettings.h"
#include "LooseGameFolder.h"
#include "RecordingRepresentShell.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
class Skills : public tq::LooseGameFolder
{
protected:
    // The order is needed: the file is written, loaded into the global table, and only then read
    // by the manager. Returns the manager's result, 1 for a table with skills and 0 for one with
    // only a header. A test may call it again to change tables.
    int Init(const std::string& table)
    {
        WriteGameFile("\\settings\\Skills.txt", table);
        g_OrdinSkillsSetting.Load("\\settings\\Skills.txt");
        return g_SkillManager.Init();
    }
};
}

TEST_F(Skills, SkillsAreMadeOncePerIdAndLevel)
{
    // Styles 4 and -1 give no skill, ids 0 and 2001 lie outside the accepted range, and id 1
    // appears twice.
    ASSERT_EQ(Init("SkillName\tSkillId\tSkillStyle\tAttrib\r\n"
                   "fist\t1\t0\t1\r\n"
                   "aura\t2\t3\t7\r\n"
                   "broken\t3\t4\t0\r\n"
                   "none\t4\t-1\t0\r\n"
                   "low\t0\t0\t0\r\n"
                   "high\t2001\t0\t0\r\n"
                   "fist again\t1\t0\t2\r\n"),
              1);
    KSkill* fist = g_SkillManager.GetCachedSkill(1, 5);
    ASSERT_NE(fist, nullptr);
    EXPECT_STREQ(fist->GetSkillName(), "fist again") << "a later row of an id wins";
    EXPECT_EQ(fist->GetSkillId(), 1);
    EXPECT_EQ(fist->m_nLevel, 5);
    EXPECT_EQ(fist->m_nAttrib, 2);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(1, 5), fist);
    // Level 5 was asked for first, so level 1 is built from it: a separate object with the same
    // row data but its own level.
    KSkill* fist1 = g_SkillManager.GetCachedSkill(1, 1);
    ASSERT_NE(fist1, nullptr);
    EXPECT_NE(fist1, fist);
    EXPECT_STREQ(fist1->GetSkillName(), "fist again") << "copied from the level made first";
    EXPECT_EQ(fist1->m_nLevel, 1);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(2, 60)->GetSkillStyle(), 3);

    // Skills 3 and 4 fail by their style, 5 has no row, 0, 2001 and -1 are bad ids, and levels 0
    // and 61 lie just outside 1 to 60.
    struct Case
    {
        int id, level;
    } none[] = {{3, 1}, {4, 1}, {5, 1}, {0, 1}, {2001, 1}, {1, 0}, {1, 61}, {-1, 1}};
    for (const Case& c : none)
        EXPECT_EQ(g_SkillManager.GetCachedSkill(c.id, c.level), nullptr) << c.id << ", " << c.level;
}

TEST_F(Skills, AnEmptyTableHasNoSkills)
{
    EXPECT_EQ(Init("SkillName\tSkillId\r\n"), 0);
    EXPECT_EQ(g_SkillManager.GetCachedSkill(1, 1), nullptr);
}

TEST_F(Skills, TheRowGivesTheRequiredLevelTheIconAndTheDefaults)
{
    ASSERT_EQ(Init("SkillName\tSkillId\tSkillStyle\tReqLevel\tSkillIcon\tTimePerCastOnHorse\tTimePerCast\r\n"
                   "a\t1\t0\t150\t\\spr\\skill\\known.spr\t9\t4\r\n"
                   "b\t2\t0\t65535\t\\spr\\skill\\unknown.spr\r\n"
                   "c\t3\t0\t80\r\n"
                   "d\t4\t0\t149\r\n"
                   "e\t5\t0\t-1\r\n"),
              1);
    // In row order: 150, 65535 and -1 become 130, 80 becomes 30, and 149 is kept.
    const int expected[] = {130, 130, 30, 149, 130};
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(g_SkillManager.GetCachedSkill(id, 1)->GetReqLevel(), expected[id - 1]) << id;
    KSkill* pSkill = g_SkillManager.GetCachedSkill(1, 1);
    // TimePerCastOnHorse stands first and begins with the other column's name, so a match by
    // prefix would return 9 here.
    EXPECT_EQ(pSkill->GetTimePerCast(0), 4) << "each column by its exact name";
    EXPECT_EQ(pSkill->GetTimePerCast(1), 9);
    // The table has no columns for these three, so the defaults show.
    EXPECT_EQ(pSkill->GetEquipLimit(), -2);
    EXPECT_EQ(pSkill->GetSeries(), -1);
    EXPECT_EQ(pSkill->GetAttackRadius(), 50);
    EXPECT_STREQ(g_SkillManager.GetCachedSkill(3, 1)->GetIconFile(), "\\spr\\skill\\\xCD\xBC\xB1\xEA\\\xCD\xA8\xD3\xC3.spr");

    // With a renderer, an icon it cannot load becomes the item placeholder.
    tq::RecordingRepresentShell represent;
    represent.AddSprite("\\spr\\skill\\known.spr", 1, 36, 36);
    // Set before the skills are made again, so that their icons are checked against the one
    // registered sprite.
    g_pRepresent = &represent;
    Init("SkillName\tSkillId\tSkillStyle\tSkillIcon\r\n"
         "a\t1\t0\t\\spr\\skill\\known.spr\r\n"
         "b\t2\t0\t\\spr\\skill\\unknown.spr\r\n");
    EXPECT_STREQ(g_SkillManager.GetCachedSkill(1, 1)->GetIconFile(), "\\spr\\skill\\known.spr");
    EXPECT_STREQ(g_SkillManager.GetCachedSkill(2, 1)->GetIconFile(), "\\spr\\item\\unknownitem36.spr");
    pSkill = g_SkillManager.GetCachedSkill(1, 1);
    // Empties the log, so the single draw found below is the one from DrawIcon.
    represent.Clear();
    pSkill->DrawIcon(30, 40, 0, 0);
    const auto draws = represent.Log().OfSlot(20);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].n, std::vector<long long>({1, DRAW_GENRE_PICTURE, 1}));
    const KDrawPicture picture = draws[0].As<KDrawPicture>(0);
    EXPECT_EQ(std::vector<int>({picture.x, picture.y, picture.z, picture.frame}), std::vector<int>({30, 40, 0, 0}));
    EXPECT_STREQ(picture.name, "\\spr\\skill\\known.spr");
    char szDrawn[128];
    pSkill->GetDrawnIconFile(szDrawn);
    EXPECT_STREQ(szDrawn, "\\spr\\skill\\known.spr");
    // The shell is local to this test, so the global pointer must not outlive it.
    g_pRepresent = nullptr;
}
