#include "WorldSyncMessages.h"

#include <cstdint>
#include <cstring>

#include "CoreMath.h"
#include "CoreOperations.h"
#include "Start/CoreDisplayOptions.h"
#include "Start/CoreSeries.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Npc/KNpcTemplate.h"
#include "Player/KPlayer.h"
#include "Player/KPlayerSet.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "World/KWorldMsgNode.h"
#include "ClientMessages.h"
#include "KCoreProtocol.h"
#include "KProtocolReader.h"
#include "Scene/KScenePlaceC.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

bool g_bEnterPosPending = false;

namespace
{
enum
{
    DIRECTIONS = 64,
    NAME_OFFSET = 36,            // where the name of message 76 begins
    STATE_FLAG_COUNT = 9,
    HURT_FRAMES_LIMIT = 72,      // a hurt this long is not shown
    FAR_POSITION = 640,          // a player the server saw this far away is moved there at once
    STAND_CORRECTION = 256,      // the local player is put back only when it stands this far off
    ATTRIB_RIDE_FLAG = 334,      // the attribute that carries the riding flag of message 75
    RIDE_FLAG_VALUE = 16,
    HORSE_NONE_BYTE = 255,
    HIDE_NAME_COLOR = 4,         // a name colour class that hides the NPC at first
    HIDE_TIME = 100,
    NEW_PLAYER_PART = 18,        // the helm and armour a player wears before its appearance arrives
    COOLDOWN_SKILL = -1,
    FLOAT_EVENT_MAX = 4,
    FLOAT_SUB_NONE = 255,
    FLOAT_SUB_MAX = 5,
    FLOAT_VALUE_MAX = 1000000000,
    CHAT_BUBBLE_FIELD = 512,
    PLAIN_MALE_FIGURE = 94,      // the NPC templates other players are shown as when simplified
    PLAIN_FEMALE_FIGURE = 472,
};

KSubWorld& World()
{
    return SubWorld[0];
}

int LocalIndex()
{
    return Player[CLIENT_PLAYER_INDEX].m_nIndex;
}

// The NPC of a server id, 0 for none. Id 0 names nothing: figures the client made itself carry it.
int FindNpc(std::uint32_t dwServerId)
{
    const int nIndex = dwServerId ? NpcSet.SearchID(dwServerId) : 0;
    return nIndex > 0 && nIndex < MAX_NPC ? nIndex : 0;
}

bool IsOther(int nIndex)
{
    return nIndex > 0 && nIndex < MAX_NPC && nIndex != LocalIndex();
}

bool InRegion(const KNpc& npc)
{
    return npc.m_RegionIndex >= 0 && npc.m_RegionIndex < MAX_REGION;
}

void Stamp(KNpc& npc)
{
    npc.m_dwLastUpdate = static_cast<std::uint32_t>(World().m_nFrameCounter);
}

// A map point in the window: its region slot and id, cell and offsets.
struct KMapPoint
{
    int nRegion;
    int nRegionId;
    int nCellX;
    int nCellY;
    int nOffX;
    int nOffY;
};

bool Locate(int nX, int nY, KMapPoint* pPoint)
{
    World().MapPosToRegionCell(nX, nY, &pPoint->nRegion, &pPoint->nCellX, &pPoint->nCellY, &pPoint->nOffX,
                               &pPoint->nOffY);
    if (pPoint->nRegion < 0 || pPoint->nRegion >= MAX_REGION)
        return false;
    pPoint->nRegionId = World().m_Region[pPoint->nRegion].m_RegionID;
    return true;
}

bool GeometryKnown()
{
    const KSubWorld& world = World();
    return world.m_nRegionWidth > 0 && world.m_nRegionHeight > 0 && world.m_nCellWidth > 0 && world.m_nCellHeight > 0;
}

// The id of the region a map point lies in, loaded or not; the geometry must be known. -1 for a
// point left of or above the map, or so far down that its row does not fit a region id.
int RegionIdOf(int nX, int nY)
{
    const KSubWorld& world = World();
    if (nX < 0 || nY < 0)
        return -1;
    const int nRow = nY / (world.m_nRegionHeight * world.m_nCellHeight);
    const int nColumn = nX / (world.m_nRegionWidth * world.m_nCellWidth);
    if (nRow > 0x7FFF)
        return -1;
    return nRow << 16 | (nColumn & 0xFFFF);
}

// Offsets a message gives inside a cell, 1/1024 pixel.
bool OffsetsFit(int nOffX, int nOffY)
{
    const KSubWorld& world = World();
    return nOffX >= 0 && nOffY >= 0 && nOffX < world.m_nCellWidth << 10 && nOffY < world.m_nCellHeight << 10;
}

// Moves an NPC that has left its cell onto the point's cell: into the point's region (from none,
// or from the region it is in) and counted there.
void PlaceAt(int nIndex, const KMapPoint& point)
{
    KNpc& npc = Npc[nIndex];
    npc.m_nSubWorldIndex = 0;
    npc.m_nCellX = point.nCellX;
    npc.m_nCellY = point.nCellY;
    npc.m_nOffX = point.nOffX;
    npc.m_nOffY = point.nOffY;
    if (!InRegion(npc))
    {
        npc.m_RegionIndex = point.nRegion;
        npc.m_nRegionId = point.nRegionId;
        World().m_Region[point.nRegion].AddNpc(nIndex);
    }
    else if (npc.m_nRegionId != point.nRegionId)
        World().NpcChangeRegion(npc.m_nRegionId, point.nRegionId, nIndex);
    npc.EnterCell();
}

// Reloads the window around a point for the local player and finds the point there; false when
// its region did not load.
bool LoadAround(int nX, int nY, KMapPoint* pPoint)
{
    KSubWorld& world = World();
    if (!GeometryKnown())
        return false;
    const int nRegionId = RegionIdOf(nX, nY);
    if (nRegionId < 0)
        return false;
    world.LoadMap(world.m_SubWorldID, nRegionId, 0);
    return Locate(nX, nY, pPoint);
}

bool ValidCamp(int nCamp)
{
    return nCamp >= 0 && nCamp < MAX_NPC_CAMP;
}

// The maps where the damage an ordinary NPC takes is not shown.
bool HidesDamage(int nSubWorld)
{
    static const int s_Ranges[][2] = {
        {53, 53},   {208, 208}, {220, 220}, {242, 242}, {250, 255}, {337, 337}, {380, 380}, {393, 393},
        {397, 397}, {435, 435}, {480, 485}, {710, 710}, {845, 850}, {853, 853}, {876, 876}, {885, 885},
        {896, 896}, {925, 927}, {968, 968},
    };
    for (const auto& range : s_Ranges)
        if (nSubWorld >= range[0] && nSubWorld <= range[1])
            return true;
    return false;
}

bool IgnoresHurt(int nSubWorld)
{
    return nSubWorld == 325 || nSubWorld == 396 || nSubWorld == 520;
}

// The status records that each bit of message 77's state flags switches, bit 0 first.
KNpcStatus KNpc::*const s_StateFlagRecords[STATE_FLAG_COUNT] = {
    &KNpc::m_SlowState,   &KNpc::m_PoisonState, &KNpc::m_StunState,     &KNpc::m_HideState, &KNpc::m_FrozenState,
    &KNpc::m_ShadowState, &KNpc::m_TintState,   &KNpc::m_AntiMoveState, &KNpc::m_PalsyState,
};

// Skills whose cool-down the server reports under another id.
int CooldownSkill(int nSkillId)
{
    static const int s_Map[][2] = {
        {1895, 1894}, {20, 709},    {719, 711},   {721, 717},   {722, 717},   {720, 714},
        {1363, 1364}, {1366, 1365}, {1368, 1369}, {1944, 1943}, {1756, 1728},
    };
    for (const auto& entry : s_Map)
        if (entry[0] == nSkillId)
            return entry[1];
    return nSkillId;
}
}

namespace
{
enum KWhom
{
    ANY_NPC,
    OTHER_NPC,   // not the local player's: the server gives it no orders
};

// Changes the NPC that the server id at byte 1 of a message names, and stamps it; nothing for an
// NPC the client does not have. The change answers false to leave the NPC unstamped.
template <typename Change>
void ChangeNamedNpc(const unsigned char* pMsg, KWhom whom, Change change)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    if (!nIndex || (whom == OTHER_NPC && !IsOther(nIndex)))
        return;
    if (change(msg, Npc[nIndex]))
        Stamp(Npc[nIndex]);
}
}

// 73: enter a map.
void s2cEnterSubWorld(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nLocal = LocalIndex();
    if (nLocal < 0 || nLocal >= MAX_NPC)
        return;
    g_bEnterPosPending = true;
    Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.StopAutoMove();
    if (nLocal > 0)
        Npc[nLocal].DoStand();
    KSubWorld& world = World();
    const int nSubWorld = msg.I32(1);
    if (nSubWorld != world.m_SubWorldID)
        world.LoadMap(nSubWorld, msg.I32(5), 0);
    world.m_nFrameCounter = static_cast<int>(msg.U32(10));
    world.m_nWeather = msg.U8(9);
    g_ScenePlace.SetWeather(world.m_nWeather);
    for (int i = 0; i < 18; ++i)
        world.m_nPlaceValues[i] = msg.I32(14 + 4 * i);
    world.m_nPlaceValuesFlag = msg.U8(86);
    // The text (the guild occupation) belongs to the world set, where the place query reads it.
    msg.Text(87, sizeof(g_SubWorldSet.m_szPlaceText), g_SubWorldSet.m_szPlaceText, sizeof(g_SubWorldSet.m_szPlaceText));
}

// The look another player is shown in: as it is, or the plain figure of the display options that
// simplify other players (one figure for all, or one for each sex).
int ShownFeature(const KNpc& npc)
{
    if (g_GetDisplayOption(COPT_SIMPLE_PLAYERS))
        return PLAIN_MALE_FIGURE;
    if (g_GetDisplayOption(COPT_PLAIN_PLAYER_NAMES))
        return npc.m_nTemplateId == NPC_TEMPLATE_MALE ? PLAIN_MALE_FIGURE : PLAIN_FEMALE_FIGURE;
    return npc.m_nFeatureNpc;
}

// 74: another player's rank, decorations and guild.
void s2cPlayerExtraData(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    if (!nIndex)
        return;
    KNpc& npc = Npc[nIndex];
    if (IsOther(nIndex))
        npc.DoStand();
    npc.m_nKind = kind_player;
    npc.m_btPlayerByte = msg.U8(5);
    npc.m_nRank = msg.U16(6);
    npc.m_nPlayerData[2] = msg.U8(8);
    npc.m_nPlayerGrade = msg.U8(9) - 1;
    npc.m_btDecoration[0] = msg.U8(10);
    npc.m_btDecoration[1] = msg.U8(11);
    // What the player's level takes with its rebirths, beside the experience of message 75.
    npc.m_nPlayerValue2 = g_PlayerSet.GetLevelExp(npc.m_nLevel, npc.m_btDecoration[0]);
    const int nTongId = msg.I32(12);
    if (nTongId)
    {
        npc.m_bInTong = 1;
        npc.m_nTongId = nTongId;
        npc.m_nTongIcon = msg.U8(16);
        npc.m_nTongRank = msg.U8(17);
        msg.Text(18, 16, npc.m_szTongName, sizeof(npc.m_szTongName));
        msg.Text(34, 16, npc.m_szTongTitle, sizeof(npc.m_szTongTitle));
    }
    else
    {
        npc.m_bInTong = 0;
        npc.m_nTongId = 0;
        npc.m_nTongIcon = 0;
        npc.m_szTongName[0] = 0;
        npc.m_szTongTitle[0] = 0;
    }
}

// 75: a player's team, parts, flags and bars.
void s2cPlayerAppearance(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    if (!nIndex)
        return;
    KNpc& npc = Npc[nIndex];
    npc.m_nKind = kind_player;
    npc.m_nTeamId = msg.I16(5);
    npc.m_nHorseType = msg.U8(7);
    npc.m_nHorseEffect = msg.U8(8) == HORSE_NONE_BYTE ? -1 : msg.U8(8);
    npc.m_nHelmType = msg.U8(9);
    npc.m_nArmorType = msg.U8(10);
    npc.m_nWeaponType = msg.U16(11);
    const int nFeature = msg.U16(13);
    npc.m_nFeatureNpc = nFeature < MAX_NPC_TEMPLATE ? nFeature : 0;
    if (IsOther(nIndex))
        npc.m_nFeatureNpc = ShownFeature(npc);
    npc.m_nArmorType2 = msg.U8(15);
    npc.m_btDecoration[2] = npc.m_nArmorType2 < 11 ? msg.U8(16) : 0;
    npc.m_nPlayerValue1 = msg.I32(17);
    const int nFlags = msg.U8(21);
    npc.m_nFightMode = nFlags & 1;
    npc.m_Res.ForceSpecialState((nFlags & 2) != 0);
    npc.m_bStall = (nFlags & 4) ? 1 : 0;
    npc.m_bRideHorse = (nFlags & 8) ? 1 : 0;
    npc.SetMagicAttribValue(ATTRIB_RIDE_FLAG, (nFlags & 16) ? RIDE_FLAG_VALUE : 0);
    npc.m_btGatherPercent = msg.U8(22);
    npc.m_btPKFight = msg.U8(23);
    npc.SetExtraValue(1, msg.U8(24));
    npc.m_btSecondBar = msg.U8(25);
}

// 76: an NPC appears, or the server refreshes one.
void s2cSyncNpc(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    if (!msg.Has(0, NAME_OFFSET))
        return;
    const int nCamp = msg.U8(3), nCurCamp = msg.U8(4), nSeries = msg.U8(5), nKind = msg.U8(16);
    const int nDir = msg.U8(19);
    if (!ValidCamp(nCamp) || !ValidCamp(nCurCamp) || nSeries >= SERIES_COUNT || nKind >= MAX_NPC_KIND ||
        nDir >= DIRECTIONS)
        return;
    const int nX = msg.I32(20), nY = msg.I32(24);
    KMapPoint point;
    if (!Locate(nX, nY, &point))
        return;
    const std::uint32_t dwServerId = msg.U32(28);
    if (!dwServerId)
        return;
    int nIndex = FindNpc(dwServerId);
    if (!nIndex)
    {
        nIndex = NpcSet.AddAtPos(msg.I32(32), 0, nX, nY, 0);
        NpcSet.RemoveNpcRequest(dwServerId);
        if (nIndex <= 0 || nIndex >= MAX_NPC)
            return;
        KNpc& npc = Npc[nIndex];
        npc.m_dwServerId = dwServerId;
        npc.m_nKind = nKind;
        npc.m_nHeight = 0;
        if (nKind == kind_player)
            npc.m_nHelmType = npc.m_nArmorType = NEW_PLAYER_PART;
        if (msg.U8(17) == HIDE_NAME_COLOR)
            npc.m_HideState.nTime = HIDE_TIME;
    }
    else
    {
        KNpc& npc = Npc[nIndex];
        npc.LeaveCell();
        npc.m_nDir = nDir;
        npc.m_nLevel = msg.U16(32);
        npc.m_nTemplateId = msg.I16(34);
        PlaceAt(nIndex, point);
    }
    KNpc& npc = Npc[nIndex];
    npc.m_nCamp = nCamp;
    npc.m_nCurCamp = nCurCamp;
    npc.m_nSeries = nSeries;
    npc.m_btNameColor = msg.U8(17);
    npc.m_nNpcDataValue = msg.U8(18);
    npc.m_nCurLifeMax = msg.I32(10);
    npc.m_nCurLife = msg.I32(6);
    Stamp(npc);
    npc.SetSpecialState(msg.U8(14));
    // The name fills the rest of the message, unterminated; it keeps its end in the record.
    msg.Text(NAME_OFFSET, msg.Size() - NAME_OFFSET, npc.m_szName, sizeof(npc.m_szName));
    if (!IsOther(nIndex) || !InRegion(npc))
        return;
    if (npc.m_nAction == NPC_ACTION_WALK || npc.m_nAction == NPC_ACTION_RUN)
        npc.SetCommand(msg.U8(15), nX, nY, 0);
    else if (npc.m_nAction != NPC_ACTION_DEATH && npc.m_nCurLife < 1)
        NpcSet.Remove(nIndex);
    else
        npc.DoStand();
}

// 77: an NPC's position, life, speeds and states.
void s2cSyncNpcState(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const std::uint32_t dwServerId = msg.U32(1);
    const int nCurCamp = msg.U8(13);
    if (!dwServerId || !ValidCamp(nCurCamp))
        return;
    // 1.
    const int nIndex = FindNpc(dwServerId);
    if (!nIndex)
    {
        if (!NpcSet.IsNpcRequested(dwServerId) && NpcSet.AddNpcRequest(dwServerId))
            g_SendNpcDataRequest(dwServerId);
        return;
    }
    KNpc& npc = Npc[nIndex];
    const int nLife = msg.I32(14);
    const int nAction = msg.U8(22);
    const bool bOther = IsOther(nIndex);
    // 2.
    if (bOther && InRegion(npc) && nAction != NPC_ACTION_DEATH && nLife < 1)
    {
        NpcSet.Remove(nIndex);
        return;
    }
    // 3.
    const int nX = msg.I32(5), nY = msg.I32(9);
    KMapPoint point;
    if (!Locate(nX, nY, &point))
        return;
    Stamp(npc);
    npc.m_PendingPos = KNpcPendingPos{point.nRegionId, point.nCellX, point.nCellY, point.nOffX, point.nOffY, nAction};
    npc.m_nServerSubWorld = World().m_SubWorldID;
    npc.m_nServerX = nX;
    npc.m_nServerY = nY;
    // 4.
    if (bOther && npc.m_nKind == kind_player && nAction == NPC_ACTION_STAND && InRegion(npc) &&
        (npc.m_nAction == NPC_ACTION_WALK || npc.m_nAction == NPC_ACTION_RUN || npc.m_nAction == NPC_ACTION_STAND))
    {
        npc.LeaveCell();
        PlaceAt(nIndex, point);
        if (npc.m_DeferredCmd[0] == NPC_CMD_WALK || npc.m_DeferredCmd[0] == NPC_CMD_RUN)
            std::memset(npc.m_DeferredCmd, 0, sizeof(npc.m_DeferredCmd));
        // A stand the server orders: a remote player's stand never ends by itself, and one left
        // unfinished here would refuse every walk the server sends for it after.
        npc.ApplyServerAction(NPC_ACTION_STAND, 0, 0, 0);
        npc.GetMapPos(&npc.m_nDestX, &npc.m_nDestY);
    }
    if (!bOther)
    {
        // 5.
        int nOwnX, nOwnY;
        npc.GetMapPos(&nOwnX, &nOwnY);
        if (g_bEnterPosPending && point.nOffX && point.nOffY && nOwnX && nOwnY)
        {
            g_bEnterPosPending = false;
            npc.MoveTo(nOwnX, nOwnY, 0);
        }
    }
    else if (!InRegion(npc))
    {
        // 6.
        PlaceAt(nIndex, point);
        npc.ApplyServerAction(NPC_ACTION_STAND, 0, 0, 0);
        return;
    }
    else
    {
        if (npc.m_nKind == kind_normal && npc.m_nCurLife != nLife && !HidesDamage(World().m_SubWorldID))
        {
            const std::int64_t nLoss = std::int64_t(npc.m_nCurLife) - nLife;
            if (nLoss > 0 && nLoss <= FLOAT_VALUE_MAX)
                npc.AddFloatingNumber(static_cast<int>(nLoss), 0);
        }
        if (nAction == NPC_ACTION_SIT && npc.m_nAction != NPC_ACTION_SIT)
            npc.DoSit();
    }
    // 7.
    if (npc.m_nRegionId != point.nRegionId && npc.m_nKind == kind_player && npc.GetServerPosDistance() > FAR_POSITION)
        npc.ApplyPendingPos();
    npc.m_nCurLifeMax = msg.I32(18);
    npc.m_nCurLife = nLife;
    npc.m_fWalkSpeed = static_cast<float>(msg.U8(23));
    npc.m_fRunSpeed = static_cast<float>(msg.U8(24));
    npc.SetActionSpeeds(msg.U16(25), msg.U16(27));
    npc.SetCurrentCamp(nCurCamp);
    for (int i = 0; i < MAX_NPC_STATE_EFFECT; ++i)
        npc.m_anStateEffect[i] = msg.U8(31 + i);
    const int nFlags = msg.U16(29);
    for (int i = 0; i < STATE_FLAG_COUNT; ++i)
        (npc.*s_StateFlagRecords[i]).nTime = (nFlags >> i) & 1;
}

// 78: where the local player stands.
void s2cPlaceLocalPlayer(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const std::uint32_t dwServerId = msg.U32(1);
    const int nIndex = LocalIndex();
    if (!dwServerId || nIndex <= 0 || nIndex >= MAX_NPC || Npc[nIndex].m_dwServerId != dwServerId)
        return;
    KNpc& npc = Npc[nIndex];
    const int nX = msg.I32(5), nY = msg.I32(9);
    KMapPoint point;
    const bool bLoaded = Locate(nX, nY, &point);
    if (!InRegion(npc))
    {
        if (!bLoaded)
            return;
        PlaceAt(nIndex, point);
    }
    else
    {
        if (bLoaded)
            return;
        npc.LeaveCell();
        if (!LoadAround(nX, nY, &point))
            return;
        PlaceAt(nIndex, point);
    }
    npc.m_PendingPos = KNpcPendingPos{};
    npc.m_nServerSubWorld = npc.m_nServerX = npc.m_nServerY = 0;
    Stamp(npc);
}

// 83: an NPC leaves the client's world. Freeing the slot takes it out of its region's list and
// off its cell, whatever the unlink flag says, so that a reused slot never stays listed.
void s2cRemoveNpc(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    if (IsOther(nIndex))
        NpcSet.Remove(nIndex);
}

namespace
{
void GiveMoveCommand(const unsigned char* pMsg, int nCommand)
{
    ChangeNamedNpc(pMsg, OTHER_NPC, [nCommand](const KProtocolReader& msg, KNpc& npc) {
        npc.SetCommand(nCommand, msg.I32(5), msg.I32(9), 0);
        return true;
    });
}
}

// 84: walk. A hidden NPC walks at once, the local player's included.
void s2cNpcWalk(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    if (nIndex && Npc[nIndex].m_HideState.nTime > 0)
    {
        Npc[nIndex].DoWalk(msg.I32(5), msg.I32(9));
        Stamp(Npc[nIndex]);
        return;
    }
    GiveMoveCommand(pMsg, NPC_CMD_WALK);
}

// 85: run.
void s2cNpcRun(const unsigned char* pMsg)
{
    GiveMoveCommand(pMsg, NPC_CMD_RUN);
}

// 86: go to a point and act there.
void s2cNpcGoTo(const unsigned char* pMsg)
{
    GiveMoveCommand(pMsg, NPC_CMD_GOTO);
}

// 87: hurt.
void s2cNpcHurt(const unsigned char* pMsg)
{
    if (IgnoresHurt(World().m_SubWorldID))
        return;
    ChangeNamedNpc(pMsg, ANY_NPC, [](const KProtocolReader& msg, KNpc& npc) {
        const int nFrames = msg.I32(5);
        if (nFrames >= HURT_FRAMES_LIMIT)
            return false;
        npc.ApplyServerAction(NPC_ACTION_HURT, nFrames, msg.I32(9), msg.I32(13));
        return true;
    });
}

// 88: death.
void s2cNpcDeath(const unsigned char* pMsg)
{
    ChangeNamedNpc(pMsg, ANY_NPC, [](const KProtocolReader&, KNpc& npc) {
        // Automatic play opens its chests while the body can still use them.
        if (npc.IsLocalPlayer())
            Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.UseEventItems();
        npc.ApplyServerAction(NPC_ACTION_DEATH, 0, 0, 0);
        npc.m_nCurLife = 0;
        npc.m_nCurMana = 0;
        return true;
    });
}

namespace
{
// Messages 89 and 90: a server id and a camp for one of the NPC's two camps.
void ChangeCamp(const unsigned char* pMsg, void (KNpc::*pfnSet)(int))
{
    ChangeNamedNpc(pMsg, ANY_NPC, [pfnSet](const KProtocolReader& msg, KNpc& npc) {
        if (!ValidCamp(msg.U8(5)))
            return false;
        (npc.*pfnSet)(msg.U8(5));
        return true;
    });
}
}

// 89: the camp an NPC fights in now.
void s2cNpcCurrentCamp(const unsigned char* pMsg)
{
    ChangeCamp(pMsg, &KNpc::SetCurrentCamp);
}

// 90: an NPC's own camp.
void s2cNpcCamp(const unsigned char* pMsg)
{
    ChangeCamp(pMsg, &KNpc::SetCamp);
}

// 91: another NPC casts a skill, at a point or at an NPC.
void s2cNpcSkillCast(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nSkill = msg.I32(5), nLevel = msg.I32(9), nX = msg.I32(13), nY = msg.I32(17);
    if (nY < 0 || (nX < 0 && nX != -1) || nSkill <= 0 || nSkill > KSkillManager::MAX_SKILL || nLevel <= 0 ||
        nLevel > KSkillManager::MAX_SKILL_LEVEL)
        return;
    // A skill command names its target by index, the message by server id.
    int nTarget = nY;
    if (nX == -1)
    {
        nTarget = FindNpc(static_cast<std::uint32_t>(nY));
        if (!nTarget || !InRegion(Npc[nTarget]))
            return;
    }
    const int nIndex = FindNpc(msg.U32(1));
    if (!IsOther(nIndex))
        return;
    KNpc& npc = Npc[nIndex];
    npc.m_SkillList.SetLevel(nSkill, nLevel);
    npc.SetCommand(NPC_CMD_SKILL, nSkill, nX, nTarget);
    Stamp(npc);
}

// 125: sit down.
void s2cNpcSit(const unsigned char* pMsg)
{
    ChangeNamedNpc(pMsg, OTHER_NPC, [](const KProtocolReader&, KNpc& npc) {
        npc.SetCommand(NPC_CMD_SIT, 0, 0, 0);
        return true;
    });
}

// 126: stand; for the local player a correction of where it stands.
void s2cNpcStand(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    if (!nIndex)
        return;
    KNpc& npc = Npc[nIndex];
    if (IsOther(nIndex))
    {
        npc.SetCommand(NPC_CMD_STAND, 0, 0, 0);
        Stamp(npc);
        return;
    }
    const int nX = msg.I32(5), nY = msg.I32(9), nOffX = msg.I32(13), nOffY = msg.I32(17);
    int nOwnX, nOwnY;
    npc.GetMapPos(&nOwnX, &nOwnY);
    KMapPoint point;
    if (g_GetDistance(nOwnX, nOwnY, nX, nY) <= STAND_CORRECTION || !Locate(nX, nY, &point) ||
        !OffsetsFit(nOffX, nOffY))
        return;
    npc.LeaveCell();
    point.nOffX = nOffX;
    point.nOffY = nOffY;
    PlaceAt(nIndex, point);
}

// 127: a line of chat over an NPC's head. The text is taken only inside its field and the
// length only up to it.
void s2cChatBubble(const unsigned char* pMsg)
{
    ChangeNamedNpc(pMsg, ANY_NPC, [](const KProtocolReader& msg, KNpc& npc) {
        char szText[CHAT_BUBBLE_FIELD];
        if (!msg.Raw(5, szText, sizeof(szText)))
            return false;
        const int nLength = msg.U16(517) < CHAT_BUBBLE_FIELD ? msg.U16(517) : CHAT_BUBBLE_FIELD;
        npc.SetChatBubble(npc.m_szName, szText, nLength, true);
        return true;
    });
}

// 128: a jump to a point. Only the local player takes the window with it: another NPC lands only
// inside the loaded regions, so that the window stays around the player.
void s2cNpcJump(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    const int nX = msg.I32(5), nY = msg.I32(9), nOffX = msg.I32(13), nOffY = msg.I32(17);
    if (!nIndex || !GeometryKnown() || !OffsetsFit(nOffX, nOffY) || nX < 0 || nY < 0)
        return;
    KNpc& npc = Npc[nIndex];
    KMapPoint point;
    if (IsOther(nIndex))
    {
        if (!Locate(nX, nY, &point))
            return;
        npc.LeaveCell();
    }
    else
    {
        npc.LeaveCell();
        if (!LoadAround(nX, nY, &point))
            return;
    }
    point.nOffX = nOffX;
    point.nOffY = nOffY;
    PlaceAt(nIndex, point);
    npc.SetCommand(NPC_CMD_STAND, 0, 0, 0);
    Stamp(npc);
    if (!IsOther(nIndex) && !g_ScenePlace.m_PlaceMap.IsAutoMoving())
        Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.StopAutoMove();
}

// The cast of a skill the server saw: from the caster it names at a point or at an NPC. A caster
// the client does not have casts nothing.
void CastSkillEffect(const KProtocolReader& msg, int nSkillId)
{
    const int nLevel = msg.I32(9);
    int nX = msg.I32(13), nY = msg.I32(17);
    if (nX == -1)
    {
        const int nTarget = FindNpc(static_cast<std::uint32_t>(nY));
        if (!nTarget || !InRegion(Npc[nTarget]))
            return;
        const KNpc& target = Npc[nTarget];
        if (nSkillId == 1363 || nSkillId == 1368 || nSkillId == 1973)
            nY = nTarget;
        else
            World().RegionCellToMapPos(target.m_RegionIndex, target.m_nCellX, target.m_nCellY, 0, 0, &nX, &nY);
    }
    if (nSkillId < 1 || nSkillId > KSkillManager::MAX_SKILL || nLevel < 1 || nLevel > KSkillList::MAX_LEARNED_LEVEL)
        return;
    const int nCaster = FindNpc(msg.U32(1));
    KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, nLevel);
    if (!nCaster || !pSkill)
        return;
    // The states a cast gives come in messages of their own.
    pSkill->Cast(nCaster, nX, nY, 0, 0, 0, 1);
    const int nLocal = LocalIndex();
    if (pSkill->GetSkillStyle() >= 0 && pSkill->GetSkillStyle() <= 3 && nLocal > 0 && nLocal < MAX_NPC)
    {
        const int nNow = World().m_nFrameCounter;
        const unsigned uDelay = static_cast<unsigned>(pSkill->GetTimePerCast(Npc[nCaster].m_bRideHorse));
        Npc[nLocal].m_SkillList.SetNextCastTime(nSkillId, nNow, static_cast<int>(static_cast<unsigned>(nNow) + uDelay));
    }
}

// 130: a skill's effect; skill id -1 is a cool-down of the local player's skill.
void s2cSkillEffect(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nSkillId = msg.I32(5);
    const int nLocal = LocalIndex();
    const int nNow = World().m_nFrameCounter;
    if (nSkillId == COOLDOWN_SKILL)
    {
        if (nLocal <= 0 || nLocal >= MAX_NPC)
            return;
        const int nNext = static_cast<int>(static_cast<unsigned>(nNow) + static_cast<unsigned>(msg.I32(17)));
        Npc[nLocal].m_SkillList.SetNextCastTime(CooldownSkill(msg.I32(13)), nNow, nNext);
        return;
    }
    CastSkillEffect(msg, nSkillId);
}

// 135: revival.
void s2cNpcRevive(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    if (!nIndex)
        return;
    const int nMode = msg.U8(5);
    KNpc& npc = Npc[nIndex];
    if (IsOther(nIndex) && nMode == 0)
        World().PostMessage(WORLDMSG_NPC_REMOVE, nIndex, 0, 0);
    else if (!IsOther(nIndex) && nMode == 2)
        npc.DoStand();
    else
        npc.ApplyServerAction(NPC_CMD_REVIVE, 0, 0, 0);
}

// 136: the server will not send an NPC's data; it may be asked for again.
void s2cDropNpcRequest(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    NpcSet.RemoveNpcRequest(msg.U32(1));
}

// 148: a special state the server forces on or off.
void s2cForceSpecialState(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(2));
    if (!nIndex)
        return;
    Npc[nIndex].m_Res.ForceSpecialState(msg.U8(1) != 0);
    Stamp(Npc[nIndex]);
}

// 159: a rank title code.
void s2cRankTitle(const unsigned char* pMsg)
{
    ChangeNamedNpc(pMsg, ANY_NPC, [](const KProtocolReader& msg, KNpc& npc) {
        npc.m_btPlayerByte = msg.U8(5);
        return true;
    });
}

// 160: a title with its expiry.
void s2cNpcTitle(const unsigned char* pMsg)
{
    ChangeNamedNpc(pMsg, ANY_NPC, [](const KProtocolReader& msg, KNpc& npc) {
        KNpcTitle title;
        if (!msg.Raw(5, &title, sizeof(title)))
            return false;
        npc.SetTitle(title);
        return true;
    });
}

// 161: riding.
void s2cNpcRiding(const unsigned char* pMsg)
{
    ChangeNamedNpc(pMsg, ANY_NPC, [](const KProtocolReader& msg, KNpc& npc) {
        npc.SetRideHorse(msg.I32(5));
        return true;
    });
}

// 179: a run toward a target.
void s2cNpcRunTarget(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nIndex = FindNpc(msg.U32(1));
    if (!IsOther(nIndex) || msg.U8(5) != NPC_CMD_RUN)
        return;
    KNpc& npc = Npc[nIndex];
    std::memset(npc.m_DeferredCmd, 0, sizeof(npc.m_DeferredCmd));
    npc.SetCommand(NPC_CMD_RUN, msg.I32(6), msg.I32(10), msg.I32(14));
}

// 182: a floating number over an NPC.
void s2cFloatingNumber(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const std::uint32_t dwServerId = msg.U32(1), dwValue = msg.U32(5);
    const int nEvent = msg.U8(9), nSub = msg.U8(10), nStyle = msg.U8(11);
    if (!dwServerId || dwValue > FLOAT_VALUE_MAX || nEvent > FLOAT_EVENT_MAX || (nStyle & 0xF0))
        return;
    if (nEvent == 0 ? !dwValue || (nSub != FLOAT_SUB_NONE && nSub > FLOAT_SUB_MAX)
                    : nSub != FLOAT_SUB_NONE || nStyle || (nEvent == 1 ? !dwValue : dwValue != 0))
        return;
    const int nIndex = FindNpc(dwServerId);
    if (!nIndex)
        return;
    KNpc& npc = Npc[nIndex];
    const int nValue = static_cast<int>(dwValue);
    switch (nEvent)
    {
    case 0:
        npc.AddFloatingNumber(nValue, (nStyle & 4) ? 4 : (nStyle & 2) ? 2 : (nStyle & 1) ? 1 : (nStyle & 8) ? 3 : 0);
        break;
    case 1:
        npc.AddFloatingNumber(nValue, 11);
        break;
    case 2:
    case 3:
        npc.AddFloatingNumber(1, 7);
        break;
    default:
        npc.AddFloatingNumber(1, 8);
        break;
    }
}

TQ_PROTOCOL_HANDLER(73, 587, s2cEnterSubWorld);
TQ_PROTOCOL_HANDLER(74, 50, s2cPlayerExtraData);
TQ_PROTOCOL_HANDLER(75, 26, s2cPlayerAppearance);
TQ_PROTOCOL_HANDLER(76, PROTOCOL_VARIABLE, s2cSyncNpc);
TQ_PROTOCOL_HANDLER(77, 49, s2cSyncNpcState);
TQ_PROTOCOL_HANDLER(78, 21, s2cPlaceLocalPlayer);
TQ_PROTOCOL_HANDLER(83, 9, s2cRemoveNpc);
TQ_PROTOCOL_HANDLER(84, 13, s2cNpcWalk);
TQ_PROTOCOL_HANDLER(85, 13, s2cNpcRun);
TQ_PROTOCOL_HANDLER(86, 13, s2cNpcGoTo);
TQ_PROTOCOL_HANDLER(87, 17, s2cNpcHurt);
TQ_PROTOCOL_HANDLER(88, 5, s2cNpcDeath);
TQ_PROTOCOL_HANDLER(89, 6, s2cNpcCurrentCamp);
TQ_PROTOCOL_HANDLER(90, 6, s2cNpcCamp);
TQ_PROTOCOL_HANDLER(91, 21, s2cNpcSkillCast);
TQ_PROTOCOL_HANDLER(125, 5, s2cNpcSit);
TQ_PROTOCOL_HANDLER(126, 21, s2cNpcStand);
TQ_PROTOCOL_HANDLER(127, 521, s2cChatBubble);
TQ_PROTOCOL_HANDLER(128, 21, s2cNpcJump);
TQ_PROTOCOL_HANDLER(130, 21, s2cSkillEffect);
TQ_PROTOCOL_HANDLER(135, 6, s2cNpcRevive);
TQ_PROTOCOL_HANDLER(136, 5, s2cDropNpcRequest);
TQ_PROTOCOL_HANDLER(148, 6, s2cForceSpecialState);
TQ_PROTOCOL_HANDLER(159, 9, s2cRankTitle);
TQ_PROTOCOL_HANDLER(160, 81, s2cNpcTitle);
TQ_PROTOCOL_HANDLER(161, 9, s2cNpcRiding);
TQ_PROTOCOL_HANDLER(179, 18, s2cNpcRunTarget);
TQ_PROTOCOL_HANDLER(182, 12, s2cFloatingNumber);
