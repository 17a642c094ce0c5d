#pragma once

// Missiles in flight: a caster at the centre of the small map, missiles launched by a skill of the
// test's own, and whole world frames (messages, then the sub-world's step) run one by one.
#include <string>
#include <vector>

#include "MissleFixture.h"
#include "Scene/KScenePlaceC.h"
#include "ScenePlaceRestart.h"
#include "Skill/KSkill.h"

class MissleFlightTest : public MissleTest
{
protected:
    void SetUp() override
    {
        MissleTest::SetUp();
        m_nCaster = AddNpc(kCentreX, kCentreY);
        m_Skill.m_bIsBaseSkill = 1;
        m_Skill.m_nId = 77;
        m_Skill.m_nLevel = 1;
        m_Skill.m_nChildSkillNum = 1;
        m_Skill.m_eMisslesForm = 1;
        m_Skill.m_nTargetMask = 0xFF & ~NPC_RELATION_SELF;
    }
    void TearDown() override
    {
        if (m_bScene)
            tq::RestartScenePlace();
        MissleTest::TearDown();
    }

    // The scene place running on the small map, focused on its centre, with a new caster: the
    // map's new load empties the regions.
    void OpenScene()
    {
        m_bScene = true;
        tq::RestartScenePlace();
        ASSERT_TRUE(g_ScenePlace.Init());
        g_ScenePlace.SetRepresentArea(800, 600);
        ASSERT_EQ(SubWorld[0].LoadMap(1, RegionId(11, 21), 1), 1);
        g_ScenePlace.SetFocusPosition(kCentreX, kCentreY, 0);
        g_ScenePlace.Breathe();
        m_nCaster = AddNpc(kCentreX, kCentreY);
    }

    // An NPC with a server id of its own (the hit-once rule and the effects tell NPCs by it).
    static int AddNpc(int x, int y)
    {
        const int n = AddNpcAt(x, y);
        Npc[n].m_dwServerId = static_cast<std::uint32_t>(1000 + n);
        return n;
    }

    static void MoveNpc(int n, int x, int y)
    {
        KNpc& npc = Npc[n];
        int region;
        SubWorld[0].MapPosToRegionCell(x, y, &region, &npc.m_nCellX, &npc.m_nCellY, &npc.m_nOffX, &npc.m_nOffY);
        ASSERT_EQ(region, npc.m_RegionIndex) << "the test moves NPCs inside their region";
    }

    // One missile of template nTemplate from the caster's point in direction nDir; its slot.
    int Launch(int nTemplate, int nDir)
    {
        m_Skill.m_nChildSkillId = nTemplate;
        m_Skill.m_nValue1 = m_Skill.m_nValue2 = 0;
        const int n = MissleSet.FindFree();
        EXPECT_EQ(m_Skill.CastMissles(m_nCaster, -2, nDir, 0, 0, 0), 1);
        EXPECT_TRUE(Live(n)) << "no missile was made";
        return n;
    }

    // A world frame: the queued messages, the loop counter, every region's step.
    static void Frame()
    {
        SubWorld[0].MessageLoop();
        ++g_SubWorldSet.m_nLoop;
        SubWorld[0].Activate();
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    static std::pair<int, int> Pos(int n)
    {
        std::pair<int, int> pos;
        Missle[n].GetMapPos(&pos.first, &pos.second);
        return pos;
    }

    // The NPCs of the missile's hit list of the last frame.
    static std::vector<int> Hits(int n)
    {
        std::vector<int> hits;
        for (int npc : Missle[n].m_nHitNpc)
            if (npc)
                hits.push_back(npc);
        return hits;
    }

    KSkill m_Skill;
    int m_nCaster = 0;
    bool m_bScene = false;
};
