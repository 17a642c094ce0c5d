/*
 * Casts a base skill through KSkill::CastMissles and checks the missiles it leaves in the global
 * Missle table: their number, places, directions and aim. The tests set the form and its values
 * through Cast, which also gathers every live missile as an offset from the launcher; the
 * child-delay test asks GetMissileDelay directly. Cast removes nothing, so a second cast in the
 * same test also lists the first one's missiles unless the table is reset.
 */
#include <random>

#include "CoreMath.h"
#include "MissleFixture.h"
#include "Skill/KSkill.h"

namespace
{
// A base skill whose children are missiles of template 1, cast by an NPC at the map's centre.
class SkillMissles : public MissleTest
{
protected:
    void SetUp() override
    {
        MissleTest::SetUp();
        LoadTemplates({{{"MissleId", "1"}, {"MoveKind", "1"}, {"Speed", "10"}, {"LifeTime", "20"}},
                       {{"MissleId", "2"}, {"MoveKind", "0"}, {"LifeTime", "20"}}});
        m_nNpc = AddNpcAt(kCentreX, kCentreY);
        m_Skill.m_bIsBaseSkill = 1;
        // Template 2 has MoveKind 0 and no speed; the test that checks an arrival frame switches
        // to template 1.
        m_Skill.m_nChildSkillId = 2;
        m_Skill.m_nId = 77;
    }

    // Casts at a point straight below the launcher (aim 0); the map points of the missiles made.
    std::vector<std::pair<int, int>> Cast(int nForm, int nChildren, int nValue1, int nValue2, int nParam1 = kCentreX,
                                          int nParam2 = kCentreY + 200)
    {
        m_Skill.m_eMisslesForm = nForm;
        m_Skill.m_nChildSkillNum = nChildren;
        m_Skill.m_nValue1 = nValue1;
        m_Skill.m_nValue2 = nValue2;
        m_nResult = m_Skill.CastMissles(m_nNpc, nParam1, nParam2, 0, 0, 0);
        std::vector<std::pair<int, int>> points;
        // Slots are read upwards from 1, so the points come out in slot order, which the tests
        // compare with the order of the children.
        for (int i = 1; i < MAX_MISSLE; ++i)
            if (Live(i))
            {
                int x, y;
                Missle[i].GetMapPos(&x, &y);
                points.push_back({x - kCentreX, y - kCentreY});
            }
        return points;
    }

    KSkill m_Skill;
    int m_nNpc = 0;
    int m_nResult = -1;
};

using Points = std::vector<std::pair<int, int>>;
}

// Three children 20 apart start 20 * 3 / 2 = 30 to +x of the target and step towards -x, so the
// row ends at -10 and is not centred.
TEST_F(SkillMissles, AWallStandsAcrossTheAimAroundTheTarget)
{
    // Aim 0 is straight down, so aim + 16 runs left: DX[16] = -1024.
    EXPECT_EQ(Cast(0, 3, 20, 0), (Points{{30, 200}, {10, 200}, {-10, 200}}));
    EXPECT_EQ(m_nResult, 1);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Missle[i].m_nDir, 16) << "the wall flies along aim + 16 with parameter 2 at 0";
}

TEST_F(SkillMissles, ALineStandsAlongTheAimOrSideBySide)
{
    EXPECT_EQ(Cast(1, 3, 32, 0), (Points{{0, 32}, {0, 64}, {0, 96}}));
    // Without the reset Cast would list the first three missiles again.
    ResetMissles();
    MissleSet.Init();
    LoadTemplates({{{"MissleId", "1"}, {"MoveKind", "1"}}, {{"MissleId", "2"}, {"MoveKind", "0"}}});
    // Side by side: w = 10 * 3 / 2 = 15, child 0 on the line, then +15 and -15 across (left is +x).
    EXPECT_EQ(Cast(1, 3, 10, 5), (Points{{0, 0}, {-15, 0}, {15, 0}}));
}

TEST_F(SkillMissles, ACircleSpacesItsChildrenEvenly)
{
    const Points points = Cast(3, 8, 0, 100);
    ASSERT_EQ(points.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Missle[i + 1].m_nDir, i * 8);
        // With radius 100 and 1024 as one, direction 16 gives 100 * -1024 >> 10 = -100. The shift
        // rounds downwards, so a division here could differ by one on the negative side.
        EXPECT_EQ(points[static_cast<size_t>(i)].first, 100 * g_DirX[i * 8] >> 10);
        EXPECT_EQ(points[static_cast<size_t>(i)].second, 100 * g_DirY[i * 8] >> 10);
    }
}

TEST_F(SkillMissles, AGridWithParameter1LeavesOutItsCorners)
{
    const Points points = Cast(5, 5, 1, 0);
    ASSERT_EQ(points.size(), 21u) << "25 cells less the four corners";
    for (const auto& p : points)
    {
        // Cells are 32 wide and 80 is half of five of them: an offset of -80 falls in cell 0, one
        // of 48 in cell 4.
        const int j = (p.first + 80) / 32, i = (p.second + 80) / 32;
        EXPECT_FALSE((i == 0 || i == 4) && (j == 0 || j == 4)) << i << "," << j;
    }
}

TEST_F(SkillMissles, FormFourMakesNothingAndReportsSuccess)
{
    EXPECT_TRUE(Cast(4, 3, 10, 10).empty());
    // A result of 1 therefore does not prove that a missile was made.
    EXPECT_EQ(m_nResult, 1);
}

TEST_F(SkillMissles, AimDirectionsOutsideTheTableAreRefused)
{
    struct Case
    {
        int nForm, nDir, nResult;
    };
    // With parameter 1 at -2, parameter 2 is a direction. Form 1 accepts 63 and refuses 64, and
    // form 3 refuses even 10, which lies inside the table.
    const Case cases[] = {{1, 65, 0}, {1, 64, 0}, {1, -3, 0}, {2, 64, 0}, {3, 10, 0}, {1, 63, 1}, {2, 0, 1}};
    for (const Case& c : cases)
    {
        Cast(c.nForm, 1, 10, 0, -2, c.nDir);
        EXPECT_EQ(m_nResult, c.nResult) << c.nForm << " " << c.nDir;
    }
}

TEST_F(SkillMissles, WideSpreadsStayInsideTheDirectionTable)
{
    const Points points = Cast(2, 9, 30, 50);   // 4 * 30 = 120 directions off the aim
    ASSERT_EQ(points.size(), 9u);
    for (int i = 1; i <= 9; ++i)
    {
        EXPECT_GE(Missle[i].m_nDir, 0);
        EXPECT_LT(Missle[i].m_nDir, 64);
    }
    // -120 % 64 is -56 in C++, so 64 is added before the second remainder: the first child flies
    // in direction 8.
    EXPECT_EQ(Missle[1].m_nDir, ((0 - 4 * 30) % 64 + 64) % 64);
}

TEST_F(SkillMissles, AStraightSingleChildFliesAtItsTarget)
{
    m_Skill.m_nChildSkillId = 1;
    const Points points = Cast(1, 1, 0, 0, kCentreX + 300, kCentreY + 400);
    ASSERT_EQ(points, (Points{{0, 0}}));
    const KMissle& missle = Missle[1];
    EXPECT_EQ(missle.m_bAimed, 1);
    // For a distance of 500 the factors are 614 and 819 and the arrival frame is 500 / 10 = 50, 10
    // being the speed of template 1.
    const int d = g_GetDistance(kCentreX, kCentreY, kCentreX + 300, kCentreY + 400);
    EXPECT_EQ(missle.m_nXFactor, 300 * 1024 / d);
    EXPECT_EQ(missle.m_nYFactor, 400 * 1024 / d);
    EXPECT_EQ(missle.m_nArriveFrame, d / 10);
    EXPECT_EQ(missle.m_nSkillId, 77);
    EXPECT_EQ(missle.m_nLauncher, m_nNpc);
}

TEST_F(SkillMissles, ChildDelaysFollowTheGenerationStyle)
{
    struct Case
    {
        int nStyle, i, nDelay;
    };
    m_Skill.m_nWaitTime = 2;
    m_Skill.m_nMisslesGenerateData = 3;
    m_Skill.m_nChildSkillNum = 5;
    // With wait 2 and step 3, style 2 gives child 4 a delay of 2 + 4 * 3 = 14. Style 5 counts from
    // the middle child: child 0 waits 2 + 2 * 3 = 8, child 2 only 2. Style 9 falls back on the
    // wait alone.
    const Case cases[] = {{0, 4, 2}, {1, 4, 5}, {2, 4, 14}, {5, 0, 8}, {5, 2, 2}, {6, 3, 8}, {9, 1, 2}};
    for (const Case& c : cases)
    {
        m_Skill.m_eMisslesGenerateStyle = c.nStyle;
        EXPECT_EQ(m_Skill.GetMissileDelay(c.i), c.nDelay) << c.nStyle << " " << c.i;
    }
}

// Random casts of every form, then every missile ended and removed the way the world removes them:
// no cell count stays behind.
TEST_F(SkillMissles, RandomCastsOfEveryFormLeaveNoGridCountBehind)
{
    std::mt19937 random(33);
    for (int round = 0; round < 10000; ++round)
    {
        m_Skill.m_nChildSkillId = 1 + static_cast<int>(random() % 2);
        const int form = static_cast<int>(random() % 9);
        const int tx = kCentreX - 700 + static_cast<int>(random() % 1400);
        const int ty = kCentreY - 1400 + static_cast<int>(random() % 2800);
        Cast(form, static_cast<int>(random() % 6), static_cast<int>(random() % 80) - 20,
             static_cast<int>(random() % 120) - 20, tx, ty);
        // Missiles of up to 20 casts share the grid before they are cleared; the counts are read
        // only after MessageLoop has handled the posted removals.
        if (round % 20 == 0)
        {
            for (int i = 1; i < MAX_MISSLE; ++i)
                if (Live(i))
                    SubWorld[0].PostMessage(WORLDMSG_MISSLE_REMOVE, i, 0, 0);
            SubWorld[0].MessageLoop();
            ASSERT_EQ(GridCounts(), 0) << round;
        }
    }
}
