#pragma once

// The world's own PostMessage and SearchPath, not the Windows functions that the Windows headers
// name so; those headers are read once, here first.
#include <windows.h>
#undef PostMessage
#undef SearchPath

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Start/KIniCache.h"
#include "KRegion.h"
#include "KWorldMsgList.h"

// One cell of the path grid of the whole map, kept in this layout in the path cache file. Cells
// are grouped into rectangles of equal obstacle state; a rectangle is named by the index of its
// top-left cell, and only that cell's size and edge fields describe it.
struct KPathCell
{
    std::int32_t  nRect;        // top-left cell of the cell's rectangle
    std::int32_t  nFirstEdge;   // the rectangle's first edge, -1 when none
    std::int32_t  nEdgeCount;
    std::uint16_t x;            // absolute cell column and row on the map
    std::uint16_t y;
    std::uint16_t bBlocked;     // 1 when walking NPCs cannot enter the cell
    std::uint8_t  btWidth;      // rectangle size in cells
    std::uint8_t  btHeight;
};
static_assert(sizeof(KPathCell) == 20, "a path cell is 20 bytes in the cache file");
static_assert(offsetof(KPathCell, x) == 12 && offsetof(KPathCell, bBlocked) == 16 &&
                  offsetof(KPathCell, btWidth) == 18 && offsetof(KPathCell, btHeight) == 19,
              "the path cell's fields lie where the cache file has them");

// A link between two touching rectangles, with the pixel distance of their centres as its cost.
struct KPathEdge
{
    std::int32_t nRect;
    std::int32_t nCost;
};
static_assert(sizeof(KPathEdge) == 8, "a path edge is 8 bytes in the cache file");

enum
{
    MAX_SUBWORLD = 1,
    MAX_REGION = 9,
    MAX_PATH_CELLS = 2400000,   // the largest map the path search takes
    INI_CACHE_SLOTS = 10,
};

// The map the client is in: its size in regions, the 3 x 3 window of regions around the local
// player, the world-message queue, the path data of the whole map with the automatic walk along a
// found path, and a small cache of settings files.
class KSubWorld
{
public:
    KSubWorld();

    // Loads the map when it is not the loaded one (or bForce is set, or the last load of it
    // failed), then centres the window on the region; 1, or 0 on failure.
    int  LoadMap(int nMapId, int nFocusRegionId, int bForce);
    // Loads the current map again around the local player's pending position.
    int  ReloadMap();
    void Close();
    // The per-frame step: frame counter, regions in slot order, the automatic walk.
    void Activate();

    // Carries out the queued world messages, also those posted meanwhile.
    void MessageLoop();
    void ProcessMessage(const KWorldMsgNode& msg);
    int  PostMessage(std::uint32_t dwMsgType, int nParam1, int nParam2, int nParam3);
    // An object moves between region slots; -1 as the old or new slot adds or removes it.
    void ObjChangeRegion(int nOldRegion, int nNewRegion, int nObj);
    // A missile's node follows it into the region slot it moved to.
    void MissleChangeRegion(int nOldRegion, int nNewRegion, int nMissle);

    int  FindRegion(int nRegionId) const;
    // With (0, 0) the first empty slot; else the first empty one or one more than a step away.
    int  FindFreeRegionSlot(int nX, int nY) const;

    void RegionCellToMapPos(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY, int* pnX, int* pnY) const;
    static void NewRegionCellToMapPos(int nRegionX, int nRegionY, int nCellX, int nCellY, int nOffX, int nOffY,
                                      int* pnX, int* pnY);
    // Slot -1 when the point is in no region of the window.
    void MapPosToRegionCell(int nX, int nY, int* pnRegion, int* pnCellX, int* pnCellY, int* pnOffX,
                            int* pnOffY) const;
    static void OffsetByDirection(int* pnX, int* pnY, int nDistance, int nDir, int nDirCount);

    // Moves a position (slot, cell, offsets in 1/1024 pixel) by a step of less than a cell across
    // cell and region borders; false when the region it enters is not in the window.
    bool StepPosition(int& nRegion, int& nCellX, int& nCellY, int& nOffX, int& nOffY, int nStepX, int nStepY) const;
    // 255 off the window; else the scene's obstacle at the point, or what occupies the cell (4 for
    // an NPC).
    int  GetBarrier(int nX, int nY) const;
    // A missile's next position: the step is added to the offsets, crossing into the next cell and
    // region as needed; 255 when that region is not in the window.
    int  TestBarrier(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY, int nStepX, int nStepY) const;
    // The same for a walking NPC; 0 while it stays in its cell.
    int  TestBarrierMove(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY, int nStepX, int nStepY) const;
    // The scene's obstacle at a map point alone.
    int  GetSceneBarrier(int nX, int nY) const;
    int  GetTrap(int nX, int nY) const;

    // An NPC crossed a region border; the local player's NPC takes the window with it.
    void NpcChangeRegion(int nOldRegionId, int nNewRegionId, int nNpc);
    int  AddPlayer(int nRegion, int nPlayer);
    int  RemovePlayer(int nRegion, int nPlayer);

    // A settings file through the ten-slot cache; null when it cannot be loaded.
    KIniFile* GetIniFile(const char* pszPath);

    // Searches a path from the local player to a map point and starts walking it: 1 to the point,
    // 2 to the reachable rectangle nearest to it, 0 none, -1 an invalid request.
    int  SearchPath(int nX, int nY, int bAvoidNpcs, int bAvoidPlayers);
    void StopAutoMove();
    // Builds the path grid and its edges from the region files.
    void BuildPathData();
    int  FindPath(int nStart, int nGoal);
    int  FindPathAvoidNpcs(int nStart, int nGoal, int bAvoidNpcs, int bAvoidPlayers);
    int  FindNearestFreeRect(int nRect, int nX, int nY) const;
    int  RectDistance(int nRectA, int nRectB) const;
    // Centre of a rectangle in map pixels.
    void RectCentre(int nRect, int* pnX, int* pnY) const;
    // Shows the path grid of the local player's region: a green line across the rectangle of each
    // blocked cell, a red one across the rectangle the player stands in.
    void DrawPathDebug() const;

    int            m_nIndex;
    int            m_SubWorldID;   // the loaded map's id, -1 when none
    KRegion        m_Region[MAX_REGION];
    int            m_nFocusRegion;                            // slot at the window's centre
    int            m_nFocusNeighbour[KRegion::MAX_NEIGHBOUR];
    std::uint32_t  m_dwLastCrowdSearch;
    int            m_nWindowWidth;
    int            m_nWindowHeight;
    int            m_nTotalRegion;
    int            m_nRegionWidth;    // cells per region
    int            m_nRegionHeight;
    int            m_nCellWidth;      // pixels per cell
    int            m_nCellHeight;
    int            m_nMapLeft;        // region column and row of the map's first region
    int            m_nMapTop;
    int            m_nWeather;
    int            m_nFrameCounter;   // the current game loop of the NPC, protocol and skill code
    KWorldMsgList  m_WorldMessage;
    int            m_nPlaceValues[18];
    int            m_nPlaceValuesFlag;
    int            m_nMapWidth;       // in regions
    int            m_nMapHeight;
    int            m_nMapRegionCount;
    int            m_nAutoMoveX;      // target of the automatic walk, map pixels; 0 none
    int            m_nAutoMoveY;
    int            m_nWaypointPos;
    std::uint32_t  m_dwWaypointDeadline;
    char           m_szMapName[80];
    std::vector<KPathEdge> m_PathEdges;
    std::vector<int>       m_Path;        // rectangles of the last found path, start first
    std::vector<KPathCell> m_PathCells;
    std::vector<int>       m_CellMarks;
    int            m_bPathDataReady;
    std::uint32_t  m_dwMapLoadTime;
    KIniCacheSlot  m_IniCache[INI_CACHE_SLOTS];
    int            m_nIniCacheClock;

private:
    // What a search knows of a rectangle; valid only while its stamp is the search's own, so that a
    // search touches only the rectangles it reaches instead of clearing arrays of the whole map.
    struct KPathNode
    {
        std::uint32_t dwStamp;
        int           nCost;
        int           nParent;
        int           bClosed;
    };

    int  PathWidth() const { return m_nMapWidth * m_nRegionWidth; }
    int  PathHeight() const { return m_nMapHeight * m_nRegionHeight; }
    int  LoadRegionSlot(int nSlot, int nRegionId);
    void RemoveNpcNow(int nIndex);
    void RemoveObjNow(int nIndex);
    void LinkWindow();
    void ClearMap();
    void LoadPathData();
    bool ReadPathCache(const char* pszName);
    void WritePathCache(const char* pszName);
    void ReadPathObstacles(int nRegionX, int nRegionY, std::uint32_t* pValues) const;
    void CoverWithRects();
    void LinkRects();
    int  RunPathSearch(int nStart, int nGoal, const std::vector<int>* pCrowd);
    int  CellOfPoint(int nX, int nY) const;
    void AutoMoveStep();

    std::vector<KPathNode> m_SearchNodes;
    std::uint32_t          m_dwSearchStamp = 0;

    KSubWorld(const KSubWorld&) = delete;
    KSubWorld& operator=(const KSubWorld&) = delete;
};

extern KSubWorld SubWorld[MAX_SUBWORLD];
