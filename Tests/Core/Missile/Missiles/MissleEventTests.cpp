// The event skills of a missile's skill: what it starts when it flies, hits and vanishes, and the
// casts that take a missile as their launcher.
#include <string>
#include <vector>

#include "Start/CoreSettings.h"
#include "MissleFlightFixture.h"
#include "OutputCapture.h"
#include "Skill/KSkillManager.h"

namespace
{
// The event skills launch template 2, whose MoveKind 0 keeps it in place and whose lifetime is 50
// frames. A position read a few frames later is therefore still the point where the event started
// it.
class MissleEvents : public MissleFlightTest
{
protected:
    void SetUp() override
    {
        MissleFlightTest::SetUp();
        LoadTemplates({
            {{"MissleId", "1"}, {"MoveKind", "1"}, {"Speed", "20"}, {"LifeTime", "30"}, {"MissleHeight", "10"},
             {"DmgRange", "1"}, {"ColVanish", "1"}},
            {{"MissleId", "2"}, {"MoveKind", "0"}, {"LifeTime", "50"}, {"MissleHeight", "10"}},
        });
        // 10 hits and vanishes, 14 does the same from the missile, 15 flies with an event every 3
        // frames; 11, 12 and 13 are their event skills, each one standing missile.
        const std::string header = "SkillName\tSkillId\tSkillStyle\tBaseSkill\tChildSkillId\tChildSkillNum\t"
                                   "MisslesForm\tCollideEvent\tCollidSkillId\tVanishedEvent\tVanishedSkillId\t"
                                   "FlyEvent\tFlySkillId\tFlyEventTime\tEventSkillLevel\tByMissle\r\n";
        // Rows 10 and 14 agree in every cell but name, id and the last one, ByMissle, so any
        // difference in where their events start comes from ByMissle alone.
        WriteGameFile("\\settings\\Skills.txt", header +
                                                    "hit\t10\t0\t1\t1\t1\t1\t1\t11\t1\t12\t0\t0\t0\t1\t0\r\n"
                                                    "on hit\t11\t0\t1\t2\t1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
                                                    "on vanish\t12\t0\t1\t2\t1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
                                                    "on flight\t13\t0\t1\t2\t1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n"
                                                    "hit from\t14\t0\t1\t1\t1\t1\t1\t11\t1\t12\t0\t0\t0\t1\t1\r\n"
                                                    "fly\t15\t0\t1\t2\t1\t1\t0\t0\t0\t0\t1\t13\t3\t1\t0\r\n");
        ASSERT_EQ(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"), 1);
        // Init has to follow the load, and the masks below have to follow Init: they are written
        // into the level 1 skills the manager hands out, the same ones the tests later cast
        // through Skill().
        ASSERT_EQ(g_SkillManager.Init(), 1);
        // Whatever the NPCs' relations, everyone but the caster.
        Skill(10).m_nTargetMask = Skill(14).m_nTargetMask = 0xFF & ~NPC_RELATION_SELF;
    }
    void TearDown() override
    {
        // The table and the manager are globals that outlive the test, so the table is emptied
        // first and the manager is then set up again on the empty one.
        g_OrdinSkillsSetting.Clear();
        g_SkillManager.Init();
        MissleFlightTest::TearDown();
    }

    // nId must be in the table loaded last, since the manager's pointer is dereferenced as it
    // comes.
    static KSkill& Skill(int nId) { return *g_SkillManager.GetCachedSkill(nId, 1); }

    // The points of the live missiles of a skill.
    static std::vector<std::pair<int, int>> MisslesOf(int nSkillId)
    {
        std::vector<std::pair<int, int>> points;
        // Points come in slot order, starting at slot 1. A missile that has ended still counts
        // until its slot is given back, which takes one more frame.
        for (int i = 1; i < MAX_MISSLE; ++i)
            if (Live(i) && Missle[i].m_nSkillId == nSkillId)
                points.push_back(Pos(i));
        return points;
    }

    using Points = std::vector<std::pair<int, int>>;
};
}

TEST_F(MissleEvents, AHitAndTheVanishStartTheEventSkillsAtTheCaster)
{
    AddNpc(kCentreX, kCentreY + 40);
    ASSERT_EQ(Skill(10).Cast(m_nCaster, -2, 0, 0, 0, 0, 1), 1);
    Frame();
    // A list of one point checks the number as well as the place: a second missile from the same
    // event would fail the comparison.
    const Points atCaster{{kCentreX, kCentreY}};
    EXPECT_EQ(MisslesOf(11), atCaster);
    EXPECT_EQ(MisslesOf(12), atCaster) << "the hit made the missile vanish";
}

TEST_F(MissleEvents, FromTheMissileTheHitStartsAtTheNpcAndTheVanishAtTheMissile)
{
    // The 3 pixels to the side keep the NPC off the missile's straight path down from kCentreX, so
    // the two points expected below cannot coincide.
    const int npc = AddNpc(kCentreX + 3, kCentreY + 40);
    // FindFree names the slot the next launch will take, so it must be asked right before the
    // cast.
    const int n = MissleSet.FindFree();
    ASSERT_EQ(Skill(14).Cast(m_nCaster, -2, 0, 0, 0, 0, 1), 1);
    Frame();
    int x, y;
    Npc[npc].GetMapPos(&x, &y);
    EXPECT_EQ(MisslesOf(11), (Points{{x, y}}));
    EXPECT_EQ(MisslesOf(12), (Points{Pos(n)}));
    for (int i = 1; i < MAX_MISSLE; ++i)
        if (Live(i) && Missle[i].m_nSkillId != 14)
        {
            EXPECT_EQ(Missle[i].m_nParentMissle, n) << "launched by the missile";
        }
}

TEST_F(MissleEvents, TheFlyEventComesEveryFlyEventTimeOfTheFlight)
{
    ASSERT_EQ(Skill(15).Cast(m_nCaster, -2, 0, 0, 0, 0, 1), 1);
    // Seven frames cover flight times 0 to 6, and with FlyEventTime 3 the events fall at 0, 3 and
    // 6. The next would come at 9. The first child is far from the end of its 50 frames, so all
    // three are still counted.
    Frames(7);
    EXPECT_EQ(MisslesOf(13).size(), 3u) << "at 0, 3 and 6 frames of flight";
}

TEST_F(MissleEvents, ASkillCastFromAMissileStartsAtTheMissileInItsDirection)
{
    m_Skill.m_nChildSkillId = 2;
    const int n = Launch(2, 40);
    // With the caster 100 pixels away, the child's position tells whether it started at the
    // missile or at the caster.
    MoveNpc(m_nCaster, kCentreX + 100, kCentreY);
    const int child = MissleSet.FindFree();
    // The 2 in the fifth argument makes n a missile slot, where the other casts pass 0 and an NPC.
    // The target point lies diagonally off, yet the child is expected to keep the parent's
    // direction 40, and its launcher is still the NPC behind the parent.
    ASSERT_EQ(Skill(11).Cast(n, kCentreX + 50, kCentreY + 50, 0, 2, 0, 1), 1);
    ASSERT_TRUE(Live(child));
    EXPECT_EQ(Pos(child), Pos(n));
    EXPECT_EQ(Missle[child].m_nDir, 40);
    EXPECT_EQ(Missle[child].m_nLauncher, m_nCaster);
    MissleSet.Remove(n);
    EXPECT_EQ(Skill(11).Cast(n, kCentreX, kCentreY, 0, 2, 0, 1), 0) << "a free slot launches nothing";
    EXPECT_EQ(Skill(11).Cast(1024, kCentreX, kCentreY, 0, 2, 0, 1), 0);
}

TEST_F(MissleEvents, ChildSkillsThatLeadBackToTheirCastStop)
{
    WriteGameFile("\\settings\\Skills.txt", "SkillName\tSkillId\tSkillStyle\tBaseSkill\tChildSkillId\tChildSkillNum\t"
                                            "ChildSkillLevel\tMisslesForm\r\n"
                                            "one\t20\t0\t0\t21\t3\t1\t1\r\n"
                                            "two\t21\t0\t0\t20\t3\t1\t1\r\n"
                                            "self\t22\t0\t0\t22\t3\t1\t1\r\n");
    ASSERT_EQ(g_OrdinSkillsSetting.Load("\\settings\\Skills.txt"), 1);
    ASSERT_EQ(g_SkillManager.Init(), 1);
    // Skill 20 comes back to itself by way of 21, and 22 names itself directly. With three
    // children per cast, an unchecked chain would triple at each level without end. The outer cast
    // still reports 1, so the printed message is what shows the stop.
    for (int nSkill : {20, 22})
    {
        OutputCapture output(1);
        EXPECT_EQ(Skill(nSkill).Cast(m_nCaster, -2, 0, 0, 0, 0, 1), 1);
        EXPECT_NE(output.Text().find("the chain stops here"), std::string::npos) << nSkill;
    }
}
