// Automatic play's own skills: buffs and heals on the character and its team, the auras and fight
// skills that take turns, the skipped target and the weapon skill of the left hand.
#include "KAutoPlay.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "AutoPlayMaps.h"
#include "GameTime.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "Player/KTeam.h"
#include "Shell/CoreClientPlayer.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "Tcvn3Text.h"

namespace
{
const int kBuffSkillSlots = 3;
const int kNoSupportState = 1926;    // nothing is cast while the character has it
const int kSupportDistance = 400;
const int kBusyWaitFrames = 4;
const int kBuffFrames = 5;
const int kHealSupportFrames = 36;
const int kHealActFrames = 9;
const int kAllyBuffFrames = 9;
const int kFactionHealer = 4;       // heals the team too
const int kFactionSelfHealer = 5;
const int kFactionTeamBuffer = 9;
const int kHealSkill4 = 93;
const int kHealSkill5 = 269;
const int kMaxSkillId = 2000;
const int kMinWeaponSkillLevel = 20;
const int kMaxWeaponSkillLevel = 60;
// The equip limits compared in ChooseWeaponSkill: -2 fits any weapon, -1 bare hands, a melee
// weapon has its particular type, and a ranged one has its type plus 100, so that type 2 gives 2
// or 102.
const int kNoEquipLimit = -2;
const int kBareHands = -1;
const int kRangedLimit = 100;       // added to a ranged weapon's particular type
const int kMeleeWeapon = 0;
const int kRangedWeapon = 1;

// Buffs that need enemies around, and those cast at the character's feet.
const int kFightBuffs[] = {1907, 1965, 1982};
// Skill 1907 is in both lists: it needs an enemy around and is then cast at the character's own
// position.
const int kBuffsAtFeet[] = {1114, 1376, 1380, 1907};
// In the order they are tried.
const int kWeaponSkills[] = {318, 319, 321, 322, 323, 325, 339, 342, 302, 355, 328, 336, 359, 361, 368, 372, 1355,
                             1382, 1983, 1967, 1891, 1910, 1930, 1942, 1729, 1745, 380, 353, 337, 357, 362, 365, 375};

constexpr KTcvn3Text kSkipped(u8"Bỏ qua <color=green>[ %s ]<color>");

// Rounds down, so 339 of 1000 gives 33. A maximum of 0 gives 0 instead of a division by zero.
int LifePercent(const KNpc& npc)
{
    return npc.m_nCurLifeMax > 0 ? static_cast<int>(static_cast<long long>(npc.m_nCurLife) * 100 / npc.m_nCurLifeMax)
                                 : 0;
}

// 0 means that the faction has no default here, and ChooseWeaponSkill then leaves the right hand
// alone.
int FactionRightSkill(int nFaction)
{
    switch (nFaction)
    {
    case 3: return 69;
    case 4: return 92;
    case 8: return 159;
    default: return 0;
    }
}

bool InTeamMap(int nMapKind)
{
    return nMapKind == MAP_KIND_FIELD || nMapKind == MAP_KIND_SPECIAL;
}

// The NPCs of the team's members, then of its captain, that are in view.
template <typename F>
bool ForEachTeamNpc(F&& visit)
{
    // The visitor returns true to stop the walk, and that is also the result. The captain is kept
    // outside m_nMember and so needs a visit of its own.
    const KTeam& team = g_Team[0];
    for (int i = 0; i < KTeam::MAX_MEMBER; ++i)
    {
        // Members are known by server id, while the visitor needs the local index. An empty place
        // or a member out of view gives no index above 0 and is passed over.
        const int nNpc = team.m_nMember[i] > 0 ? NpcSet.SearchID(static_cast<std::uint32_t>(team.m_nMember[i])) : 0;
        if (nNpc > 0 && visit(nNpc))
            return true;
    }
    const int nCaptain = team.m_nCaptain > 0 ? NpcSet.SearchID(static_cast<std::uint32_t>(team.m_nCaptain)) : 0;
    return nCaptain > 0 && visit(nCaptain);
}
}   // namespace

// Casts at most one skill a pass: own buffs first, then a heal, then buffs for others. A result of
// 1 means that the pass is spent, be it on a cast or on waiting for an attack to end.
int KAutoPlay::Support()
{
    KAutoPlayWork& w = m_Work;
    KNpc* pOwn = g_ClientPlayerNpc();
    // The self-buff switch stands before everything else, so turning it off stops healing and team
    // buffs as well.
    if (!pOwn || w.m_nSupportWaitFrames >= 1 || !Value(APS_CAST_SELF_BUFFS) || pOwn->HasStateSkill(kNoSupportState))
        return 0;
    KNpc& own = *pOwn;
    const int nOwn = g_ClientPlayer().m_nIndex;
    // 1.
    for (int nSlot = 0; nSlot < kBuffSkillSlots; ++nSlot)
    {
        const int nSkill = Slot(APS_SELF_BUFF_SKILL, nSlot);
        const KSkill* pSkill = UsableSkill(nSkill);
        // A buff that is still active is passed over, so the slots are refilled one by one as
        // their states run out.
        if (!pSkill || own.HasStateSkill(nSkill) || !IsAffordable(*pSkill) ||
            (g_IsMapInList(kFightBuffs, nSkill) && !w.nEnemy[0]))
            continue;
        // During an attack nothing is cast. The pass is given up with a short wait, and the same
        // buff comes up again afterwards.
        if (IsAttackAction(own.m_nAction))
        {
            w.m_nWaitFrames = kBusyWaitFrames;
            return 1;
        }
        if (g_IsMapInList(kBuffsAtFeet, nSkill))
        {
            int nX, nY;
            own.GetMapPos(&nX, &nY);
            // Here the last two arguments are a point on the map; in the other casts of this file
            // -1 followed by an NPC index names a target.
            CastSkill(nSkill, nX, nY, true);
            w.m_nWaitFrames = kBuffFrames;
        }
        else
            CastSkill(nSkill, -1, nOwn, true);
        // Both counters are set, so neither the next support cast nor another action cuts into
        // this one.
        w.m_nSupportWaitFrames = w.m_nActWaitFrames = kBuffFrames;
        return 1;
    }
    const int nFaction = g_ClientPlayer().GetFaction();
    // 2.
    const int nHeal = nFaction == kFactionHealer ? kHealSkill4 : nFaction == kFactionSelfHealer ? kHealSkill5 : 0;
    if (Value(APS_HEAL_TEAM) && nHeal && UsableSkill(nHeal))
    {
        const int nBelow = Value(APS_HEAL_BELOW_PCT);
        auto needsHeal = [&](int nNpc) {
            return NpcSet.GetDistance(nOwn, nNpc) <= kSupportDistance && LifePercent(Npc[nNpc]) < nBelow;
        };
        // The character itself comes before the team. Only faction 4 looks further, and it takes
        // the first member in list order who is near and below the threshold, not the one with the
        // least life.
        int nPatient = LifePercent(own) < nBelow ? nOwn : 0;
        if (!nPatient && nFaction == kFactionHealer && InTeamMap(w.nMapKind) && g_Team[0].m_nMemNum > 0)
            for (int i = 0; i < KTeam::MAX_MEMBER && !nPatient; ++i)
            {
                const int nId = g_Team[0].m_nMember[i];
                const int nNpc = nId > 0 ? NpcSet.SearchID(static_cast<std::uint32_t>(nId)) : 0;
                if (nNpc > 0 && needsHeal(nNpc))
                    nPatient = nNpc;
            }
        if (nPatient)
        {
            own.SetSelectedNpc(0, true);
            if (IsAttackAction(own.m_nAction))
                w.m_nWaitFrames = kBusyWaitFrames;
            else
            {
                // Support returns while its own counter is at least 1, so it gets the long wait of
                // 36 frames between heals; other actions get only 9 and can go on in between.
                w.m_nSupportWaitFrames = kHealSupportFrames;
                w.m_nActWaitFrames = kHealActFrames;
                CastSkill(nHeal, -1, nPatient, false);
            }
            return 1;
        }
    }
    // 3.
    if (!Value(APS_BUFF_TEAM) || nFaction != kFactionTeamBuffer || !InTeamMap(w.nMapKind))
        return 0;
    const bool bTeam = g_Team[0].m_nMemNum > 0;
    const int nWait = bTeam ? kBuffFrames : kAllyBuffFrames;
    // The distance is tested before the cast. True means that a buff was cast, which ends the
    // walk, so one pass serves one receiver.
    auto buff = [&](int nNpc) { return NpcSet.GetDistance(nOwn, nNpc) <= kSupportDistance && CastBuffOn(nNpc, nWait, kHealActFrames); };
    if (bTeam)
        return ForEachTeamNpc(buff) ? 1 : 0;
    // Without a team the allies around are buffed instead; the list has to be collected before the
    // loop reads it.
    CollectTargets(NPC_RELATION_ALLY);
    for (int nAlly : w.nAlly)
        if (nAlly && buff(nAlly))
            return 1;
    return 0;
}

// Casts the first slot's buff that the receiver lacks. The wait counters change only when
// something is cast, and 0 lets the caller try the next receiver.
int KAutoPlay::CastBuffOn(int nNpc, int nSupportFrames, int nActFrames)
{
    for (int nSlot = 0; nSlot < kBuffSkillSlots; ++nSlot)
    {
        const int nSkill = Slot(APS_SELF_BUFF_SKILL, nSlot);
        const KSkill* pSkill = UsableSkill(nSkill);
        // For others the check goes by the skill's state effect, not by its skill id as for the
        // own character in Support.
        if (!pSkill || Npc[nNpc].HasStateEffect(pSkill->m_nStateSpecialId))
            continue;
        CastSkill(nSkill, -1, nNpc, false);
        m_Work.m_nSupportWaitFrames = nSupportFrames;
        m_Work.m_nActWaitFrames = nActFrames;
        return 1;
    }
    return 0;
}

void KAutoPlay::AlternateAura()
{
    KPlayer& player = g_ClientPlayer();
    const KNpc* pOwn = g_ClientPlayerNpc();
    if (!pOwn)
        return;
    const int nFirst = Slot(APS_AURA_SKILL, 0);
    const int nSecond = Slot(APS_AURA_SKILL, 1);
    const KSkillList& skills = pOwn->m_SkillList;
    if (nFirst && nSecond && skills.GetLevel(nFirst) > 0 && skills.GetLevel(nSecond) > 0)
    {
        // The parity of the second picks the aura, so no turn has to be stored: second 14 gives
        // the first skill, second 15 the other.
        player.SetRightSkill(ZNT_GetCurSec() % 2 ? nSecond : nFirst);
        return;
    }
    if (!nFirst && !nSecond)
        return;
    // The id is kept within 1..kMaxSkillId before the lookup. An empty right hand yields no skill
    // and is therefore left empty below.
    const int nRight = player.m_nRightSkill;
    const KSkill* pRight = nRight >= 1 && nRight <= kMaxSkillId ? g_SkillManager.GetSkill(nRight, 1) : nullptr;
    // With one usable choice, an aura already in the right hand stays; only a skill of another
    // sort is replaced.
    if (pRight && !pRight->IsAura())
        player.SetRightSkill(nFirst ? nFirst : nSecond);
}

void KAutoPlay::SwitchFightSkill(int bFlag)
{
    if (bFlag || !Value(APS_ALLOW_SKILL_SWITCH))
        return;
    // The pause applies even when the hold setting then keeps the skill from changing.
    m_Work.m_nWaitFrames = kBusyWaitFrames;
    if (Value(APS_HOLD_SKILL_SWITCH) <= 0)
        AlternateFightSkill();
}

void KAutoPlay::OnCastSkill()
{
    if (Value(APS_SWITCH_AFTER_CAST) && Value(APS_SWITCH))
        AlternateFightSkill();
}

void KAutoPlay::AlternateFightSkill()
{
    const int nFirst = Slot(APS_FIGHT_SKILL, 0);
    const int nSecond = Slot(APS_FIGHT_SKILL, 1);
    // With one slot empty there is nothing to alternate with, and the left hand keeps its skill.
    if (!nFirst || !nSecond)
        return;
    KPlayer& player = g_ClientPlayer();
    // Any skill other than the first leads back to the first: with 318 and 319 set, 318 becomes
    // 319, while 319 or a skill outside the pair becomes 318.
    player.SetLeftSkill(player.m_nLeftSkill != nFirst ? nFirst : nSecond);
}

// Works as a toggle: the first call skips the selected target, the next one lifts the skip, even
// if another target is selected by then.
void KAutoPlay::SkipTarget()
{
    KAutoPlayWork& w = m_Work;
    KNpc* pOwn = g_ClientPlayerNpc();
    if (!Value(APS_ALLOW_SKIP) || !pOwn)
        return;
    w.nKeptTarget = 0;
    const int nSelected = pOwn->m_nTargetIndex;
    if (w.nSkippedTarget || nSelected <= 0 || nSelected >= MAX_NPC)
    {
        w.nSkippedTarget = 0;
        pOwn->ClearChatBubble();
    }
    else
    {
        w.nSkippedTarget = nSelected;
        char szText[KAutoPlayWork::STATUS_TEXT_SIZE];
        std::snprintf(szText, sizeof(szText), kSkipped.c_str(), Npc[nSelected].m_szName);
        ShowStatus(szText);
        ShowOverHead(szText);
    }
    // The remembered objects are forgotten in both cases.
    std::fill(std::begin(w.nNearbyObject), std::end(w.nNearbyObject), 0);
}

// A weapon skill that does not fit the weapon never takes the left hand: the fitting one stays,
// else the last one that fits every weapon.
void KAutoPlay::ChooseWeaponSkill(int nFaction)
{
    KPlayer& player = g_ClientPlayer();
    const KNpc* pOwn = g_ClientPlayerNpc();
    if (!pOwn)
        return;
    const int nLeft = player.m_nLeftSkill;
    // Only these left-hand values are replaced; any other skill counts as chosen and is kept.
    if (nLeft == 0 || nLeft == 2 || nLeft == 53)
    {
        const int nType = player.m_ItemList.GetWeaponType();
        const int nParticular = player.m_ItemList.GetWeaponParticular();
        const int nFits = nType == kMeleeWeapon    ? nParticular
                          : nType == kRangedWeapon ? nParticular + kRangedLimit
                                                   : kBareHands;
        for (int nSkill : kWeaponSkills)
        {
            // Levels outside 20..60 leave the skill out, which also covers one that was never
            // learnt.
            const int nLevel = pOwn->m_SkillList.GetLevel(nSkill);
            const KSkill* pSkill = nLevel >= kMinWeaponSkillLevel && nLevel <= kMaxWeaponSkillLevel
                                       ? g_SkillManager.GetCachedSkill(nSkill, nLevel)
                                       : nullptr;
            if (!pSkill)
                continue;
            const int nLimit = pSkill->GetEquipLimit();
            if (nLimit == kNoEquipLimit)
                player.SetLeftSkill(nSkill);
            else if (nLimit == nFits)
            {
                // The first fitting skill in table order wins and ends the search, so the order of
                // kWeaponSkills is a ranking.
                player.SetLeftSkill(nSkill);
                break;
            }
        }
    }
    // Independent of the left hand: the faction's default goes only into an empty right hand.
    if (!player.m_nRightSkill)
        if (const int nRight = FactionRightSkill(nFaction))
            player.SetRightSkill(nRight);
}
