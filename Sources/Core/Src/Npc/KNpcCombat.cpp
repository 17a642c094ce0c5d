// The NPC's use of skills: the checks and the cost, the attack and cast actions with their frames,
// the cast delays of the local player, its selection and aura, and the damage a skill does with
// the NPC's bonuses. Hits and damage themselves are the server's.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "Start/CoreDisplayOptions.h"
#include "Start/CoreGlobals.h"
#include "CoreMath.h"
#include "CoreNotify.h"
#include "Start/CoreSettings.h"
#include "Item/KItemList.h"
#include "Item/KMagicAttrib.h"
#include "Item/MagicAttribName.h"
#include "KNpc.h"
#include "Player/KPlayer.h"
#include "World/KRegion.h"
#include "World/KSubWorld.h"
#include "Protocol/ClientMessages.h"
#include "Random.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "Tcvn3Text.h"

namespace
{
enum
{
    CAST_AT_PERCENT = 60,          // an attack or cast takes effect this far into its frames
    CHAR_ANIM_INSTANT = 14,        // cast on the first frame; the sprite action stays
    CHAR_ANIM_FALLBACK = 11,
    SKILL_QUICK_CAST = 351,
    QUICK_CAST_FRAMES = 5,
    SKILL_LEADS_1113 = 710,        // casts skill 1113 at its own feet first
    SKILL_1113 = 1113,
    SKILL_ALWAYS_WAITS = 1945,
    SHORT_CAST_TIME = 8,           // no delay worth keeping
    LONG_CAST_TIME = 10,
    LONG_CAST_EXTRA = 5,
    COST_TYPE_MAX = 7,
    SELECTION_SLOT = 2,
    PRECAST_SLOT = 0,
    AURA_LOOPS = 18,
    AURA_SKILL_MAX = 1999,
    REMEMBERED_AURA_1 = 332,
    REMEMBERED_AURA_2 = 1740,
    SUBWORLD_NO_AURA = 896,
    WEAPON_MELEE = 0,
    WEAPON_RANGE = 1,
    OTHER_WEAPON_SKILL = 53,
    MAGIC_WEAPON_FIRST = 276,      // weapon parts that cast with a random one of three sprites
    MAGIC_WEAPON_LAST = 320,
    OPT_NO_DRAW = 11,
    OPT_SELECTED_NPC = 7,
    OPT_NO_SELECTED_NOTICE = 9,
};

const char kSelectedSpr[] = "\\spr\\effect\\StateInstant\\npc_selected.spr";

constexpr KTcvn3Text kNoMana(u8" Nội lực không đủ!");
constexpr KTcvn3Text kNoStamina(u8" Thể lực không đủ!");
constexpr KTcvn3Text kNoLife(u8" Sinh lực không đủ!");
constexpr KTcvn3Text kNoRage(u8" <color=yellow>Nộ Khí<color> không đủ!");
constexpr KTcvn3Text kNoMelody(u8" <color=yellow>Âm Luật<color> không đủ!");

// Types 3 to 5 are the percentage forms of types 0 to 2 and share their texts. Any other value
// falls to the last text, so CheckCost turns away types outside 0..7 before it comes here.
const char* CostShortText(int nType)
{
    switch (nType)
    {
    case 0: case 3: return kNoMana.c_str();
    case 1: case 4: return kNoStamina.c_str();
    case 2: case 5: return kNoLife.c_str();
    case 6: return kNoRage.c_str();
    default: return kNoMelody.c_str();
    }
}

// The comparison is strict: with a roll from 0 to 99, a chance of 30 succeeds on 0 to 29, a chance
// of 0 never does and 100 always does.
bool RandomPercent(int nPercent)
{
    return static_cast<int>(g_Random(100)) < nPercent;
}

// Index 0 stands for no NPC, so it is refused together with negative and too large values. Callers
// test with this before they index Npc.
bool IsNpcIndex(int nIndex)
{
    return nIndex > 0 && nIndex < MAX_NPC;
}

bool IsActive(const KNpcStatus& status)
{
    return status.nTime > 0;
}

// The point nDistance pixels from (x, y) in direction nDir.
void PointAlong64(int nX, int nY, int nDistance, int nDir, int* pnX, int* pnY)
{
    *pnX = nX + static_cast<int>(static_cast<std::int64_t>(nDistance) * g_DirX[nDir & 63] >> 10);
    *pnY = nY + static_cast<int>(static_cast<std::int64_t>(nDistance) * g_DirY[nDir & 63] >> 10);
}
}

// Turns a speed into the length of an action, from 20 frames at the slowest down to 3. The first
// threshold that the speed reaches gives 4 plus its position: 501 gives 4, 502 gives 3, 100 passes
// over seven thresholds and stops at 81 for 11, and a negative speed falls through to 20.
int g_AttackSpeedToFrames(int nSpeed)
{
    // The values must stay in descending order, since the search stops at the first one that is
    // not above the speed. Adding a threshold shifts the frames of every entry behind it.
    static const int kThresholds[] = {501, 351, 261, 201, 158, 126, 101, 81, 64, 51, 39, 29, 21, 13, 6, 1, 0};
    if (nSpeed > kThresholds[0])
        return 3;
    for (int i = 0; i < static_cast<int>(sizeof(kThresholds) / sizeof(kThresholds[0])); ++i)
        if (nSpeed >= kThresholds[i])
            return 4 + i;
    return 20;
}

// StoreCastDelay asks this together with g_IsFreeCastMap: a skill named here keeps no delay on a
// free map, and an ordinary delay on the listed maps.
bool g_IsSpecialCastSkill(int nSkillId)
{
    static const int kOthers[] = {1369, 1384, 1730, 1749, 1896, 1911, 1945, 1946, 1969, 1985};
    if (nSkillId >= 1055 && nSkillId <= 1131)
        return true;
    for (int nId : kOthers)
        if (nId == nSkillId)
            return true;
    return false;
}

// The table holds the exceptions, so an unknown id counts as free. That includes the -1 which
// SubWorldId returns for an NPC without a valid subworld.
bool g_IsFreeCastMap(int nMapId)
{
    static const int kDelayMaps[] = {1,   11,  20,  37,  53,  78,  80,  99,  100, 101, 121, 153,
                                     162, 174, 176, 220, 337, 380, 397, 710, 853, 876, 885, 968};
    for (int nId : kDelayMaps)
        if (nId == nMapId)
            return false;
    return true;
}

int KNpc::SubWorldId() const
{
    return m_nSubWorldIndex >= 0 && m_nSubWorldIndex < MAX_SUBWORLD ? SubWorld[m_nSubWorldIndex].m_SubWorldID : -1;
}

// ---- Using a skill ----

void KNpc::FailSkillUse()
{
    m_nTargetObj = 0;
    DoStand();
}

// Runs the checks in order and starts the action. With nParam2 at -1, nParam3 is the index of the
// target NPC; otherwise the two are a map point. The early returns leave the current action
// running, while a failed cast check or cost goes through FailSkillUse, which drops the target
// object and stands the NPC.
void KNpc::DoSkill(int nSkillId, int nParam2, int nParam3)
{
    if (!HasRegion())
        return;
    if (IsLocalPlayer() && Player[CLIENT_PLAYER_INDEX].CheckTrading(false))
        return;
    KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, m_SkillList.GetLevel(nSkillId));
    if (!pSkill || (IsPlayer() && !m_nFightMode))
        return;
    // The parameters go in by address, so CanCast can change the target, and DoCastSkill then
    // works with the changed values.
    if (!m_SkillList.CanCastNow(nSkillId, GameLoop()) || pSkill->CanCast(m_nIndex, &nParam2, &nParam3) != 1)
    {
        FailSkillUse();
        return;
    }
    // This only tests whether the cost can be paid; nothing is taken off here. For the local
    // player a failure also shows the message and clears the selected target.
    if (IsPlayer() && !CheckCost(pSkill->GetSkillCostType(), pSkill->GetSkillCost(m_nIndex), false, false))
    {
        FailSkillUse();
        return;
    }
    const int nStyle = pSkill->GetSkillStyle();
    if (nStyle < 0 || nStyle > 3 || !DoCastSkill(pSkill, nParam2, nParam3))
        return;
    // The delay is stored when the action starts and tried again in CastActiveSkill when the skill
    // takes effect. While a stored delay is still running GetCastDelay answers 0, so the second
    // attempt does not lengthen it.
    if (IsLocalPlayer() && !pSkill->IsAura())
        StoreCastDelay(*pSkill);
}

void KNpc::StoreCastDelay(const KSkill& skill)
{
    const int nDelay = GetCastDelay(skill.GetSkillId(), skill.m_nLevel);
    if (!nDelay || (g_IsSpecialCastSkill(skill.GetSkillId()) && g_IsFreeCastMap(SubWorldId())))
        return;
    const int nNow = GameLoop();
    // The sum is made in unsigned arithmetic because signed overflow would be undefined once the
    // loop counter comes near its upper end.
    m_SkillList.SetNextCastTime(skill.GetSkillId(), nNow,
                                static_cast<int>(static_cast<unsigned>(nNow) + static_cast<unsigned>(nDelay)));
}

// Stores the target, turns the NPC and picks the action, its sprite and its frame count; the cast
// itself follows in later frames. A true result means the target was accepted, not that an action
// is running: a refused special action also returns true after standing the NPC.
bool KNpc::DoCastSkill(KSkill* pSkill, int nParam2, int nParam3)
{
    // 1.
    m_Res.StopSound();
    // Only -1 is a legal negative first parameter, as the mark for an NPC target. Anything else
    // below zero ends the request and leaves the NPC free for its next action.
    if (nParam3 < 0 || nParam2 < -1)
    {
        m_bActionDone = 1;
        return false;
    }
    // The resolved point serves for facing and for planning movement. The raw pair is what gets
    // stored, so a skill aimed at an NPC still names that NPC when the cast frame comes, wherever
    // it has moved by then.
    int nTargetX = nParam2, nTargetY = nParam3;
    if (nParam2 == -1)
    {
        // The slot must be in use and in the same subworld, since map positions of different
        // subworlds cannot be compared.
        if (!IsNpcIndex(nParam3) || !Npc[nParam3].m_nIndex || Npc[nParam3].m_nSubWorldIndex != m_nSubWorldIndex)
            return false;
        Npc[nParam3].GetMapPos(&nTargetX, &nTargetY);
    }
    // 2.
    m_nDestX = m_nSkillParamX = nParam2;
    m_nDestY = m_nSkillParamY = nParam3;
    int nX, nY;
    GetMapPos(&nX, &nY);
    // A cast at the own feet keeps the way the NPC faces.
    const int nDir = g_GetDirection64(nX, nY, nTargetX, nTargetY);
    if (nDir >= 0)
        m_nDir = nDir;
    // 3.
    if (pSkill->m_szPreCastEffectFile[0])
        m_Res.SetInstantSpr(pSkill->m_szPreCastEffectFile, PRECAST_SLOT);
    if (IsLocalPlayer())
        pSkill->PlayCastSound(m_nGender, nX, nY);
    m_Res.SetTrailFlag(pSkill->m_bNeedShadow != 0);
    // Numbers below 14 are used as the sprite action directly, 14 leaves the sprite alone and
    // larger ones become 11. The attack branch below overwrites this choice, and the magic branch
    // does so for certain weapons.
    const int nCharAnim = pSkill->m_nCharActionId;
    if (nCharAnim != CHAR_ANIM_INSTANT)
        m_nSprAction = nCharAnim > CHAR_ANIM_INSTANT ? CHAR_ANIM_FALLBACK : nCharAnim;
    // 4.-6.
    if (pSkill->GetSkillStyle() == 1)
    {
        if (!DoSpecialAction(pSkill, nTargetX, nTargetY))
        {
            // Passing true clears the remembered target along with the selection, so neither of
            // them still points at the target of the refused action.
            SetSelectedNpc(0, true);
            m_nTargetObj = 0;
            m_bActionDone = 1;
            DoStand();
            return true;
        }
    }
    else if (pSkill->IsPhysical())
    {
        m_nAction = NPC_ACTION_ATTACK;
        m_nSprAction = g_Random(3) == 0 ? 10 : 9;
        // Zero frames is a special value: OnCastFrame then casts and finishes in a single call.
        // The other skills get 3 to 20 frames from the speed table.
        m_nActionFrames = nCharAnim == CHAR_ANIM_INSTANT ? 0 : std::max(1, g_AttackSpeedToFrames(m_nAttackSpeed));
    }
    else
    {
        m_nAction = NPC_ACTION_MAGIC;
        m_nActionFrames = nCharAnim == CHAR_ANIM_INSTANT           ? 0
                          : pSkill->GetSkillId() == SKILL_QUICK_CAST ? QUICK_CAST_FRAMES
                                                                     : std::max(1, g_AttackSpeedToFrames(m_nCastSpeed));
        if (m_nWeaponType >= MAGIC_WEAPON_FIRST && m_nWeaponType <= MAGIC_WEAPON_LAST)
            m_nSprAction = 9 + static_cast<int>(g_Random(3));
    }
    // 7. A special action that left the player standing gives it back its commands at once.
    if (IsLocalPlayer() && pSkill->GetSkillStyle() == 1 && m_nAction == NPC_ACTION_STAND)
    {
        // The player is only released if nothing else holds it. When it is dead, paused, confused,
        // stunned or frozen, m_bActionDone is left as it was.
        if (!m_bActionDone && HasRegion() && !m_bPaused && m_nCurLife > 0 && !IsActive(m_ConfuseState) &&
            !IsActive(m_StunState) && !IsActive(m_FrozenState))
        {
            m_nSkillStep = m_nSkillRepeat = 0;
            m_Res.SetTrailFlag(false);
            m_Res.StopSound();
            m_bActionDone = 1;
        }
        return true;
    }
    // 8.
    m_bActionDone = 0;
    // OnCastFrame and the special actions raise the counter before they compare it, so it has to
    // start at 0; a leftover value could skip the frame on which the skill is cast.
    m_nActionFrame = 0;
    // A multi-cast is left out because DoMultiCast has already reported itself to the auto play;
    // counting it here would report one cast twice.
    if (IsLocalPlayer() && (m_nAction == NPC_ACTION_ATTACK || m_nAction == NPC_ACTION_MAGIC) && !pSkill->IsAura())
        Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.OnCastSkill();
    return true;
}

// Advances an attack or cast by one frame: the skill goes off partway through, and the remaining
// frames only finish the movement before the NPC stands and m_bActionDone is set.
void KNpc::OnCastFrame()
{
    if (m_nActionFrames <= 0)
    {
        // An action without frames casts once, at once, and is over.
        CastActiveSkill();
        m_nActionFrame = 0;
        DoStand();
        m_bActionDone = 1;
        return;
    }
    // The cast comes before the stand, which forgets the target point; a single frame casts on it.
    ++m_nActionFrame;
    // The division rounds down: 10 frames cast on frame 6, 5 frames on frame 3. A single frame
    // would give 0, which the counter never equals after its increment, hence the lower limit of
    // 1. Testing for equality makes the cast happen once per action.
    if (m_nActionFrame == std::max(1, m_nActionFrames * CAST_AT_PERCENT / 100))
        CastActiveSkill();
    if (m_nActionFrame >= m_nActionFrames)
    {
        m_nActionFrame = 0;
        DoStand();
        m_bActionDone = 1;
    }
}

// Casts whatever skill is active at this frame, at the target DoCastSkill stored. If the target
// NPC has left its region since then, the cast is dropped without a message and the action plays
// to its end.
void KNpc::CastActiveSkill()
{
    m_Res.SetTrailFlag(false);
    const bool bNpcTarget = m_nDestX == -1;
    if (bNpcTarget && (!IsNpcIndex(m_nDestY) || !Npc[m_nDestY].HasRegion()))
        return;
    KSkill* pSkill = GetActiveSkillObj();
    if (!pSkill)
        return;
    pSkill->Cast(m_nIndex, m_nDestX, m_nDestY, 0, 0, 1, 1);
    if (IsLocalPlayer() && !pSkill->IsAura())
        StoreCastDelay(*pSkill);
}

// Gives the delay in game loops, or 0 for none. It may roll a chance, so two calls with the same
// arguments can differ; a caller that needs the value twice should keep it.
int KNpc::GetCastDelay(int nSkillId, int nLevel) const
{
    if (!IsLocalPlayer() || !m_SkillList.CanCastNow(nSkillId, GameLoop()))
        return 0;
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, nLevel);
    if (!pSkill || pSkill->IsAura())
        return 0;
    const int nTime = pSkill->GetTimePerCast(m_bRideHorse);
    if (nTime <= SHORT_CAST_TIME)
        return 0;
    const int nNoWait = GetMagicAttribValue(magic_anti_wait_cast_time);
    // The attribute is a chance to skip the delay, and 100 or more skips without a roll. It covers
    // only skills of style 0 or 1 that aim at enemies and not at the caster, and that are not
    // marked.
    if (nNoWait && nSkillId != SKILL_ALWAYS_WAITS && pSkill->IsTargetEnemy() && !pSkill->IsTargetSelf() &&
        pSkill->GetSkillStyle() >= 0 && pSkill->GetSkillStyle() <= 1 && !pSkill->IsMarkedAttrib() &&
        (nNoWait >= 100 || RandomPercent(nNoWait)))
        return 0;
    // Times up to 8 were already turned into 0, so 9 stays 9, 10 becomes 15 and 20 becomes 25.
    return nTime >= LONG_CAST_TIME ? nTime + LONG_CAST_EXTRA : nTime;
}

// Compares a cost with what the local player has and takes nothing. For any other NPC it answers
// true, because the cost is not judged here. An unknown type fails without a message and without
// touching the selection.
bool KNpc::CheckCost(int nType, int nCost, bool bKeepTarget, bool bSilent)
{
    if (!IsLocalPlayer())
        return true;
    if (nType < 0 || nType > COST_TYPE_MAX)
        return false;
    long long nHave = 0, nMax = 0;
    switch (nType)
    {
    case 0: case 3: nHave = m_nCurMana; nMax = m_nCurManaMax; break;
    case 1: case 4: nHave = m_nCurStamina; nMax = m_nCurStaminaMax; break;
    case 2: case 5: nHave = m_nCurLife; nMax = m_nCurLifeMax; break;
    default: nHave = GetExtraValue(NPC_EXTRA_SPECIAL_POINTS); break;
    }
    // Types 3 to 5 give the cost as a percentage of the maximum: 10 with a maximum of 255 needs
    // 25, rounded down. The multiplication is done in 64 bits, so a large maximum does not
    // overflow.
    const long long nNeed = nType >= 3 && nType <= 5 ? nCost * nMax / 100 : nCost;
    // Life must stay above what the skill takes.
    const bool bEnough = nType == 2 || nType == 5 ? nHave > nNeed : nHave >= nNeed;
    if (bEnough)
        return true;
    if (!bSilent)
        g_ShowSystemMessage(CostShortText(nType));
    if (!bKeepTarget)
        SetSelectedNpc(0, true);
    return false;
}

// Keeps two separate things: the local player's visible selection, with its mark on the NPC, and
// m_nTargetIndex, which any NPC can hold and which changes only with bRemember. An invalid index
// clears the selection. The NPC's own index leaves the selection as it is, yet can still be
// remembered.
void KNpc::SetSelectedNpc(int nIndex, bool bRemember)
{
    if (IsLocalPlayer())
    {
        int& nSelected = Player[CLIENT_PLAYER_INDEX].m_nSelectedTarget;
        if (!IsNpcIndex(nIndex))
        {
            if (IsNpcIndex(nSelected))
                Npc[nSelected].m_Res.ClearInstantSpr(kSelectedSpr, SELECTION_SLOT);
            nSelected = 0;
        }
        else if (nIndex != m_nIndex)
        {
            // The mark is taken off the old NPC only when the target really changes, so that at
            // most one NPC carries it.
            if (IsNpcIndex(nSelected) && nSelected != nIndex)
                Npc[nSelected].m_Res.ClearInstantSpr(kSelectedSpr, SELECTION_SLOT);
            Npc[nIndex].PlayInstantEffect(NPC_EFFECT_SELECTED, SELECTION_SLOT);
            nSelected = nIndex;
            if (!g_GetDisplayOption(OPT_NO_DRAW) && g_GetDisplayOption(OPT_SELECTED_NPC) &&
                !g_GetDisplayOption(OPT_NO_SELECTED_NOTICE))
                g_NotifyCoreDataChanged(CORENOTIFY_SELECTED_NPC, SubWorldId(), nIndex);
        }
    }
    // An index outside 1..511 is remembered as no target, so that no reader indexes with it.
    if (bRemember)
        m_nTargetIndex = IsNpcIndex(nIndex) ? nIndex : 0;
}

// A skill that is not learned, out of range or no aura becomes 0, which switches the aura off. The
// result is sent on each call, so the server hears of a switch-off as well.
void KNpc::SetAuraSkill(int nSkillId)
{
    const KSkill* pSkill = nullptr;
    if (nSkillId >= 1 && nSkillId <= AURA_SKILL_MAX && m_SkillList.GetLevel(nSkillId) > 0)
        pSkill = g_SkillManager.GetCachedSkill(nSkillId, m_SkillList.GetCurrentLevel(nSkillId));
    m_nAuraSkill = pSkill && pSkill->IsAura() ? nSkillId : 0;
    g_SendAuraSkill(m_nAuraSkill);
}

// Renews the aura on each 18th loop of the NPC by casting the aura's child skill at the NPC's own
// position. The append skills are looked up only for the local player.
void KNpc::CastAura()
{
    if (m_nLoop % AURA_LOOPS != 0 || !m_nAuraSkill || SubWorldId() == SUBWORLD_NO_AURA)
        return;
    const int nLevel = m_SkillList.GetCurrentLevel(m_nAuraSkill);
    // The learned level is tested apart from the current one, so an aura whose skill is no longer
    // learned stops even when m_nAuraSkill still names it.
    if (m_SkillList.GetLevel(m_nAuraSkill) <= 0 || nLevel <= 0)
        return;
    const KSkill* pAura = g_SkillManager.GetCachedSkill(m_nAuraSkill, nLevel);
    if (!pAura)
        return;
    int nX, nY;
    GetMapPos(&nX, &nY);
    if (KSkill* pChild = g_SkillManager.GetCachedSkill(pAura->m_nChildSkillId, nLevel))
        pChild->Cast(m_nIndex, nX, nY, 0, 0, 1, 1);
    if (!IsLocalPlayer())
        return;
    if (m_nAuraSkill == REMEMBERED_AURA_1 || m_nAuraSkill == REMEMBERED_AURA_2)
        Player[CLIENT_PLAYER_INDEX].m_nRememberedAura = m_nAuraSkill;
    // Each append skill goes with the aura at the lower of the two levels.
    for (int i = 0; i < pAura->m_nAppendSkillNum && i < KSkill::MAX_APPEND_SKILL; ++i)
    {
        const int nAppend = pAura->m_nAppendSkillId[i];
        if (nAppend < 1 || nAppend > KSkillManager::MAX_SKILL)
            continue;
        // With the aura at 20 and the append skill at 12 the append skill is cast at 12; at 0 the
        // next test drops it.
        const int nAppendLevel = std::min(nLevel, m_SkillList.GetCurrentLevel(nAppend));
        if (nAppendLevel < 1 || nAppendLevel > KSkillList::MAX_LEARNED_LEVEL)
            continue;
        const KSkill* pAppend = g_SkillManager.GetCachedSkill(nAppend, nAppendLevel);
        if (!pAppend)
            continue;
        if (KSkill* pChild = g_SkillManager.GetCachedSkill(pAppend->m_nChildSkillId, nAppendLevel))
            pChild->Cast(m_nIndex, nX, nY, 0, 0, 1, 1);
    }
}

// The weapon type picks the table and the particular type picks the entry, while a particular type
// outside the table gives 0. A negative weapon type has its own default skill.
int KNpc::GetWeaponBasicSkill() const
{
    if (!IsLocalPlayer())
        return 0;
    const KItemList& items = Player[CLIENT_PLAYER_INDEX].m_ItemList;
    const int nType = items.GetWeaponType();
    const int nParticular = items.GetWeaponParticular();
    const bool bInTable = nParticular >= 0 && nParticular < WEAPON_SKILL_TYPES;
    if (nType == WEAPON_MELEE)
        return bInTable ? g_MeleeWeaponSkill[nParticular] : 0;
    if (nType == WEAPON_RANGE)
        return bInTable ? g_RangeWeaponSkill[nParticular] : 0;
    return nType < 0 ? g_DefaultWeaponSkill : OTHER_WEAPON_SKILL;
}

int KNpc::GetWeaponKindBonus() const
{
    return WeaponKindEntry(m_nMeleeDamagePercent, m_nRangeDamagePercent);
}

int KNpc::GetWeaponKindBonus2() const
{
    return WeaponKindEntry(m_nMeleeDeadlyStrike, m_nRangeDeadlyStrike);
}

// The two bonus getters differ only in the pair of arrays they pass in. The bound depends on the
// weapon type because the melee and range arrays have separate sizes.
int KNpc::WeaponKindEntry(const int* pnMelee, const int* pnRange) const
{
    if (!IsLocalPlayer())
        return 0;
    const KItemList& items = Player[CLIENT_PLAYER_INDEX].m_ItemList;
    const int nParticular = items.GetWeaponParticular();
    switch (items.GetWeaponType())
    {
    case WEAPON_MELEE:
        return nParticular >= 0 && nParticular < MAX_MELEE_WEAPON_KIND ? pnMelee[nParticular] : 0;
    case WEAPON_RANGE:
        return nParticular >= 0 && nParticular < MAX_RANGE_WEAPON_KIND ? pnRange[nParticular] : 0;
    default:
        return 0;
    }
}

// Acts on a change of trap, not on standing in one, so a script runs once per entry. Stepping off
// stores 0, which lets the same trap fire again on the next visit. The result is true for any
// change, including leaving.
bool KNpc::CheckTrap(int nX, int nY)
{
    if (!IsPlayer() || !HasRegion())
        return false;
    const int nTrap = SubWorld[m_nSubWorldIndex].m_Region[m_RegionIndex].GetTrap(nX, nY);
    if (nTrap == m_nLastTrap)
        return false;
    m_nLastTrap = nTrap;
    if (nTrap && m_nPlayerIndex > 0 && m_nPlayerIndex < MAX_PLAYER)
        Player[m_nPlayerIndex].ExecuteScriptById("KNpc::CheckTrap", static_cast<std::uint32_t>(nTrap), "main", 0);
    return true;
}

// ---- The damage of a skill with the NPC's bonuses ----

namespace
{
enum
{
    SLOT_ATTACK_RATING = 0,
    SLOT_DEADLY = 4,
    SLOT_FATALLY = 5,
    SLOT_STEAL_LIFE = 6,
    SLOT_STEAL_MANA = 7,
    SLOT_PHYSICS = 9,
    SLOT_COLD = 10,
    SLOT_FIRE = 11,
    SLOT_LIGHTNING = 12,
    SLOT_POISON = 13,
    SLOT_STUN = 14,
    STEAL_FACTION_FREE = 10,   // factions from this one on steal with every magic skill
};

// The slots copied as the skill has them, by slot.
const int kCopiedSlots[][2] = {
    {1, magic_ignoredefense_p}, {2, magic_scale_dmg_p},  {3, magic_seriesdamage_p},        {4, magic_deadlystrike_p},
    {5, magic_fatallystrike_p}, {6, magic_steallife_p},  {7, magic_stealmana_p},           {8, magic_skill_dohurt},
    {14, magic_stun_p},         {15, magic_ignorenegativestate_p}, {16, magic_randmove},   {17, magic_frozen_action},
    {18, magic_antimove_action}, {19, magic_palsy_action},
};

// The magic skills that steal with a melee weapon of a particular type.
bool StealsWithWeapon(int nParticular, int nSkillId)
{
    static const int kSword[] = {365, 375, 387, 1078, 1081, 1109};
    static const int kBlade[] = {353, 354, 362, 363, 1066, 1076, 1094, 1096};
    static const int kStaff[] = {357, 389, 1072, 1073};
    static const int kFist[] = {331, 337, 338, 380, 1062, 1063, 1064};
    static const int kOther[] = {351, 352, 1110, 1113};
    auto has = [nSkillId](const int* pBegin, const int* pEnd) { return std::find(pBegin, pEnd, nSkillId) != pEnd; };
    switch (nParticular)
    {
    case 0: return has(std::begin(kSword), std::end(kSword));
    case 1: return has(std::begin(kBlade), std::end(kBlade));
    case 2: return has(std::begin(kStaff), std::end(kStaff));
    case 5: return has(std::begin(kFist), std::end(kFist));
    case 3: case 4: return has(std::begin(kOther), std::end(kOther));
    default: return false;
    }
}

// Multiplies before dividing and drops the fraction: 150 percent of 33 is 49.
long long Percent(long long nPercent, long long nValue)
{
    return nPercent * nValue / 100;
}
}

// Without a steal attribute there is nothing to add, so the weapon and faction are not looked at.
// A melee weapon is required in any case; the skill lists matter only for factions below the
// limit.
bool KNpc::StealsWithMagic(int nSkillId) const
{
    if (!IsLocalPlayer() || (!GetMagicAttribValue(magic_steallife_p) && !GetMagicAttribValue(magic_stealmana_p)))
        return false;
    const KPlayer& player = Player[CLIENT_PLAYER_INDEX];
    if (player.m_ItemList.GetWeaponType() != WEAPON_MELEE)
        return false;
    return player.GetFaction() >= STEAL_FACTION_FREE ||
           StealsWithWeapon(player.m_ItemList.GetWeaponParticular(), nSkillId);
}

// Fills pOut slot by slot from the skill's own attributes in pIn and the NPC's bonuses. Both
// arrays need DAMAGE_SLOTS entries and must not be the same one, because pOut is emptied before
// pIn is read. A slot that nothing fills stays without a type.
void KNpc::BuildSkillDamage(int nSkillId, bool bPhysical, const KMagicAttrib* pIn, KMagicAttrib* pOut) const
{
    if (!pIn || !pOut)
        return;
    for (int i = 0; i < KSkill::DAMAGE_SLOTS; ++i)
        pOut[i] = KMagicAttrib{};
    // 1. The enhancement; a maximum of 0 gives nothing to share out.
    long long c =
        static_cast<long long>(GetMagicAttribValue(magic_skill_enhance)) + m_SkillList.GetAddSkillDamage(nSkillId);
    long long g = 0;
    if (IsLocalPlayer())
    {
        // The share follows the mana left: an attribute of 30 at 50 of 100 mana adds 15. With a
        // skill enhancement of 20 this makes c 35 and u 135.
        if (m_nCurManaMax > 0)
            c += static_cast<long long>(GetMagicAttribValue(magic_manatoskill_enhance)) * m_nCurMana / m_nCurManaMax;
        const KSkill* pFirst = g_SkillManager.GetCachedSkill(nSkillId, 1);
        // This one works the other way round and grows with lost life: an attribute of 40 at a
        // quarter of full life adds 30.
        if (pFirst && pFirst->IsUseAR() && m_nCurLifeMax > 0)
            c += static_cast<long long>(GetMagicAttribValue(magic_lifetoskill_enhance)) * (m_nCurLifeMax - m_nCurLife) /
                 m_nCurLifeMax;
        // These attributes count in ten-thousandths: 500 at 2000 life gives 100. The result is a
        // flat amount for magic skills and is added after the percentages, so the enhancement does
        // not multiply it.
        if (!bPhysical)
            g = static_cast<long long>(m_nCurLife) * GetMagicAttribValue(magic_life2damage_magic_p) / 10000 +
                static_cast<long long>(m_nCurMana) * GetMagicAttribValue(magic_mana2damage_magic_p) / 10000;
    }
    const long long u = c + 100;
    // 2. The attack rating.
    const KMagicAttrib& rating = pIn[SLOT_ATTACK_RATING];
    if (rating.nAttribType == magic_attackrating_v || rating.nAttribType == magic_attackrating_p)
    {
        // A percentage is taken from the base rating but added to the current one: base 200,
        // current 260 and 50 percent give 360. Either input form leaves as a plain value.
        long long nRating = m_nCurAttackRating;
        if (rating.nAttribType == magic_attackrating_p)
            nRating += Percent(rating.nValue[0], m_nBaseAttackRating);
        pOut[SLOT_ATTACK_RATING] = KMagicAttrib{magic_attackrating_v, {g_ClampInt(nRating), 0, 0}};
    }
    for (const auto& slot : kCopiedSlots)
        if (pIn[slot[0]].nAttribType == slot[1])
            pOut[slot[0]] = pIn[slot[0]];
    // Only a slot that already has a type is raised. A bonus therefore strengthens an effect the
    // skill has and does not create one, which is why the copying must come first.
    auto addTo = [&pOut](int nSlot, long long nDelta) {
        if (pOut[nSlot].nAttribType)
            pOut[nSlot].nValue[0] = g_ClampInt(pOut[nSlot].nValue[0] + nDelta);
    };
    addTo(SLOT_DEADLY, bPhysical ? GetWeaponKindBonus2() : GetMagicAttribValue(magic_deadlystrikeenhance_magic_p));
    addTo(SLOT_FATALLY, GetMagicAttribValue(magic_fatallystrikeenhance_p));
    addTo(SLOT_STUN, GetMagicAttribValue(magic_stun_enhance_p));
    if (bPhysical || StealsWithMagic(nSkillId))
    {
        addTo(SLOT_STEAL_LIFE, GetMagicAttribValue(magic_steallife_p));
        addTo(SLOT_STEAL_MANA, GetMagicAttribValue(magic_stealmana_p));
    }
    BuildPhysicalDamage(pIn[SLOT_PHYSICS], bPhysical, c, u, g, pOut[SLOT_PHYSICS]);
    BuildElementDamage(pIn, bPhysical, u, g, pOut);
}

void KNpc::BuildPhysicalDamage(const KMagicAttrib& in, bool bPhysical, long long c, long long u, long long g,
                               KMagicAttrib& out) const
{
    if (in.nAttribType == magic_physicsenhance_p)
    {
        // The percentages are summed, not multiplied in turn: c 35, a skill value of 50 and a
        // weapon bonus of 10 give 195. A weapon of 40 to 60 with 10 added damage then yields 97 to
        // 136. The formula adds its own 100, so it takes c and not u.
        const long long nPercent = c + in.nValue[0] + GetWeaponKindBonus() + 100;
        const long long nLow = static_cast<long long>(m_nWeaponDamage[0]) + m_nAddPhysicsDamage;
        const long long nHigh = static_cast<long long>(m_nWeaponDamage[1]) + m_nAddPhysicsDamage;
        out = KMagicAttrib{magic_physicsdamage_v, {g_ClampInt(Percent(nPercent, nLow)), 0, g_ClampInt(Percent(nPercent, nHigh))}};
    }
    else if (in.nAttribType == magic_physicsdamage_v)
    {
        long long nMin = Percent(u, in.nValue[0]), nMax = Percent(u, in.nValue[2]);
        if (!bPhysical)
        {
            // The flat bonuses join after the percentage and go equally to both ends, so the
            // spread between minimum and maximum stays the same.
            nMin += static_cast<long long>(m_nEnergyDamage) + m_nAddPhysicsMagic + g;
            nMax += static_cast<long long>(m_nEnergyDamage) + m_nAddPhysicsMagic + g;
        }
        out = KMagicAttrib{magic_physicsdamage_v, {g_ClampInt(nMin), in.nValue[1], g_ClampInt(nMax)}};
    }
}

void KNpc::BuildElementDamage(const KMagicAttrib* pIn, bool bPhysical, long long u, long long g,
                              KMagicAttrib* pOut) const
{
    struct Element
    {
        int nSlot, nId;
        const int* pnDamage;   // the added damage (physical skills) and magic (magic skills)
        const int* pnMagic;
        int nEnhanceId;        // 0: no enhancement
    };
    const Element elements[] = {
        {SLOT_COLD, magic_colddamage_v, m_nAddColdDamage, m_nAddColdMagic, 0},
        {SLOT_FIRE, magic_firedamage_v, m_nAddFireDamage, m_nAddFireMagic, magic_fireenhance_p},
        {SLOT_LIGHTNING, magic_lightingdamage_v, m_nAddLightDamage, m_nAddLightMagic, magic_lightingenhance_p},
    };
    const long long nBonus = m_nEnergyDamage;
    for (const Element& element : elements)
    {
        const KMagicAttrib& in = pIn[element.nSlot];
        const bool bHas = in.nAttribType == element.nId;
        // A physical skill passes on the NPC's added elemental damage even for an element the
        // skill lacks. A magic skill gets bonuses only for elements it has.
        if (!bHas && !bPhysical)
            continue;
        const long long e = IsPlayer() && element.nEnhanceId ? GetMagicAttribValue(element.nEnhanceId) : 0;
        const int* pnAdd = bPhysical ? element.pnDamage : element.pnMagic;
        long long nMin = 0, nMid = 0, nMax = 0;
        if (bHas)
        {
            // The element's enhancement adds to the general one: u 135 and e 20 turn 100 into 155.
            nMin = Percent(u + e, in.nValue[0]);
            nMax = Percent(u + e, in.nValue[2]);
            nMid = element.nSlot == SLOT_LIGHTNING ? in.nValue[1] : 0;
        }
        const bool bCold = element.nSlot == SLOT_COLD, bFire = element.nSlot == SLOT_FIRE;
        if (bPhysical)
        {
            // The added damage takes the element's own enhancement but not c, so the skill
            // enhancement does not raise it. Cold has no enhancement and is added as it is.
            nMin += bCold ? pnAdd[0] : Percent(e + 100, pnAdd[0]);
            nMax += bCold ? pnAdd[2] : Percent(e + 100, pnAdd[2]);
            if (!(element.nSlot == SLOT_LIGHTNING))
                nMid += pnAdd[1];
        }
        else
        {
            // The lightning's maximum takes the bonus as the others do (the one bonus serves both ends).
            nMin += nBonus + (bCold || bFire ? pnAdd[0] : Percent(e + 100, pnAdd[0])) + g;
            nMax += nBonus + (bFire ? Percent(e + 100, pnAdd[2]) : pnAdd[2]) + g;
            if (!(element.nSlot == SLOT_LIGHTNING))
                nMid = pnAdd[1];
        }
        pOut[element.nSlot] = KMagicAttrib{element.nId, {g_ClampInt(nMin), g_ClampInt(nMid), g_ClampInt(nMax)}};
    }
    const KMagicAttrib& poison = pIn[SLOT_POISON];
    if (poison.nAttribType == magic_poisondamage_v)
    {
        long long nMin = Percent(u, poison.nValue[0]);
        // Unlike the elements above, poison needs the skill to have it, even for a physical skill.
        // The two magic bonuses are divided separately, each rounding down: 20 and 20 add 2 and 2,
        // not 5.
        nMin += bPhysical ? m_nAddPoisonDamage[0] : nBonus / 7 + m_nAddPoisonMagic[0] + g / 7;
        pOut[SLOT_POISON] = KMagicAttrib{magic_poisondamage_v, {g_ClampInt(nMin), 0, 0}};
    }
}

// ---- The special actions of style-1 skills ----

namespace
{
enum
{
    FORM_SKILL_ACTION = 8,
    FORM_JUMP = 9,
    FORM_JUMP_ATTACK = 10,
    FORM_RUN_ATTACK = 11,
    FORM_MULTI_CAST = 12,
    FORM_RUSH = 13,
    FORM_RUN_CAST = 14,
    RUN_ATTACK_EXTRA_SPEED = 50,
    RUN_CAST_FRAMES = 20,
    RUSH_MIN_DISTANCE = 20,
    RUSH_TEST_STEP = 10,
    RUSH_MIN_FREE_POINTS = 3,
};

int StrikeSprite()
{
    return g_Random(2) ? 10 : 9;
}
}

int KNpc::StrikeFrames() const
{
    // Attack speed shortens the strike; a speed that would leave nothing to divide by does not.
    const long long nDivisor = static_cast<long long>(m_nAttackSpeed) + 100;
    // 20 frames at speed 100 become 10, and at speed -50 they become 40. From -100 downwards the
    // frames are left unchanged.
    return nDivisor > 0 ? g_ClampInt(static_cast<long long>(m_nAttackFrames) * 100 / nDivisor) : m_nAttackFrames;
}

// The child is fetched at the level of the active skill. A null result is normal, for a missing
// skill or for a child of another style when style 0 is asked for, and the callers then cast
// nothing.
KSkill* KNpc::ChildOfActiveSkill(bool bStyle0Only) const
{
    const KSkill* pSkill = GetActiveSkillObj();
    if (!pSkill)
        return nullptr;
    KSkill* pChild = g_SkillManager.GetCachedSkill(pSkill->m_nChildSkillId, pSkill->m_nLevel);
    return pChild && (!bStyle0Only || pChild->GetSkillStyle() == 0) ? pChild : nullptr;
}

// Uses the m_nSkillParam pair rather than m_nDest, since a running skill overwrites m_nDest with
// the point it moves to. The pair still holds the target as given, with -1 for an NPC.
void KNpc::CastChildOfActiveSkill(bool bStyle0Only, bool bFirst)
{
    if (KSkill* pChild = ChildOfActiveSkill(bStyle0Only))
        pChild->Cast(m_nIndex, m_nSkillParamX, m_nSkillParamY, 0, 0, 1, bFirst ? 1 : 0);
}

void KNpc::FaceSkillTarget()
{
    if (m_nSkillParamX == -1)
    {
        TurnToNpc(m_nSkillParamY);
        return;
    }
    int nX, nY;
    GetMapPos(&nX, &nY);
    const int nDir = g_GetDirection64(nX, nY, m_nSkillParamX, m_nSkillParamY);
    if (nDir >= 0)
        m_nDir = nDir;
}

void KNpc::EndSpecialAction()
{
    DoStand();
    m_bActionDone = 1;
}

// Ends the local player's special action when its active skill is gone. After a true result the
// caller must leave the frame at once, as the action has already been replaced by standing.
bool KNpc::LostActiveSkill()
{
    if (!IsLocalPlayer() || GetActiveSkillObj())
        return false;
    m_nSkillStep = m_nSkillRepeat = 0;
    DoStand();
    CanAct();
    return true;
}

// Starts the action that the skill's form names. False means nothing was started, and DoCastSkill
// answers it by clearing the target and standing the NPC.
bool KNpc::DoSpecialAction(KSkill* pSkill, int nTargetX, int nTargetY)
{
    if (pSkill->GetSkillId() == SKILL_LEADS_1113)
    {
        int nX, nY;
        GetMapPos(&nX, &nY);
        if (KSkill* pFirst = g_SkillManager.GetCachedSkill(SKILL_1113, pSkill->m_nLevel))
            pFirst->Cast(m_nIndex, nX, nY, 0, 0, 1, 1);
    }
    // The counters are cleared before the form is chosen, because the multi-cast reads its first
    // delay by m_nSkillStep and the rush sets the step itself.
    m_nSkillStep = m_nSkillRepeat = 0;
    switch (pSkill->m_eMisslesForm)
    {
    case FORM_SKILL_ACTION:
        return DoSkillAction14();
    case FORM_JUMP:
        if (!PlanJump(nTargetX, nTargetY))
            return false;
        DoJump();
        return true;
    case FORM_JUMP_ATTACK:
        return PlanJump(nTargetX + 1, nTargetY) && DoJumpAttack();
    case FORM_RUN_ATTACK:
        return DoRunAttack(nTargetX, nTargetY);
    case FORM_MULTI_CAST:
        return DoMultiCast(*pSkill);
    case FORM_RUSH:
        // The rush borrows this field for its reach, which DoRush reads back. The original target
        // is lost by that, but FinishRush casts no child and so does not need it.
        m_nSkillParamX = pSkill->m_nValue1;
        return DoRush(nTargetX, nTargetY);
    case FORM_RUN_CAST:
        return DoRunCast(nTargetX, nTargetY);
    default:
        return false;
    }
}

bool KNpc::DoSkillAction14()
{
    if (m_nAction == NPC_ACTION_SKILL14)
        return false;
    m_nAction = NPC_ACTION_SKILL14;
    m_Res.SetTrailFlag(m_nFightMode != 0);
    m_nActionFrames = StrikeFrames();
    return true;
}

// Relies on the jump frames and direction being planned, so it is called only after PlanJump has
// succeeded.
bool KNpc::DoJumpAttack()
{
    if (!HasRegion())
        return false;
    m_nAction = NPC_ACTION_JUMPATTACK;
    m_nSprAction = 13;
    m_Res.SetTrailFlag(true);
    m_nActionFrames = m_nJumpFrames;
    m_nDir = m_nJumpDir;
    m_nJumpArc = (m_nActionFrames * 10 - 10) / 2;
    return true;
}

bool KNpc::DoRunAttack(int nTargetX, int nTargetY)
{
    return StartRunningSkill(NPC_ACTION_RUNATTACK, m_nBaseRunSpeed, nTargetX, nTargetY);
}

bool KNpc::StartRunningSkill(int nAction, int nFrames, int nTargetX, int nTargetY)
{
    m_nAction = nAction;
    m_nActionFrames = nFrames;
    m_nSprAction = m_nFightMode ? 5 : 6;
    m_nDestX = nTargetX;
    m_nDestY = nTargetY;
    return true;
}

bool KNpc::DoMultiCast(KSkill& skill)
{
    if (skill.m_nChildSkillNum <= 0)
        return false;
    m_nAction = NPC_ACTION_MULTICAST;
    StartMultiCastStep(skill);
    if (IsLocalPlayer())
        Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.OnCastSkill();
    return true;
}

// Each step has its own length, taken from the skill's delay for that step, and starts again at
// frame 0 with a newly drawn strike sprite.
void KNpc::StartMultiCastStep(KSkill& skill)
{
    m_Res.SetTrailFlag(m_nFightMode != 0);
    m_nActionFrames = skill.GetMissileDelay(m_nSkillStep);
    m_nActionFrame = 0;
    m_nSprAction = StrikeSprite();
    if (IsLocalPlayer())
    {
        int nX, nY;
        GetMapPos(&nX, &nY);
        skill.PlayCastSound(m_nGender, nX, nY);
    }
}

// Checks the path and fixes the landing point, but does not move the NPC. It stays where it is for
// the action's frames, and FinishRush then places it at the end point in one go.
bool KNpc::DoRush(int nTargetX, int nTargetY)
{
    const int nReach = m_nSkillParamX;
    if (nReach <= 0 || !HasRegion() || m_nAction == NPC_ACTION_HURT || m_nAction == NPC_ACTION_DEATH ||
        m_nAction == NPC_ACTION_RUNATTACK || m_nAction == NPC_ACTION_RUNCAST)
        return false;
    int nX, nY;
    GetMapPos(&nX, &nY);
    const int nDistance = std::min(g_GetDistance(nX, nY, nTargetX, nTargetY), nReach);
    if (nDistance <= RUSH_MIN_DISTANCE)
        return false;
    const int nDir = g_GetDirection64(nX, nY, nTargetX, nTargetY);
    if (nDir < 0)
        return false;
    // The dash stops at the last free point before a wall, as a jump does.
    const KSubWorld& world = SubWorld[m_nSubWorldIndex];
    int nFree = 0, nLength = 0;
    // Only full steps of 10 are tested: a distance of 45 looks at 10, 20, 30 and 40, so the dash
    // covers at most 40.
    for (int d = RUSH_TEST_STEP; d <= nDistance; d += RUSH_TEST_STEP)
    {
        int nPX, nPY;
        PointAlong64(nX, nY, d, nDir, &nPX, &nPY);
        const int nBarrier = world.GetSceneBarrier(nPX, nPY);
        // Barriers 1 and 2 and any trap end the search. Other nonzero barriers are passed over,
        // but they cannot be a landing point.
        if (nBarrier == 1 || nBarrier == 2 || world.GetTrap(nPX, nPY))
            break;
        if (nBarrier == 0)
        {
            ++nFree;
            nLength = d;
        }
    }
    // Three free points put the landing at least 30 pixels away. A target 25 pixels off passes the
    // distance test above and is still refused here.
    if (nFree < RUSH_MIN_FREE_POINTS)
        return false;
    m_nAction = NPC_ACTION_RUSH;
    m_nSkillStep = 1;
    m_nDir = nDir;
    PointAlong64(nX, nY, nLength, nDir, &m_nDestX, &m_nDestY);
    const KSkill* pSkill = GetActiveSkillObj();
    m_nActionFrames = pSkill ? pSkill->GetMissileDelay(0) : 0;
    return true;
}

bool KNpc::DoRunCast(int nTargetX, int nTargetY)
{
    return StartRunningSkill(NPC_ACTION_RUNCAST, RUN_CAST_FRAMES, nTargetX, nTargetY);
}

// One frame of a special action.
void KNpc::OnSpecialActionFrame()
{
    if (LostActiveSkill())
        return;
    const int nCastAt = std::max(1, m_nActionFrames * CAST_AT_PERCENT / 100);
    switch (m_nAction)
    {
    case NPC_ACTION_SKILL14:
        if (++m_nActionFrame == nCastAt)
            CastChildOfActiveSkill(false, true);
        if (m_nActionFrame >= m_nActionFrames)
            EndSpecialAction();
        break;
    case NPC_ACTION_JUMPATTACK:
        // Step 0 is the flight and step 1 the strike on landing, each with its own frame count.
        if (m_nSkillStep == 0)
        {
            JumpStep(m_nJumpStep);
            if (++m_nActionFrame >= m_nActionFrames)
            {
                m_nSkillStep = 1;
                m_nHeight = 0;
                m_nSprAction = StrikeSprite();
                // The NPC has moved during the jump, so it turns to the target again from where it
                // landed.
                FaceSkillTarget();
                m_nActionFrames = StrikeFrames();
                m_nActionFrame = 0;
            }
        }
        else if (++m_nActionFrame >= std::max(1, m_nActionFrames * CAST_AT_PERCENT / 100))
        {
            // The strike ends with its cast: of 10 frames only 6 are played.
            CastChildOfActiveSkill(true, true);
            EndSpecialAction();
        }
        break;
    case NPC_ACTION_RUNATTACK:
    case NPC_ACTION_RUNCAST:
        OnRunningSkillFrame();
        break;
    case NPC_ACTION_MULTICAST:
        if (++m_nActionFrame < m_nActionFrames)
            break;
        CastChildOfActiveSkill(true, m_nSkillStep == 0);
        ++m_nSkillStep;
        // The step was raised just before, so a skill with 3 children casts in steps 0, 1 and 2
        // and then ends.
        if (KSkill* pSkill = GetActiveSkillObj(); pSkill && m_nSkillStep < pSkill->m_nChildSkillNum)
            StartMultiCastStep(*pSkill);
        else
            EndSpecialAction();
        break;
    case NPC_ACTION_RUSH:
        if (++m_nActionFrame < m_nActionFrames)
            break;
        FinishRush();
        break;
    default:
        break;
    }
}

void KNpc::OnRunningSkillFrame()
{
    // The kind of run is read before MoveStep, which can stand the NPC on arrival and so change
    // m_nAction. The line that restores the action further down depends on this copy.
    const bool bAttack = m_nAction == NPC_ACTION_RUNATTACK;
    const KSkill* pSkill = GetActiveSkillObj();
    const int nRepeats = pSkill ? pSkill->GetMissileDelay(0) : 0;
    if (m_nSkillStep == 0)
    {
        // The frame count only wraps round here; how long the run lasts is decided by arrival or
        // by m_nSkillRepeat.
        if (++m_nActionFrame >= m_nActionFrames)
            m_nActionFrame = 0;
        MoveStep(static_cast<int>(m_fRunSpeed) + (bAttack ? RUN_ATTACK_EXTRA_SPEED : 0));
        // An arrival stands the NPC; the strike at the end still comes.
        const bool bRunning = m_nAction == (bAttack ? NPC_ACTION_RUNATTACK : NPC_ACTION_RUNCAST);
        // With nRepeats at 3 the run goes on for calls 0 to 3, and the fifth call turns to the
        // strike. The attacking run casts its child on each of these calls, the casting run holds
        // it back until the end.
        if (bRunning && m_nSkillRepeat <= nRepeats)
        {
            if (bAttack)
                CastChildOfActiveSkill(true, m_nSkillRepeat == 0);
            ++m_nSkillRepeat;
            return;
        }
        m_nAction = bAttack ? NPC_ACTION_RUNATTACK : NPC_ACTION_RUNCAST;
        m_nSkillStep = 1;
        m_nSprAction = bAttack ? StrikeSprite() : (m_nFightMode ? 0 : 1);
        FaceSkillTarget();
        // Zero frames means that the strike is cast on the very next call.
        m_nActionFrames = 0;
        m_nActionFrame = 0;
        return;
    }
    // With no frames the strike comes at once.
    if (m_nActionFrames > 0 && ++m_nActionFrame < std::max(1, m_nActionFrames * CAST_AT_PERCENT / 100))
        return;
    CastChildOfActiveSkill(true, true);
    EndSpecialAction();
}

void KNpc::FinishRush()
{
    int nX, nY;
    GetMapPos(&nX, &nY);
    // The distance is measured before the NPC is placed, because the trail needs the length of the
    // way and it would be 0 afterwards.
    const int nDistance = g_GetDistance(nX, nY, m_nDestX, m_nDestY);
    int nRegion, nCellX, nCellY, nOffX, nOffY;
    SubWorld[m_nSubWorldIndex].MapPosToRegionCell(m_nDestX, m_nDestY, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
    // If the end point lies in no region, the NPC stays where it is and gets no trail, but the
    // action still ends.
    if (nRegion >= 0)
    {
        PlaceAt(nRegion, nCellX, nCellY, nOffX, nOffY);
        m_Res.AddRushTrail(nDistance, m_nDir);
    }
    EndSpecialAction();
}
