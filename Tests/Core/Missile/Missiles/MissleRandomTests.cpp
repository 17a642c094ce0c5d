// Many random casts of every form and move kind, left to fly, hit and end by themselves: every
// missile gives its slot, its region node and its cell count back.
#include <random>
#include <string>

#include "MissleFlightFixture.h"

namespace
{
// Eight templates of different move kinds, lifetimes and ways to end, which random casts then mix.
class MissleRandom : public MissleFlightTest
{
protected:
    void SetUp() override
    {
        MissleFlightTest::SetUp();
        const MissleRow effects = {{"AnimFile1", "\\spr\\launch.spr"}, {"AnimFileInfo1", "3,1,1"},
                                   {"AnimFile2", "\\spr\\fly.spr"},    {"AnimFile3", "\\spr\\vanish.spr"},
                                   {"AnimFileInfo3", "4,1,2"},         {"AnimFile4", "\\spr\\hit.spr"},
                                   {"AnimFileInfo4", "16,16,1"}};
        std::vector<MissleRow> rows = {
            {{"MoveKind", "1"}, {"Speed", "12"}, {"LifeTime", "20"}, {"MissleHeight", "10"}, {"DmgRange", "2"}},
            {{"MoveKind", "3"}, {"Speed", "8"}, {"LifeTime", "25"}, {"MissleHeight", "10"}},
            {{"MoveKind", "4"}, {"Speed", "6"}, {"LifeTime", "15"}, {"MissleHeight", "10"}, {"Param1", "1"}},
            {{"MoveKind", "5"}, {"Speed", "9"}, {"LifeTime", "30"}, {"MissleHeight", "10"}},
            {{"MoveKind", "7"}, {"Speed", "10"}, {"LifeTime", "30"}, {"MissleHeight", "2"}, {"Zspeed", "4096"},
             {"Zacc", "512"}},
            {{"MoveKind", "100"}, {"Speed", "14"}, {"LifeTime", "24"}, {"MissleHeight", "10"}},
            {{"MoveKind", "0"}, {"LifeTime", "12"}, {"MissleHeight", "10"}, {"DmgInterval", "3"},
             {"AutoExplode", "1"}},
            {{"MoveKind", "1"}, {"Speed", "30"}, {"LifeTime", "20"}, {"MissleHeight", "10"}, {"ColVanish", "1"}},
        };
        for (size_t i = 0; i < rows.size(); ++i)
        {
            // The ids run from 1 to 8 and must match the range from which the test draws
            // m_nChildSkillId.
            rows[i]["MissleId"] = std::to_string(i + 1);
            // Templates 1, 3, 5 and 7 get sprites and effects. Their missiles have a vanish effect
            // to play out after they end, while the others have none.
            if (i % 2 == 0)
                rows[i].insert(effects.begin(), effects.end());
        }
        LoadTemplates(rows);
    }
};
}

TEST_F(MissleRandom, RandomCastsOfEveryFormLeaveNoGridCountBehindOnceTheirMissilesEnd)
{
    int targets[3];
    // The targets lie on a diagonal, at (-150, -120), (0, 0) and (150, 120) from the centre, so
    // the middle one shares the caster's point.
    for (int i = 0; i < 3; ++i)
        targets[i] = AddNpc(kCentreX - 150 + 150 * i, kCentreY + 120 * (i - 1));
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(33);
    // Both ends are included: Draw(-20, 60) picks from 81 values.
    const auto Draw = [&random](int nFrom, int nTo) { return nFrom + static_cast<int>(random() % (nTo - nFrom + 1)); };
    for (int round = 0; round < 10000; ++round)
    {
        m_Skill.m_nChildSkillId = Draw(1, 8);
        m_Skill.m_eMisslesForm = Draw(0, 8);
        m_Skill.m_nChildSkillNum = Draw(0, 5);
        m_Skill.m_nValue1 = Draw(-20, 60);
        m_Skill.m_nValue2 = Draw(-20, 100);
        m_Skill.m_eMisslesGenerateStyle = Draw(0, 6);
        m_Skill.m_nMisslesGenerateData = Draw(0, 4);
        m_Skill.m_bHeelAtParent = Draw(0, 3) == 0;
        // One cast in four aims at an NPC, marked by -1 and its index, one in four in a direction
        // from 0 to 63, marked by -2, and the other half at a point on the map.
        const int nAim = Draw(0, 3);
        if (nAim == 0)
            m_Skill.CastMissles(m_nCaster, -1, targets[Draw(0, 2)], Draw(0, 3), 0, 0);
        else if (nAim == 1)
            m_Skill.CastMissles(m_nCaster, -2, Draw(0, 63), 0, 0, 0);
        else
            m_Skill.CastMissles(m_nCaster, kCentreX + Draw(-700, 700), kCentreY + Draw(-1400, 1400), 0, 0, 0);
        // Twenty rounds of casts pile up before the missiles are left to run out, so many are in
        // flight together.
        if (round % 20 != 19)
            continue;
        // The longest lifetime is 30 loops, so 200 frames leave ample room for delayed starts and
        // effects. A missile still there afterwards is taken as one that never ends.
        for (int frame = 0; frame < 200 && MissleSet.GetCount() > 0; ++frame)
            Frame();
        ASSERT_EQ(MissleSet.GetCount(), 0) << round << ": missiles that never end";
        // The three checks cover separate things: the slots, the counts on the cells and the nodes
        // in the region lists.
        ASSERT_EQ(GridCounts(), 0) << round;
        ASSERT_EQ(Listed(), 0) << round;
    }
}
