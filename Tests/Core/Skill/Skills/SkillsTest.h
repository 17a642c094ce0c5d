#pragma once

// The skill tests' world: a small map with the local player, the skills table and level scripts of
// the test's own, the notifications recorded and the cast hooks recording what the missile code
// and the timed states would be asked.
#include <string>
#include <vector>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Start/CoreSettings.h"
#include "KUiSystemMessage.h"
#include "RecordingClientCallback.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "WorldTest.h"

// Every call of the two cast hooks, as a line: "missles <skill> <launcher> <p1> <p2> <delay> <kind>"
// and "state <npc> <skill> <level> <count> <param> <reserved> <apply>".
inline std::vector<std::string>& SkillCastCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class SkillsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_SavedHooks = g_SkillCastHooks;
        g_pClientCallback = &m_Callback;
        SkillCastCalls().clear();
        g_SkillCastHooks.pfnCastMissles = [](KSkill* pSkill, int nLauncher, int p1, int p2, int nDelay, int nKind) {
            SkillCastCalls().push_back("missles " + std::to_string(pSkill->GetSkillId()) + " " +
                                       std::to_string(nLauncher) + " " + std::to_string(p1) + " " +
                                       std::to_string(p2) + " " + std::to_string(nDelay) + " " +
                                       std::to_string(nKind));
        };
        g_SkillCastHooks.pfnAddState = [](int nNpc, int nSkill, int nLevel, const KMagicAttrib*, int nCount,
                                          int nParam, int nReserved, int bApply) {
            SkillCastCalls().push_back("state " + std::to_string(nNpc) + " " + std::to_string(nSkill) + " " +
                                       std::to_string(nLevel) + " " + std::to_string(nCount) + " " +
                                       std::to_string(nParam) + " " + std::to_string(nReserved) + " " +
                                       std::to_string(bApply));
        };
    }
    void TearDown() override
    {
        g_SkillCastHooks = m_SavedHooks;
        g_pClientCallback = nullptr;
        g_OrdinSkillsSetting.Clear();
        g_GameSetting.Clear();
        g_SkillManager.Init();
        WorldTest::TearDown();
    }

    // The texts of the system messages so far.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const tq::RecordedCall& call : m_Callback.Notices(CORENOTIFY_SYSTEM_MESSAGE))
            texts.push_back(call.As<KUiSystemMessage>(0).szText);
        return texts;
    }

    tq::RecordingClientCallback m_Callback;
    KSkillCastHooks             m_SavedHooks{};
};
