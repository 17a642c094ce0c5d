#pragma once

#include <cstdint>

#include "KIndexNode.h"
#include "KNodeList.h"

// One slot of the sub-world's 3 x 3 window: a region of 16 x 32 cells (512 x 1024 map pixels)
// with the lists of what stands in it and per-cell counts of what occupies each cell.
class KRegion
{
public:
    enum
    {
        REF_LAYERS = 4,
        MAX_NEIGHBOUR = 8,
        ANY_KIND = 7,   // of FindNpcByName
    };

    KRegion();
    ~KRegion();

    // Allocates the count grids (once; later calls reuse them) and zeroes them; 0 when that fails.
    int  Init(int nWidth, int nHeight);
    // Takes the region at column x, row y of the map into this slot, emptied first.
    int  Load(int nX, int nY);
    // Empties the slot: its NPCs leave it, its counts are zeroed, it holds no region.
    void Clear();
    // The per-frame step of everything standing in the region.
    void Activate();

    // 4 when an NPC stands on the cell, else 0 (also outside the region).
    int  GetBarrier(int nX, int nY) const;
    // The same answer when bCheckNpc is set, else 0.
    int  GetMoveBarrier(int nX, int nY, int bCheckNpc) const;
    int  GetTrap(int nX, int nY) const;

    // The count of a layer at a cell; 0 outside the region or for another layer.
    int  GetRef(int nX, int nY, int nLayer) const;
    // Count up or down; saturating at 255 and 0. 1 when the count changed.
    int  AddRef(int nX, int nY, int nLayer);
    int  DecRef(int nX, int nY, int nLayer);

    void AddNpc(int nIndex);
    void RemoveNpc(int nIndex);
    // Only the client's own player (index 1) can be listed.
    int  AddPlayer(int nIndex);
    int  RemovePlayer(int nIndex);

    // Searches of the NPC list, first match in list order; 0 when none.
    int  FindNpc(std::uint32_t dwServerId) const;
    int  SearchPlayer(int nPlayerIndex) const;
    // ANY_KIND matches any kind.
    int  FindNpcByName(const char* pszName, int nKind) const;
    int  FindNpcByTemplate(int nTemplateId) const;

    // Lists an object (1..255) and counts it on its cell: grid 1, and grid 2 for an obstacle.
    void AddObj(int nIndex);
    void RemoveObj(int nIndex);
    // The first object on the cell; with bItemsOnly only items and money.
    int  FindObject(int nX, int nY, bool bItemsOnly) const;
    // The first object closer than 512 pixels to a map point.
    int  FindObjectNear(int nX, int nY) const;
    KIndexNode* FindObjNode(int nIndex) const;
    int  FindObjectById(int nId) const;

    // Lists a missile (1..1023); the missile set counts it on its cell.
    void AddMissle(int nIndex);
    void RemoveMissle(int nIndex);

    // The obstacle grid of a region file as 16 x 32 bytes, row-major (y * 16 + x), the low byte of
    // each cell value; all free when the map name is empty or too long or no file has a full grid.
    static void LoadObstacle(int nX, int nY, const char* pszMap, std::uint8_t* pGrid);

    int          m_nIndex;     // own slot 0..8; -1 when empty
    int          m_RegionID;   // (row << 16) | column; -1 when empty
    KNodeList    m_NpcList;
    KNodeList    m_ObjList;
    KNodeList    m_MissleList;
    KNodeList    m_PlayerList;
    int          m_nConnectRegion[MAX_NEIGHBOUR];     // window slot of each neighbour, -1 none
    int          m_nConnectRegionID[MAX_NEIGHBOUR];   // region id of each neighbour
    int          m_nLeft;      // map pixels of the region's corner
    int          m_nTop;
    int          m_nWidth;     // cells across and down
    int          m_nHeight;
    int          m_nNpcFrame;
    int          m_nObjFrame;
    int          m_nPlayerCount;
    std::uint8_t* m_pRef[REF_LAYERS];

private:
    std::uint8_t* Cell(int nX, int nY, int nLayer) const;
    void CountObj(int nIndex, bool bAdd);
    void DeleteObjNodes();

    KRegion(const KRegion&) = delete;
    KRegion& operator=(const KRegion&) = delete;
};

// Offsets of the neighbours, in the order of every neighbour array: down, down-left, left,
// up-left, up, up-right, right, down-right.
extern const int g_RegionNeighbourDX[KRegion::MAX_NEIGHBOUR];
extern const int g_RegionNeighbourDY[KRegion::MAX_NEIGHBOUR];
