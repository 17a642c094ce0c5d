/*
 * Models an NPC on the client: its attributes, its look, its place on the map and the action it
 * plays. Orders go through SetCommand, which stores one pending command; Activate then advances
 * the NPC by a turn, in which the timed states come first, ProcCommand turns the command into an
 * action through the Do methods, and ProcessAction plays a frame of it and moves the body.
 * m_bActionDone links these steps: 0 means the running action still holds the body, and the local
 * player's orders are refused until it is 1. Base values are the stored ground that CopyBaseValues
 * copies into the current values, and bonuses are added on top. Moves on the map go through
 * PlaceAt, which keeps the region's list and the cell's reference count in step with the position.
 */
#include "KNpc.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Start/CoreDisplayOptions.h"
#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "CoreMath.h"
#include "Start/CoreSettings.h"
#include "GameTime.h"
#include "Item/MagicAttribName.h"
#include "KNpcSet.h"
#include "KNpcTemplate.h"
#include "Player/KPlayer.h"
#include "Player/KPlayerSet.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "KMagicAttribModify.h"
#include "KNpcAI.h"
#include "KNpcResList.h"
#include "Protocol/ClientMessages.h"
#include "Scene/KScenePlaceC.h"
#include "Random.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "StateHeadSprites.h"
#include "StringFunctions.h"
#include "Tcvn3Text.h"

// Slot 0 stands for no NPC: lookups return 0 for not found, and Activate does nothing for index 0.
// The constructors run at static initialisation, so the constructor and what it calls keep to the
// object's own members.
KNpc Npc[MAX_NPC];

// The attribute arrays are indexed directly with the id, and the accessors ignore ids from
// MAX_NPC_ATTRIB on. A shorter array would compile and silently drop the bonuses of the highest
// ids.
static_assert(int(MAX_NPC_ATTRIB) == int(magic_normal_end), "an NPC keeps a value for every attribute id");

namespace
{
// The attributes of the maximum-damage bonuses, by damage kind: physical skills, magic skills.
struct KMaxDamageAttrib
{
    // GetMaxDamageBonus searches for this value; the two ids after it are read as percentages from
    // the attribute array.
    int nKind;
    int nPhysicalAttrib;
    int nMagicAttrib;
};

// A damage kind without a row here gets a bonus of 0, so a new kind needs a row before its
// maximum-damage attributes have an effect.
const KMaxDamageAttrib g_MaxDamageAttribs[] = {
    {magic_physicsdamage_v, magic_add_physic_physic_max_p, magic_add_magic_physic_max_p},
    {magic_poisondamage_v, magic_add_physic_poison_max_p, magic_add_magic_poison_max_p},
    {magic_colddamage_v, magic_add_physic_cold_max_p, magic_add_magic_cold_max_p},
    {magic_firedamage_v, magic_add_physic_fire_max_p, magic_add_magic_fire_max_p},
    {magic_lightingdamage_v, magic_add_physic_lighting_max_p, magic_add_magic_lighting_max_p},
};

enum
{
    PLACE_VALUE_PRICE_LEVEL = 17,    // the place value that is the map's price level in percent
};

// Indexed by gender, 0 for male and 1 for female, the same numbering TakePlayerBaseValues uses for
// the NpcSet arrays.
const char* const g_PlayerResType[2] = {"MainMan", "MainLady"};

// AI modes whose last parameter is the mode itself, whatever the row says.
bool IsSelfParamAiMode(int nMode)
{
    return nMode == 11 || nMode == 12 || nMode == 17;
}
}

// Reset does not touch the player flag, the loop counter or the bonus tables, so they get their
// first values here. A slot that is Reset later keeps what these hold.
KNpc::KNpc() : m_btPlayerFlag(0), m_nLoop(0)
{
    ClearBonusTables();
    Reset();
}

// The weapon's own damage is cleared along with the bonuses. A caller that wants to keep it has to
// save it first, as ResetToBaseValues does.
void KNpc::ClearDamageValues()
{
    std::memset(m_nWeaponDamage, 0, sizeof(m_nWeaponDamage));
    std::memset(m_nAddPoisonDamage, 0, sizeof(m_nAddPoisonDamage));
    std::memset(m_nAddColdDamage, 0, sizeof(m_nAddColdDamage));
    std::memset(m_nAddFireDamage, 0, sizeof(m_nAddFireDamage));
    std::memset(m_nAddLightDamage, 0, sizeof(m_nAddLightDamage));
    std::memset(m_nAddPoisonMagic, 0, sizeof(m_nAddPoisonMagic));
    std::memset(m_nAddColdMagic, 0, sizeof(m_nAddColdMagic));
    std::memset(m_nAddFireMagic, 0, sizeof(m_nAddFireMagic));
    std::memset(m_nAddLightMagic, 0, sizeof(m_nAddLightMagic));
    m_nAddPhysicsDamage = 0;
    m_nAddPhysicsMagic = 0;
}

// These tables are filled by bonuses and have no base values, so going back to base means zero.
// Both ways back to base values call this.
void KNpc::ClearBonusTables()
{
    std::memset(m_AutoReplySkill, 0, sizeof(m_AutoReplySkill));
    std::memset(m_AutoRescueSkill, 0, sizeof(m_AutoRescueSkill));
    std::memset(m_AutoAttackSkill, 0, sizeof(m_AutoAttackSkill));
    std::memset(m_nMeleeDamagePercent, 0, sizeof(m_nMeleeDamagePercent));
    std::memset(m_nRangeDamagePercent, 0, sizeof(m_nRangeDamagePercent));
    std::memset(m_nMeleeDeadlyStrike, 0, sizeof(m_nMeleeDeadlyStrike));
    std::memset(m_nRangeDeadlyStrike, 0, sizeof(m_nRangeDeadlyStrike));
}

// Puts the slot back to its defaults without releasing anything. The region and cell are simply
// forgotten, so the NPC has to leave its region and give up its cell reference before this, while
// the position is still known.
void KNpc::Reset()
{
    m_dwServerId = 0;
    m_nIndex = 0;
    m_nPlayerIndex = 0;
    m_nLevel = 0;
    m_nKind = kind_normal;
    m_nSeries = 0;
    m_btNameColor = 0;
    m_nHeight = 0;
    m_btPlayerByte = 0;
    std::memset(&m_TimedTitle, 0, sizeof(m_TimedTitle));
    std::memset(m_szTitle, 0, sizeof(m_szTitle));
    std::memset(m_btTitleValue, 0, sizeof(m_btTitleValue));
    m_dwTitleExpiry = 0;
    m_nStature = 0;
    std::memset(m_btDecoration, 0, sizeof(m_btDecoration));
    std::memset(m_anStateEffect, 0, sizeof(m_anStateEffect));
    m_nLastHit = -1;
    m_nWatchedLife = 0;
    m_dwLifeWatchTime = 0;
    m_nCamp = camp_free;
    m_nCurCamp = camp_free;
    m_nAction = NPC_ACTION_STAND;
    m_nSprAction = NPC_ACTION_STAND;
    m_nActionFrames = 0;
    m_nActionFrame = 0;
    m_nSubWorldIndex = 0;
    // -1 means in no region, since 0 is a valid region slot. Activate, ProcCommand and the cell
    // methods test for it before they index the region array.
    m_RegionIndex = -1;
    m_nActiveSkill = 0;
    m_nAuraSkill = 0;
    m_nPlayerDistance = 0;

    m_nCurLife = m_nCurLifeMax = 100;
    m_nCurMana = m_nCurManaMax = 100;
    m_nCurStamina = m_nCurStaminaMax = 100;
    m_nCurLifeReplenish = m_nCurManaReplenish = m_nCurStaminaReplenish = 0;
    m_nLifeReplenishShortfall = 0;
    ClearDamageValues();
    m_btPKFight = 0;
    m_nCurAttackRating = 0;
    m_nCurDefense = 0;
    m_nNpcDataValue = 0;
    m_nCurPhysicsResist = m_nCurPoisonResist = m_nCurColdResist = m_nCurFireResist = m_nCurLightResist = 0;
    m_nCurAllResist = 0;
    m_nCurPhysicsResistMax = m_nCurPoisonResistMax = m_nCurColdResistMax = m_nCurFireResistMax = 0;
    m_nCurLightResistMax = 0;
    m_fWalkSpeed = 5.0f;
    m_nJumpStep = 12;
    m_nJumpMaxSteps = 40;
    m_fRunSpeed = 10.0f;
    SetActionSpeeds(0, 0);
    m_nVisionRadius = 40;
    m_nAttackRadius = 30;
    m_nActiveRadius = 0;
    m_nMagicShield = 0;
    m_nMagicShieldMax = 0;

    m_nDir = 0;
    m_nCellX = m_nCellY = 0;
    m_nOffX = m_nOffY = 0;
    m_nDestX = m_nDestY = 0;
    m_nSkillParamX = m_nSkillParamY = 0;
    m_nPlacedX = m_nPlacedY = 0;
    m_nHelmType = m_nArmorType = m_nWeaponType = 0;
    m_nHorseType = -1;
    m_nHorseEffect = -1;
    m_bRideHorse = 0;
    m_nFeatureNpc = 0;
    m_nArmorType2 = 0;
    std::memset(m_szTemplateName, 0, sizeof(m_szTemplateName));
    std::memset(m_szAltName, 0, sizeof(m_szAltName));
    m_nPlayerValue1 = m_nPlayerValue2 = 0;
    m_btSecondBar = 0;
    m_bStall = 0;
    m_nAppliedFeature = 0;
    m_nTongId = 0;
    std::memset(m_szTongName, 0, sizeof(m_szTongName));
    std::memset(m_szTongTitle, 0, sizeof(m_szTongTitle));
    m_nTongIcon = 0;
    m_nTongRank = -1;
    m_nTeamId = -1;
    m_dwLastUpdate = 0;
    m_nRegionId = 0;
    std::memset(m_szChat, 0, sizeof(m_szChat));
    m_nChatLen = m_nChatLines = m_nChatWidth = 0;
    m_dwChatTime = 0;
    m_HurtFrom = KNpcHurtFrom{};
    m_btGatherPercent = 0;
    // An all-zero record is how GetPendingMapPos recognises that no position is waiting.
    m_PendingPos = KNpcPendingPos{};
    m_nServerSubWorld = m_nServerX = m_nServerY = 0;
    m_nShownDir = 0;
    m_FloatNum = KNpcFloatNumbers{};
    std::memset(m_szName, 0, sizeof(m_szName));
    m_nGender = 0;
    m_nTemplateId = 0;
    m_nCorpseIdx = 0;
    m_bPaused = 0;
    m_nLastTrap = 0;
    m_nTargetIndex = 0;
    m_nTargetObj = 0;

    m_nBaseLifeMax = m_nBaseManaMax = m_nBaseStaminaMax = 100;
    m_nBaseLifeReplenish = m_nBaseManaReplenish = m_nBaseStaminaReplenish = 0;
    m_nBaseAttackRating = 100;
    m_nBaseDefense = 10;
    m_nBaseFireResist = m_nBaseColdResist = m_nBasePoisonResist = m_nBaseLightResist = 0;
    m_nBasePhysicsResist = m_nBaseAllResist = 0;
    m_nBaseFireResistMax = m_nBaseColdResistMax = m_nBasePoisonResistMax = m_nBaseLightResistMax = 0;
    m_nBasePhysicsResistMax = 0;
    m_nBaseWalkSpeed = 6;
    m_nBaseRunSpeed = 10;
    m_nBaseAttackSpeed = m_nBaseCastSpeed = 0;
    m_nBaseVisionRadius = 40;
    m_nBaseActiveRadius = 0;
    m_bClientOnly = 0;
    m_nSkillRepeat = 0;
    m_nAiMode = 0;
    std::memset(m_nAiParam, 0, sizeof(m_nAiParam));
    std::memset(m_nAiValue, 0, sizeof(m_nAiValue));
    m_nHeadImage = 0;
    m_nFightMode = 0;
    m_nRank = 0;
    std::memset(m_nPlayerData, 0, sizeof(m_nPlayerData));

    m_nDeathFrames = 15;
    m_nStandFrames = 15;
    m_nHurtFrames = 10;
    m_nAttackFrames = 20;
    m_nCastFrames = 20;
    m_nWalkFrames = 12;
    m_nRunFrames = 15;
    m_nStandFrames1 = 15;
    m_nSitFrames = 15;
    m_nJumpArc = 0;
    m_nCommand = NPC_CMD_NONE;
    std::memset(m_nCommandParam, 0, sizeof(m_nCommandParam));
    std::memset(m_DeferredCmd, 0, sizeof(m_DeferredCmd));
    // Starts at 1 so that the first order is accepted: SetCommand refuses the local player's
    // orders while this is 0.
    m_bActionDone = 1;
    m_nJumpFrames = 0;
    m_nJumpDir = 0;
    m_nSkillStep = 0;
    m_bSkipFrame = 0;
    std::memset(m_anAttrib, 0, sizeof(m_anAttrib));
    std::memset(m_anAttribShortfall, 0, sizeof(m_anAttribShortfall));
    std::memset(m_anExtraValue, 0, sizeof(m_anExtraValue));
    std::memset(m_anExtraShortfall, 0, sizeof(m_anExtraShortfall));
    ClearStateTimers();
    m_nSpecialState = m_nPrevSpecialState = 0;
    m_nPlayerGrade = 0;
    m_bInTong = 0;
    m_szScriptFile[0] = 0;
    m_dwScriptId = 0;
}

// The test for a positive index matters while the client's player has no body: its index is then
// 0, and an unused slot with index 0 would match it.
bool KNpc::IsLocalPlayer() const
{
    return m_nIndex > 0 && m_nIndex == Player[CLIENT_PLAYER_INDEX].m_nIndex;
}

// Gives (0, 0) when the sub-world index is out of range. The region index is handed on as it is,
// so callers that need a real position check HasRegion first.
void KNpc::GetMapPos(int* pnX, int* pnY) const
{
    *pnX = 0;
    *pnY = 0;
    if (m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD)
        return;
    SubWorld[m_nSubWorldIndex].RegionCellToMapPos(m_RegionIndex, m_nCellX, m_nCellY, m_nOffX, m_nOffY, pnX, pnY);
}

// Gives back the reference that EnterCell took. The two have to run with the same region and cell,
// so this comes before a change of position and EnterCell after it. Client-only NPCs are not
// counted in the cells, and both methods skip them.
void KNpc::LeaveCell()
{
    if (!m_bClientOnly && m_nSubWorldIndex >= 0 && m_nSubWorldIndex < MAX_SUBWORLD && m_RegionIndex >= 0 &&
        m_RegionIndex < MAX_REGION)
        SubWorld[m_nSubWorldIndex].m_Region[m_RegionIndex].DecRef(m_nCellX, m_nCellY, 0);
}

// Counterpart of LeaveCell: counts the NPC in the cell it stands on now. Calling it twice without
// LeaveCell in between leaves one reference too many on the cell.
void KNpc::EnterCell()
{
    if (!m_bClientOnly && m_nSubWorldIndex >= 0 && m_nSubWorldIndex < MAX_SUBWORLD && m_RegionIndex >= 0 &&
        m_RegionIndex < MAX_REGION)
        SubWorld[m_nSubWorldIndex].m_Region[m_RegionIndex].AddRef(m_nCellX, m_nCellY, 0);
}

// The previous state is replaced only on a real change, so setting the same state twice does not
// lose it. While the look has a forced special state, the number is stored here but the sprite
// stays as it is.
void KNpc::SetSpecialState(int nState)
{
    if (nState < 0 || nState >= SPECIAL_STATE_COUNT)
        return;
    if (nState != m_nSpecialState)
    {
        m_nPrevSpecialState = m_nSpecialState;
        m_nSpecialState = nState;
    }
    if (!m_Res.IsSpecialStateForced())
        m_Res.SetSpecialStateSpr(nState);
}

// Takes the index only for the client's own player and only on a player NPC; other calls are
// ignored without notice.
void KNpc::SetPlayerIndex(int nIndex)
{
    if (nIndex == CLIENT_PLAYER_INDEX && IsPlayer())
        m_nPlayerIndex = nIndex;
}

// The sum is made in 64 bits and brought back into int range. The current maximum is set to the
// bare base, so life bonuses have to be applied after this call. The current life is not adjusted
// to the new maximum.
void KNpc::AddBaseMaxLife(int nDelta)
{
    m_nBaseLifeMax = g_ClampInt(static_cast<long long>(m_nBaseLifeMax) + nDelta);
    m_nCurLifeMax = m_nBaseLifeMax;
}

void KNpc::AddBaseMaxStamina(int nDelta)
{
    m_nBaseStaminaMax = g_ClampInt(static_cast<long long>(m_nBaseStaminaMax) + nDelta);
    m_nCurStaminaMax = m_nBaseStaminaMax;
}

void KNpc::AddBaseMaxMana(int nDelta)
{
    m_nBaseManaMax = g_ClampInt(static_cast<long long>(m_nBaseManaMax) + nDelta);
    m_nCurManaMax = m_nBaseManaMax;
}

// Index 0 holds the minimum and index 1 the maximum. There is no base copy of this pair, which is
// why ResetToBaseValues carries it over by hand.
void KNpc::SetWeaponDamage(int nMin, int nMax)
{
    m_nWeaponDamage[0] = nMin;
    m_nWeaponDamage[1] = nMax;
}

// Base and current value are set together, so a later CopyBaseValues does not bring back the old
// rating.
void KNpc::SetAttackRating(int nValue)
{
    m_nBaseAttackRating = m_nCurAttackRating = nValue;
}

void KNpc::SetDefense(int nValue)
{
    m_nBaseDefense = m_nCurDefense = nValue;
}

// Gives 0 for NPCs that are not players and for ids out of range, so callers can use the result in
// sums without checks of their own.
int KNpc::GetMagicAttribValue(int nId) const
{
    return IsPlayer() && nId >= 0 && nId < MAX_NPC_ATTRIB ? m_anAttrib[nId] : 0;
}

// A value set outright starts without a shortfall, because the stored one belonged to the old
// value. AddMagicAttribValue leaves the shortfall alone.
void KNpc::SetMagicAttribValue(int nId, int nValue)
{
    if (IsPlayer() && nId >= 0 && nId < MAX_NPC_ATTRIB)
    {
        m_anAttrib[nId] = nValue;
        m_anAttribShortfall[nId] = 0;
    }
}

// A bonus is taken off by adding its negated amount, so putting on 15 and then adding -15 gives
// the old value back.
void KNpc::AddMagicAttribValue(int nId, int nDelta)
{
    if (IsPlayer() && nId >= 0 && nId < MAX_NPC_ATTRIB)
        m_anAttrib[nId] += nDelta;
}

void KNpc::ModifyAttrib(const KMagicAttrib* pAttrib, int nPlace, int nSeries)
{
    if (pAttrib)
        KMagicAttribModify::Dispatch(this, pAttrib, nPlace, nSeries);
}

// Clears both shortfalls with the speeds, as they refer to the values being replaced.
// CopyBaseValues uses this to return to the base speeds.
void KNpc::SetActionSpeeds(int nAttack, int nCast)
{
    m_nAttackSpeed = nAttack;
    m_nCastSpeed = nCast;
    m_nAttackSpeedShortfall = m_nCastSpeedShortfall = 0;
}

int KNpc::GetExtraValue(int nIndex) const
{
    return IsPlayer() && nIndex >= 0 && nIndex < MAX_NPC_EXTRA_VALUE ? m_anExtraValue[nIndex] : 0;
}

void KNpc::SetExtraValue(int nIndex, int nValue)
{
    if (IsPlayer() && nIndex >= 0 && nIndex < MAX_NPC_EXTRA_VALUE)
    {
        m_anExtraValue[nIndex] = nValue;
        m_anExtraShortfall[nIndex] = 0;
    }
}

// The result is a percentage. bPhysical chooses the column for physical skills, otherwise the one
// for magic skills; a kind missing from the table gives 0.
int KNpc::GetMaxDamageBonus(int nKind, bool bPhysical) const
{
    for (const KMaxDamageAttrib& attrib : g_MaxDamageAttribs)
        if (attrib.nKind == nKind)
            return GetMagicAttribValue(bPhysical ? attrib.nPhysicalAttrib : attrib.nMagicAttrib);
    return 0;
}

// Adds the bonus percentage of the value to the value. With 200 and a bonus of 15 the result is
// 200 + 3000 / 100 = 230; with 7 and a bonus of 10 the share 70 / 100 is cut to 0 and 7 stays. The
// product is made in 64 bits because two ints can overflow 32, and the sum is held at the int
// limits.
int KNpc::ApplyMaxDamageBonus(int nValue, int nKind, bool bPhysical) const
{
    const std::int64_t nSum =
        std::int64_t(nValue) + std::int64_t(nValue) * GetMaxDamageBonus(nKind, bPhysical) / 100;
    if (nSum > INT_MAX)
        return INT_MAX;
    if (nSum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nSum);
}

bool KNpc::HasSkill(int nSkillId) const
{
    return m_SkillList.FindSkill(nSkillId) != 0;
}

// The skill's level decides whether there is an active skill at all; the object returned is the
// one for its current level, which is a separate number in the skill list.
KSkill* KNpc::GetActiveSkillObj() const
{
    if (m_SkillList.GetLevel(m_nActiveSkill) <= 0)
        return nullptr;
    return g_SkillManager.GetCachedSkill(m_nActiveSkill, m_SkillList.GetCurrentLevel(m_nActiveSkill));
}

// The player's reduction is subtracted in percentage points, not as a share: 120 with a reduction
// of 15 gives 105. A result below zero becomes 0, as does a missing sub-world.
int KNpc::GetPriceLevel() const
{
    if (m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD)
        return 0;
    const int nLevel = SubWorld[m_nSubWorldIndex].m_nPlaceValues[PLACE_VALUE_PRICE_LEVEL] -
                       GetMagicAttribValue(magic_reduce_vatgia_p);
    return nLevel > 0 ? nLevel : 0;
}

// Searches the NPC's own region first and then the connected ones, and gives 0 when the id is in
// none of them. An NPC farther away is not found here even when it has a slot. Neighbour entries
// outside the valid range are passed over.
int KNpc::FindRegionNpcByServerId(std::uint32_t dwServerId) const
{
    if (m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD || m_RegionIndex < 0 || m_RegionIndex >= MAX_REGION)
        return 0;
    const KSubWorld& world = SubWorld[m_nSubWorldIndex];
    const KRegion& region = world.m_Region[m_RegionIndex];
    if (const int nIndex = region.FindNpc(dwServerId))
        return nIndex;
    for (int nNeighbour : region.m_nConnectRegion)
        if (nNeighbour >= 0 && nNeighbour < MAX_REGION)
            if (const int nIndex = world.m_Region[nNeighbour].FindNpc(dwServerId))
                return nIndex;
    return 0;
}

// The text is copied at full array length and then terminated, since the record may fill the array
// without a zero. A title whose expiry is still ahead is also kept as the timed title; one with an
// expiry of 0 or in the past leaves the earlier timed title in place.
void KNpc::SetTitle(const KNpcTitle& title)
{
    std::memcpy(m_szTitle, title.szTitle, sizeof(m_szTitle));
    m_szTitle[sizeof(m_szTitle) - 1] = 0;
    std::memcpy(m_btTitleValue, title.btValue, sizeof(m_btTitleValue));
    m_dwTitleExpiry = title.dwExpiry;
    if (std::int64_t(title.dwExpiry) > ZNT_GetCurSec())
    {
        m_TimedTitle = title;
        m_TimedTitle.szTitle[sizeof(m_TimedTitle.szTitle) - 1] = 0;
    }
}

// Works from an explicit list, so a new timed state has to be added here to end when the NPC dies
// or goes back to its base values.
void KNpc::ClearStateTimers()
{
    KNpcStatus* const apStatus[] = {
        &m_PoisonState,     &m_SlowState,       &m_StunState,      &m_TintState,   &m_AntiHealState,
        &m_FrozenState,     &m_AntiMoveState,   &m_PalsyState,     &m_LifePotionState,
        &m_ManaPotionState, &m_ManaDrainState,  &m_ConfuseState,   &m_ShadowState,
    };
    for (KNpcStatus* pStatus : apStatus)
        *pStatus = KNpcStatus{};
}

void KNpc::LoadTemplate(int nTemplateId)
{
    if (!g_GetNpcTemplate(nTemplateId))
        return;
    ApplyTemplate(nTemplateId);
}

// Works in two parts. The first, with frames, walking speed and worn parts, applies to players
// too; the second, with name, kind, camp, series and template id, is for other NPCs. An unknown
// template id changes nothing.
void KNpc::ApplyTemplate(int nTemplateId)
{
    const KNpcTemplate* pTemplate = g_GetNpcTemplate(nTemplateId);
    if (!pTemplate)
        return;
    m_nHeadImage = pTemplate->m_nHeadImage;
    m_nCorpseIdx = pTemplate->m_nCorpseIdx;
    m_nDeathFrames = pTemplate->m_nDeathFrames;
    m_nWalkFrames = pTemplate->m_nWalkFrames;
    m_nRunFrames = pTemplate->m_nRunFrames;
    m_nHurtFrames = pTemplate->m_nHurtFrames;
    m_nBaseWalkSpeed = pTemplate->m_nWalkSpeed;
    m_nStandFrames = pTemplate->m_nStandFrames;
    m_nStandFrames1 = pTemplate->m_nStandFrames1;
    m_nArmorType = pTemplate->m_nArmorType;
    m_nHelmType = pTemplate->m_nHelmType;
    m_nWeaponType = pTemplate->m_nWeaponType;
    // A player wearing another look keeps who it is: only frames, speed and parts change.
    if (IsPlayer())
        return;
    m_nAttackFrames = pTemplate->m_nAttackFrames;
    m_nCastFrames = pTemplate->m_nCastFrames;
    m_nBaseRunSpeed = pTemplate->m_nRunSpeed;
    m_nHorseType = pTemplate->m_nHorseType;
    m_bRideHorse = pTemplate->m_bRideHorse;
    g_StrCpyLen(m_szTemplateName, pTemplate->m_szName, sizeof(m_szTemplateName));
    g_StrCpyLen(m_szName, pTemplate->m_szName, sizeof(m_szName));
    m_nKind = pTemplate->m_nKind;
    m_nCamp = pTemplate->m_nCamp;
    m_nSeries = pTemplate->m_nSeries;
    m_bClientOnly = pTemplate->m_bClientOnly;
    m_nTemplateId = nTemplateId;
    m_nStature = pTemplate->m_nStature;
    // Has to come last: it copies the base values and the camp just taken into the current ones.
    // It also fills life, mana and stamina and ends the states, so applying a template to an NPC
    // that is not a player starts it afresh.
    RestoreBaseValues();
}

// The two player templates have fixed names. For the others, template id n is read at row n + 2,
// so id 5 uses row 7; an empty cell falls back to the name in row 2 of the kind table.
void KNpc::GetNpcResType(int nTemplateId, char* pszOut, int nSize)
{
    if (nTemplateId == NPC_TEMPLATE_MALE || nTemplateId == NPC_TEMPLATE_FEMALE)
    {
        g_StrCpyLen(pszOut, g_PlayerResType[nTemplateId == NPC_TEMPLATE_FEMALE], nSize);
        return;
    }
    g_NpcSetting.GetString(nTemplateId + 2, g_FindTabColumn(g_NpcSetting, "NpcResType"), "", pszOut, nSize);
    if (!pszOut[0])
        g_NpcKindSetting.GetString(2, g_FindTabColumn(g_NpcKindSetting, "CharacterName"), "", pszOut, nSize);
}

namespace
{
const char kUnknownLook[] = "\\spr\\item\\unknownitem.spr";
const int kPortraitActions[] = {0, 3, 9};
const int kMaskActions = 12;
}

// Picks one of three actions at random and falls back to action 0 when the look has no sprite for
// it. The picture is written only once a sprite has been found, so it is unchanged when the result
// is false.
bool KNpc::GetDialogNpcSpr(int nNpc, KUiNpcPicture* pPicture)
{
    if (nNpc <= 0 || nNpc >= MAX_NPC || !pPicture)
        return false;
    const KNpcResNode* pNode = Npc[nNpc].m_Res.GetNode();
    if (!pNode)
        return false;
    const int nAction = kPortraitActions[std::rand() % 3];
    const KNpcResSprite* pSprite = pNode->FirstPartSprite(nAction, true);
    if (!pSprite)
        pSprite = pNode->FirstPartSprite(0, true);
    if (!pSprite)
        return false;
    g_StrCpyLen(pPicture->szSprite, pSprite->szFile, sizeof(pPicture->szSprite));
    // The file holds the frames of its directions one after another, and a picture shows one
    // direction: 64 frames in 8 directions give 8.
    pPicture->nFrameCount = pSprite->nFrames / pSprite->nDirections;
    return true;
}

// Only the look's table is read: the NPC that asks keeps its own appearance.
void KNpc::GetMaskImage(int nTemplateId, char* pszFile, int nSize)
{
    char szType[NPC_RES_NAME_SIZE];
    GetNpcResType(nTemplateId, szType, sizeof(szType));
    // A look without a table of sprites is answered with the picture for an unknown item instead
    // of an empty name.
    const KNpcResNode* pNode = g_NpcResList.GetNpcRes(szType);
    if (!pNode)
    {
        g_StrCpyLen(pszFile, kUnknownLook, nSize);
        return;
    }
    // Draws an action from 1 to 12. Action 0 stands in when the drawn one has no sprite, and the
    // file name is empty when that is missing too.
    const KNpcResSprite* pSprite = pNode->FirstPartSprite(1 + std::rand() % kMaskActions, false);
    if (!pSprite)
        pSprite = pNode->FirstPartSprite(0, false);
    g_StrCpyLen(pszFile, pSprite ? pSprite->szFile : "", nSize);
}

// Makes the slot an NPC of this template. m_nIndex has to be set before, because the path finder
// is initialised with it. The base values come first, then the look is bound by its type name, and
// after that the parts are handed to it.
void KNpc::Load(int nTemplateId, int nLevel)
{
    m_Path.Init(m_nIndex);
    m_nTemplateId = nTemplateId;
    // A level of zero or less is taken as 1.
    m_nLevel = nLevel > 0 ? nLevel : 1;
    if (nTemplateId == NPC_TEMPLATE_MALE || nTemplateId == NPC_TEMPLATE_FEMALE)
    {
        TakePlayerBaseValues(nTemplateId == NPC_TEMPLATE_FEMALE);
    }
    else
    {
        LoadTemplate(nTemplateId);
        const int nRow = nTemplateId + 2;
        // Read after LoadTemplate, and 12 is used when the table has no value. The parameter
        // columns are numbered from 1 while the array starts at 0, so AIParam1 goes to index 0.
        g_NpcSetting.GetInteger(nRow, g_FindTabColumn(g_NpcSetting, "AIMode"), 12, &m_nAiMode);
        for (int i = 0; i < MAX_NPC_AI_PARAM; ++i)
        {
            char szColumn[16];
            std::snprintf(szColumn, sizeof(szColumn), "AIParam%d", i + 1);
            g_NpcSetting.GetInteger(nRow, g_FindTabColumn(g_NpcSetting, szColumn), 12, &m_nAiParam[i]);
        }
        g_NpcSetting.GetInteger(nRow, g_FindTabColumn(g_NpcSetting, "ActiveRadius"), 12, &m_nBaseActiveRadius);
        g_NpcSetting.GetInteger(nRow, g_FindTabColumn(g_NpcSetting, "ClientOnly"), 0, &m_bClientOnly);
        if (IsSelfParamAiMode(m_nAiMode))
            m_nAiParam[MAX_NPC_AI_PARAM - 1] = m_nAiMode;
    }
    char szType[NPC_RES_NAME_SIZE];
    GetNpcResType(nTemplateId, szType, sizeof(szType));
    m_Res.Bind(szType, g_NpcResList);
    UpdateResParts();
    // Player templates do not pass through RestoreBaseValues here, so this line is what gives them
    // their current camp.
    m_nCurCamp = m_nCamp;
}

// Standing, walking and running frames depend on the gender, which must be 0 or 1; speeds and the
// attack and hurt frames are common to both. Only the base speeds are set, and the current ones
// follow at the next CopyBaseValues.
void KNpc::TakePlayerBaseValues(int nGender)
{
    m_nStandFrames = NpcSet.m_nStandFrame[nGender];
    m_nWalkFrames = NpcSet.m_nWalkFrame[nGender];
    m_nRunFrames = NpcSet.m_nRunFrame[nGender];
    m_nBaseWalkSpeed = NpcSet.m_nWalkSpeed;
    m_nBaseRunSpeed = NpcSet.m_nRunSpeed;
    m_nAttackFrames = NpcSet.m_nAttackFrame;
    m_nHurtFrames = NpcSet.m_nHurtFrame;
}

// A nonzero bBack returns to the player's own look, zero puts on the look of m_nFeatureNpc. The
// gender can still be read from m_nTemplateId, because ApplyTemplate leaves that field alone for
// players. The parts are handed over again after Rebind so that the new look shows them.
void KNpc::ChangeFeature(int bBack)
{
    char szType[NPC_RES_NAME_SIZE];
    if (bBack)
    {
        const int nGender = m_nTemplateId == NPC_TEMPLATE_MALE ? 0 : 1;
        TakePlayerBaseValues(nGender);
        g_StrCpyLen(szType, g_PlayerResType[nGender], sizeof(szType));
    }
    else
    {
        LoadTemplate(m_nFeatureNpc);
        GetNpcResType(m_nFeatureNpc, szType, sizeof(szType));
    }
    m_Res.Rebind(szType, g_NpcResList);
    UpdateResParts();
}

// Hands the part fields to the look. Activate calls it in its turn after the action, so code that
// changes a worn part or the sprite action just sets the field.
void KNpc::UpdateResParts()
{
    m_Res.SetAction(m_nSprAction);
    // The jump's sprite action has no riding form.
    m_Res.SetRideHorse(m_bRideHorse && m_nSprAction != 13);
    m_Res.SetArmorType(m_nArmorType, m_nArmorType2);
    m_Res.SetHelmType(m_nHelmType);
    m_Res.SetHorseType(m_nHorseType, m_nHorseEffect);
    m_Res.SetWeaponType(m_nWeaponType);
}

// Makes the NPC as good as new: no bonuses, full life, mana and stamina, no active skill, no
// target and no states. ResetToBaseValues is the milder form, which removes the bonuses and keeps
// the rest.
void KNpc::RestoreBaseValues()
{
    std::memset(m_anAttrib, 0, sizeof(m_anAttrib));
    std::memset(m_anAttribShortfall, 0, sizeof(m_anAttribShortfall));
    std::memset(m_anExtraValue, 0, sizeof(m_anExtraValue));
    std::memset(m_anExtraShortfall, 0, sizeof(m_anExtraShortfall));
    m_nCurCamp = m_nCamp;
    m_nActiveSkill = 0;
    m_nAuraSkill = 0;
    SetSelectedNpc(0, true);
    CopyBaseValues();
    // The maxima come from CopyBaseValues above, so filling up before it would use maxima that
    // still contain bonuses.
    m_nCurLife = m_nCurLifeMax;
    m_nCurMana = m_nCurManaMax;
    m_nCurStamina = m_nCurStaminaMax;
    m_nTargetObj = 0;
    ClearDamageValues();
    m_nMagicShield = 0;
    m_nMagicShieldMax = 0;
    ClearBonusTables();
    ClearStates(false);
    ClearStateTimers();
}

// Takes the attribute bonuses off so that they can be counted again from the base. Current life,
// mana and stamina, the active skill, the target and the running states are kept, and the old
// amounts may lie above the new maxima.
void KNpc::ResetToBaseValues()
{
    std::memset(m_anAttrib, 0, sizeof(m_anAttrib));
    std::memset(m_anAttribShortfall, 0, sizeof(m_anAttribShortfall));
    std::memset(m_anExtraValue, 0, sizeof(m_anExtraValue));
    std::memset(m_anExtraShortfall, 0, sizeof(m_anExtraShortfall));
    CopyBaseValues();
    // ClearDamageValues would clear the weapon's damage too, and no base field exists to restore
    // it from, so it is carried across the call.
    const int nWeaponMin = m_nWeaponDamage[0];
    const int nWeaponMax = m_nWeaponDamage[1];
    ClearDamageValues();
    SetWeaponDamage(nWeaponMin, nWeaponMax);
    ClearBonusTables();
}

// Sets the maxima and the other derived values and leaves the current life, mana and stamina to
// the caller. A new current value that has a base belongs here, otherwise its bonuses would
// survive a reset.
void KNpc::CopyBaseValues()
{
    m_nCurLifeMax = m_nBaseLifeMax;
    m_nCurLifeReplenish = m_nBaseLifeReplenish;
    m_nLifeReplenishShortfall = 0;
    m_nCurManaMax = m_nBaseManaMax;
    m_nCurManaReplenish = m_nBaseManaReplenish;
    m_nCurStaminaMax = m_nBaseStaminaMax;
    m_nCurStaminaReplenish = m_nBaseStaminaReplenish;
    m_nCurAttackRating = m_nBaseAttackRating;
    m_nCurDefense = m_nBaseDefense;
    m_nCurPhysicsResist = m_nBasePhysicsResist;
    m_nCurPoisonResist = m_nBasePoisonResist;
    m_nCurColdResist = m_nBaseColdResist;
    m_nCurFireResist = m_nBaseFireResist;
    m_nCurLightResist = m_nBaseLightResist;
    m_nCurAllResist = m_nBaseAllResist;
    m_nCurPhysicsResistMax = m_nBasePhysicsResistMax;
    m_nCurPoisonResistMax = m_nBasePoisonResistMax;
    m_nCurColdResistMax = m_nBaseColdResistMax;
    m_nCurFireResistMax = m_nBaseFireResistMax;
    m_nCurLightResistMax = m_nBaseLightResistMax;
    m_fWalkSpeed = static_cast<float>(m_nBaseWalkSpeed);
    m_fRunSpeed = static_cast<float>(m_nBaseRunSpeed);
    // The jump has no base values of its own: its defaults are its base.
    m_nJumpStep = 12;
    m_nJumpMaxSteps = 40;
    SetActionSpeeds(m_nBaseAttackSpeed, m_nBaseCastSpeed);
    m_nVisionRadius = m_nBaseVisionRadius;
    m_nActiveRadius = m_nBaseActiveRadius;
}

// ---------------------------------------------------------------------------------------------
// Commands, actions and movement

namespace
{
enum
{
    SUBWORLD_STEADY_STEP = 896,    // the local player walks 10 pixels a frame there and casts no skill
    STEADY_STEP = 10,
    HURT_FRAMES_MAX = 71,          // a longer hurt command is a stand
    SKILL_NEEDS_MOVE = 210,        // a skill that stands the NPC when it cannot move
    CONFUSED_WALK_LOOPS = 10,      // a confused player staggers once in this many game loops
    CONFUSED_WALK_RANGE = 100,
    CHAT_BUBBLE_MS = 15000,
    JUMP_MIN_SQUARE = 1024,        // no jump to a point within 32 pixels
    JUMP_MIN_DISTANCE = 20,
    STATUS_SPR_SLOT = 0,
    REVIVE_SPR_SLOT = 2,
    LAST_STEP_FACTION = 2,         // factions up to this one do not keep a skill step
};

const char kReviveSpr[] = "\\spr\\effect\\StateInstant\\state_revive.spr";

bool IsActive(const KNpcStatus& status)
{
    return status.nTime > 0;
}

// Commands a confused NPC refuses: everything that runs, jumps or uses a skill.
bool IsRefusedWhileConfused(int nCode)
{
    switch (nCode)
    {
    case 3: case 4: case 5: case 6: case 7: case 17: case 18: case 20:
        return true;
    default:
        return false;
    }
}

// The point nDistance pixels from (x, y) in direction nDir.
void PointAlong(int nX, int nY, int nDistance, int nDir, int* pnX, int* pnY)
{
    *pnX = nX + static_cast<int>(static_cast<std::int64_t>(nDistance) * g_DirX[nDir & 63] >> 10);
    *pnY = nY + static_cast<int>(static_cast<std::int64_t>(nDistance) * g_DirY[nDir & 63] >> 10);
}

// The differences are widened before the subtraction and squared in 64 bits: a difference of 50000
// squares to 2500000000, which an int cannot hold.
std::int64_t SquaredDistance(int nX1, int nY1, int nX2, int nY2)
{
    const std::int64_t dx = std::int64_t(nX2) - nX1, dy = std::int64_t(nY2) - nY1;
    return dx * dx + dy * dy;
}
}

// Has to hold before the sub-world and region arrays are indexed with this NPC's position. It
// checks the index ranges, not whether the region lists the NPC.
bool KNpc::HasRegion() const
{
    return m_nSubWorldIndex >= 0 && m_nSubWorldIndex < MAX_SUBWORLD && m_RegionIndex >= 0 &&
           m_RegionIndex < MAX_REGION;
}

// Both speeds have to be positive, even for an NPC that only walks. A dialogue NPC cannot move
// whatever its speeds are, and freezing, rooting and stunning stop the others while they last.
bool KNpc::CanMove() const
{
    return m_nKind != kind_dialoger && !IsActive(m_FrozenState) && !IsActive(m_AntiMoveState) &&
           !IsActive(m_StunState) && m_fWalkSpeed > 0.0f && m_fRunSpeed > 0.0f;
}

// The order is stored first, and the server is told only when it was accepted. For the local
// player the run setting chooses between running and walking; another NPC gets a run and nothing
// is sent. nMode is used only in the run message.
bool KNpc::MoveTo(int nX, int nY, int nMode)
{
    if (!CanMove() || nX <= 0 || nY <= 0)
        return false;
    if (!IsLocalPlayer())
        return SetCommand(NPC_CMD_RUN, nX, nY, 0);
    if (Player[CLIENT_PLAYER_INDEX].m_RunStatus)
    {
        if (!SetCommand(NPC_CMD_RUN, nX, nY, 0))
            return false;
        g_SendRunTo(nX, nY, nMode);
        return true;
    }
    if (!SetCommand(NPC_CMD_WALK, nX, nY, 0))
        return false;
    g_SendWalkTo(nX, nY);
    return true;
}

// Stores the order for the next ProcCommand and returns false when it is refused. There is one
// place for it, so a later order replaces an earlier one that has not been carried out yet, with
// the exception of the right-hand skill below.
bool KNpc::SetCommand(int nCode, int nParam1, int nParam2, int nParam3)
{
    // 1. The player's own body finishes what it does before it takes the next order.
    if (IsLocalPlayer() && !m_bActionDone)
        return false;
    // 2. Too tired, or paralysed, to run.
    if (nCode == NPC_CMD_RUN)
    {
        // In these two fight settings running needs a minimum of stamina. With a limit of 10, a
        // player with 9 points walks and one with 10 still runs.
        const KStaminaRules& rules = g_PlayerSet.m_Stamina;
        if ((m_btPKFight == 2 && m_nCurStamina < rules.nKillRunSub) ||
            (m_btPKFight == 3 && m_nCurStamina < rules.nTongWarRunSub) || IsActive(m_PalsyState))
            nCode = NPC_CMD_WALK;
    }
    // 3.
    if (IsActive(m_ConfuseState) && IsRefusedWhileConfused(nCode))
        return false;
    // 4. A remote NPC keeps a skill at an NPC, to use it again once it stands.
    if (!IsLocalPlayer())
    {
        // -1 in the second parameter marks a skill aimed at an NPC, whose index is in the third.
        // It is stored twice: as the pending command below and here for DoStand to use again.
        // Another kind of order makes the NPC forget it.
        if (nCode == NPC_CMD_SKILL && nParam2 == -1)
        {
            m_DeferredCmd[0] = NPC_CMD_SKILL;
            m_DeferredCmd[1] = nParam1;
            m_DeferredCmd[2] = -1;
            m_DeferredCmd[3] = nParam3;
        }
        else
        {
            std::memset(m_DeferredCmd, 0, sizeof(m_DeferredCmd));
        }
    }
    else if (m_nCommand == NPC_CMD_SKILL)
    {
        // A right-hand skill about to be used is not replaced.
        const KSkill* pPending = g_SkillManager.GetCachedSkill(m_nCommandParam[0], 1);
        if (pPending && pPending->GetLRSkill() == 2)
            return false;
    }
    // 5.
    m_nCommand = nCode;
    m_nCommandParam[0] = nParam1;
    m_nCommandParam[1] = nParam2;
    m_nCommandParam[2] = nParam3;
    return true;
}

// With bDone set the command starts its action; otherwise the running action goes on and only a
// few commands get through. Either way the command is used up at the end, so one that comes at the
// wrong moment is dropped. Without a region or while paused it stays pending.
void KNpc::ProcCommand(int bDone)
{
    if (m_RegionIndex < 0 || m_nCommand == NPC_CMD_NONE || m_bPaused)
        return;
    // Copied first, because actions started below can call SetCommand, which overwrites these
    // parameters.
    const int nP1 = m_nCommandParam[0], nP2 = m_nCommandParam[1], nP3 = m_nCommandParam[2];
    if (bDone)
    {
        switch (m_nCommand)
        {
        case NPC_CMD_STAND:
            DoStand();
            break;
        case NPC_CMD_WALK:
            DoWalk(nP1, nP2);
            break;
        case NPC_CMD_RUN:
            DoRun(nP1, nP2);
            break;
        case NPC_CMD_GOTO:
            // PlanJump leaves the number of steps and the direction behind for DoJump, so the two
            // belong together. When no jump is possible the NPC runs to the point.
            if (PlanJump(nP1, nP2))
                DoJump();
            else
                DoRun(nP1, nP2);
            break;
        case NPC_CMD_SKILL:
            if (IsLocalPlayer() && SubWorld[m_nSubWorldIndex].m_SubWorldID == SUBWORLD_STEADY_STEP)
                break;
            if (nP1 == SKILL_NEEDS_MOVE && !CanMove())
            {
                DoStand();
                break;
            }
            if (IsActive(m_StunState) || IsActive(m_FrozenState))
                break;
            // FindSkill gives slot 0 for a skill the NPC does not have, and SetActiveSkill refuses
            // that slot, so an unknown skill is not used.
            if (SetActiveSkill(m_SkillList.FindSkill(nP1)))
                DoSkill(nP1, nP2, nP3);
            break;
        case NPC_CMD_SIT:
        {
            int nX, nY;
            if (IsRemotePlayer() && GetServerPosDistanceF(&nX, &nY) > SERVER_POS_SLACK)
            {
                // It sits where the server has it: it runs there first, the run left pending.
                m_nCommand = NPC_CMD_RUN;
                m_nCommandParam[0] = m_nServerX;
                m_nCommandParam[1] = m_nServerY;
                m_nCommandParam[2] = 0;
                // Leaves before the last line of the method, which would wipe the run just stored.
                return;
            }
            if (m_nAction != NPC_ACTION_SIT)
                SitDown();
            break;
        }
        case NPC_CMD_HURT:
            HurtOrStand(nP1, nP2, nP3);
            break;
        case NPC_CMD_SPECIAL12:
            m_nAction = NPC_ACTION_SPECIAL12;
            break;
        case NPC_CMD_REVIVE:
            Revive();
            break;
        default:
            break;
        }
    }
    else
    {
        // The running action is not finished. A confused NPC may still be set walking, with a run
        // slowed to a walk, and being hurt or revived breaks in.
        const bool bMove = m_nCommand == NPC_CMD_WALK || m_nCommand == NPC_CMD_RUN;
        if (bMove && IsActive(m_ConfuseState))
        {
            DoWalk(nP1, nP2);
        }
        else if ((bMove || m_nCommand == NPC_CMD_SKILL) && IsLocalPlayer() && m_nAction == NPC_ACTION_STAND)
        {
            // The order itself is dropped here. Setting the flag lets SetCommand accept the
            // player's next one.
            m_bActionDone = 1;
        }
        else if (m_nCommand == NPC_CMD_HURT)
        {
            HurtOrStand(nP1, nP2, nP3);
        }
        else if (m_nCommand == NPC_CMD_REVIVE)
        {
            Revive();
        }
    }
    m_nCommand = NPC_CMD_NONE;
}

// The limit itself still counts as hurt: 71 frames play the hurt action, 72 make the NPC stand.
void KNpc::HurtOrStand(int nFrames, int nX, int nY)
{
    if (nFrames > HURT_FRAMES_MAX)
        DoStand();
    else
        DoHurt(nFrames, nX, nY);
}

// DoStand does not touch m_bActionDone, and dying set it to 0, so it has to be set here before the
// NPC can take orders again.
void KNpc::Revive()
{
    DoStand();
    m_bActionDone = 1;
    m_Res.SetInstantSpr(kReviveSpr, REVIVE_SPR_SLOT);
}

// Takes a slot of the skill list, not a skill id. Slot 0 is what a failed search returns and is
// refused, as is an entry without an id or level. The attack radius follows the skill at its
// current level and keeps its old value when that skill object is not available.
bool KNpc::SetActiveSkill(int nSlot)
{
    if (nSlot <= 0 || nSlot >= KSkillList::MAX_NPCSKILL)
        return false;
    const KSkillListEntry& entry = m_SkillList.m_Skills[nSlot];
    if (!entry.nSkillId || !entry.btLevel)
        return false;
    m_nActiveSkill = entry.nSkillId;
    if (const KSkill* pSkill = g_SkillManager.GetCachedSkill(entry.nSkillId, entry.btCurrentLevel))
        m_nAttackRadius = pSkill->GetAttackRadius();
    return true;
}

// Called when standing begins and again each time the standing cycle ends. In a fight the pose is
// 0; otherwise a draw of 0 from six gives pose 2 and the rest give pose 1.
void KNpc::PickStandSprite()
{
    // An idle NPC now and then shows its second standing pose.
    m_nSprAction = m_nFightMode ? 0 : g_Random(6) == 0 ? 2 : 1;
}

// A remote player too far from where the server has it is ordered to run there instead. One with a
// stored skill is ordered to use that. Both cases return without standing. m_bActionDone is left
// alone, so a caller that ends an action sets it.
void KNpc::DoStand()
{
    if (IsRemotePlayer() && GetServerPosDistance() > SERVER_POS_SLACK)
    {
        SetCommand(NPC_CMD_RUN, m_nServerX, m_nServerY, 0);
        return;
    }
    if (IsRemotePlayer() && m_DeferredCmd[0] == NPC_CMD_SKILL)
    {
        SetCommand(NPC_CMD_SKILL, m_DeferredCmd[1], -1, m_DeferredCmd[3]);
        // Has to follow SetCommand: that call stores the same skill in m_DeferredCmd again, and
        // without clearing it now the NPC would repeat the skill whenever it stands.
        std::memset(m_DeferredCmd, 0, sizeof(m_DeferredCmd));
        return;
    }
    // The cycle length is refreshed even for an NPC that already stands, but its frame is not, so
    // repeated stand orders do not restart the animation.
    m_nActionFrames = m_nStandFrames;
    if (m_nAction == NPC_ACTION_STAND)
        return;
    const int nPrevious = m_nAction;
    m_nAction = NPC_ACTION_STAND;
    m_nActionFrame = 0;
    // The destination becomes the present position, which ends a walk or run that was cut short
    // and is also the point reported to the server.
    GetMapPos(&m_nDestX, &m_nDestY);
    // The server learns where the player stopped.
    if (IsLocalPlayer() && (nPrevious == NPC_ACTION_WALK || nPrevious == NPC_ACTION_RUN))
        g_SendRunTo(m_nDestX, m_nDestY, RUN_MODE_REPORT);
    PickStandSprite();
    m_Res.SetTrailFlag(false);
    m_Res.StopSound();
}

// Makes no checks of its own. DoSit, ProcCommand and Activate see to it first that the NPC does
// not sit already.
void KNpc::SitDown()
{
    m_nAction = NPC_ACTION_SIT;
    m_nSprAction = 12;
    m_nActionFrames = m_nSitFrames;
    m_nActionFrame = 0;
}

void KNpc::DoSit()
{
    if (!HasRegion() || m_nAction == NPC_ACTION_SIT)
        return;
    if (IsRemotePlayer() && GetServerPosDistance() > SERVER_POS_SLACK)
    {
        SetCommand(NPC_CMD_RUN, m_nServerX, m_nServerY, 0);
        return;
    }
    SitDown();
}

// Ignored during another hurt, death and the three rushing or casting actions named below, so
// these play to their end. The height and target kept here are what OnHurtFrame uses to lower and
// push the NPC.
void KNpc::DoHurt(int nFrames, int nX, int nY)
{
    if (!HasRegion())
        return;
    switch (m_nAction)
    {
    case NPC_ACTION_HURT:
    case NPC_ACTION_DEATH:
    case NPC_ACTION_RUSH:
    case NPC_ACTION_MULTICAST:
    case NPC_ACTION_RUNCAST:
        return;
    default:
        break;
    }
    m_Res.SetTrailFlag(false);
    m_HurtFrom.nStartHeight = m_nHeight > 0 ? m_nHeight : 0;
    m_HurtFrom.nTargetX = nX;
    m_HurtFrom.nTargetY = nY;
    m_nAction = NPC_ACTION_HURT;
    // Blocks the local player's orders until OnHurtFrame has played the last frame and sets it
    // back to 1.
    m_bActionDone = 0;
    m_nSprAction = 7;
    // A count of zero or less still plays one frame. OnHurtFrame divides by this number.
    m_nActionFrames = nFrames > 1 ? nFrames : 1;
    m_nActionFrame = 0;
}

// Puts an action from the server into effect at once, past the pending command. The three numbers
// serve only the hurt action: frame count and target point. Actions not listed are ignored.
void KNpc::ApplyServerAction(int nAction, int nA, int nB, int nC)
{
    switch (nAction)
    {
    case NPC_ACTION_STAND:
        DoStand();
        // Frees the body even when DoStand turned the order into a run or a skill, since DoStand
        // leaves the flag as it was.
        m_bActionDone = 1;
        break;
    case NPC_ACTION_HURT:
        DoHurt(nA, nB, nC);
        break;
    case NPC_ACTION_DEATH:
        if (!HasRegion() || m_nAction == NPC_ACTION_DEATH)
            break;
        // The player's own body out of a fight is only knocked down to its last life point.
        if (IsLocalPlayer() && !m_nFightMode)
        {
            m_nCurLife = 1;
            break;
        }
        m_Res.SetTrailFlag(false);
        m_nAction = NPC_ACTION_DEATH;
        m_bActionDone = 0;
        m_nActionFrames = m_nDeathFrames;
        m_nActionFrame = 0;
        m_nHeight = 0;
        m_nSprAction = 8;
        // If the client's player had this NPC selected, the selection is removed, so it does not
        // stay on a dying target.
        if (const int nPlayer = Player[CLIENT_PLAYER_INDEX].m_nIndex)
            if (nPlayer > 0 && nPlayer < MAX_NPC && Npc[nPlayer].m_nTargetIndex == m_nIndex)
                Npc[nPlayer].SetSelectedNpc(0, true);
        ClearStates(false);
        ClearStateTimers();
        break;
    case NPC_ACTION_DEAD:
        // The dead action ends death here: the NPC stands up and shows the revival effect.
        Revive();
        break;
    default:
        break;
    }
}

// One turn of the NPC. The order matters: states can cancel the turn, commands start actions, the
// action moves the body, and the figure is placed in the scene from the position reached. m_nLoop
// also counts the turns in which the NPC is paused or skipped.
void KNpc::Activate()
{
    // 1.-4.
    if (m_nIndex == 0)
        return;
    ++m_nLoop;
    if (m_bPaused || (m_btPlayerFlag == 1 && !IsLocalPlayer()))
        return;
    // PlaceAt sets this mark when the NPC changes region. One turn is left out for it, so an NPC
    // passed to a region processed later is not moved twice in a frame.
    if (m_bSkipFrame)
    {
        m_bSkipFrame = 0;
        return;
    }
    // 5.
    if (m_nAction != NPC_ACTION_DEATH && m_nAction != NPC_ACTION_DEAD && ProcessNpcState())
        return;
    // 6.
    if (m_bActionDone)
        g_NpcAI.ResumeTarget(m_nIndex);
    // 7.
    ProcCommand(m_bActionDone);
    // Runs after ProcCommand, so an action started there already plays a frame in this turn. It
    // can take the NPC off the map through MoveStep, which is why the region is tested again
    // below.
    ProcessAction();
    // 8., 9.
    if (m_RegionIndex == -1)
        return;
    // Reads the frame ProcessAction has just advanced to work out how many turns are left.
    GlideToPendingPos();
    // 10.-13.
    if (m_nAppliedFeature)
        LoadTemplate(m_nFeatureNpc);
    UpdateResParts();
    m_Res.SetStateEffects(m_anStateEffect, g_NpcResList.StateEffects());
    int nX, nY;
    // Read after the action and the glide, so the figure is drawn where the NPC is now.
    GetMapPos(&nX, &nY);
    m_Res.UpdateScenePos(nX, nY, m_nHeight, IsLocalPlayer());
    m_Res.PlaceInScene(m_nIndex, IsLocalPlayer());
    // 14.-16.
    if (m_nKind == kind_notimeout4 || m_nKind == kind_notimeout5)
        m_dwLastUpdate = static_cast<std::uint32_t>(SubWorld[m_nSubWorldIndex].m_nFrameCounter);
    // The text goes once it has been shown for more than 15000 ms: a bubble from 1000 is cleared
    // at the first turn after 16000. The lengths are cleared too, as m_nChatLen is what marks a
    // bubble as present.
    if (m_nChatLen && g_GetFrameTime() - m_dwChatTime > CHAT_BUBBLE_MS)
    {
        m_szChat[0] = 0;
        m_nChatLen = m_nChatLines = m_nChatWidth = 0;
    }
    // A player with an open stall has to sit. If another action raised it, it is seated again and
    // the server is told.
    if (IsLocalPlayer() && m_bStall && m_nAction != NPC_ACTION_SIT)
    {
        SitDown();
        g_SendSit(true);
    }
}

// Returns true when the NPC loses the rest of its turn, so Activate runs neither command nor
// action. An NPC without a region is not skipped and its states do not run.
bool KNpc::ProcessNpcState()
{
    // 1.
    if (m_RegionIndex < 0)
    {
        if (IsLocalPlayer())
            std::printf("[ERROR!] ProcessNpcState invalid m_RegionIndex: %d - %s\n", m_RegionIndex, m_szName);
        return false;
    }
    // 2.
    CastAura();
    // 3. A confused player staggers about and takes no orders until the confusion ends.
    if (IsLocalPlayer() && IsActive(m_ConfuseState))
    {
        if (g_SubWorldSet.m_nLoop % CONFUSED_WALK_LOOPS == 0)
        {
            int nX, nY;
            GetMapPos(&nX, &nY);
            int anStep[2];
            std::srand(g_pfnFrameClock());
            for (int& nStep : anStep)
            {
                // A length from 0 to 99 with a random sign, so the target lies at most 99 away
                // from the player on either axis.
                const int nLength = std::rand() % CONFUSED_WALK_RANGE;
                nStep = std::rand() % 2 ? nLength : -nLength;
            }
            SetCommand(NPC_CMD_WALK, nX + anStep[0], nY + anStep[1], 0);
        }
        --m_ConfuseState.nTime;
        // The flag becomes 1 exactly in the turn the time reaches 0; a time of 1 on entry gives
        // the player its orders back now. The test for a positive time above keeps the counter
        // from passing zero.
        m_bActionDone = m_ConfuseState.nTime == 0 ? 1 : 0;
    }
    // 4.
    bool bSkip = false;
    // There is one status picture, so the states are tested by rank: stun hides freezing, and the
    // weaker ones show only when neither is active.
    if (IsActive(m_StunState))
    {
        m_Res.SetStatusSpr(1, STATUS_SPR_SLOT);
        bSkip = true;
    }
    else if (IsActive(m_FrozenState))
    {
        // Frozen, it acts on every other frame.
        m_Res.SetStatusSpr(3, STATUS_SPR_SLOT);
        bSkip = (SubWorld[m_nSubWorldIndex].m_nFrameCounter & 1) != 0;
    }
    else
    {
        // Of these three, paralysis comes first, then rooting, then blocked healing; 0 stands for
        // none of them. They change the picture but do not cost the NPC its turn.
        m_Res.SetStatusSpr(IsActive(m_PalsyState)      ? 8
                           : IsActive(m_AntiMoveState) ? 4
                           : IsActive(m_AntiHealState) ? 2
                                                       : 0,
                           STATUS_SPR_SLOT);
    }
    // 5.
    m_Res.m_nColorIndex = IsActive(m_HideState)     ? 0
                          : IsActive(m_PoisonState) ? 1
                          : IsActive(m_SlowState)   ? 2
                          : IsActive(m_TintState)   ? 3
                                                    : 0;
    // 6.
    CountDownStates();
    // CountDownStates has run on a skipped turn as well; what is left out is the rest of Activate.
    return bSkip;
}

// Returns nothing: it frees the local player for new orders when it stands alive in a region and
// no stun, freezing or confusion holds it. ProcessAction calls it on each standing frame, which
// makes up for DoStand not setting the flag. Leftovers of the last skill, such as step, repeat,
// trail and sound, are ended too.
void KNpc::CanAct()
{
    if (!IsLocalPlayer() || m_nAction != NPC_ACTION_STAND || IsActive(m_StunState) || IsActive(m_FrozenState) ||
        IsActive(m_ConfuseState) || m_nCurLife <= 0 || !HasRegion())
        return;
    m_bActionDone = 1;
    m_nSkillStep = 0;
    m_nSkillRepeat = 0;
    m_Res.SetTrailFlag(false);
    m_Res.StopSound();
}

// Plays one frame of the current action. Looping actions go back to frame 0, jump and hurt end in
// standing, and sitting and death hold their last frame.
void KNpc::ProcessAction()
{
    if (m_bPaused)
        return;
    switch (m_nAction)
    {
    case NPC_ACTION_STAND:
        CanAct();
        if (++m_nActionFrame >= m_nActionFrames)
        {
            m_nActionFrame = 0;
            PickStandSprite();
        }
        break;
    case NPC_ACTION_WALK:
        if (IsActive(m_ShadowState))
            m_Res.SetTrailFlag(m_nFightMode != 0);
        if (++m_nActionFrame >= m_nActionFrames)
            m_nActionFrame = 0;
        // The fraction of the speed is cut off: 5.75 moves 5 pixels in a frame.
        MoveStep(static_cast<int>(m_fWalkSpeed));
        break;
    case NPC_ACTION_RUN:
        if (++m_nActionFrame >= m_nActionFrames)
            m_nActionFrame = 0;
        if (IsActive(m_ShadowState))
            m_Res.SetTrailFlag(true);
        MoveStep(static_cast<int>(m_fRunSpeed));
        if (IsLocalPlayer() && Player[CLIENT_PLAYER_INDEX].GetFaction() <= LAST_STEP_FACTION)
            m_nSkillStep = 0;
        break;
    case NPC_ACTION_MAGIC:
    case NPC_ACTION_ATTACK:
        OnCastFrame();
        if (IsLocalPlayer() && Player[CLIENT_PLAYER_INDEX].GetFaction() <= LAST_STEP_FACTION && m_nSkillStep)
        {
            std::printf(m_nAction == NPC_ACTION_MAGIC ? "do_magic: %d\n" : "do_attack: %d\n", m_nSkillStep);
            m_nSkillStep = 0;
        }
        break;
    case NPC_ACTION_SKILL14:
    case NPC_ACTION_RUSH:
    case NPC_ACTION_RUNATTACK:
    case NPC_ACTION_MULTICAST:
    case NPC_ACTION_JUMPATTACK:
    case NPC_ACTION_RUNCAST:
        OnSpecialActionFrame();
        break;
    case NPC_ACTION_JUMP:
        // Moves before the frame is counted, so a jump of n frames makes n steps and its height is
        // worked out for frames 0 to n - 1.
        JumpStep(m_nJumpStep);
        if (++m_nActionFrame >= m_nActionFrames)
        {
            m_nActionFrame = 0;
            DoStand();
            m_bActionDone = 1;
        }
        break;
    case NPC_ACTION_SIT:
        // The frame stops at the last one, which keeps the figure seated. With 15 sitting frames
        // the pending position is taken when the frame reaches 13, and once at 14 the condition is
        // no longer met.
        if (++m_nActionFrame >= m_nActionFrames)
            m_nActionFrame = m_nActionFrames - 1;
        // The server's position is taken while the figure is still sitting down.
        if (m_nSitFrames == m_nActionFrame + 2)
            ApplyPendingPos();
        break;
    case NPC_ACTION_HURT:
        OnHurtFrame();
        break;
    case NPC_ACTION_DEATH:
        if (++m_nActionFrame < m_nActionFrames)
            break;
        m_nActionFrame = m_nActionFrames - 1;
        if (!IsLocalPlayer())
            m_bActionDone = 1;
        // A partner stays in the death action on its last frame: it is neither turned dead nor
        // removed.
        if (m_nKind == kind_partner)
            break;
        if (HasRegion())
        {
            m_Res.SetTrailFlag(false);
            m_nAction = NPC_ACTION_DEAD;
            m_bActionDone = 0;
            ClearStates(false);
            ClearStateTimers();
            m_nActionFrames = m_nDeathFrames;
            m_nSprAction = 8;
        }
        // Bodies that are not players are taken out of the world by a message. A player's stays,
        // so that it can be revived.
        if (m_nKind != kind_player)
            g_SubWorldSet.SendMessage(m_nSubWorldIndex, WORLDMSG_NPC_REMOVE, m_nIndex, 0, 0);
        break;
    case NPC_ACTION_TIMED:
        if (++m_nActionFrame >= m_nActionFrames)
        {
            m_nActionFrame = 0;
            // With a length of 0 the action is not replaced by standing; the flag alone is set and
            // the next command decides.
            if (m_nActionFrames != 0)
            {
                m_Res.SetTrailFlag(false);
                DoStand();
            }
            m_bActionDone = 1;
        }
        break;
    case NPC_ACTION_DEAD:
        m_nActionFrame = m_nActionFrames - 1;
        break;
    default:
        break;
    }
    // A look that was put on or taken off is switched after the action.
    if (m_nFeatureNpc != m_nAppliedFeature)
    {
        // m_nAppliedFeature remembers the look in use, so the switch is made once per change. A
        // feature of 0 means back to the player's own look.
        ChangeFeature(m_nFeatureNpc == 0);
        m_nAppliedFeature = m_nFeatureNpc;
    }
}

// Also used to redirect an NPC that walks already. With 12 frames, a base speed of 6 and a current
// speed of 3, one cycle takes 12 * 6 / 3 + 1 = 25 frames. An NPC without a region stands instead.
void KNpc::DoWalk(int nX, int nY)
{
    m_nDestX = nX;
    m_nDestY = nY;
    if (!HasRegion())
    {
        DoStand();
        return;
    }
    // A slower walker takes longer over one cycle of the walking sprite.
    m_nActionFrames = m_fWalkSpeed != 0.0f
                          ? static_cast<int>(float(m_nWalkFrames) * float(m_nBaseWalkSpeed) / m_fWalkSpeed + 1.0f)
                          : m_nWalkFrames;
    // When it walks already, only the target and the cycle length change; the frame goes on, so
    // the legs do not jump back.
    if (m_nAction == NPC_ACTION_WALK)
        return;
    m_nAction = NPC_ACTION_WALK;
    m_nActionFrame = 0;
    m_nSprAction = m_nFightMode ? 3 : 4;
}

void KNpc::DoRun(int nX, int nY)
{
    m_nDestX = nX;
    m_nDestY = nY;
    if (!HasRegion())
    {
        DoStand();
        return;
    }
    // Faster running shortens the cycle: 15 frames at base speed 10 and current speed 20 give 7.5,
    // cut to 7. At a speed of 1 or less the plain frame count is used.
    m_nActionFrames = m_fRunSpeed > 1.0f
                          ? static_cast<int>(float(m_nRunFrames) * float(m_nBaseRunSpeed) / m_fRunSpeed)
                          : m_nRunFrames;
    // Set before the test for a running NPC, so a change of fight mode shows at the next run order
    // even in the middle of a run.
    m_nSprAction = m_nFightMode ? 5 : 6;
    if (m_nAction == NPC_ACTION_RUN)
        return;
    m_nAction = NPC_ACTION_RUN;
    m_nActionFrame = 0;
}

// The NPC must have a region, as the indices are not checked here. It leaves the list and gives up
// its cell while m_RegionIndex still names the region; setting -1 afterwards makes Activate end
// the turn.
void KNpc::LeaveRegion()
{
    KRegion& region = SubWorld[m_nSubWorldIndex].m_Region[m_RegionIndex];
    region.RemoveNpc(m_nIndex);
    if (!m_bClientOnly)
        region.DecRef(m_nCellX, m_nCellY, 0);
    m_RegionIndex = -1;
}

// Moves the NPC to a position and keeps the books: the old cell reference is dropped, the
// coordinates are written, the region is changed if needed, and the new cell is counted. Other
// code that writes the position directly would leave the counts on the wrong cells.
void KNpc::PlaceAt(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY)
{
    KSubWorld& world = SubWorld[m_nSubWorldIndex];
    const bool bHadRegion = HasRegion();
    if (bHadRegion && !m_bClientOnly)
        world.m_Region[m_RegionIndex].DecRef(m_nCellX, m_nCellY, 0);
    m_nCellX = nCellX;
    m_nCellY = nCellY;
    m_nOffX = nOffX;
    m_nOffY = nOffY;
    // The local player's crossing moves the window; the sub-world finds the region's slot anew.
    // The new region may not have had its turn in this frame yet: the NPC skips it there.
    if (!bHadRegion || nRegion != m_RegionIndex)
    {
        // Regions are passed by id and not by slot, because slots can be given out anew when the
        // window moves. -1 tells the sub-world that the NPC comes from no region.
        world.NpcChangeRegion(bHadRegion ? world.m_Region[m_RegionIndex].m_RegionID : -1,
                              world.m_Region[nRegion].m_RegionID, m_nIndex);
        m_bSkipFrame = 1;
    }
    // Asks again and uses m_RegionIndex instead of nRegion, since the change of region may have
    // put the region in another slot.
    if (!m_bClientOnly && HasRegion())
        world.m_Region[m_RegionIndex].AddRef(m_nCellX, m_nCellY, 0);
}

// The steps are in 1024ths of a pixel. StepPosition works on copies of the position, so a refused
// step leaves the NPC where it was.
bool KNpc::StepBy(int nStepX, int nStepY)
{
    int nRegion = m_RegionIndex, nCellX = m_nCellX, nCellY = m_nCellY, nOffX = m_nOffX, nOffY = m_nOffY;
    if (!SubWorld[m_nSubWorldIndex].StepPosition(nRegion, nCellX, nCellY, nOffX, nOffY, nStepX, nStepY))
        return false;
    PlaceAt(nRegion, nCellX, nCellY, nOffX, nOffY);
    return true;
}

// Moves the NPC one step of nSpeed pixels towards its destination. Actions that do not travel are
// turned away first, and an NPC that can no longer move is made to stand.
void KNpc::MoveStep(int nSpeed)
{
    switch (m_nAction)
    {
    case NPC_ACTION_WALK:
    case NPC_ACTION_RUN:
    case NPC_ACTION_HURT:
    case NPC_ACTION_RUNATTACK:
    case NPC_ACTION_RUNCAST:
        break;
    default:
        return;
    }
    if (nSpeed <= 0 || !HasRegion())
        return;
    // 1.-3.
    KSubWorld& world = SubWorld[m_nSubWorldIndex];
    if (IsLocalPlayer() && world.m_SubWorldID == SUBWORLD_STEADY_STEP)
        nSpeed = STEADY_STEP;
    if (!CanMove())
    {
        DoStand();
        return;
    }
    // Kept below the width of a cell, so one step cannot jump over a whole cell: with cells of 32
    // a speed of 40 is cut to 31.
    const int nStep = nSpeed < world.m_nCellWidth ? nSpeed : world.m_nCellWidth - 1;
    // 4.
    int nX, nY;
    GetMapPos(&nX, &nY);
    // Gives the position in 1024ths of a pixel: the whole pixels of the offset are taken out and
    // the exact offset is put back. For x = 100 and an offset of 5500, 5 pixels come off: 95 *
    // 1024 + 5500 = 102780, which is 100 pixels and 380 parts.
    const int nFineX = ((nX - (m_nOffX >> 10)) << 10) + m_nOffX;
    const int nFineY = ((nY - (m_nOffY >> 10)) << 10) + m_nOffY;
    int nDir = m_nDir;
    // The path finder answers 1 for a step in nDir and -1 for an NPC that has to leave the map.
    // Other answers end the movement.
    switch (m_Path.Step(nFineX, nFineY, m_nDir, m_nDestX, m_nDestY, nStep, &nDir))
    {
    case 1:
        StepBy(nStep * g_DirX[nDir], nStep * g_DirY[nDir]);
        m_nDir = nDir;
        break;
    case -1:
        LeaveRegion();
        break;
    default:
        DoStand();
        break;
    }
}

// Returns true once step count, direction and destination are set for DoJump. On false no jump is
// possible, and ProcCommand makes the NPC run instead.
bool KNpc::PlanJump(int nX, int nY)
{
    if (m_nJumpStep <= 0)
        return false;
    int nOwnX, nOwnY;
    GetMapPos(&nOwnX, &nOwnY);
    if (SquaredDistance(nOwnX, nOwnY, nX, nY) <= JUMP_MIN_SQUARE)
        return false;
    const int nDir = g_GetDirection64(nOwnX, nOwnY, nX, nY);
    // With the default 40 steps of 12 pixels an NPC reaches 480 pixels; a farther point shortens
    // the jump to that.
    const int nReach = m_nJumpMaxSteps * m_nJumpStep;
    const int nDistance = g_GetDistance(nOwnX, nOwnY, nX, nY);
    int nLength = nDistance;
    if (nDistance > nReach)
        nLength = nReach;
    else if (nDistance <= JUMP_MIN_DISTANCE)
    {
        m_nDestX = nX;
        m_nDestY = nY;
        return false;
    }
    // The jump ends on the last free step before a wall or a trap; other obstacles are jumped over.
    const KSubWorld& world = SubWorld[m_nSubWorldIndex];
    int nFrames = nLength / m_nJumpStep;
    int nLastFree = 0;
    bool bBlocked = false;
    // Tests each step's landing point and stops at the first wall or trap. If points 1 to 5 are
    // free, 6 is another obstacle and 7 is a wall, the jump gets 5 steps.
    for (int i = 1; i <= nFrames && !bBlocked; ++i)
    {
        int nPX, nPY;
        PointAlong(nOwnX, nOwnY, i * m_nJumpStep, nDir, &nPX, &nPY);
        const int nBarrier = world.GetSceneBarrier(nPX, nPY);
        if (nBarrier == 1 || nBarrier == 2 || world.GetTrap(nPX, nPY))
            bBlocked = true;
        else if (nBarrier == 0)
            nLastFree = i;
    }
    if (bBlocked)
    {
        // At 12 pixels a step, 20 / 12 gives 1, so a blocked jump needs at least two free steps to
        // be worth making.
        if (nLastFree <= JUMP_MIN_DISTANCE / m_nJumpStep)
            return false;
        nFrames = nLastFree;
    }
    m_nJumpFrames = nFrames;
    m_nJumpDir = nDir;
    // A full jump keeps the asked point as its destination although whole steps may end short of
    // it: 250 pixels at 12 a step make 20 steps, or 240 pixels. A shortened one gets the point it
    // really reaches.
    if (nDistance <= nReach && !bBlocked)
    {
        m_nDestX = nX;
        m_nDestY = nY;
    }
    else
    {
        PointAlong(nOwnX, nOwnY, nFrames * m_nJumpStep, nDir, &m_nDestX, &m_nDestY);
    }
    return true;
}

// Uses the step count and direction PlanJump stored, so it is called after a PlanJump that
// returned true.
void KNpc::DoJump()
{
    if (!HasRegion() || m_nAction == NPC_ACTION_JUMP)
        return;
    if (IsActive(m_ShadowState))
        m_Res.SetTrailFlag(true);
    m_nActionFrames = m_nJumpFrames;
    m_nDir = m_nJumpDir;
    m_nAction = NPC_ACTION_JUMP;
    m_bActionDone = 0;
    m_nSprAction = 13;
    // Chosen so that the height is 0 on the first and the last frame: 11 frames give (110 - 10) /
    // 2 = 50.
    m_nJumpArc = (m_nActionFrames * 10 - 10) / 2;
    m_nActionFrame = 0;
}

void KNpc::JumpStep(int nStep)
{
    if ((m_nAction != NPC_ACTION_JUMP && m_nAction != NPC_ACTION_JUMPATTACK) || !HasRegion())
        return;
    if (nStep < 0)
    {
        if (m_nAction != NPC_ACTION_STAND)
            DoStand();
        return;
    }
    const int nCellWidth = SubWorld[m_nSubWorldIndex].m_nCellWidth;
    if (nStep >= nCellWidth)
        nStep = nCellWidth - 1;
    // If the step is refused the NPC stays in its place, but the height below still follows the
    // frame, so the jump ends on time.
    StepBy(nStep * g_DirX[m_nJumpDir & 63], nStep * g_DirY[m_nJumpDir & 63]);
    // With an arc of 50, frame 5 gives (50 - 25) * 5 / 8 = 15, the top of the jump, and frame 10
    // gives 0.
    const int nHeight = (m_nJumpArc - m_nActionFrame * 5) * m_nActionFrame / 8;
    m_nHeight = nHeight > 0 ? nHeight : 0;
}

void KNpc::OnHurtFrame()
{
    if (!HasRegion())
        return;
    const int nFrames = m_nActionFrames;
    if (nFrames > 0 && m_nAction != NPC_ACTION_STAND)
    {
        // Brings a figure hit in the air down evenly: from height 40 over 10 frames, frame 0 gives
        // 36 and frame 9 gives 0.
        m_nHeight = (nFrames - m_nActionFrame - 1) * m_HurtFrom.nStartHeight / nFrames;
        int nX, nY;
        GetMapPos(&nX, &nY);
        // Starts from the present position, not from where the blow fell. Frame 0 adds nothing,
        // and later frames add a growing share of the distance that remains.
        nX += static_cast<int>((std::int64_t(m_HurtFrom.nTargetX) - nX) * m_nActionFrame / nFrames);
        nY += static_cast<int>((std::int64_t(m_HurtFrom.nTargetY) - nY) * m_nActionFrame / nFrames);
        int nRegion, nCellX, nCellY, nOffX, nOffY;
        SubWorld[m_nSubWorldIndex].MapPosToRegionCell(nX, nY, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
        // Within its region an NPC of the server glides to where the server puts it; the knock-back
        // only carries it over a border. An NPC of the client's own is carried all the way.
        if (nRegion >= 0 && (m_bClientOnly || nRegion != m_RegionIndex))
            PlaceAt(nRegion, nCellX, nCellY, nOffX, nOffY);
    }
    if (++m_nActionFrame >= nFrames)
    {
        m_nActionFrame = 0;
        DoStand();
        m_bActionDone = 1;
    }
}

// Both slots have to be in use, which a nonzero index shows. The direction is left as it is when
// the target stands on the same point.
void KNpc::TurnToNpc(int nNpc)
{
    if (nNpc <= 0 || nNpc >= MAX_NPC || !Npc[nNpc].m_nIndex || !m_nIndex)
        return;
    int nX, nY, nToX, nToY;
    GetMapPos(&nX, &nY);
    Npc[nNpc].GetMapPos(&nToX, &nToY);
    // On the same point there is no direction to take.
    const int nDir = g_GetDirection64(nX, nY, nToX, nToY);
    if (nDir >= 0)
        m_nDir = nDir;
}

// Gives 0 when the server's position is unknown or lies in another sub-world. Callers compare with
// SERVER_POS_SLACK, so such an NPC counts as being in place.
int KNpc::GetServerPosDistance() const
{
    if (m_nServerX <= 0 || m_nServerY <= 0 || m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD ||
        m_nServerSubWorld != SubWorld[m_nSubWorldIndex].m_SubWorldID)
        return 0;
    int nX, nY;
    GetMapPos(&nX, &nY);
    return g_GetDistance(nX, nY, m_nServerX, m_nServerY);
}

// Also hands out the NPC's own position, or (0, 0) when the server's is unknown. It does not
// compare the sub-worlds, unlike GetServerPosDistance.
int KNpc::GetServerPosDistanceF(int* pnX, int* pnY) const
{
    *pnX = *pnY = 0;
    if (m_nServerX <= 0 || m_nServerY <= 0)
        return 0;
    GetMapPos(pnX, pnY);
    return g_GetDistance(*pnX, *pnY, m_nServerX, m_nServerY);
}

// The results may be used only when it returns true. A position in a region that is not found
// gives false and leaves the record, so it can be tried again later.
bool KNpc::GetPendingMapPos(int* pnX, int* pnY, int* pnRegion) const
{
    const KNpcPendingPos& pending = m_PendingPos;
    // The record is all zeros while the server has placed the NPC nowhere.
    if (!pending.nRegionId && !pending.nCellX && !pending.nCellY && !pending.nOffX && !pending.nOffY &&
        !pending.nHurtKind)
        return false;
    if (m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD)
        return false;
    *pnRegion = SubWorld[m_nSubWorldIndex].FindRegion(pending.nRegionId);
    if (*pnRegion < 0)
        return false;
    // The region id packs two 16-bit numbers: 0x00050003 is split into 3 from the low half and 5
    // from the high half.
    KSubWorld::NewRegionCellToMapPos(pending.nRegionId & 0xFFFF, pending.nRegionId >> 16, pending.nCellX,
                                     pending.nCellY, pending.nOffX, pending.nOffY, pnX, pnY);
    return true;
}

// Puts the NPC exactly where the server has it. The record and the server's position are cleared
// afterwards, so the same position is not applied twice and the distance methods give 0. When the
// position cannot be resolved nothing is changed.
void KNpc::ApplyPendingPos()
{
    int nX, nY, nRegion;
    if (!GetPendingMapPos(&nX, &nY, &nRegion))
        return;
    PlaceAt(nRegion, m_PendingPos.nCellX, m_PendingPos.nCellY, m_PendingPos.nOffX, m_PendingPos.nOffY);
    m_PendingPos = KNpcPendingPos{};
    m_nServerSubWorld = m_nServerX = m_nServerY = 0;
}

// Spreads the way to the server's position over the rest of the hurt action, for two hurt kinds
// only. With 40 pixels to go and 5 frames left it moves 8, then 32 / 4 = 8 again, and so on.
// Remainders lost in the divisions are made good by the exact placement at the end.
void KNpc::GlideToPendingPos()
{
    if (m_nAction != NPC_ACTION_HURT || (m_PendingPos.nHurtKind != 9 && m_PendingPos.nHurtKind != 1))
        return;
    const int nLeft = m_nActionFrames - m_nActionFrame;
    if (nLeft <= 1)
    {
        ApplyPendingPos();
        return;
    }
    int nToX, nToY, nToRegion;
    if (!HasRegion() || !GetPendingMapPos(&nToX, &nToY, &nToRegion))
        return;
    int nX, nY;
    GetMapPos(&nX, &nY);
    nX += (nToX - nX) / nLeft;
    nY += (nToY - nY) / nLeft;
    int nRegion, nCellX, nCellY, nOffX, nOffY;
    SubWorld[m_nSubWorldIndex].MapPosToRegionCell(nX, nY, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
    if (nRegion >= 0)
        PlaceAt(nRegion, nCellX, nCellY, nOffX, nOffY);
}

// Scales a direction from the number the look's body has to 64. With 8 directions, 3 becomes 24, 9
// wraps round to 1 and gives 8, and -1 becomes 7 and gives 56. Without a look or directions the
// result is 0.
int KNpc::ConvertDirTo64(int nDir) const
{
    const KNpcResNode* pNode = m_Res.GetNode();
    const int nCount = pNode ? pNode->GetTotalDirs(NPC_PART_BODY, 1, 0, 0) : 0;
    if (nCount <= 0)
        return 0;
    // A record's direction may be any number; it is taken around the circle.
    return (nDir % nCount + nCount) % nCount * 64 / nCount;
}

// Acts on the map of the one global scene, so it makes no difference which NPC it is called on.
void KNpc::StopAutoMove()
{
    g_ScenePlace.m_PlaceMap.StopAutoMove();
}
