/*
 * Checks the plain data side of an NPC record: what a reset and a restore leave in the fields,
 * which kinds keep attribute values, how the current maxima follow their bases, and how titles,
 * status timers and skills are stored. Each test makes its own record through one helper, writes
 * fields directly, calls the method under test and compares the fields after it, so no record
 * passes from one test to another. Most rules are held in small tables of input and expected
 * result, with the row's values in the failure message. The title test also swaps the global
 * calendar clock and puts it back when it ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "GameTime.h"
#include "Item/MagicAttribName.h"
#include "Npc/KNpc.h"
#include "TestSupport.h"

namespace
{
// Gives a record as the constructor leaves it, with just the kind set. Tests build on those first
// values: the base maxima of 100 that the maxima test starts from come from the constructor and
// not from here.
std::unique_ptr<KNpc> NewNpc(int nKind = kind_normal)
{
    auto npc = std::make_unique<KNpc>();
    npc->m_nKind = nKind;
    return npc;
}

TEST(NpcRecord, ResetLeavesAStandingNpcInNoRegionWithTheDefaultValues)
{
    auto npc = NewNpc(kind_player);
    npc->m_dwServerId = 9;
    npc->m_nIndex = 4;
    npc->m_RegionIndex = 3;
    npc->m_nAction = NPC_ACTION_DEATH;
    std::strcpy(npc->m_szName, "Quen");
    npc->m_anAttrib[85] = 5;
    // The hidden state and the poison get the same time, because Reset treats them differently:
    // the poison goes to 0 and the hidden state keeps its 4.
    npc->m_HideState.nTime = 4;
    npc->m_PoisonState.nTime = 4;
    npc->Reset();
    // The initialisers copy the fields at this point, so the table has to stand below Reset; above
    // it, the rows would hold the old values. Everything goes into double so that whole numbers
    // and float speeds share one column.
    const struct
    {
        const char* pszField;
        double dValue;
        double dReset;
    } cases[] = {
        {"server id", double(npc->m_dwServerId), 0},  {"index", double(npc->m_nIndex), 0},
        {"kind", double(npc->m_nKind), 0},            {"level", double(npc->m_nLevel), 0},
        {"region", double(npc->m_RegionIndex), -1},   {"action", double(npc->m_nAction), NPC_ACTION_STAND},
        {"sprite action", double(npc->m_nSprAction), 1}, {"action done", double(npc->m_bActionDone), 1},
        {"camp", double(npc->m_nCamp), 4},            {"current camp", double(npc->m_nCurCamp), 4},
        {"life", double(npc->m_nCurLife), 100},       {"life max", double(npc->m_nCurLifeMax), 100},
        {"mana max", double(npc->m_nCurManaMax), 100}, {"stamina", double(npc->m_nCurStamina), 100},
        {"base attack", double(npc->m_nBaseAttackRating), 100}, {"base defense", double(npc->m_nBaseDefense), 10},
        {"walk speed", npc->m_fWalkSpeed, 5.0},       {"run speed", npc->m_fRunSpeed, 10.0},
        {"jump step", double(npc->m_nJumpStep), 12},  {"jump steps", double(npc->m_nJumpMaxSteps), 40},
        {"vision", double(npc->m_nVisionRadius), 40}, {"attack radius", double(npc->m_nAttackRadius), 30},
        {"horse", double(npc->m_nHorseType), -1},     {"last hit", double(npc->m_nLastHit), -1},
        {"guild rank", double(npc->m_nTongRank), -1}, {"team", double(npc->m_nTeamId), -1},
        {"base walk", double(npc->m_nBaseWalkSpeed), 6}, {"base run", double(npc->m_nBaseRunSpeed), 10},
        {"base vision", double(npc->m_nBaseVisionRadius), 40}, {"death frames", double(npc->m_nDeathFrames), 15},
        {"stand frames", double(npc->m_nStandFrames), 15}, {"hurt frames", double(npc->m_nHurtFrames), 10},
        {"attack frames", double(npc->m_nAttackFrames), 20}, {"cast frames", double(npc->m_nCastFrames), 20},
        {"walk frames", double(npc->m_nWalkFrames), 12}, {"run frames", double(npc->m_nRunFrames), 15},
        {"stand frames 1", double(npc->m_nStandFrames1), 15}, {"sit frames", double(npc->m_nSitFrames), 15},
        {"attribute", double(npc->m_anAttrib[85]), 0}, {"poison", double(npc->m_PoisonState.nTime), 0},
        {"hidden", double(npc->m_HideState.nTime), 4},
    };
    // An exact comparison holds here, since small whole numbers and speeds such as 5.0 have exact
    // values in both float and double.
    for (const auto& c : cases)
        EXPECT_EQ(c.dValue, c.dReset) << c.pszField;
    EXPECT_STREQ(npc->m_szName, "");
    // The action was set to death above, so this also shows that the action went back to standing.
    EXPECT_TRUE(npc->IsAlive());
}

// Between the rows nothing but the action changes, so the answer comes from the action and not
// from the life points. Being hurt still counts as alive.
TEST(NpcRecord, DeathAndTheDeadAreNotAlive)
{
    auto npc = NewNpc();
    const struct
    {
        int nAction;
        bool bAlive;
    } cases[] = {{NPC_ACTION_STAND, true}, {NPC_ACTION_HURT, true}, {NPC_ACTION_DEATH, false}, {NPC_ACTION_DEAD, false}};
    for (const auto& c : cases)
    {
        npc->m_nAction = c.nAction;
        EXPECT_EQ(npc->IsAlive(), c.bAlive) << c.nAction;
    }
}

TEST(NpcRecord, AttributeAndExtraValuesAreKeptForPlayersOnly)
{
    auto player = NewNpc(kind_player);
    // Set replaces and add accumulates: 7 and then 5 give 12.
    player->SetMagicAttribValue(350, 7);
    player->AddMagicAttribValue(350, 5);
    player->SetExtraValue(6, 9);
    EXPECT_EQ(player->GetMagicAttribValue(350), 12);
    EXPECT_EQ(player->GetExtraValue(6), 9);
    // Outside the tables nothing is read or written.
    player->SetMagicAttribValue(MAX_NPC_ATTRIB, 1);
    // MAX_NPC_ATTRIB is the first index past the table and -1 the last one before it, so both ends
    // of the range are tried.
    player->AddMagicAttribValue(-1, 1);
    player->SetExtraValue(MAX_NPC_EXTRA_VALUE, 1);
    EXPECT_EQ(player->GetMagicAttribValue(MAX_NPC_ATTRIB), 0);
    EXPECT_EQ(player->GetExtraValue(-1), 0);
    // An index that is refused must not be turned into slot 0 either.
    EXPECT_EQ(player->m_anExtraValue[0], 0);

    for (int nKind : {kind_normal, kind_partner, kind_dialoger, kind_hostile})
    {
        auto npc = NewNpc(nKind);
        // Written past the setters, so that there is something to find: the setters must leave the
        // 3 and the 4 alone, and the getters must answer 0 although the fields are not empty.
        npc->m_anAttrib[350] = 3;
        npc->m_anExtraValue[2] = 4;
        npc->SetMagicAttribValue(350, 7);
        npc->AddMagicAttribValue(350, 5);
        npc->SetExtraValue(2, 9);
        EXPECT_EQ(npc->m_anAttrib[350], 3) << "kind " << nKind;
        EXPECT_EQ(npc->m_anExtraValue[2], 4) << "kind " << nKind;
        EXPECT_EQ(npc->GetMagicAttribValue(350), 0) << "kind " << nKind;
        EXPECT_EQ(npc->GetExtraValue(2), 0) << "kind " << nKind;
    }
}

// The bonus is a percentage on top of the value: 1000 with 50 gives 1500, with 300 gives 4000, and
// with -250 gives 1000 - 2500 = -1500. INT_MAX / 2 with 300 would be about twice INT_MAX, so the
// result stops at the end of the int range instead of wrapping round.
TEST(NpcRecord, TheMaximumDamageBonusStaysInsideTheIntRange)
{
    auto player = NewNpc(kind_player);
    // Physical and magic damage have separate bonuses for the same damage kind, which is why fire
    // gives 1500 in one row and 4000 in the next.
    player->SetMagicAttribValue(magic_add_physic_fire_max_p, 50);
    player->SetMagicAttribValue(magic_add_magic_fire_max_p, 300);
    player->SetMagicAttribValue(magic_add_magic_poison_max_p, -250);
    const struct
    {
        int nValue, nKind;
        bool bPhysical;
        int nResult;
    } cases[] = {
        {1000, magic_firedamage_v, true, 1500},
        {1000, magic_firedamage_v, false, 4000},
        {1000, magic_colddamage_v, true, 1000},
        {1000, magic_stealmana_p, true, 1000},   // not a damage kind
        {INT_MAX / 2, magic_firedamage_v, false, INT_MAX},
        {INT_MAX, magic_firedamage_v, true, INT_MAX},
        {-INT_MAX / 2, magic_firedamage_v, false, INT_MIN},
        {1000, magic_poisondamage_v, false, -1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(player->ApplyMaxDamageBonus(c.nValue, c.nKind, c.bPhysical), c.nResult)
            << c.nValue << " kind " << c.nKind << (c.bPhysical ? " physical" : " magic");
    auto npc = NewNpc();
    // Set in the field itself, because SetMagicAttribValue does nothing for this kind. The bonus
    // still reads as 0, and the damage then comes back unchanged.
    npc->m_anAttrib[magic_add_physic_fire_max_p] = 50;
    EXPECT_EQ(npc->GetMaxDamageBonus(magic_firedamage_v, true), 0) << "only players carry bonuses";
    EXPECT_EQ(npc->ApplyMaxDamageBonus(1000, magic_firedamage_v, true), 1000);
}

// Kind and index both have to fit. Any other pair in the table ends with index 0, also index 2 on
// a player and index 1 on a partner.
TEST(NpcRecord, OnlyAPlayerCharacterTakesThePlayerIndexOne)
{
    const struct
    {
        int nKind, nIndex, nResult;
    } cases[] = {{kind_player, 1, 1}, {kind_player, 0, 0}, {kind_player, 2, 0}, {kind_normal, 1, 0}, {kind_partner, 1, 0}};
    for (const auto& c : cases)
    {
        auto npc = NewNpc(c.nKind);
        npc->SetPlayerIndex(c.nIndex);
        EXPECT_EQ(npc->m_nPlayerIndex, c.nResult) << "kind " << c.nKind << " index " << c.nIndex;
    }
}

TEST(NpcRecord, BaseMaximaCarryTheCurrentMaximaAlong)
{
    auto npc = NewNpc();
    npc->m_nCurLifeMax = 130;
    // Raises the current maximum alone: 130 + 20 = 150, while the base stays 100.
    npc->AddMaxLife(20);
    EXPECT_EQ(npc->m_nCurLifeMax, 150);
    EXPECT_EQ(npc->m_nBaseLifeMax, 100);
    // A change of the base sets the current maximum to the new base. The result is 125 and not 150
    // + 25 = 175, so bonuses given before a base change are lost and have to be added again after
    // it.
    npc->AddBaseMaxLife(25);
    npc->AddBaseMaxMana(-30);
    npc->AddBaseMaxStamina(5);
    EXPECT_EQ(npc->m_nBaseLifeMax, 125);
    EXPECT_EQ(npc->m_nCurLifeMax, 125);
    EXPECT_EQ(npc->m_nCurManaMax, 70);
    EXPECT_EQ(npc->m_nCurStaminaMax, 105);
    // The rating setters write the base and the current value alike, so a later restore keeps
    // them.
    npc->SetAttackRating(340);
    npc->SetDefense(55);
    npc->SetWeaponDamage(3, 9);
    EXPECT_EQ(npc->m_nBaseAttackRating, 340);
    EXPECT_EQ(npc->m_nCurAttackRating, 340);
    EXPECT_EQ(npc->m_nBaseDefense, 55);
    EXPECT_EQ(npc->m_nCurDefense, 55);
    EXPECT_EQ(npc->m_nWeaponDamage[0], 3);
    EXPECT_EQ(npc->m_nWeaponDamage[1], 9);
}

TEST(NpcRecord, RestoringTheBaseValuesUndoesEveryBonus)
{
    auto npc = NewNpc(kind_player);
    // The base values differ from each other and from the current ones, so a copy from the wrong
    // field would show.
    npc->m_nCamp = camp_evil;
    npc->m_nCurCamp = camp_gm;
    npc->m_nBaseManaMax = 80;
    npc->m_nBaseManaReplenish = 3;
    npc->m_nBaseFireResist = 11;
    npc->m_nBaseAllResist = 2;
    npc->m_nBasePhysicsResistMax = 75;
    npc->m_nBaseWalkSpeed = 7;
    npc->m_nBaseCastSpeed = 4;
    npc->m_nBaseActiveRadius = 90;
    // Restoring also fills the mana up: 5 becomes the base maximum of 80.
    npc->m_nCurMana = 5;
    npc->m_nCurFireResist = 60;
    // From here on come values without a base to return to, such as added damage, the shield, the
    // active skill and the target; they go to 0.
    npc->m_nAddFireDamage[2] = 40;
    npc->m_nAddPhysicsMagic = 8;
    npc->m_nMagicShield = 300;
    npc->m_nMeleeDamagePercent[10] = 5;
    npc->m_AutoAttackSkill[2].nSkillId = 70;
    npc->m_nActiveSkill = 53;
    npc->m_nTargetObj = 6;
    npc->m_anAttrib[100] = 4;
    npc->m_SlowState.nTime = 9;
    npc->RestoreBaseValues();
    EXPECT_EQ(npc->m_nCurCamp, camp_evil);
    EXPECT_EQ(npc->m_nCurMana, 80);
    EXPECT_EQ(npc->m_nCurManaMax, 80);
    EXPECT_EQ(npc->m_nCurManaReplenish, 3);
    EXPECT_EQ(npc->m_nCurFireResist, 11);
    EXPECT_EQ(npc->m_nCurAllResist, 2);
    EXPECT_EQ(npc->m_nCurPhysicsResistMax, 75);
    EXPECT_FLOAT_EQ(npc->m_fWalkSpeed, 7.0f);
    EXPECT_EQ(npc->m_nCastSpeed, 4);
    EXPECT_EQ(npc->m_nActiveRadius, 90);
    EXPECT_EQ(npc->m_nAddFireDamage[2], 0);
    EXPECT_EQ(npc->m_nAddPhysicsMagic, 0);
    EXPECT_EQ(npc->m_nMagicShield, 0);
    EXPECT_EQ(npc->m_nMeleeDamagePercent[10], 0);
    EXPECT_EQ(npc->m_AutoAttackSkill[2].nSkillId, 0);
    EXPECT_EQ(npc->m_nActiveSkill, 0);
    EXPECT_EQ(npc->m_nTargetObj, 0);
    EXPECT_EQ(npc->m_anAttrib[100], 0);
    EXPECT_EQ(npc->m_SlowState.nTime, 0);
}

// A clock that stands still, so that an expiry of 1001 lies exactly one second ahead in every run.
long long FixedCalendar()
{
    return 1451581200ll + 1000;   // the engine's second count 1000
}

// The expiry has to be later than now: 1001 is timed, 1000 is not. 0xFFFFFFFF must count as far
// ahead, which holds only for an unsigned comparison; as a signed number it would be -1 and long
// past.
TEST(NpcRecord, ATitleIsTimedOnlyWhileItsExpiryLiesAhead)
{
    // The guard is made before the clock is changed, and it runs however the test ends, so the
    // fixed time does not reach other tests.
    tq::AtScopeEnd restore([] { g_SetCalendarClock(nullptr); });
    g_SetCalendarClock(FixedCalendar);
    const struct
    {
        std::uint32_t dwExpiry;
        bool bTimed;
    } cases[] = {{1001, true}, {1000, false}, {5, false}, {0xFFFFFFFFu, true}};
    for (const auto& c : cases)
    {
        auto npc = NewNpc();
        KNpcTitle title{};
        std::strcpy(title.szTitle, "Hiep khach");
        title.btValue[7] = 3;
        title.dwExpiry = c.dwExpiry;
        npc->SetTitle(title);
        // Text, values and expiry are stored in each case. Only the timed copy depends on the
        // clock, and it stays empty for an expired title.
        EXPECT_STREQ(npc->m_szTitle, "Hiep khach");
        EXPECT_EQ(npc->m_btTitleValue[7], 3);
        EXPECT_EQ(npc->m_dwTitleExpiry, c.dwExpiry);
        EXPECT_STREQ(npc->m_TimedTitle.szTitle, c.bTimed ? "Hiep khach" : "") << c.dwExpiry;
    }
}

TEST(NpcRecord, AnUnterminatedTitleIsCutInsideItsField)
{
    auto npc = NewNpc();
    KNpcTitle title;
    // Fills the whole record, so the text has no terminating zero anywhere. SetTitle has to stop
    // at the size of its own field and end the text in the last byte.
    std::memset(&title, 'x', sizeof(title));
    // Makes the title a timed one, so that the cut is checked in both places it is copied to.
    title.dwExpiry = 0xFFFFFFFFu;
    npc->SetTitle(title);
    EXPECT_EQ(std::strlen(npc->m_szTitle), sizeof(npc->m_szTitle) - 1);
    EXPECT_EQ(std::strlen(npc->m_TimedTitle.szTitle), sizeof(npc->m_TimedTitle.szTitle) - 1);
}

TEST(NpcRecord, StatusTimersAreClearedAllButTheHiddenState)
{
    auto npc = NewNpc();
    KNpcStatus* const all[] = {&npc->m_PoisonState,    &npc->m_SlowState,      &npc->m_StunState,
                               &npc->m_TintState,      &npc->m_AntiHealState,  &npc->m_FrozenState,
                               &npc->m_AntiMoveState,  &npc->m_PalsyState,     &npc->m_LifePotionState,
                               &npc->m_ManaPotionState, &npc->m_ManaDrainState, &npc->m_HideState,
                               &npc->m_ConfuseState,   &npc->m_ShadowState};
    // Different numbers in each place tell the members apart: 5 is the time and 4 the last of the
    // three values.
    for (KNpcStatus* pStatus : all)
        *pStatus = KNpcStatus{1, {2, 3, 4}, 5};
    npc->ClearStateTimers();
    for (size_t i = 0; i < sizeof(all) / sizeof(all[0]); ++i)
        EXPECT_EQ(all[i]->nTime, all[i] == &npc->m_HideState ? 5 : 0) << "status " << i;
    // The hidden state keeps its values as well as its time.
    EXPECT_EQ(npc->m_HideState.nValue[2], 4);
}

// The test keeps no pointer to the nodes it adds, so from then on they can be reached through the
// list alone.
TEST(NpcRecord, DeletingTheStatesEmptiesTheList)
{
    auto npc = NewNpc();
    for (int i = 0; i < 3; ++i)
        npc->m_StateList.AddTail(new KNode);
    npc->DeleteAllStates();
    EXPECT_TRUE(npc->m_StateList.IsEmpty());
}

TEST(NpcRecord, SkillsAreFoundInSlotsOneToSeventyNine)
{
    auto npc = NewNpc();
    npc->m_SkillList.m_Skills[0].nSkillId = 40;   // slot 0 is never used
    npc->m_SkillList.m_Skills[79].nSkillId = 53;
    // The learned level and the current level are separate numbers, and each getter must return
    // its own.
    npc->m_SkillList.m_Skills[79].btLevel = 2;
    npc->m_SkillList.m_Skills[79].btCurrentLevel = 5;
    EXPECT_FALSE(npc->HasSkill(40));
    EXPECT_TRUE(npc->HasSkill(53));
    // Id 0 is not a skill and must not be found, whatever the unused slots hold.
    EXPECT_FALSE(npc->HasSkill(0));
    EXPECT_EQ(npc->m_SkillList.FindSkill(53), 79);
    EXPECT_EQ(npc->m_SkillList.GetLevel(53), 2);
    EXPECT_EQ(npc->m_SkillList.GetCurrentLevel(53), 5);
    // A skill the NPC does not have gives level 0, so callers need no check beforehand.
    EXPECT_EQ(npc->m_SkillList.GetLevel(54), 0);
    npc->m_SkillList.Clear();
    EXPECT_FALSE(npc->HasSkill(53));
}
}
