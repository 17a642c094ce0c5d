/*
 * Keeps the client's record of a character: its defaults, the values taken from a template or the
 * player tables, and its change from one action to the next. Load and ApplyTemplate fill the base
 * values, and CopyBaseValues turns them into current ones. Orders come by two paths: SetCommand
 * leaves one in a single slot, while ApplyServerAction works on the record directly. Remote
 * players are also measured against the position the server reported, and run there before they
 * stand or sit. The slot index must be set before Load, because the path is initialised with it.
 */
#include "KNpc.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "CoreSettings.h"
#include "GameTime.h"
#include "Item/MagicAttribName.h"
#include "KNpcSet.h"
#include "KNpcTemplate.h"
#include "KPlayer.h"
#include "KSubWorld.h"
#include "CoreMath.h"
#include "Protocol/ClientMessages.h"
#include "Npc/KMagicAttribModify.h"
#include "Npc/KNpcResList.h"
#include "Skill/KSkillManager.h"
#include "SpecialStateNames.h"
#include "StringFunctions.h"

KNpc Npc[MAX_NPC];

// m_anAttrib is indexed by the raw attribute id, so the build stops here if the id range grows and
// the array size does not follow.
static_assert(int(MAX_NPC_ATTRIB) == int(magic_normal_end), "an NPC keeps a value for every attribute id");

namespace
{
// The attributes of the maximum-damage bonuses, by damage kind: physical skills, magic skills.
struct KMaxDamageAttrib
{
    int nKind;
    int nPhysicalAttrib;
    int nMagicAttrib;
};

// GetMaxDamageBonus searches these rows in order. A damage kind without a row simply has no bonus,
// so a new kind needs a row here to get one.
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

// Indexed by gender, 0 for male and 1 for female, the same index TakePlayerBaseValues uses for the
// frame tables of NpcSet.
const char* const g_PlayerResType[2] = {"MainMan", "MainLady"};

// AI modes whose last parameter is the mode itself, whatever the row says.
bool IsSelfParamAiMode(int nMode)
{
    return nMode == 11 || nMode == 12 || nMode == 17;
}
}

// Reset touches neither the bonus tables nor m_btPlayerFlag and m_nLoop, so they get their first
// values here.
KNpc::KNpc() : m_btPlayerFlag(0), m_nLoop(0)
{
    ClearBonusTables();
    Reset();
}

// This wipes the weapon damage too. ResetToBaseValues has to save that range beforehand and put it
// back afterwards.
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

// Sets the slot index to 0 as well, which makes Activate ignore the record. Whoever reuses the
// slot must write the index back after this call, as KNpcSet::Add does.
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
    m_nCamp = camp_free;
    m_nCurCamp = camp_free;
    m_nAction = NPC_ACTION_STAND;
    m_nSprAction = NPC_ACTION_STAND;
    m_nActionFrames = 0;
    m_nActionFrame = 0;
    m_nSubWorldIndex = 0;
    // Region 0 is a valid window slot, so "in no region" has to be -1. LeaveCell, EnterCell,
    // DoWalk and DoSit all test for a negative value.
    m_RegionIndex = -1;
    m_nActiveSkill = 0;
    m_nAuraSkill = 0;
    m_nPlayerDistance = 0;

    m_nCurLife = m_nCurLifeMax = 100;
    m_nCurMana = m_nCurManaMax = 100;
    m_nCurStamina = m_nCurStaminaMax = 100;
    m_nCurLifeReplenish = m_nCurManaReplenish = m_nCurStaminaReplenish = 0;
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
    // CopyBaseValues writes the same two jump numbers, 12 and 40, so a change here must be made
    // there too.
    m_nJumpStep = 12;
    m_nJumpMaxSteps = 40;
    m_fRunSpeed = 10.0f;
    m_nAttackSpeed = 0;
    m_nCastSpeed = 0;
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
    // SetCommand refuses the local player while this is 0, so a fresh record has to start with its
    // action done.
    m_bActionDone = 1;
    m_nJumpFrames = 0;
    m_nJumpDir = 0;
    m_nSkillStep = 0;
    m_bSkipFrame = 0;
    std::memset(m_anAttrib, 0, sizeof(m_anAttrib));
    std::memset(m_anExtraValue, 0, sizeof(m_anExtraValue));
    ClearStateTimers();
    m_nSpecialState = m_nPrevSpecialState = 0;
    m_nPlayerGrade = 0;
    m_bInTong = 0;
    m_szScriptFile[0] = 0;
    m_dwScriptId = 0;
}

void KNpc::Activate()
{
    if (m_nIndex == 0)
        return;
    // Counted before the pause test, so a paused NPC's loop counter keeps running.
    ++m_nLoop;
    if (m_bPaused || (m_btPlayerFlag == 1 && !IsLocalPlayer()))
        return;
    // The flag works once and is cleared on use. A paused NPC returns earlier and therefore keeps
    // it until it is resumed.
    if (m_bSkipFrame)
    {
        m_bSkipFrame = 0;
        return;
    }
}

// Without the test for a positive index, a free record (index 0) would match a player whose own
// NPC index is 0.
bool KNpc::IsLocalPlayer() const
{
    return m_nIndex > 0 && m_nIndex == Player[CLIENT_PLAYER_INDEX].m_nIndex;
}

void KNpc::GetMapPos(int* pnX, int* pnY) const
{
    *pnX = 0;
    *pnY = 0;
    if (m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD)
        return;
    SubWorld[m_nSubWorldIndex].RegionCellToMapPos(m_RegionIndex, m_nCellX, m_nCellY, m_nOffX, m_nOffY, pnX, pnY);
}

// Both speeds must be positive, so a template with a walk speed of 0 pins the NPC in place even
// though MoveTo would make it run.
bool KNpc::CanMove() const
{
    return m_nKind != kind_dialoger && m_fWalkSpeed > 0.0f && m_fRunSpeed > 0.0f;
}

// The mode is ignored. Everyone but the local player gets a run, and only the local player's run
// switch can turn that into a walk.
bool KNpc::MoveTo(int nX, int nY, int /*nMode*/)
{
    if (!CanMove() || nX <= 0 || nY <= 0)
        return false;
    const bool bRun = !IsLocalPlayer() || Player[CLIENT_PLAYER_INDEX].m_RunStatus;
    return SetCommand(bRun ? NPC_CMD_RUN : NPC_CMD_WALK, nX, nY, 0);
}

// There is one slot and no queue: a second command replaces one that has not been carried out yet.
// Other characters accept a command even in the middle of an action.
bool KNpc::SetCommand(int nCode, int nParam1, int nParam2, int nParam3)
{
    if (IsLocalPlayer() && !m_bActionDone)
        return false;
    m_nCommand = nCode;
    m_nCommandParam[0] = nParam1;
    m_nCommandParam[1] = nParam2;
    m_nCommandParam[2] = nParam3;
    return true;
}

// For a remote player this may leave a run or a postponed skill in the command slot instead of
// standing. In both cases the current action stays as it is.
void KNpc::DoStand()
{
    if (IsRemotePlayer())
    {
        // A player the server saw elsewhere goes there before it stands.
        if (GetServerPosDistance() > SERVER_POS_SLACK)
        {
            SetCommand(NPC_CMD_RUN, m_nServerX, m_nServerY, 0);
            return;
        }
        if (m_DeferredCmd[0] == NPC_CMD_SKILL)
        {
            // The skill id and the target are taken from places 1 and 3. Place 2 is dropped and -1
            // goes out in its stead. The postponed command is then cleared so that it fires only
            // once.
            const int nSkill = m_DeferredCmd[1], nTarget = m_DeferredCmd[3];
            SetCommand(NPC_CMD_SKILL, nSkill, -1, nTarget);
            std::memset(m_DeferredCmd, 0, sizeof(m_DeferredCmd));
            return;
        }
    }
    // Set before the early return, so an NPC that already stands picks up a new frame count after
    // a change of look without restarting its animation.
    m_nActionFrames = m_nStandFrames;
    if (m_nAction == NPC_ACTION_STAND)
        return;
    // The report to the server below depends on the action being left, so it must be saved before
    // m_nAction is overwritten.
    const int nFrom = m_nAction;
    m_nAction = NPC_ACTION_STAND;
    m_nActionFrame = 0;
    // The destination becomes the spot where the NPC stopped, which drops the old goal and gives
    // the report its coordinates.
    GetMapPos(&m_nDestX, &m_nDestY);
    // The server learns where the local player stopped.
    if (IsLocalPlayer() && (nFrom == NPC_ACTION_WALK || nFrom == NPC_ACTION_RUN))
        g_SendRunTo(m_nDestX, m_nDestY, RUN_MODE_REPORT);
    m_nSprAction = m_nFightMode ? 0 : 1;
    m_Res.StopSound();
}

// A repeated order is ignored, because going on would set the frame counter back to 0 and restart
// the movement.
void KNpc::DoSit()
{
    if (m_RegionIndex < 0 || m_nAction == NPC_ACTION_SIT)
        return;
    if (IsRemotePlayer() && GetServerPosDistance() > SERVER_POS_SLACK)
    {
        SetCommand(NPC_CMD_RUN, m_nServerX, m_nServerY, 0);
        return;
    }
    m_nAction = NPC_ACTION_SIT;
    m_nSprAction = 12;
    m_nActionFrames = m_nSitFrames;
    m_nActionFrame = 0;
}

// The destination is stored first, even in mid-walk, so a walking NPC can be redirected without
// its animation starting over.
void KNpc::DoWalk(int nX, int nY)
{
    m_nDestX = nX;
    m_nDestY = nY;
    if (m_RegionIndex < 0)
    {
        DoStand();
        return;
    }
    // A faster walk takes fewer frames. With 12 walk frames and a base speed of 6, a speed of 6
    // gives 12 * 6 / 6 + 1 = 13 frames and a speed of 9 gives 12 * 6 / 9 + 1 = 9. The test for
    // zero avoids the division and falls back to the plain frame count.
    m_nActionFrames = m_fWalkSpeed != 0.0f
                          ? static_cast<int>(float(m_nWalkFrames) * float(m_nBaseWalkSpeed) / m_fWalkSpeed + 1.0f)
                          : m_nWalkFrames;
    if (m_nAction == NPC_ACTION_WALK)
        return;
    m_nAction = NPC_ACTION_WALK;
    m_nActionFrame = 0;
    m_nSprAction = m_nFightMode ? 3 : 4;
}

// A hit does not interrupt death, a rush, the two cast actions listed or a hurt already running,
// so a late message cannot bring a dying NPC back into motion. Once accepted, it marks the action
// as not done, and the local player can take no command until that changes.
void KNpc::DoHurt(int nFrames, int nX, int nY)
{
    if (m_RegionIndex < 0 || m_nAction == NPC_ACTION_HURT || m_nAction == NPC_ACTION_DEATH ||
        m_nAction == NPC_ACTION_RUSH || m_nAction == NPC_ACTION_MULTICAST || m_nAction == NPC_ACTION_RUNCAST)
        return;
    m_HurtFrom.nStartHeight = m_nHeight > 0 ? m_nHeight : 0;
    m_HurtFrom.nTargetX = nX;
    m_HurtFrom.nTargetY = nY;
    m_nAction = NPC_ACTION_HURT;
    m_bActionDone = 0;
    m_nSprAction = 7;
    // At least one frame is kept, so a count of 0 or less from the server still gives an action
    // with a length.
    m_nActionFrames = nFrames > 1 ? nFrames : 1;
    m_nActionFrame = 0;
}

// The cases mix action ids with the command code NPC_CMD_REVIVE, so their values must stay
// distinct. Codes without a case are ignored.
void KNpc::ApplyServerAction(int nAction, int nParam1, int nParam2, int nParam3)
{
    switch (nAction)
    {
    case NPC_ACTION_STAND:
        DoStand();
        // Set after DoStand, this opens the command slot to the local player again after a hurt or
        // a death.
        m_bActionDone = 1;
        break;
    case NPC_ACTION_HURT:
        DoHurt(nParam1, nParam2, nParam3);
        break;
    case NPC_ACTION_DEATH:
        // A second death message must not restart the animation, and an NPC in no region has
        // nowhere to play it.
        if (m_RegionIndex < 0 || m_nAction == NPC_ACTION_DEATH)
            break;
        // Outside a fight the local player is only brought down to its last point of life.
        if (IsLocalPlayer() && !m_nFightMode)
        {
            m_nCurLife = 1;
            break;
        }
        m_nAction = NPC_ACTION_DEATH;
        m_bActionDone = 0;
        m_nActionFrames = m_nDeathFrames;
        m_nActionFrame = 0;
        m_nHeight = 0;
        m_nSprAction = 8;
        // Poison, stun and the other timed states end with death instead of running on into the
        // revival.
        ClearStateTimers();
        break;
    case NPC_CMD_REVIVE:
        DoStand();
        m_bActionDone = 1;
        m_Res.SetInstantSpr("\\spr\\effect\\StateInstant\\state_revive.spr", 2);
        break;
    default:
        break;
    }
}

// 0 means "nothing to correct": it is also the answer when no server position is known or when
// that position belongs to another map. DoStand and DoSit then carry on where the NPC is.
int KNpc::GetServerPosDistance() const
{
    if (m_nServerX <= 0 || m_nServerY <= 0 || m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD ||
        m_nServerSubWorld != SubWorld[m_nSubWorldIndex].m_SubWorldID)
        return 0;
    int nX, nY;
    GetMapPos(&nX, &nY);
    return g_GetDistance(nX, nY, m_nServerX, m_nServerY);
}

// Works from the present region and cell, so call it before those fields change and call EnterCell
// after. Otherwise the count is taken from the wrong cell and the old one stays occupied.
// Client-only NPCs are not counted in either method.
void KNpc::LeaveCell()
{
    if (!m_bClientOnly && m_nSubWorldIndex >= 0 && m_nSubWorldIndex < MAX_SUBWORLD && m_RegionIndex >= 0 &&
        m_RegionIndex < MAX_REGION)
        SubWorld[m_nSubWorldIndex].m_Region[m_RegionIndex].DecRef(m_nCellX, m_nCellY, 0);
}

void KNpc::EnterCell()
{
    if (!m_bClientOnly && m_nSubWorldIndex >= 0 && m_nSubWorldIndex < MAX_SUBWORLD && m_RegionIndex >= 0 &&
        m_RegionIndex < MAX_REGION)
        SubWorld[m_nSubWorldIndex].m_Region[m_RegionIndex].AddRef(m_nCellX, m_nCellY, 0);
}

void KNpc::ApplyPendingPos()
{
    if (m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD)
        return;
    KSubWorld& world = SubWorld[m_nSubWorldIndex];
    const KNpcPendingPos pos = m_PendingPos;
    const bool bSameRegion = m_RegionIndex >= 0 && m_RegionIndex < MAX_REGION &&
                             world.m_Region[m_RegionIndex].m_RegionID == pos.nRegionId;
    // The target region is not loaded in this window. Nothing has been changed yet, so the
    // position stays pending for a later try.
    if (!bSameRegion && world.FindRegion(pos.nRegionId) < 0)
        return;
    LeaveCell();
    // Regions are named here by their ids, not by window slots, with -1 for an NPC that was in
    // none.
    if (!bSameRegion)
        world.NpcChangeRegion(m_RegionIndex >= 0 ? m_nRegionId : -1, pos.nRegionId, m_nIndex);
    m_nCellX = pos.nCellX;
    m_nCellY = pos.nCellY;
    m_nOffX = pos.nOffX;
    m_nOffY = pos.nOffY;
    EnterCell();
    m_PendingPos = KNpcPendingPos{};
    // The placed position replaces the reported one. If the old report stayed, DoStand could send
    // a remote player running back to it.
    m_nServerSubWorld = m_nServerX = m_nServerY = 0;
}

// Repeating a state leaves the previous one alone: after 3, 5 and 5 again, the previous state is
// still 3. The sprite is set even on a repeat, unless a forced one is showing, but the state is
// recorded either way.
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

void KNpc::SetPlayerIndex(int nIndex)
{
    if (nIndex == CLIENT_PLAYER_INDEX && IsPlayer())
        m_nPlayerIndex = nIndex;
}

// The current maximum is set to the base, not raised by the same amount, so anything on top of it
// is lost. With base 100 and current maximum 130, adding 20 leaves both at 120. The current life
// does not change. Stamina and mana below follow the same rule.
void KNpc::AddBaseMaxLife(int nDelta)
{
    m_nBaseLifeMax += nDelta;
    m_nCurLifeMax = m_nBaseLifeMax;
}

void KNpc::AddBaseMaxStamina(int nDelta)
{
    m_nBaseStaminaMax += nDelta;
    m_nCurStaminaMax = m_nBaseStaminaMax;
}

void KNpc::AddBaseMaxMana(int nDelta)
{
    m_nBaseManaMax += nDelta;
    m_nCurManaMax = m_nBaseManaMax;
}

// Weapon damage has no base copy, so these two fields are its only record.
void KNpc::SetWeaponDamage(int nMin, int nMax)
{
    m_nWeaponDamage[0] = nMin;
    m_nWeaponDamage[1] = nMax;
}

void KNpc::SetAttackRating(int nValue)
{
    m_nBaseAttackRating = m_nCurAttackRating = nValue;
}

void KNpc::SetDefense(int nValue)
{
    m_nBaseDefense = m_nCurDefense = nValue;
}

// Anyone but a player reads 0 for every id, so price discounts and maximum-damage bonuses work for
// players only. The setters below ignore other NPCs in the same way.
int KNpc::GetMagicAttribValue(int nId) const
{
    return IsPlayer() && nId >= 0 && nId < MAX_NPC_ATTRIB ? m_anAttrib[nId] : 0;
}

void KNpc::SetMagicAttribValue(int nId, int nValue)
{
    if (IsPlayer() && nId >= 0 && nId < MAX_NPC_ATTRIB)
        m_anAttrib[nId] = nValue;
}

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

int KNpc::GetExtraValue(int nIndex) const
{
    return IsPlayer() && nIndex >= 0 && nIndex < MAX_NPC_EXTRA_VALUE ? m_anExtraValue[nIndex] : 0;
}

void KNpc::SetExtraValue(int nIndex, int nValue)
{
    if (IsPlayer() && nIndex >= 0 && nIndex < MAX_NPC_EXTRA_VALUE)
        m_anExtraValue[nIndex] = nValue;
}

int KNpc::GetMaxDamageBonus(int nKind, bool bPhysical) const
{
    for (const KMaxDamageAttrib& attrib : g_MaxDamageAttribs)
        if (attrib.nKind == nKind)
            return GetMagicAttribValue(bPhysical ? attrib.nPhysicalAttrib : attrib.nMagicAttrib);
    return 0;
}

// The bonus is a percentage, and its fraction is cut off: 55 with 10 percent gives 55 + 5 = 60.
// The sum is made in 64 bits because 2000000000 with 50 percent would be 3000000000, which does
// not fit an int and is held at INT_MAX.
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

// Gives null when the active skill has no level, which includes an NPC that has not learned it, so
// callers must test the result.
KSkill* KNpc::GetActiveSkillObj() const
{
    if (m_SkillList.GetLevel(m_nActiveSkill) <= 0)
        return nullptr;
    return g_SkillManager.GetCachedSkill(m_nActiveSkill, m_SkillList.GetCurrentLevel(m_nActiveSkill));
}

// The player's discount is taken off in percentage points, not as a share: a level of 120 with a
// discount of 15 gives 105. It stops at 0, so a large discount cannot make prices negative.
int KNpc::GetPriceLevel() const
{
    if (m_nSubWorldIndex < 0 || m_nSubWorldIndex >= MAX_SUBWORLD)
        return 0;
    const int nLevel = SubWorld[m_nSubWorldIndex].m_nPlaceValues[PLACE_VALUE_PRICE_LEVEL] -
                       GetMagicAttribValue(magic_reduce_vatgia_p);
    return nLevel > 0 ? nLevel : 0;
}

// Tries the NPC's own region first and then those connected to it; regions further off are not
// searched. 0 can stand for "not found" because slot 0 holds no NPC.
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

void KNpc::SetTitle(const KNpcTitle& title)
{
    // Copies as many bytes as m_szTitle holds, so the source array must be at least that long. The
    // last byte is then overwritten, because the text may arrive without a terminator.
    std::memcpy(m_szTitle, title.szTitle, sizeof(m_szTitle));
    m_szTitle[sizeof(m_szTitle) - 1] = 0;
    std::memcpy(m_btTitleValue, title.btValue, sizeof(m_btTitleValue));
    m_dwTitleExpiry = title.dwExpiry;
    // Only a title that is still running is remembered as the timed one. A title with expiry 0
    // changes what is shown but leaves the earlier timed title in place.
    if (std::int64_t(title.dwExpiry) > ZNT_GetCurSec())
    {
        m_TimedTitle = title;
        m_TimedTitle.szTitle[sizeof(m_TimedTitle.szTitle) - 1] = 0;
    }
}

// A new timed state must be added to this list, or it would outlive a death, a Reset and a
// RestoreBaseValues.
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

// The list owns its nodes, so each must come from new. They are deleted through a KNode pointer,
// which requires a virtual destructor there if they are of a derived class.
void KNpc::DeleteAllStates()
{
    while (KNode* pNode = m_StateList.RemoveHead())
        delete pNode;
}

void KNpc::LoadTemplate(int nTemplateId)
{
    if (!g_GetNpcTemplate(nTemplateId))
        return;
    ApplyTemplate(nTemplateId);
}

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
    // Must come last, because it copies the camp and the base speeds assigned above into the
    // current values.
    RestoreBaseValues();
}

void KNpc::GetNpcResType(int nTemplateId, char* pszOut, int nSize)
{
    if (nTemplateId == NPC_TEMPLATE_MALE || nTemplateId == NPC_TEMPLATE_FEMALE)
    {
        g_StrCpyLen(pszOut, g_PlayerResType[nTemplateId == NPC_TEMPLATE_FEMALE], nSize);
        return;
    }
    // The first template's data is in row 2, hence the offset. If the row names no resource, the
    // character name of the kind table's row 2 is used.
    g_NpcSetting.GetString(nTemplateId + 2, g_FindTabColumn(g_NpcSetting, "NpcResType"), "", pszOut, nSize);
    if (!pszOut[0])
        g_NpcKindSetting.GetString(2, g_FindTabColumn(g_NpcKindSetting, "CharacterName"), "", pszOut, nSize);
}

void KNpc::Load(int nTemplateId, int nLevel)
{
    m_Path.Init(m_nIndex);
    m_nTemplateId = nTemplateId;
    m_nLevel = nLevel > 0 ? nLevel : 1;
    if (nTemplateId == NPC_TEMPLATE_MALE || nTemplateId == NPC_TEMPLATE_FEMALE)
    {
        TakePlayerBaseValues(nTemplateId == NPC_TEMPLATE_FEMALE);
    }
    else
    {
        LoadTemplate(nTemplateId);
        const int nRow = nTemplateId + 2;
        // A missing mode becomes 12, which is one of the self-parameter modes, so the last
        // parameter then ends up as 12 too.
        g_NpcSetting.GetInteger(nRow, g_FindTabColumn(g_NpcSetting, "AIMode"), 12, &m_nAiMode);
        for (int i = 0; i < MAX_NPC_AI_PARAM; ++i)
        {
            char szColumn[16];
            std::snprintf(szColumn, sizeof(szColumn), "AIParam%d", i + 1);
            g_NpcSetting.GetInteger(nRow, g_FindTabColumn(g_NpcSetting, szColumn), 12, &m_nAiParam[i]);
        }
        g_NpcSetting.GetInteger(nRow, g_FindTabColumn(g_NpcSetting, "ActiveRadius"), 12, &m_nBaseActiveRadius);
        g_NpcSetting.GetInteger(nRow, g_FindTabColumn(g_NpcSetting, "ClientOnly"), 0, &m_bClientOnly);
        // Has to follow the loop, which would otherwise overwrite the last parameter with the
        // value from the row.
        if (IsSelfParamAiMode(m_nAiMode))
            m_nAiParam[MAX_NPC_AI_PARAM - 1] = m_nAiMode;
    }
    char szType[NPC_RES_NAME_SIZE];
    GetNpcResType(nTemplateId, szType, sizeof(szType));
    m_Res.Bind(szType, g_NpcResList);
    UpdateResParts();
    // Players do not pass through RestoreBaseValues on this path, so their current camp is set
    // here.
    m_nCurCamp = m_nCamp;
}

// Only base speeds are written. The current speeds follow at the next CopyBaseValues.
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

// A non-zero bBack returns to the player's own look, otherwise the look of m_nFeatureNpc is taken,
// so set that field first. Rebind comes before UpdateResParts, which passes the parts on to the
// new resource.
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

// The full restore: besides the values it refills life, mana and stamina, and drops the active
// skill, the aura, the shield and timed states. The maxima must be copied before the refill, which
// reads them.
void KNpc::RestoreBaseValues()
{
    std::memset(m_anAttrib, 0, sizeof(m_anAttrib));
    std::memset(m_anExtraValue, 0, sizeof(m_anExtraValue));
    m_nCurCamp = m_nCamp;
    m_nActiveSkill = 0;
    m_nAuraSkill = 0;
    CopyBaseValues();
    m_nCurLife = m_nCurLifeMax;
    m_nCurMana = m_nCurManaMax;
    m_nCurStamina = m_nCurStaminaMax;
    m_nTargetObj = 0;
    ClearDamageValues();
    m_nMagicShield = 0;
    m_nMagicShieldMax = 0;
    ClearBonusTables();
    ClearStateTimers();
}

// The lighter form, for recalculating a living character: life, mana, stamina, skills, camp,
// shield and state timers all stay as they are.
void KNpc::ResetToBaseValues()
{
    std::memset(m_anAttrib, 0, sizeof(m_anAttrib));
    std::memset(m_anExtraValue, 0, sizeof(m_anExtraValue));
    CopyBaseValues();
    const int nWeaponMin = m_nWeaponDamage[0];
    const int nWeaponMax = m_nWeaponDamage[1];
    ClearDamageValues();
    SetWeaponDamage(nWeaponMin, nWeaponMax);
    ClearBonusTables();
}

// Copies maxima, rates, resists, speeds and radii but not the life, mana or stamina left, which
// only RestoreBaseValues refills.
void KNpc::CopyBaseValues()
{
    m_nCurLifeMax = m_nBaseLifeMax;
    m_nCurLifeReplenish = m_nBaseLifeReplenish;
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
    m_nAttackSpeed = m_nBaseAttackSpeed;
    m_nCastSpeed = m_nBaseCastSpeed;
    m_nVisionRadius = m_nBaseVisionRadius;
    m_nActiveRadius = m_nBaseActiveRadius;
}
