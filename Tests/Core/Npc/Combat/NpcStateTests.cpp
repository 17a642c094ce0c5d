/*
 * Checks how an NPC gains, renews and loses states: bundles of attribute records that change its
 * current values while they run. The first group calls the NPC's methods directly and, in one
 * test, casts a skill; the second feeds server messages through the protocol code and looks at the
 * local player. Effects are mostly read from the current defence, which both fixtures start at 10,
 * so an expected value is 10 plus the records in force. The state list itself is walked to see
 * which states are left and in what order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CombatTest.h"
#include "Item/MagicAttribName.h"
#include "Npc/KStateNode.h"
#include "ProtocolTest.h"
#include "Skill/KSkill.h"
#include "TextBytes.h"

namespace
{
// Rows added by the tests must give their cells in this order. A row may stop early: "40, Hostile,
// 3, 0, 1, 0, 0, 0" fills eight of the eleven columns and leaves out the script and its level
// data.
const char kSkillColumns[] = "SkillId\tSkillName\tSkillStyle\tTargetOnly\tTargetEnemy\tTargetAlly\tTargetSelf\t"
                             "StateSpecialId\tLvlSetScript\tLvlSetting1\tLvlData1\r\n";

class NpcStates : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        // A fixed start lets a test add up the records in force: defence 22 means records worth
        // 12.
        PlayerNpc().m_nCurDefense = OtherNpc().m_nCurDefense = 10;
    }
    std::vector<KStateNode*> States(const KNpc& npc) const
    {
        std::vector<KStateNode*> states;
        // The pointers are the list's own nodes, so fetch them again after a call that may remove
        // states. The cast relies on the list holding state nodes only.
        for (KNode* pNode = npc.m_StateList.GetHead(); pNode; pNode = pNode->GetNext())
            states.push_back(static_cast<KStateNode*>(pNode));
        return states;
    }
    std::vector<int> StateSkills(const KNpc& npc) const
    {
        // The ids come in list order, and the tests compare whole vectors, so they also check that
        // the remaining states keep the order in which they were added.
        std::vector<int> skills;
        for (const KStateNode* pState : States(npc))
            skills.push_back(pState->m_nSkillId);
        return skills;
    }
    // A state of a skill that adds n to the defence for a time.
    static void AddDefenseState(KNpc& npc, int nSkill, int nLevel, int n, int nTime, int bKeep = 0)
    {
        const KMagicAttrib attrib = Attrib(magic_armordefense_v, n);
        // The last argument is the refresh flag. With 0, renewing a state at its own level leaves
        // the old records in force.
        npc.AddState(nSkill, nLevel, &attrib, 1, nTime, bKeep, 0);
    }
};

TEST_F(NpcStates, AStateAppliesItsRecordsUntilItsTimeRunsOut)
{
    KNpc& npc = OtherNpc();
    const KMagicAttrib attribs[] = {Attrib(magic_armordefense_v, 12), Attrib(magic_allres_p, 5)};
    npc.AddState(20, 1, attribs, 2, 2, 0, 0);
    EXPECT_EQ(npc.m_nCurDefense, 22);
    EXPECT_EQ(npc.m_nCurFireResist, 5);
    EXPECT_TRUE(npc.HasStateSkill(20));
    // Time 2 lasts three countdowns.
    for (int nFrame = 0; nFrame < 2; ++nFrame)
        npc.CountDownStates();
    EXPECT_EQ(npc.m_nCurDefense, 22);
    // A state of time n ends at countdown n + 1, so with time 2 the third call removes it and
    // takes back both the 12 and the 5.
    npc.CountDownStates();
    EXPECT_EQ(npc.m_nCurDefense, 10);
    EXPECT_EQ(npc.m_nCurFireResist, 0);
    EXPECT_FALSE(npc.HasStateSkill(20));
}

TEST_F(NpcStates, TheWorldsFramesCountStatesDown)
{
    KNpc& npc = OtherNpc();
    // Time 0 is gone after a single frame, while the permanent state is not counted down: 10 + 5 +
    // 7 falls to 17.
    AddDefenseState(npc, 20, 1, 5, 0);
    AddDefenseState(npc, 21, 1, 7, KStateNode::PERMANENT);
    SubWorld[0].Activate();
    EXPECT_EQ(StateSkills(npc), std::vector<int>{21});
    EXPECT_EQ(npc.m_nCurDefense, 17);
}

TEST_F(NpcStates, RenewingAStateAtItsLevelAppliesItOnce)
{
    KNpc& npc = OtherNpc();
    AddDefenseState(npc, 20, 3, 5, 40);
    // Same level without refresh: the time and the keep flag are taken over, but the record stays
    // 5, not 9.
    AddDefenseState(npc, 20, 3, 9, 60, 1);
    ASSERT_EQ(States(npc).size(), 1u);
    EXPECT_EQ(States(npc)[0]->m_nTime, 60);
    EXPECT_EQ(States(npc)[0]->m_bKeep, 1);
    EXPECT_EQ(npc.m_nCurDefense, 15) << "without refresh the records stay";
    const KMagicAttrib stronger = Attrib(magic_armordefense_v, 9);
    npc.AddState(20, 3, &stronger, 1, 60, 0, 1);
    // The repeat shows that the old record is undone before the new one is applied. Otherwise the
    // defence would be 28 instead of 19.
    npc.AddState(20, 3, &stronger, 1, 60, 0, 1);
    EXPECT_EQ(npc.m_nCurDefense, 19);
    AddDefenseState(npc, 20, 2, 100, 10);
    EXPECT_EQ(npc.m_nCurDefense, 19) << "a lower level changes nothing";
    EXPECT_EQ(States(npc)[0]->m_nTime, 60);
    // The new record replaces the 9 even without the refresh flag, giving 10 + 30. The state still
    // counts as level 3 and keeps its time of 60.
    AddDefenseState(npc, 20, 4, 30, 5);
    EXPECT_EQ(npc.m_nCurDefense, 40);
    EXPECT_EQ(States(npc)[0]->m_nLevel, 3) << "a higher level brings its records only";
    EXPECT_EQ(States(npc)[0]->m_nTime, 60);
    // Removal must undo the 30 now in force, not the 5 the state began with.
    npc.RemoveStateSkill(20);
    EXPECT_EQ(npc.m_nCurDefense, 10);
    EXPECT_TRUE(States(npc).empty());
}

TEST_F(NpcStates, ARenewalReplacesRecordByRecordAndKeepsTheRecordsBeyondItsOwn)
{
    KNpc& npc = OtherNpc();
    // The fixture sets no vision radius, so the starting value is remembered for the comparison at
    // the end.
    const int nVision = npc.m_nVisionRadius;
    const KMagicAttrib two[] = {Attrib(magic_armordefense_v, 5), Attrib(magic_visionradius_p, 8)};
    npc.AddState(20, 1, two, 2, 40, 0, 0);
    const int nWithState = npc.m_nVisionRadius;
    ASSERT_NE(nWithState, nVision);
    const KMagicAttrib one = Attrib(magic_armordefense_v, 6);
    // One record with refresh replaces only the first of the two: the defence goes from 15 to 16
    // and the vision record stays in force.
    npc.AddState(20, 1, &one, 1, 40, 0, 1);
    EXPECT_EQ(npc.m_nCurDefense, 16);
    EXPECT_EQ(npc.m_nVisionRadius, nWithState) << "the second record keeps its effect";
    // Both the new first record and the old second one must be undone here.
    npc.RemoveStateSkill(20);
    EXPECT_EQ(npc.m_nCurDefense, 10);
    EXPECT_EQ(npc.m_nVisionRadius, nVision);
}

TEST_F(NpcStates, AtMostEighteenRecordsApply)
{
    KNpc& npc = OtherNpc();
    std::vector<KMagicAttrib> attribs(20, Attrib(magic_armordefense_v, 1));
    // Twenty records of 1 are offered and eighteen count: 10 + 18 = 28. Removal must undo the same
    // eighteen, or the defence would end below 10.
    npc.AddState(20, 1, attribs.data(), 20, 5, 0, 0);
    EXPECT_EQ(npc.m_nCurDefense, 28);
    npc.RemoveStateSkill(20);
    EXPECT_EQ(npc.m_nCurDefense, 10);
    npc.AddState(0, 1, attribs.data(), 1, 5, 0, 0);
    npc.AddState(20, 0, attribs.data(), 1, 5, 0, 0);
    // A null pointer with a count of 3 still makes a state, one without records. The two calls
    // before it are refused for skill 0 and level 0.
    npc.AddState(20, 1, nullptr, 3, 5, 0, 0);
    EXPECT_EQ(StateSkills(npc), std::vector<int>{20}) << "skill and level must be positive; no records is a state";
}

TEST_F(NpcStates, ClearingKeepsPermanentAndProtectedStates)
{
    KNpc& npc = PlayerNpc();
    KSkillListEntry& own = npc.m_SkillList.m_Skills[1];
    own.nSkillId = 30;
    // The level matches that of the state of skill 30 added below, which makes that state the
    // NPC's own.
    own.btLevel = own.btCurrentLevel = 2;
    AddDefenseState(npc, 20, 1, 1, 50);                          // timed
    AddDefenseState(npc, 30, 2, 1, KStateNode::PERMANENT);       // its own passive skill
    AddDefenseState(npc, 31, 2, 1, KStateNode::PERMANENT);       // lent by someone else
    AddDefenseState(npc, 440, 1, 1, 50);                         // protected
    AddDefenseState(npc, 1600, 1, 1, KStateNode::PERMANENT);     // protected
    // With false only the unprotected timed state goes, and permanent ones stay whoever they came
    // from.
    npc.ClearStates(false);
    EXPECT_EQ(StateSkills(npc), (std::vector<int>{30, 31, 440, 1600}));
    // With true a permanent state must also belong to the NPC's own skills or be protected, so 31
    // goes. Three records of 1 are left: 10 + 3 = 13.
    npc.ClearStates(true);
    EXPECT_EQ(StateSkills(npc), (std::vector<int>{30, 440, 1600}));
    EXPECT_EQ(npc.m_nCurDefense, 13);
}

TEST_F(NpcStates, ClearingBySkillSparesKeptStatesAndFriendlyOnes)
{
    // The rows differ in their target columns: 40 aims at enemies, 41 at allies, and 42 sets only
    // TargetOnly. Skills 43 and 44 get no row, since their states are spared by the keep flag and
    // the permanent time.
    LoadSkills(std::string(kSkillColumns) + "40\tHostile\t3\t0\t1\t0\t0\t0\r\n"
                                            "41\tFriendly\t3\t0\t0\t1\t0\t0\r\n"
                                            "42\tAimed\t3\t1\t0\t0\t0\t0\r\n");
    KNpc& npc = PlayerNpc();
    AddDefenseState(npc, 40, 1, 1, 50);
    AddDefenseState(npc, 41, 1, 1, 50);
    AddDefenseState(npc, 42, 1, 1, 50);
    AddDefenseState(npc, 43, 1, 1, 50, 1);
    AddDefenseState(npc, 44, 1, 1, KStateNode::PERMANENT);
    // The first argument spares states of skills for allies, here 41.
    npc.ClearStatesBySkill(true, false);
    EXPECT_EQ(StateSkills(npc), (std::vector<int>{41, 43, 44}));
    npc.ClearStatesBySkill(false, false);
    EXPECT_EQ(StateSkills(npc), (std::vector<int>{43, 44}));
    // The second argument takes permanent states as well, so 44 goes. The keep flag of 43 still
    // holds.
    npc.ClearStatesBySkill(false, true);
    EXPECT_EQ(StateSkills(npc), (std::vector<int>{43}));
    EXPECT_EQ(npc.m_nCurDefense, 11);
}

TEST_F(NpcStates, TheTableClearsOnlyTimedStatesOfItsSkills)
{
    KNpc& npc = OtherNpc();
    AddDefenseState(npc, 15, 1, 1, 50);
    AddDefenseState(npc, 1984, 1, 1, KStateNode::PERMANENT);
    AddDefenseState(npc, 16, 1, 1, 50);
    // Of the two timed states 15 goes and 16 stays, so the table names the one and not the other.
    // 1984 stays with its permanent time.
    npc.ClearStatesByTable();
    EXPECT_EQ(StateSkills(npc), (std::vector<int>{1984, 16}));
}

TEST_F(NpcStates, ARebuildGetsTheRunningStatesBack)
{
    KNpc& npc = OtherNpc();
    AddDefenseState(npc, 20, 1, 6, 50);
    AddDefenseState(npc, 21, 1, 100, 0);
    // Setting the current value back to the base wipes the effect of both states, as a rebuild of
    // the attributes does. Reapplying then adds 6, and not the 100 of the state whose time is 0.
    npc.m_nCurDefense = npc.m_nBaseDefense;
    npc.ReapplyStateAttribs();
    EXPECT_EQ(npc.m_nCurDefense, 16) << "a state at its end is not applied again";
}

TEST_F(NpcStates, DeathEndsTheTimedStates)
{
    KNpc& npc = OtherNpc();
    AddDefenseState(npc, 20, 1, 6, 50);
    AddDefenseState(npc, 21, 1, 3, KStateNode::PERMANENT);
    // The timed state's 6 is taken back as it ends, while the permanent 3 stays: 10 + 3 = 13.
    npc.ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0);
    EXPECT_EQ(StateSkills(npc), std::vector<int>{21});
    EXPECT_EQ(npc.m_nCurDefense, 13);
}

TEST_F(NpcStates, LooksUpStatesAndEffects)
{
    KNpc& npc = OtherNpc();
    AddDefenseState(npc, 1966, 1, 1, 50);
    // A state of skill 1966 also answers for 1965, though not for 1967.
    EXPECT_TRUE(npc.HasStateSkill(1965));
    EXPECT_FALSE(npc.HasStateSkill(1967));
    npc.m_anStateEffect[17] = 33;
    EXPECT_TRUE(npc.HasStateEffect(33));
    EXPECT_FALSE(npc.HasStateEffect(0));
    // The nodes go but their records stay applied, so the 1 remains in the defence. A caller that
    // goes on using the NPC has to reset its attributes itself.
    npc.DeleteAllStates();
    EXPECT_TRUE(States(npc).empty());
    EXPECT_EQ(npc.m_nCurDefense, 11) << "deleting undoes nothing";
}

TEST_F(NpcStates, AStateSkillsCastPutsItsStateOnTheCaster)
{
    // The script hands the table's data back unchanged, so the text "25,180,0" supplies the values
    // of the attribute.
    WriteGameFile("\\script\\skill\\state.lua", "function GetSkillLevelData(setting, data, level) return data end\n");
    LoadSkills(std::string(kSkillColumns) +
               "50\tGuard\t3\t0\t0\t0\t1\t6\t\\script\\skill\\state.lua\tarmordefense_v\t25,180,0\r\n");
    KSkill* pSkill = g_SkillManager.GetCachedSkill(50, 1);
    ASSERT_NE(pSkill, nullptr);
    ASSERT_EQ(pSkill->m_StateAttribs.nCount, 1);
    pSkill->Cast(m_nPlayer, -1, m_nPlayer, 0, 0, 1, 1);
    const std::vector<KStateNode*> states = States(PlayerNpc());
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]->m_nSpecialEffect, 6);
    // The state is permanent although the record's second value is 180.
    EXPECT_EQ(states[0]->m_nTime, KStateNode::PERMANENT);
    EXPECT_EQ(PlayerNpc().m_nCurDefense, 35);
    // Applying the record a second time would give 60. The cast finds the running state and renews
    // it.
    pSkill->Cast(m_nPlayer, -1, m_nPlayer, 0, 0, 1, 1);
    EXPECT_EQ(PlayerNpc().m_nCurDefense, 35) << "cast again, renewed";
}

// States as the server sends them: a test builds the bytes of a message, passes them to Receive
// and looks at the local player's NPC.
class StateMessages : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        m_nPlayer = PlaceLocal(5800, 21800, 700);
        Npc[m_nPlayer].m_nCurDefense = 10;
    }
    static std::string AddState(int nSkill, int nLevel, int nTime, int nKeep, const std::vector<KMagicAttrib>& attribs)
    {
        // The body is four 32-bit values followed by 16 bytes for a record: its type and three
        // values. Two records make 16 + 32 = 48 bytes.
        tq::MessageBuilder msg = tq::MessageBuilder::Variable(132);
        msg.I32(nSkill).I32(nLevel).I32(nTime).I32(nKeep);
        for (const KMagicAttrib& a : attribs)
            msg.I32(a.nAttribType).I32(a.nValue[0]).I32(a.nValue[1]).I32(a.nValue[2]);
        return msg.Bytes();
    }
    int m_nPlayer = 0;
};

TEST_F(StateMessages, TheServerAddsAndClearsTheLocalPlayersStates)
{
    KNpc& npc = Npc[m_nPlayer];
    Receive(AddState(60, 2, 90, 0, {KMagicAttrib{magic_armordefense_v, {4, 0, 0}},
                                    KMagicAttrib{magic_visionradius_p, {10, 0, 0}}}));
    // A time of -1 makes the state permanent, and the 1 after it sets the keep flag.
    Receive(AddState(61, 1, -1, 1, {KMagicAttrib{magic_armordefense_v, {1, 0, 0}}}));
    EXPECT_EQ(npc.m_nCurDefense, 15);
    EXPECT_EQ(npc.m_nVisionRadius, 50);
    // The level is the same, yet the record is replaced, as with the refresh flag: 15 - 4 + 6 =
    // 17.
    Receive(AddState(60, 2, 90, 0, {KMagicAttrib{magic_armordefense_v, {6, 0, 0}}}));
    EXPECT_EQ(npc.m_nCurDefense, 17) << "a renewed state takes the server's records";
    EXPECT_EQ(npc.m_nVisionRadius, 50) << "and keeps those beyond them";
    // Only state 60 is cleared, which takes its 6 away: 17 - 6 = 11.
    Receive(tq::MessageBuilder(133).I32(0).Bytes());
    EXPECT_EQ(npc.m_nCurDefense, 11);
    EXPECT_TRUE(npc.HasStateSkill(61)) << "permanent and kept";
}

TEST_F(StateMessages, RecordsBeyondEighteenOrCutShortAreNotRead)
{
    KNpc& npc = Npc[m_nPlayer];
    Receive(AddState(60, 1, 90, 0, std::vector<KMagicAttrib>(19, KMagicAttrib{magic_armordefense_v, {1, 0, 0}})));
    EXPECT_EQ(npc.m_nCurDefense, 28);
    // A length that ends inside the second record reads only the first.
    tq::MessageBuilder cut = tq::MessageBuilder::Variable(132);
    // After the four leading values come one whole record worth 2 and the bare type of another.
    // The defence rises from 28 to 30 by the whole one alone.
    cut.I32(61).I32(1).I32(90).I32(0).I32(magic_armordefense_v).I32(2).I32(0).I32(0).I32(magic_armordefense_v);
    Receive(cut.Bytes());
    EXPECT_EQ(npc.m_nCurDefense, 30);
    // The body ends after the skill id, before level and time, so no state is made.
    Receive(tq::MessageBuilder::Variable(132).I32(62).Bytes());
    EXPECT_FALSE(npc.HasStateSkill(62));
}
}

namespace
{
// Message 130 with a skill: the caster casts it, and the local player's skill waits its time.
TEST_F(StateMessages, ASkillEffectIsCastByItsCasterAndStartsTheCoolDown)
{
    LoadSkills("SkillId\tSkillName\tSkillStyle\tTimePerCast\r\n"
               "70\tBlow\t2\t30\r\n");
    // The message names its caster by the id given here, 800, not by the index that is returned.
    const int nCaster = AddServerNpc(5900, 21800, 800);
    ASSERT_NE(nCaster, 0);
    KSkillListEntry& entry = Npc[m_nPlayer].m_SkillList.m_Skills[1];
    entry.nSkillId = 70;
    entry.btLevel = entry.btCurrentLevel = 1;
    // A fixed frame counter makes the result exact: 1000 plus the 30 of TimePerCast is 1030.
    SubWorld[0].m_nFrameCounter = 1000;
    auto effect = [](std::uint32_t dwCaster, int nSkill, int nLevel, int x, int y) {
        return tq::MessageBuilder(130).U32(dwCaster).I32(nSkill).I32(nLevel).I32(x).I32(y).Bytes();
    };
    Receive(effect(999, 70, 1, 5900, 21900));
    EXPECT_EQ(entry.nNextCastTime, 0) << "a caster the client does not have casts nothing";
    Receive(effect(800, 70, 61, 5900, 21900));
    EXPECT_EQ(entry.nNextCastTime, 0) << "no level 61";
    // An x of -1 means that y holds the id of a target NPC, and no NPC has the id 12345.
    Receive(effect(800, 70, 1, -1, 12345));
    EXPECT_EQ(entry.nNextCastTime, 0) << "a target the client does not have";
    // 700 is the local player's own id from the set-up. The refused messages have to come before
    // this one, because the entry is not reset between them.
    Receive(effect(800, 70, 1, -1, 700));
    EXPECT_EQ(entry.nNextCastTime, 1030);
    EXPECT_EQ(entry.nCoolDown, 30);
}
}
