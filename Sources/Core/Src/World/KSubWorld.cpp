/*
 * Keeps a map as a window of nine region slots and walks the local player along paths across it.
 * LoadMap opens the map, loads the focus region with its neighbours and links the slots;
 * NpcChangeRegion calls it again when the local player changes region, which moves the window.
 * Position and barrier queries turn a place into slot and cell, then ask the scene first and the
 * region's counts second. Path data covers the whole map instead: LoadPathData fills m_PathCells
 * and m_PathEdges, SearchPath leaves a chain of rectangles in m_Path, and Activate follows it
 * through AutoMoveStep. Removals and region changes posted as messages wait in a queue until
 * MessageLoop runs.
 */
#include "KSubWorld.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "CoreMath.h"
#include "CoreNotify.h"
#include "FilePath.h"
#include "Missile/KMissle.h"
#include "Missile/KMissleSet.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Object/KObjSet.h"
#include "KPakFile.h"
#include "Player/KPlayer.h"
#include "KRegionFile.h"
#include "KSubWorldSet.h"
#include "Scene/KScenePlaceC.h"
#include "WriteFileViaTemp.h"
#include "iRepresentShell.h"

KSubWorld SubWorld[MAX_SUBWORLD];

namespace
{
const char kWorldSetFile[] = "\\settings\\WorldSet.ini";
// Cost of a rectangle the search has not reached. It is about 1.06 billion, roughly half the int
// range, so an edge cost or a distance estimate can be added to it without overflow.
const int kUnreached = 0x3F3F3F3F;
// The largest rectangle, 16 x 32 cells, is surrounded by 18 * 34 - 16 * 32 = 100 cells, so no
// rectangle can touch more than 100 others.
const int kMaxRectNeighbours = 100;
// Far above the distance of two touching rectangles' centres (under 2300 pixels).
const int kMaxEdgeCost = 1 << 20;
const int kNearWaypoint = 64;   // pixels: a waypoint this close counts as reached

// The sizes the map is cut into, largest first; the last pass leaves no cell uncovered.
const int kRectSizes[][2] = {{16, 32}, {8, 16}, {4, 8}, {2, 4}, {1, 2}, {1, 1}};

// Neighbour cells in the order the rectangles are linked.
const int kStepX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
const int kStepY[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// Time of the last replanning in AutoMoveStep. It lies outside the class, so the SubWorld entries
// share it.
std::uint32_t s_dwLastReplan = 0;

// The clock value is 32 bits wide and may wrap, so times are compared by their difference: as
// unsigned for time elapsed, as signed for a deadline passed.
std::uint32_t Now()
{
    return g_pfnFrameClock();
}

// Region ids carry the row in the high and the column in the low 16 bits.
int RegionColumn(int nRegionId)
{
    return static_cast<int>(static_cast<std::uint32_t>(nRegionId) & 0xFFFF);
}

// The shift is done on an unsigned value, so a row of 0x8000 or more comes out positive instead of
// sign-extended. The id -1 reads as column 65535, row 65535.
int RegionRow(int nRegionId)
{
    return static_cast<int>(static_cast<std::uint32_t>(nRegionId) >> 16);
}

// Column 5 in row 3 gives 3 * 65536 + 5 = 196613. The mask keeps a negative column from spilling
// into the row bits: column -1 is stored as 65535.
int MakeRegionId(int nColumn, int nRow)
{
    return static_cast<int>(static_cast<std::uint32_t>(nRow) << 16 | (static_cast<std::uint32_t>(nColumn) & 0xFFFF));
}

std::uint32_t ReadU32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void WriteU32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Half-blocked cells (shapes 2 to 5) are left to the scene's finer test; the path counts them free.
bool IsPathBlocked(std::uint32_t uValue)
{
    // The low four bits say whether the cell holds an obstacle, the next four give its shape. 0x01
    // (shape 0) blocks, 0x31 (shape 3) counts as free, and 0x30 is free because its low bits are
    // 0.
    const std::uint32_t uShape = (uValue >> 4) & 0xF;
    return (uValue & 0xF) != 0 && (uShape < 2 || uShape > 5);
}

// How long the walk may take to the next waypoint before it is planned anew, by run speed.
std::uint32_t WaypointTime(float fRunSpeed)
{
    if (fRunSpeed <= 6.0f)
        return 13000;
    if (fRunSpeed <= 10.0f)
        return 8000;
    if (fRunSpeed <= 20.0f)
        return 5000;
    return 3500;
}

// Null while the local player has no NPC; index 0 counts as none. The pointer leads into the
// global Npc array, so callers do not own it.
KNpc* LocalPlayerNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}
}

KSubWorld::KSubWorld()
    : m_nIndex(0), m_SubWorldID(-1), m_nFocusRegion(0), m_dwLastCrowdSearch(0), m_nWindowWidth(3),
      m_nWindowHeight(3), m_nTotalRegion(MAX_REGION), m_nRegionWidth(16), m_nRegionHeight(32), m_nCellWidth(32),
      m_nCellHeight(32), m_nMapLeft(0), m_nMapTop(0), m_nWeather(255), m_nFrameCounter(0), m_nPlaceValues{},
      m_nPlaceValuesFlag(0), m_nMapWidth(0), m_nMapHeight(0), m_nMapRegionCount(0), m_nAutoMoveX(0), m_nAutoMoveY(0),
      m_nWaypointPos(0), m_dwWaypointDeadline(0), m_szMapName{}, m_bPathDataReady(0), m_dwMapLoadTime(0),
      m_nIniCacheClock(0)
{
    for (int& nSlot : m_nFocusNeighbour)
        nSlot = -1;
}

// ---------------------------------------------------------------------------------------------
// The map and its window of regions

int KSubWorld::LoadMap(int nMapId, int nFocusRegionId, int bForce)
{
    // A load that failed left no regions: asking for that map again loads it again.
    const bool bChange = nMapId != m_SubWorldID || bForce || m_nMapRegionCount <= 0;
    // Only a change of map runs this block. A call for the map already loaded goes straight on to
    // moving the window.
    if (bChange)
    {
        // The path holds rectangle numbers of the old map's cells, which mean nothing on the new
        // one.
        StopAutoMove();
        // DrawPathDebug draws nothing until this time has passed.
        m_dwMapLoadTime = Now() + 2000;
        if (m_SubWorldID >= 0)
            ClearMap();
        g_ScenePlace.ClosePlace();
        g_ScenePlace.OpenPlace(nMapId, 0);
        // Index and map id are set after ClearMap, which puts both to -1.
        m_nIndex = static_cast<int>(this - SubWorld);
        m_SubWorldID = nMapId;
        m_nRegionWidth = 16;
        m_nRegionHeight = 32;
        m_nCellWidth = 32;
        m_nCellHeight = 32;
        // The player's region index names a slot of the old window, whose regions have just been
        // emptied.
        if (KNpc* pPlayer = LocalPlayerNpc())
            pPlayer->m_RegionIndex = -1;
        // Zeroed before the files are read: if one of the returns below is taken, the 0 marks the
        // load as failed, and the next request for the same map tries again.
        m_nMapRegionCount = 0;

        KIniFile* pWorldSet = GetIniFile(kWorldSetFile);
        if (!pWorldSet)
        {
            printf("[ERROR!] KSubWorld::LoadMap: %s\n", kWorldSetFile);
            return 0;
        }
        char szKey[16];
        snprintf(szKey, sizeof(szKey), "%d", nMapId);
        pWorldSet->GetString("List", szKey, "", m_szMapName, sizeof(m_szMapName));
        char szMapFile[260];
        snprintf(szMapFile, sizeof(szMapFile), "\\maps\\%s.wor", m_szMapName);
        KIniFile* pMapFile = GetIniFile(szMapFile);
        if (!pMapFile)
        {
            printf("[ERROR!] KSubWorld::LoadMap: %s\n", szMapFile);
            return 0;
        }
        // The starting values describe an empty rectangle: -1 - 0 + 1 = 0 regions across and down.
        RECT rect = {0, 0, -1, -1};
        pMapFile->GetRect("MAIN", "rect", &rect);
        m_nMapLeft = rect.left;
        m_nMapTop = rect.top;
        // Both edges belong to the map, so left 100 and right 104 make 5 columns. A size that is
        // not positive, or too many regions for an int, leaves width and height at 0;
        // m_nMapRegionCount is then 0 and no path data is loaded.
        const long long llWidth = static_cast<long long>(rect.right) - rect.left + 1;
        const long long llHeight = static_cast<long long>(rect.bottom) - rect.top + 1;
        const bool bSized = llWidth > 0 && llHeight > 0 && llWidth * llHeight <= 0x7FFFFFFF;
        m_nMapWidth = bSized ? static_cast<int>(llWidth) : 0;
        m_nMapHeight = bSized ? static_cast<int>(llHeight) : 0;
        m_nMapRegionCount = m_nMapWidth * m_nMapHeight;
        g_NotifyCoreDataChanged(CORENOTIFY_BATTLE_PANEL, nMapId, 0);
        Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.OnMapLoaded();
    }

    // A focus region that is already in the window stays in its slot with its contents. Otherwise
    // the slot of the previous focus is overwritten with it, and a failure there ends the call
    // before the neighbours are touched.
    int nFocus = FindRegion(nFocusRegionId);
    if (nFocus < 0)
    {
        nFocus = m_nFocusRegion;
        if (nFocus < 0 || nFocus >= MAX_REGION || !LoadRegionSlot(nFocus, nFocusRegionId))
            return 0;
    }
    g_ScenePlace.SetFocusPosition(m_Region[nFocus].m_nLeft, m_Region[nFocus].m_nTop, 0);
    m_nFocusRegion = nFocus;

    KRegion& focus = m_Region[nFocus];
    // Regions already present are kept and only the missing ones are loaded. When the focus moves
    // one column, two of the three columns overlap, so six regions stay and three are read. The
    // slot to overwrite is chosen by distance from the new focus, so regions the new window still
    // needs are not thrown out.
    for (int k = 0; k < KRegion::MAX_NEIGHBOUR; ++k)
    {
        const int nNeighbourId = focus.m_nConnectRegionID[k];
        int nSlot = FindRegion(nNeighbourId);
        if (nSlot < 0)
        {
            nSlot = FindFreeRegionSlot(RegionColumn(nFocusRegionId), RegionRow(nFocusRegionId));
            if (nSlot >= 0 && !LoadRegionSlot(nSlot, nNeighbourId))
                nSlot = -1;
        }
        focus.m_nConnectRegion[k] = nSlot;
        m_nFocusNeighbour[k] = nSlot;
    }
    // Linked last, when each slot has its final region; a link made earlier could lead to a slot
    // that is refilled afterwards.
    LinkWindow();

    // Path data belongs to the map and not to the window, so moving the window does not load it
    // again.
    if (bChange && m_nMapRegionCount > 0)
        LoadPathData();
    return 1;
}

// Fills one slot and returns 0 with the slot emptied when its count grids cannot be had, which
// makes it free for FindFreeRegionSlot again. The slot number is set after Load because Load
// empties the slot first.
int KSubWorld::LoadRegionSlot(int nSlot, int nRegionId)
{
    KRegion& region = m_Region[nSlot];
    region.Load(RegionColumn(nRegionId), RegionRow(nRegionId));
    region.m_nIndex = nSlot;
    if (region.Init(m_nRegionWidth, m_nRegionHeight))
        return 1;
    region.Clear();
    return 0;
}

// Every region links to the regions around it that are inside the 3 x 3 window, and to nothing
// outside it; the focus's own links stand as found.
void KSubWorld::LinkWindow()
{
    const int nFocusId = m_Region[m_nFocusRegion].m_RegionID;
    for (int nSlot = 0; nSlot < MAX_REGION; ++nSlot)
    {
        KRegion& region = m_Region[nSlot];
        if (nSlot == m_nFocusRegion || region.m_RegionID == -1)
            continue;
        for (int k = 0; k < KRegion::MAX_NEIGHBOUR; ++k)
        {
            const int nId = region.m_nConnectRegionID[k];
            // A region left of the focus has its own left neighbour two columns away from the
            // focus, so that link becomes -1 and StepPosition ends there.
            const bool bInWindow = std::abs(RegionColumn(nId) - RegionColumn(nFocusId)) <= 1 &&
                                   std::abs(RegionRow(nId) - RegionRow(nFocusId)) <= 1;
            region.m_nConnectRegion[k] = bInWindow ? FindRegion(nId) : -1;
        }
    }
}

// Loads the current map again around the region in the player's pending position. Returns 0 with
// no map, no player NPC or a pending region id of 0, which counts here as not set.
int KSubWorld::ReloadMap()
{
    const KNpc* pPlayer = LocalPlayerNpc();
    if (m_SubWorldID < 0 || !pPlayer || pPlayer->m_PendingPos.nRegionId == 0)
        return 0;
    return LoadMap(m_SubWorldID, pPlayer->m_PendingPos.nRegionId, 1);
}

void KSubWorld::ClearMap()
{
    for (KRegion& region : m_Region)
        region.Clear();
    m_nIndex = -1;
    m_SubWorldID = -1;
    m_nMapRegionCount = 0;
    // m_PathCells keeps its old content. The cleared flag is what bars SearchPath and
    // DrawPathDebug from using it, and what lets BuildPathData run for the next map.
    m_PathEdges.clear();
    m_bPathDataReady = 0;
}

void KSubWorld::Close()
{
    if (m_SubWorldID >= 0)
        ClearMap();
}

void KSubWorld::Activate()
{
    if (m_SubWorldID < 0)
        return;
    ++m_nFrameCounter;
    g_ScenePlace.SetGameTime(static_cast<unsigned>(m_nFrameCounter));
    NpcSet.ClearActiveFlags();
    for (KRegion& region : m_Region)
        region.Activate();
    // The path is followed on odd game times only, so the player gets a walking order at every
    // second tick.
    if (g_SubWorldSet.GetGameTime() & 1)
        AutoMoveStep();
}

int KSubWorld::FindRegion(int nRegionId) const
{
    for (int nSlot = 0; nSlot < MAX_REGION; ++nSlot)
        if (m_Region[nSlot].m_RegionID == nRegionId)
            return nSlot;
    return -1;
}

int KSubWorld::FindFreeRegionSlot(int nX, int nY) const
{
    for (int nSlot = 0; nSlot < MAX_REGION; ++nSlot)
    {
        const int nId = m_Region[nSlot].m_RegionID;
        if (nId == -1)
            return nSlot;
        // For column 0, row 0 only an empty slot is taken; the distance test below is skipped.
        if (nX == 0 && nY == 0)
            continue;
        // The neighbours of column or row 0 carry 65535 in their ids: the squares need 64 bits.
        const long long nDX = RegionColumn(nId) - (nX & 0xFFFF);
        const long long nDY = RegionRow(nId) - (nY & 0xFFFF);
        // Squared distances of 0, 1 and 2 are the focus, its side neighbours and its corner
        // neighbours. Two columns away gives 4, so that slot may be overwritten. For the column
        // 65535 the square is 4294836225, beyond a 32-bit int.
        if (nDX * nDX + nDY * nDY > 2)
            return nSlot;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// World messages

void KSubWorld::MessageLoop()
{
    // A popped node belongs to this loop, which frees it. The queue is drained until it is empty,
    // so a message posted while another is handled is still handled in the same call.
    while (KWorldMsgNode* pMsg = m_WorldMessage.Pop())
    {
        ProcessMessage(*pMsg);
        delete pMsg;
    }
}

void KSubWorld::ProcessMessage(const KWorldMsgNode& msg)
{
    switch (msg.m_dwMsgType)
    {
    case WORLDMSG_NPC_REMOVE:
        RemoveNpcNow(msg.m_nParam[0]);
        break;
    case WORLDMSG_OBJ_REMOVE:
        RemoveObjNow(msg.m_nParam[0]);
        break;
    case WORLDMSG_OBJ_CHANGE_REGION:
        ObjChangeRegion(msg.m_nParam[0], msg.m_nParam[1], msg.m_nParam[2]);
        break;
    case WORLDMSG_MISSLE_REMOVE:
        MissleSet.Remove(msg.m_nParam[0]);
        break;
    case WORLDMSG_MISSLE_CHANGE_REGION:
        MissleChangeRegion(msg.m_nParam[0], msg.m_nParam[1], msg.m_nParam[2]);
        break;
    default:
        break;
    }
}

// Uses the sub-world named by the NPC, which need not be this one. The NPC leaves its region's
// list and its cell count is taken down before NpcSet.Remove, because both steps need the region
// and cell stored in the NPC.
void KSubWorld::RemoveNpcNow(int nIndex)
{
    if (nIndex <= 0 || nIndex >= MAX_NPC)
        return;
    const KNpc& npc = Npc[nIndex];
    if (npc.m_nSubWorldIndex >= 0 && npc.m_nSubWorldIndex < MAX_SUBWORLD && npc.m_RegionIndex >= 0 &&
        npc.m_RegionIndex < MAX_REGION)
    {
        KRegion& region = SubWorld[npc.m_nSubWorldIndex].m_Region[npc.m_RegionIndex];
        region.RemoveNpc(nIndex);
        region.DecRef(npc.m_nCellX, npc.m_nCellY, 0);
    }
    NpcSet.Remove(nIndex);
}

// Takes the object out of this window's region, if it is in one, before its number is freed; the
// region's list refers to it by that number.
void KSubWorld::RemoveObjNow(int nIndex)
{
    if (nIndex <= 0 || nIndex >= MAX_OBJECT)
        return;
    const int nRegion = Object[nIndex].m_nRegionIdx;
    if (nRegion >= 0 && nRegion < MAX_REGION)
        m_Region[nRegion].RemoveObj(nIndex);
    g_ObjSet.FreeObj(nIndex);
}

// A new region of -1 takes the object out, an old region of -1 puts it in, and two valid slots
// move it. With other values, or when the object is not listed in the old region, nothing happens.
void KSubWorld::ObjChangeRegion(int nOldRegion, int nNewRegion, int nObj)
{
    const bool bOld = nOldRegion >= 0 && nOldRegion < MAX_REGION;
    const bool bNew = nNewRegion >= 0 && nNewRegion < MAX_REGION;
    if (nObj <= 0 || nObj >= MAX_OBJECT)
        return;
    if (nNewRegion == -1)
    {
        if (bOld)
            m_Region[nOldRegion].RemoveObj(nObj);
    }
    else if (nOldRegion == -1)
    {
        if (bNew)
            m_Region[nNewRegion].AddObj(nObj);
    }
    else if (bOld && bNew)
    {
        // The node moves as it is: the cells keep their counts.
        if (KIndexNode* pNode = m_Region[nOldRegion].FindObjNode(nObj))
        {
            // A node sits in one list at a time, so it is unlinked before it joins the new one.
            pNode->Unlink();
            pNode->LinkTo(m_Region[nNewRegion].m_ObjList);
        }
    }
}

// The missile must carry its own number in m_nIndex, otherwise the message is dropped. The two
// sides are checked separately, so -1 on one side makes this a plain entry or exit.
void KSubWorld::MissleChangeRegion(int nOldRegion, int nNewRegion, int nMissle)
{
    if (nMissle <= 0 || nMissle >= MAX_MISSLE || Missle[nMissle].m_nIndex != nMissle)
        return;
    if (nOldRegion >= 0 && nOldRegion < MAX_REGION)
        m_Region[nOldRegion].RemoveMissle(nMissle);
    if (nNewRegion >= 0 && nNewRegion < MAX_REGION)
        m_Region[nNewRegion].AddMissle(nMissle);
}

// Queues the message and returns 1, or returns 0 when no memory is left. The effect comes only
// when MessageLoop runs, so a posted removal leaves its target in place until then.
int KSubWorld::PostMessage(std::uint32_t dwMsgType, int nParam1, int nParam2, int nParam3)
{
    KWorldMsgNode* pMsg = new (std::nothrow) KWorldMsgNode(dwMsgType, nParam1, nParam2, nParam3);
    if (!pMsg)
        return 0;
    m_WorldMessage.Push(pMsg);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Coordinates

void KSubWorld::RegionCellToMapPos(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY, int* pnX,
                                   int* pnY) const
{
    *pnX = 0;
    *pnY = 0;
    // For an invalid slot both results stay 0. Offsets count 1024 to the pixel: with a region
    // corner at 512, cell 3 and offset 5120 give 3 * 32 + 512 + 5 = 613.
    if (nRegion < 0 || nRegion >= MAX_REGION)
        return;
    *pnX = nCellX * m_nCellWidth + m_Region[nRegion].m_nLeft + (nOffX >> 10);
    *pnY = nCellY * m_nCellHeight + m_Region[nRegion].m_nTop + (nOffY >> 10);
}

// Works from the region's column and row, so the region need not be in the window. Column 2, cell
// 3, offset 2048 gives (2 * 16 + 3) * 32 + 2 = 1122.
void KSubWorld::NewRegionCellToMapPos(int nRegionX, int nRegionY, int nCellX, int nCellY, int nOffX, int nOffY,
                                      int* pnX, int* pnY)
{
    *pnX = ((nRegionX & 0xFFFFFF) * 16 + nCellX) * 32 + (nOffX >> 10);
    *pnY = ((nRegionY & 0xFFFFFF) * 32 + nCellY) * 32 + (nOffY >> 10);
}

// The way back from RegionCellToMapPos. With regions 512 pixels wide, x = 613 lies in column 1
// with its corner at 512; the remaining 101 pixels are cell 3 and 5 pixels over, which is offset
// 5120. A point whose region is not in the window gives region -1 and zeros.
void KSubWorld::MapPosToRegionCell(int nX, int nY, int* pnRegion, int* pnCellX, int* pnCellY, int* pnOffX,
                                   int* pnOffY) const
{
    *pnRegion = -1;
    *pnCellX = *pnCellY = *pnOffX = *pnOffY = 0;
    // No map has points left of or above its corner; a negative point would land in region 0.
    if (nX < 0 || nY < 0 || !m_nRegionWidth || !m_nRegionHeight || !m_nCellWidth || !m_nCellHeight)
        return;
    const int nColumn = nX / (m_nRegionWidth * m_nCellWidth);
    const int nRow = nY / (m_nRegionHeight * m_nCellHeight);
    const int nRegion = FindRegion(MakeRegionId(nColumn, nRow));
    if (nRegion < 0 || nRegion >= MAX_REGION)
        return;
    const int nX0 = nX - m_Region[nRegion].m_nLeft;
    const int nY0 = nY - m_Region[nRegion].m_nTop;
    *pnRegion = nRegion;
    *pnCellX = nX0 / m_nCellWidth;
    *pnCellY = nY0 / m_nCellHeight;
    *pnOffX = (nX0 - *pnCellX * m_nCellWidth) << 10;
    *pnOffY = (nY0 - *pnCellY * m_nCellHeight) << 10;
}

void KSubWorld::OffsetByDirection(int* pnX, int* pnY, int nDistance, int nDir, int nDirCount)
{
    // Rescales the direction to the 64 entries of the tables: direction 4 of 16 becomes 4 * 64 /
    // 16 = 16. A direction outside its count becomes 64, which the next test catches before the
    // tables are indexed.
    const int nTable = nDirCount > 0 && nDir >= 0 && nDir < nDirCount ? nDir * 64 / nDirCount : 64;
    // Without a valid direction both coordinates move back by the distance: 2048 moves the point
    // by -2, -2.
    if (nTable > 63)
    {
        *pnX += (-nDistance) >> 10;
        *pnY += (-nDistance) >> 10;
        return;
    }
    *pnX += static_cast<int>(static_cast<long long>(nDistance) * g_DirX[nTable] >> 10);
    *pnY += static_cast<int>(static_cast<long long>(nDistance) * g_DirY[nTable] >> 10);
}

// ---------------------------------------------------------------------------------------------
// Obstacles

int KSubWorld::GetBarrier(int nX, int nY) const
{
    int nRegion, nCellX, nCellY, nOffX, nOffY;
    MapPosToRegionCell(nX, nY, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
    // A point outside the loaded window counts as blocked. Inside it the scene's answer goes
    // first, and the region is asked about NPCs only where the scene is free.
    if (nRegion < 0)
        return 255;
    if (const int nScene = g_ScenePlace.GetObstacle(nX, nY))
        return nScene;
    return m_Region[nRegion].GetBarrier(nCellX, nCellY);
}

int KSubWorld::GetSceneBarrier(int nX, int nY) const
{
    return g_ScenePlace.GetObstacle(nX, nY);
}

bool KSubWorld::StepPosition(int& nRegion, int& nCellX, int& nCellY, int& nOffX, int& nOffY, int nStepX,
                             int nStepY) const
{
    if (nRegion < 0 || nRegion >= MAX_REGION)
        return false;
    const int nSpanX = m_nCellWidth << 10;
    const int nSpanY = m_nCellHeight << 10;
    // Each axis carries over by one cell at most, so a step must be shorter than a cell, 32 * 1024
    // = 32768 units. From cell 15 with offset 32000 a step of 1000 gives 33000, which becomes
    // offset 232 in cell 16, and then cell 0 of the region to the right.
    nOffX += nStepX;
    nOffY += nStepY;
    if (nOffX < 0)
        nOffX += nSpanX, --nCellX;
    else if (nOffX >= nSpanX)
        nOffX -= nSpanX, ++nCellX;
    if (nOffY < 0)
        nOffY += nSpanY, --nCellY;
    else if (nOffY >= nSpanY)
        nOffY -= nSpanY, ++nCellY;
    const KRegion* pRegion = &m_Region[nRegion];
    // Sideways first, then up or down from the region just entered, so a diagonal crossing passes
    // through the side neighbour. The link numbers follow the neighbour order: 2 left, 6 right, 4
    // up, 0 down. On a false return the references may already be changed.
    if (nCellX < 0)
        nRegion = pRegion->m_nConnectRegion[2], nCellX += pRegion->m_nWidth;
    else if (nCellX >= pRegion->m_nWidth)
        nRegion = pRegion->m_nConnectRegion[6], nCellX -= pRegion->m_nWidth;
    if (nRegion < 0 || nRegion >= MAX_REGION)
        return false;
    pRegion = &m_Region[nRegion];
    if (nCellY < 0)
        nRegion = pRegion->m_nConnectRegion[4], nCellY += pRegion->m_nHeight;
    else if (nCellY >= pRegion->m_nHeight)
        nRegion = pRegion->m_nConnectRegion[0], nCellY -= pRegion->m_nHeight;
    return nRegion >= 0 && nRegion < MAX_REGION;
}

// Tries a step without taking it: the position is passed by value, so the caller's own stays as it
// was. A step out of the linked window gives 255.
int KSubWorld::TestBarrier(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY, int nStepX, int nStepY) const
{
    if (!StepPosition(nRegion, nCellX, nCellY, nOffX, nOffY, nStepX, nStepY))
        return 255;
    int nX, nY;
    RegionCellToMapPos(nRegion, nCellX, nCellY, nOffX, nOffY, &nX, &nY);
    if (const int nScene = g_ScenePlace.GetObstacle(nX, nY))
        return nScene;
    return m_Region[nRegion].GetBarrier(nCellX, nCellY);
}

int KSubWorld::TestBarrierMove(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY, int nStepX,
                               int nStepY) const
{
    if (nRegion < 0 || nRegion >= MAX_REGION)
        return 255;
    const int nOldRegion = nRegion, nOldX = nCellX, nOldY = nCellY;
    if (!StepPosition(nRegion, nCellX, nCellY, nOffX, nOffY, nStepX, nStepY))
        return 255;
    int nX, nY;
    RegionCellToMapPos(nRegion, nCellX, nCellY, nOffX, nOffY, &nX, &nY);
    // The low ten bits of the offsets are the fraction of a pixel, which the whole-pixel map
    // position has lost.
    if (const int nScene = g_ScenePlace.GetObstacleFine(nX, nY, nOffX & 1023, nOffY & 1023))
        return nScene;
    // A mover still in its own cell is counted there itself and would be blocked by its own
    // presence, so NPC counts matter only when the cell changes.
    if (nRegion == nOldRegion && nCellX == nOldX && nCellY == nOldY)
        return 0;
    return m_Region[nRegion].GetMoveBarrier(nCellX, nCellY, 1);
}

int KSubWorld::GetTrap(int nX, int nY) const
{
    int nRegion, nCellX, nCellY, nOffX, nOffY;
    MapPosToRegionCell(nX, nY, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
    return nRegion < 0 ? 0 : m_Region[nRegion].GetTrap(nCellX, nCellY);
}

// ---------------------------------------------------------------------------------------------
// Region membership

void KSubWorld::NpcChangeRegion(int nOldRegionId, int nNewRegionId, int nNpc)
{
    // An old region id of -1 means that the NPC enters the window for the first time. Otherwise it
    // is first taken off the old region's list, which may belong to a slot that LoadMap is about
    // to refill.
    if (nNpc <= 0 || nNpc >= MAX_NPC)
        return;
    KNpc& npc = Npc[nNpc];
    int nNew = FindRegion(nNewRegionId);
    if (nOldRegionId != -1)
    {
        const int nOld = FindRegion(nOldRegionId);
        if (nOld >= 0)
            m_Region[nOld].RemoveNpc(nNpc);
        if (nNew < 0 && !npc.IsLocalPlayer())
            return;
        if (nNew >= 0)
            m_Region[nNew].AddNpc(nNpc);
        // The window follows the local player; its new region is the focus afterwards.
        if (npc.IsLocalPlayer())
            LoadMap(m_SubWorldID, nNewRegionId, 0);
        // The local player went to a region outside the old window. LoadMap has now made it the
        // focus, so the player can be listed there; if the load failed, no slot is found and the
        // NPC's fields stay unchanged.
        if (nNew < 0)
        {
            nNew = FindRegion(nNewRegionId);
            if (nNew < 0)
                return;
            m_Region[nNew].AddNpc(nNpc);
        }
    }
    else
    {
        if (nNew < 0)
            return;
        m_Region[nNew].AddNpc(nNpc);
    }
    // The NPC keeps both the slot, which indexes m_Region, and the region's id, which does not
    // depend on the slot.
    npc.m_RegionIndex = nNew;
    npc.m_nRegionId = m_Region[nNew].m_RegionID;
}

int KSubWorld::AddPlayer(int nRegion, int nPlayer)
{
    if (nRegion < 0 || nRegion >= MAX_REGION)
        return 0;
    KRegion& region = m_Region[nRegion];
    if (!region.AddPlayer(nPlayer))
    {
        printf("[ERROR!] m_Region[nRegion: %d].AddPlayer(nIdx: %d)\n", nRegion, nPlayer);
        return 0;
    }
    // The count covers the region and those linked to it, so it is above 0 where the player stands
    // in a region or right beside it.
    ++region.m_nPlayerCount;
    for (int nSlot : region.m_nConnectRegion)
        if (nSlot >= 0 && nSlot < MAX_REGION)
            ++m_Region[nSlot].m_nPlayerCount;
    return 1;
}

int KSubWorld::RemovePlayer(int nRegion, int nPlayer)
{
    if (nRegion < 0 || nRegion >= MAX_REGION)
        return 0;
    KRegion& region = m_Region[nRegion];
    if (!region.RemovePlayer(nPlayer))
        return 0;
    // The links may have changed with the window since AddPlayer, so a neighbour's count can
    // already be 0; it is held there instead of going negative.
    auto countDown = [](int& nCount) { nCount = nCount > 0 ? nCount - 1 : 0; };
    countDown(region.m_nPlayerCount);
    for (int nSlot : region.m_nConnectRegion)
        if (nSlot >= 0 && nSlot < MAX_REGION)
            countDown(m_Region[nSlot].m_nPlayerCount);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Settings files

KIniFile* KSubWorld::GetIniFile(const char* pszPath)
{
    return g_GetCachedIniFile(m_IniCache, INI_CACHE_SLOTS, &m_nIniCacheClock, pszPath);
}

// ---------------------------------------------------------------------------------------------
// Path data: the map cut into rectangles of equal obstacle state, linked where they touch

void KSubWorld::LoadPathData()
{
    // The product is taken in 64 bits and limited before any vector is sized by it. A map of 10 x
    // 10 regions has 100 * 512 = 51200 cells. When the limit is passed the map stays loaded, but
    // m_bPathDataReady stays 0 and SearchPath answers -1.
    const long long llCells = static_cast<long long>(m_nMapWidth) * m_nRegionWidth * m_nMapHeight * m_nRegionHeight;
    if (llCells <= 0 || llCells > MAX_PATH_CELLS)
    {
        printf("[ERROR!] KSubWorld::LoadMap: map %d has %lld cells, more than the path search takes\n",
               m_SubWorldID, llCells);
        return;
    }
    char szName[64];
    snprintf(szName, sizeof(szName), "\\maps\\%d.fp", m_SubWorldID);
    if (ReadPathCache(szName))
    {
        m_bPathDataReady = 1;
        return;
    }
    // Without a usable cache the data is built from the region files and written out for the next
    // load. The write's result is not looked at: the data in memory is complete whether or not the
    // file was stored.
    BuildPathData();
    g_CreatePath("\\maps");
    WritePathCache(szName);
    m_bPathDataReady = 1;
}

// The cache is outside input: it is taken only when its cells are this map's cells, and every
// rectangle and edge it names lies inside them; anything else is built anew.
bool KSubWorld::ReadPathCache(const char* pszName)
{
    KPakFile file;
    if (!file.Open(pszName))
        return false;
    const std::uint64_t uFileSize = file.Size();
    const std::uint64_t uCells = static_cast<std::uint64_t>(PathWidth()) * PathHeight();
    const std::uint64_t uCellBytes = uCells * sizeof(KPathCell);
    unsigned char head[8];
    // The layout is a zero word, the byte count of the cells, the cells, the edge count and the
    // edges; the three words make the 12 bytes. The size is checked before the cell vector is
    // allocated.
    if (uFileSize < 12 + uCellBytes || file.Read(head, sizeof(head)) != sizeof(head))
        return false;
    if (ReadU32(head) != 0 || ReadU32(head + 4) != uCellBytes)
        return false;
    std::vector<KPathCell> cells(static_cast<size_t>(uCells));
    if (file.Read(cells.data(), static_cast<unsigned long>(uCellBytes)) != uCellBytes)
        return false;
    unsigned char count[4];
    if (file.Read(count, sizeof(count)) != sizeof(count))
        return false;
    const std::uint64_t uEdges = ReadU32(count);
    // The edges must fill the rest of the file exactly. This comes before the allocation, so a
    // false count cannot ask for more memory than the file itself takes up.
    if (uEdges > 0x1FFFFFFF || uFileSize != 12 + uCellBytes + uEdges * sizeof(KPathEdge))
        return false;
    std::vector<KPathEdge> edges(static_cast<size_t>(uEdges));
    if (uEdges && file.Read(edges.data(), static_cast<unsigned long>(uEdges * sizeof(KPathEdge))) !=
                      uEdges * sizeof(KPathEdge))
        return false;

    const int nWidth = PathWidth();
    const int nHeight = PathHeight();
    const int nCells = static_cast<int>(uCells);
    for (int i = 0; i < nCells; ++i)
    {
        const KPathCell& cell = cells[i];
        const int nX = i % nWidth, nY = i / nWidth;
        // The coordinates are cut to 16 bits just as BuildPathData stores them; without the same
        // cast a large map would refuse its own cache.
        if (cell.x != static_cast<std::uint16_t>(m_nMapLeft * m_nRegionWidth + nX) ||
            cell.y != static_cast<std::uint16_t>(m_nMapTop * m_nRegionHeight + nY) || cell.bBlocked > 1)
            return false;
        // Checked first because the next line uses it as an index.
        if (cell.nRect < 0 || cell.nRect >= nCells)
            return false;
        const KPathCell& rect = cells[cell.nRect];
        const int nRectX = cell.nRect % nWidth, nRectY = cell.nRect / nWidth;
        // A rectangle is named by its top-left cell, so that cell must name itself. It must also
        // share the obstacle state, stay inside the map and contain the cell looked at.
        if (rect.nRect != cell.nRect || rect.bBlocked != cell.bBlocked || !rect.btWidth || !rect.btHeight ||
            nRectX + rect.btWidth > nWidth || nRectY + rect.btHeight > nHeight || nX < nRectX ||
            nX >= nRectX + rect.btWidth || nY < nRectY || nY >= nRectY + rect.btHeight)
            return false;
        // Only a top-left cell carries the edges of its rectangle. The range is added up in 64
        // bits, so first edge plus count cannot wrap.
        if (cell.nRect == i && cell.nEdgeCount != 0 &&
            (cell.nEdgeCount < 0 || cell.nFirstEdge < 0 ||
             static_cast<std::uint64_t>(cell.nFirstEdge) + static_cast<std::uint64_t>(cell.nEdgeCount) > uEdges))
            return false;
    }
    // The search adds these costs up and uses nRect as an index without further tests, so both are
    // limited here.
    for (const KPathEdge& edge : edges)
        if (edge.nRect < 0 || edge.nRect >= nCells || edge.nCost < 0 || edge.nCost > kMaxEdgeCost)
            return false;
    // Every cell lies inside its rectangle; with as many cells as each rectangle's area, the
    // rectangles cover the map without overlapping.
    std::vector<int> members(static_cast<size_t>(uCells), 0);
    for (const KPathCell& cell : cells)
        ++members[cell.nRect];
    for (int i = 0; i < nCells; ++i)
        if (cells[i].nRect == i && members[i] != cells[i].btWidth * cells[i].btHeight)
            return false;

    // The members change only after the last check has passed; a refused cache leaves them as they
    // were.
    m_PathCells.swap(cells);
    m_PathEdges.swap(edges);
    m_CellMarks.assign(static_cast<size_t>(uCells), 0);
    return true;
}

// Writes the layout that ReadPathCache expects. Cells and edges are copied byte for byte, so the
// structs KPathCell and KPathEdge are the file format: changing their fields changes what old
// cache files mean, and a new size is caught by the byte counts.
void KSubWorld::WritePathCache(const char* pszName)
{
    const size_t uCellBytes = m_PathCells.size() * sizeof(KPathCell);
    std::vector<unsigned char> cells(8 + uCellBytes);
    WriteU32(&cells[0], 0);
    WriteU32(&cells[4], static_cast<std::uint32_t>(uCellBytes));
    std::memcpy(&cells[8], m_PathCells.data(), uCellBytes);
    std::vector<unsigned char> edges(4 + m_PathEdges.size() * sizeof(KPathEdge));
    WriteU32(&edges[0], static_cast<std::uint32_t>(m_PathEdges.size()));
    if (!m_PathEdges.empty())
        std::memcpy(&edges[4], m_PathEdges.data(), m_PathEdges.size() * sizeof(KPathEdge));
    g_WriteFileViaTemp(pszName, cells.data(), static_cast<unsigned long>(cells.size()), edges.data(),
                       static_cast<unsigned long>(edges.size()));
}

void KSubWorld::ReadPathObstacles(int nRegionX, int nRegionY, std::uint32_t* pValues) const
{
    // Zero means free, so a region with no readable obstacle data counts as open ground.
    std::memset(pValues, 0, KRegionFile::OBSTACLE_SIZE);
    unsigned char bytes[KRegionFile::OBSTACLE_SIZE];
    char szFolder[120];
    char szName[260];
    bool bRead = false;
    bool bOpened = false;
    for (const char* pszFormat : {"maps\\%s", "%s"})
    {
        snprintf(szFolder, sizeof(szFolder), pszFormat, m_szMapName);
        KRegionFile file;
        if (!KRegionFile::MakeName(szName, sizeof(szName), szFolder, nRegionX, nRegionY, "Region_C.dat") ||
            !file.Open(szName))
            continue;
        // Once a combined file has been opened it decides alone: if its obstacle section is
        // absent, OBSTACLE.DAT is not tried.
        bOpened = true;
        bRead = file.ReadSection(KRegionFile::SECTION_OBSTACLE, bytes, KRegionFile::OBSTACLE_SIZE);
        break;
    }
    for (const char* pszFormat : {"maps\\%s", "%s"})
    {
        if (bOpened)
            break;
        snprintf(szFolder, sizeof(szFolder), pszFormat, m_szMapName);
        if (KRegionFile::MakeName(szName, sizeof(szName), szFolder, nRegionX, nRegionY, "OBSTACLE.DAT") &&
            g_ReadRegionFileHead(szName, bytes, KRegionFile::OBSTACLE_SIZE))
        {
            bRead = true;
            break;
        }
    }
    if (bRead)
        for (int i = 0; i < KRegionFile::OBSTACLE_SIZE / 4; ++i)
            pValues[i] = ReadU32(bytes + 4 * i);
}

void KSubWorld::BuildPathData()
{
    if (m_bPathDataReady)
        return;
    const int nWidth = PathWidth();
    const size_t uCells = static_cast<size_t>(nWidth) * PathHeight();
    m_PathCells.assign(uCells, KPathCell{});
    m_CellMarks.assign(uCells, 0);
    m_PathEdges.clear();
    std::uint32_t values[KRegionFile::OBSTACLE_SIZE / 4];
    for (int i = 0; i < m_nMapHeight; ++i)
        for (int j = 0; j < m_nMapWidth; ++j)
        {
            ReadPathObstacles(m_nMapLeft + j, m_nMapTop + i, values);
            for (int r = 0; r < m_nRegionHeight; ++r)
                for (int k = 0; k < m_nRegionWidth; ++k)
                {
                    // Numbers the cells row by row across the whole map. With two regions side by
                    // side nWidth is 32, so row 1, column 3 of the second region is 1 * 32 + 16 +
                    // 3 = 51.
                    const int nIndex = (i * m_nRegionHeight + r) * nWidth + j * m_nRegionWidth + k;
                    KPathCell& cell = m_PathCells[nIndex];
                    // Each cell starts as a rectangle of its own, 1 x 1 and without edges, until
                    // CoverWithRects and LinkRects fill this in.
                    cell.nRect = nIndex;
                    cell.nFirstEdge = -1;
                    cell.nEdgeCount = 0;
                    cell.x = static_cast<std::uint16_t>((m_nMapLeft + j) * m_nRegionWidth + k);
                    cell.y = static_cast<std::uint16_t>((m_nMapTop + i) * m_nRegionHeight + r);
                    // The obstacle values are stored column by column, 32 rows each, unlike the
                    // cells here: column 3, row 1 is value 3 * 32 + 1 = 97.
                    cell.bBlocked = IsPathBlocked(values[k * 32 + r]) ? 1 : 0;
                    cell.btWidth = 1;
                    cell.btHeight = 1;
                }
        }
    CoverWithRects();
    LinkRects();
}

// Greedy: the largest blocks first, each wherever all its cells are still free of a rectangle and
// share one obstacle state.
void KSubWorld::CoverWithRects()
{
    const int nWidth = PathWidth();
    const int nHeight = PathHeight();
    // The corner moves cell by cell, so a block need not line up with region borders. The 1 x 1
    // pass takes each cell still left, which gives every cell a rectangle.
    for (const auto& size : kRectSizes)
    {
        const int nW = size[0], nH = size[1];
        for (int nY0 = 0; nY0 + nH <= nHeight; ++nY0)
            for (int nX0 = 0; nX0 + nW <= nWidth; ++nX0)
            {
                const int nCorner = nY0 * nWidth + nX0;
                if (m_CellMarks[nCorner])
                    continue;
                // Blocked cells are covered as well, with blocked rectangles of their own. A
                // rectangle is therefore wholly free or wholly blocked, and the search can judge
                // it by its corner cell.
                const std::uint16_t bBlocked = m_PathCells[nCorner].bBlocked;
                bool bFits = true;
                for (int y = nY0; bFits && y < nY0 + nH; ++y)
                    for (int x = nX0; x < nX0 + nW; ++x)
                    {
                        const int nCell = y * nWidth + x;
                        if (m_CellMarks[nCell] || m_PathCells[nCell].bBlocked != bBlocked)
                        {
                            bFits = false;
                            break;
                        }
                    }
                if (!bFits)
                    continue;
                for (int y = nY0; y < nY0 + nH; ++y)
                    for (int x = nX0; x < nX0 + nW; ++x)
                    {
                        // The number of the top-left cell names the rectangle, so position and
                        // size can be looked up from any of its cells. Only that corner gets the
                        // size below.
                        m_PathCells[y * nWidth + x].nRect = nCorner;
                        m_CellMarks[y * nWidth + x] = 1;
                    }
                m_PathCells[nCorner].btWidth = static_cast<std::uint8_t>(nW);
                m_PathCells[nCorner].btHeight = static_cast<std::uint8_t>(nH);
            }
    }
}

void KSubWorld::LinkRects()
{
    const int nWidth = PathWidth();
    const int nHeight = PathHeight();
    const int nCells = nWidth * nHeight;
    std::vector<int> found;
    found.reserve(kMaxRectNeighbours);
    for (int i = 0; i < nCells; ++i)
    {
        const KPathCell& rect = m_PathCells[i];
        // Passes over cells that are not the corner of a rectangle, and blocked rectangles, which
        // get no edges because paths do not lead through them.
        if (rect.nRect != i || rect.bBlocked)
            continue;
        found.clear();
        const int nLeft = i % nWidth, nTop = i / nWidth;
        const int nRight = nLeft + rect.btWidth - 1, nBottom = nTop + rect.btHeight - 1;
        for (int v = nTop; v <= nBottom; ++v)
            for (int k = nLeft; k <= nRight; ++k)
            {
                // Only the border cells can touch another rectangle.
                if (v != nTop && v != nBottom && k != nLeft && k != nRight)
                    k = nRight;
                for (int d = 0; d < 8; ++d)
                {
                    const int nX = k + kStepX[d], nY = v + kStepY[d];
                    if (nX < 0 || nY < 0 || nX >= nWidth || nY >= nHeight)
                        continue;
                    const int nOther = m_PathCells[nY * nWidth + nX].nRect;
                    if (nOther == i || m_PathCells[nOther].bBlocked)
                        continue;
                    // A diagonal step may not cut the corner of an obstacle.
                    if (kStepX[d] && kStepY[d] &&
                        (m_PathCells[v * nWidth + nX].bBlocked || m_PathCells[nY * nWidth + k].bBlocked))
                        continue;
                    // A long shared border meets the same neighbour at many cells, but it is to
                    // get a single edge.
                    if (found.size() < static_cast<size_t>(kMaxRectNeighbours) &&
                        std::find(found.begin(), found.end(), nOther) == found.end())
                        found.push_back(nOther);
                }
            }
        if (found.empty())
            continue;
        // The edges of a rectangle lie together in m_PathEdges, from nFirstEdge on for nEdgeCount
        // entries, so they must be added in one go. The way back is a separate edge, added when
        // the neighbour has its turn.
        m_PathCells[i].nFirstEdge = static_cast<int>(m_PathEdges.size());
        m_PathCells[i].nEdgeCount = static_cast<int>(found.size());
        for (int nOther : found)
            m_PathEdges.push_back({nOther, RectDistance(i, nOther)});
    }
}

// Distance between the centres in pixels. Positions are doubled to avoid half cells, and the
// factor 16 is half a cell of 32 pixels. A 16-wide rectangle at x = 0 and an 8-wide one at x = 16
// give ((0 - 16) * 2 + 16 - 8) * 16 = -384, which is 12 cells.
int KSubWorld::RectDistance(int nRectA, int nRectB) const
{
    const KPathCell& a = m_PathCells[nRectA];
    const KPathCell& b = m_PathCells[nRectB];
    const int nDX = ((a.x - b.x) * 2 + a.btWidth - b.btWidth) * 16;
    const int nDY = ((a.y - b.y) * 2 + a.btHeight - b.btHeight) * 16;
    return g_GetDistance(0, 0, nDX, nDY);
}

// In map pixels: a rectangle at x = 10 and 4 cells wide has its centre at (20 + 4) * 16 = 384, the
// left edge of cell 12. nRect must be the corner cell, since other cells do not hold the size.
void KSubWorld::RectCentre(int nRect, int* pnX, int* pnY) const
{
    const KPathCell& rect = m_PathCells[nRect];
    *pnX = (rect.x * 2 + rect.btWidth) * 16;
    *pnY = (rect.y * 2 + rect.btHeight) * 16;
}

void KSubWorld::DrawPathDebug() const
{
    const KNpc* pPlayer = LocalPlayerNpc();
    if (static_cast<int>(Now() - m_dwMapLoadTime) < 0 || !g_pRepresent || !m_bPathDataReady ||
        m_nMapRegionCount <= 0 || !pPlayer || pPlayer->m_RegionIndex < 0 || pPlayer->m_RegionIndex >= MAX_REGION)
        return;
    const KRegion& region = m_Region[pPlayer->m_RegionIndex];
    auto drawAcross = [&](int nCell, std::uint32_t uColour) {
        const KPathCell& rect = m_PathCells[m_PathCells[nCell].nRect];
        KDrawLine line = {rect.x * m_nCellWidth, rect.y * m_nCellHeight, 0, (rect.x + rect.btWidth) * m_nCellWidth,
                          (rect.y + rect.btHeight) * m_nCellHeight, 0, uColour};
        g_pRepresent->DrawPrimitives(1, &line, DRAW_GENRE_LINE, false);
    };
    const int nLeft = (RegionColumn(region.m_RegionID) - m_nMapLeft) * m_nRegionWidth;
    const int nTop = (RegionRow(region.m_RegionID) - m_nMapTop) * m_nRegionHeight;
    // The window can reach past the map's edge, while m_PathCells covers only the map; a region
    // outside it would give an index out of range.
    if (nLeft < 0 || nTop < 0 || nLeft >= PathWidth() || nTop >= PathHeight())
        return;
    for (int y = nTop; y < nTop + m_nRegionHeight; ++y)
        for (int x = nLeft; x < nLeft + m_nRegionWidth; ++x)
            if (m_PathCells[y * PathWidth() + x].bBlocked)
                drawAcross(y * PathWidth() + x, 0xFF00FF00);
    int nX, nY;
    pPlayer->GetMapPos(&nX, &nY);
    const int nCell = CellOfPoint(nX, nY);
    if (nCell >= 0)
        drawAcross(nCell, 0xFFFF0000);
}

// ---------------------------------------------------------------------------------------------
// Path search

int KSubWorld::CellOfPoint(int nX, int nY) const
{
    // A point outside the map is pulled to the nearest border cell. On a map whose left column is
    // region 100, pixel 51300 is cell 1603 - 1600 = 3.
    const int nCellX = std::clamp(nX / m_nCellWidth - m_nMapLeft * m_nRegionWidth, 0, PathWidth() - 1);
    const int nCellY = std::clamp(nY / m_nCellHeight - m_nMapTop * m_nRegionHeight, 0, PathHeight() - 1);
    const int nIndex = nCellY * PathWidth() + nCellX;
    return nIndex >= 0 && nIndex < static_cast<int>(m_PathCells.size()) ? nIndex : -1;
}

// Plans a walk from the player to a map point and sets the target for AutoMoveStep. Returns 1 for
// a path to the goal, 2 for a path to the reachable rectangle nearest to it, 0 for no path and -1
// when the search cannot start. The old walk is dropped first, so after a refusal the player has
// no walk left to follow.
int KSubWorld::SearchPath(int nX, int nY, int bAvoidNpcs, int bAvoidPlayers)
{
    StopAutoMove();
    if (!m_bPathDataReady || m_nMapRegionCount <= 0 || nX <= 0 || nY <= 0)
        return -1;
    const KNpc* pPlayer = LocalPlayerNpc();
    if (!pPlayer)
        return -1;
    const int nGoalCell = CellOfPoint(nX, nY);
    if (nGoalCell < 0)
        return -1;
    const int nGoal = m_PathCells[nGoalCell].nRect;
    int nPlayerX, nPlayerY;
    pPlayer->GetMapPos(&nPlayerX, &nPlayerY);
    const int nStartCell = CellOfPoint(nPlayerX, nPlayerY);
    if (nStartCell < 0)
        return -1;
    int nStart = m_PathCells[nStartCell].nRect;
    // A player on blocked ground needs a free rectangle to start from, because the search does not
    // go on from a blocked one.
    if (m_PathCells[nStart].bBlocked)
    {
        nStart = FindNearestFreeRect(nStart, nPlayerX, nPlayerY);
        if (nStart < 0)
            return -1;
    }

    int nResult;
    const std::uint32_t dwNow = Now();
    // The search around NPCs is used only for targets closer than 512 pixels, and again only after
    // more than 3000 clock units. At other times the plain search runs even when avoidance was
    // asked for.
    if ((bAvoidNpcs || bAvoidPlayers) && g_GetDistance(nX, nY, nPlayerX, nPlayerY) < 512 &&
        dwNow - m_dwLastCrowdSearch > 3000)
    {
        m_dwLastCrowdSearch = dwNow;
        nResult = FindPathAvoidNpcs(nStart, nGoal, bAvoidNpcs, bAvoidPlayers);
    }
    else
        nResult = FindPath(nStart, nGoal);

    if (nResult == 0)
        StopAutoMove();
    else if (nResult == 2)
        RectCentre(m_Path.back(), &m_nAutoMoveX, &m_nAutoMoveY);
    else if (nResult == 1)
    {
        m_nAutoMoveX = nX;
        m_nAutoMoveY = nY;
    }
    return nResult;
}

void KSubWorld::StopAutoMove()
{
    m_nAutoMoveX = 0;
    m_nAutoMoveY = 0;
    m_nWaypointPos = 0;
    m_Path.clear();
}

int KSubWorld::FindPath(int nStart, int nGoal)
{
    return RunPathSearch(nStart, nGoal, nullptr);
}

int KSubWorld::FindPathAvoidNpcs(int nStart, int nGoal, int bAvoidNpcs, int bAvoidPlayers)
{
    // One flag per cell, set where an NPC of a kind to be avoided stands. The local player is left
    // out, or it would stand in its own way.
    std::vector<int> crowd(m_PathCells.size(), 0);
    const KNpc* pPlayer = LocalPlayerNpc();
    for (int nIndex = NpcSet.GetNextIdx(0); nIndex > 0; nIndex = NpcSet.GetNextIdx(nIndex))
    {
        const KNpc& npc = Npc[nIndex];
        if (&npc == pPlayer || npc.m_RegionIndex < 0)
            continue;
        if (!(npc.m_nKind == kind_player ? bAvoidPlayers : bAvoidNpcs))
            continue;
        int nX, nY;
        npc.GetMapPos(&nX, &nY);
        const int nCellX = nX / m_nCellWidth - m_nMapLeft * m_nRegionWidth;
        const int nCellY = nY / m_nCellHeight - m_nMapTop * m_nRegionHeight;
        // Unlike CellOfPoint this does not pull points to the border: an NPC off the map must not
        // mark a cell it does not stand on.
        if (nCellX >= 0 && nCellY >= 0 && nCellX < PathWidth() && nCellY < PathHeight())
            crowd[nCellY * PathWidth() + nCellX] = 1;
    }
    return RunPathSearch(nStart, nGoal, &crowd);
}

// A* over the rectangles, with pixel distances as costs and as the estimate. With a crowd map,
// small rectangles filled with NPCs are walked around.
int KSubWorld::RunPathSearch(int nStart, int nGoal, const std::vector<int>* pCrowd)
{
    m_Path.clear();
    if (nStart == nGoal)
    {
        m_Path.push_back(nStart);
        return 1;
    }
    const int nWidth = PathWidth();
    // The stamp saves clearing the nodes for each search: an entry with another stamp counts as
    // not reached. New entries carry stamp 0, so when the counter wraps to 0, or the map's size
    // has changed, the nodes are reset and counting starts at 1.
    if (m_SearchNodes.size() != m_PathCells.size() || ++m_dwSearchStamp == 0)
    {
        m_SearchNodes.assign(m_PathCells.size(), KPathNode{0, 0, 0, 0});
        m_dwSearchStamp = 1;
    }
    // Resets an outdated entry on its first use in this search. The vector is not resized while
    // the search runs, so the references current and reached stay valid together.
    auto node = [&](int nRect) -> KPathNode& {
        KPathNode& entry = m_SearchNodes[nRect];
        if (entry.dwStamp != m_dwSearchStamp)
            entry = {m_dwSearchStamp, kUnreached, -1, 0};
        return entry;
    };
    typedef std::pair<int, int> Entry;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    node(nStart).nCost = 0;
    open.push({RectDistance(nStart, nGoal), nStart});

    auto crowded = [&](int nRect) {
        const KPathCell& rect = m_PathCells[nRect];
        // Blocks of 4 x 8 cells and up are taken as wide enough to pass, so only 2 x 4, 1 x 2 and
        // 1 x 1 are tested. A 2 x 4 rectangle is crowded only when each of its 8 cells is marked;
        // one free cell keeps it open.
        if (!pCrowd || rect.btWidth >= 4 || rect.btHeight >= 8)
            return false;
        const int nLeft = nRect % nWidth, nTop = nRect / nWidth;
        for (int y = nTop; y < nTop + rect.btHeight; ++y)
            for (int x = nLeft; x < nLeft + rect.btWidth; ++x)
                if (!(*pCrowd)[y * nWidth + x])
                    return false;
        return true;
    };
    // Parents lead from the end back to the start, whose parent is -1, so the chain is collected
    // backwards and then turned round.
    auto trace = [&](int nEnd) {
        for (int n = nEnd; n >= 0; n = node(n).nParent)
            m_Path.push_back(n);
        std::reverse(m_Path.begin(), m_Path.end());
    };

    int nBest = kUnreached, nBestNode = -1;
    while (!open.empty())
    {
        const int nNode = open.top().second;
        open.pop();
        KPathNode& current = node(nNode);
        // A rectangle is queued again whenever a cheaper way to it turns up. The cheapest entry
        // comes out first and closes it; the older ones are dropped here.
        if (current.bClosed)
            continue;
        const int nEstimate = RectDistance(nNode, nGoal);
        // Remembers the rectangle closest to the goal among those taken from the queue, which is
        // where the path ends if the goal proves out of reach.
        if (nEstimate < nBest)
        {
            nBest = nEstimate;
            nBestNode = nNode;
        }
        if (nNode == nGoal)
        {
            trace(nNode);
            return 1;
        }
        current.bClosed = 1;
        const KPathCell& rect = m_PathCells[nNode];
        if (rect.nRect != nNode || rect.bBlocked || rect.nEdgeCount <= 0)
            continue;
        for (int e = rect.nFirstEdge; e < rect.nFirstEdge + rect.nEdgeCount; ++e)
        {
            const int nNext = m_PathEdges[e].nRect;
            const KPathCell& next = m_PathCells[nNext];
            KPathNode& reached = node(nNext);
            // A blocked goal is never entered: the search then runs until the queue is empty and
            // gives the path to the nearest rectangle it reached. Crowded rectangles are passed
            // over in the same way.
            if (next.nRect != nNext || next.bBlocked || reached.bClosed || crowded(nNext))
                continue;
            // Costs are at most kMaxEdgeCost, so the sum stays far inside an int.
            const int nCost = std::min(current.nCost + m_PathEdges[e].nCost, kUnreached);
            if (nCost < reached.nCost)
            {
                reached.nCost = nCost;
                reached.nParent = nNode;
                open.push({nCost + RectDistance(nNext, nGoal), nNext});
            }
        }
    }
    if (nBestNode < 0)
        return 0;
    trace(nBestNode);
    return 2;
}

// Looks in growing square rings around the rectangle's corner cell, up to 20 cells out. The first
// ring that touches a free rectangle decides, and within it the one whose centre is nearest to the
// given point wins. Returns -1 when no ring has one.
int KSubWorld::FindNearestFreeRect(int nRect, int nX, int nY) const
{
    const int nWidth = PathWidth(), nHeight = PathHeight();
    if (nRect < 0 || nRect >= static_cast<int>(m_PathCells.size()))
        return -1;
    const int nCX = nRect % nWidth, nCY = nRect / nWidth;
    for (int nRing = 1; nRing <= 20; ++nRing)
    {
        int nBest = -1, nBestDistance = 0;
        for (int y = nCY - nRing; y <= nCY + nRing; ++y)
            for (int x = nCX - nRing; x <= nCX + nRing; ++x)
            {
                // Rows between the top and bottom of a ring have just two cells on it. After the
                // left one, x jumps to the right one: in ring 3 around column 10 it goes from 7
                // straight to 13.
                if (y != nCY - nRing && y != nCY + nRing && x != nCX - nRing)
                    x = nCX + nRing;
                if (x < 0 || y < 0 || x >= nWidth || y >= nHeight)
                    continue;
                const int nOther = m_PathCells[y * nWidth + x].nRect;
                if (m_PathCells[nOther].bBlocked)
                    continue;
                int nCentreX, nCentreY;
                RectCentre(nOther, &nCentreX, &nCentreY);
                const int nDistance = g_GetDistance(nCentreX, nCentreY, nX, nY);
                if (nBest < 0 || nDistance < nBestDistance)
                {
                    nBest = nOther;
                    nBestDistance = nDistance;
                }
            }
        if (nBest >= 0)
            return nBest;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Walking the found path, a waypoint at a time

void KSubWorld::AutoMoveStep()
{
    if (m_nAutoMoveX <= 0 || m_nAutoMoveY <= 0 || m_Path.empty())
        return;
    KNpc* pPlayer = LocalPlayerNpc();
    if (!pPlayer)
    {
        StopAutoMove();
        return;
    }
    const std::uint32_t dwNow = Now();
    const std::uint32_t dwDeadline = dwNow + WaypointTime(pPlayer->m_fRunSpeed);
    // Position 0 marks a path not yet begun. Entry 0 is the rectangle the player starts in, so
    // walking begins with entry 1.
    if (m_nWaypointPos == 0)
    {
        m_nWaypointPos = 1;
        m_dwWaypointDeadline = dwDeadline;
    }
    int nPlayerX, nPlayerY;
    pPlayer->GetMapPos(&nPlayerX, &nPlayerY);
    const int nCount = static_cast<int>(m_Path.size());
    int nWaypointX = m_nAutoMoveX, nWaypointY = m_nAutoMoveY;
    // With a path of 5 entries, positions 1 to 3 head for rectangle centres, position 4 is the
    // last rectangle and position 5 means heading straight for the target.
    if (m_nWaypointPos < nCount - 1)
    {
        RectCentre(m_Path[m_nWaypointPos], &nWaypointX, &nWaypointY);
        if (g_GetDistance(nPlayerX, nPlayerY, nWaypointX, nWaypointY) < kNearWaypoint)
        {
            ++m_nWaypointPos;
            m_dwWaypointDeadline = dwDeadline;
            if (m_nWaypointPos < nCount)
                RectCentre(m_Path[m_nWaypointPos], &nWaypointX, &nWaypointY);
            else
                nWaypointX = m_nAutoMoveX, nWaypointY = m_nAutoMoveY;
        }
    }
    else
    {
        if (g_GetDistance(nPlayerX, nPlayerY, m_nAutoMoveX, m_nAutoMoveY) < kNearWaypoint)
        {
            // Arrived: the place map's target marker goes with the path.
            g_ScenePlace.m_PlaceMap.StopAutoMove();
            return;
        }
        if (m_nWaypointPos < nCount)
        {
            const int nRect = m_Path[m_nWaypointPos];
            const KPathCell& rect = m_PathCells[nRect];
            // Narrow rectangles are not worth a waypoint of their own: head for the target.
            if (rect.btWidth < 4 || rect.btHeight < 4)
            {
                ++m_nWaypointPos;
                m_dwWaypointDeadline = dwDeadline;
                pPlayer->MoveTo(m_nAutoMoveX, m_nAutoMoveY, 0);
                return;
            }
            const int nLeft = rect.x * m_nCellWidth, nTop = rect.y * m_nCellHeight;
            // Inside the last rectangle the position moves past the end of the path. This step
            // still heads for the centre; from the next one on the waypoint is the exact target.
            if (nPlayerX >= nLeft && nPlayerX <= nLeft + rect.btWidth * m_nCellWidth && nPlayerY >= nTop &&
                nPlayerY <= nTop + rect.btHeight * m_nCellHeight)
            {
                ++m_nWaypointPos;
                m_dwWaypointDeadline = dwDeadline;
            }
            RectCentre(nRect, &nWaypointX, &nWaypointY);
        }
    }
    pPlayer->MoveTo(nWaypointX, nWaypointY, 0);

    // Stuck: the walk to this waypoint took too long, so the path is planned again from here.
    if (static_cast<int>(dwNow - m_dwWaypointDeadline) > 0 && dwNow - s_dwLastReplan > 1000)
    {
        s_dwLastReplan = dwNow;
        m_nWaypointPos = 0;
        m_dwWaypointDeadline = dwNow;
        // Copied first, because SearchPath begins by zeroing m_nAutoMoveX and m_nAutoMoveY.
        const int nTargetX = m_nAutoMoveX, nTargetY = m_nAutoMoveY;
        SearchPath(nTargetX, nTargetY, 0, 0);
    }
}
