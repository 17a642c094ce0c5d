/*
 * Keeps what stands in one region of the map: lists of NPCs, objects, players and missiles, and
 * grids that count occupants per cell. Init allocates the grids once, Load gives the region a
 * place on the map, and Activate steps everything in the lists. Load begins with Clear, which
 * empties the lists and resets m_nIndex and m_nConnectRegion to -1, so both have to be set after
 * Load. The lists hold nodes carrying table indices, and index 0 means none throughout.
 */
#include "KRegion.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Missile/KMissle.h"
#include "Missile/KMissleSet.h"
#include "Npc/KNpc.h"
#include "Object/KObjSet.h"
#include "Player/KPlayer.h"
#include "KRegionFile.h"

// Goes once round the region, starting at y + 1. Entries k and k + 4 are opposite each other: 1 is
// (-1, 1) and 5 is (1, -1). Load numbers the neighbour ids in this order.
const int g_RegionNeighbourDX[KRegion::MAX_NEIGHBOUR] = {0, -1, -1, -1, 0, 1, 1, 1};
const int g_RegionNeighbourDY[KRegion::MAX_NEIGHBOUR] = {1, 1, 0, -1, -1, -1, 0, 1};

namespace
{
KNpc* NpcOf(KNode* pNode)
{
    // The index is checked before the table is touched, so callers skip a node with a bad index by
    // testing for null.
    const int nIndex = static_cast<KIndexNode*>(pNode)->m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

KObj* ObjOf(KNode* pNode)
{
    const int nIndex = static_cast<KIndexNode*>(pNode)->m_nIndex;
    return nIndex > 0 && nIndex < MAX_OBJECT ? &Object[nIndex] : nullptr;
}

void TakeOut(KNode* pNode)
{
    pNode->Remove();
    // The count must go to 0 with the link: AddPlayer refuses a node whose m_Ref is above 0.
    static_cast<KIndexNode*>(pNode)->m_Ref = 0;
}
}

KRegion::KRegion()
    : m_nIndex(-1), m_RegionID(-1), m_nLeft(0), m_nTop(0), m_nWidth(0), m_nHeight(0), m_nNpcFrame(0),
      m_nObjFrame(0), m_nPlayerCount(0), m_pRef{}
{
    for (int k = 0; k < MAX_NEIGHBOUR; ++k)
        m_nConnectRegion[k] = m_nConnectRegionID[k] = -1;
}

KRegion::~KRegion()
{
    // The object set may be gone already at the end of the process: only the nodes are freed.
    DeleteObjNodes();
    Clear();
    for (std::uint8_t*& pGrid : m_pRef)
    {
        delete[] pGrid;
        pGrid = nullptr;
    }
}

int KRegion::Init(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return 0;
    // The grids are allocated once and kept, so another size is refused. A repeated call with the
    // same size only zeroes the counts and leaves the lists as they are.
    if (m_pRef[0] && (nWidth != m_nWidth || nHeight != m_nHeight))
        return 0;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // Widened before the multiplication, so the product is not formed in int.
    const size_t uCells = static_cast<size_t>(nWidth) * nHeight;
    for (std::uint8_t*& pGrid : m_pRef)
    {
        if (!pGrid)
            pGrid = new (std::nothrow) std::uint8_t[uCells];
        if (!pGrid)
            return 0;
        std::memset(pGrid, 0, uCells);
    }
    return 1;
}

int KRegion::Load(int nX, int nY)
{
    Clear();
    const std::uint32_t uX = static_cast<std::uint32_t>(nX);
    const std::uint32_t uY = static_cast<std::uint32_t>(nY);
    // Packs y into the high half and x into the low half. For x = 3, y = 2 the id is 2 * 65536 + 3
    // = 131075, with the left edge at 1536 and the top at 2048.
    m_RegionID = static_cast<int>(uY << 16 | (uX & 0xFFFF));
    m_nLeft = static_cast<int>((uX & 0xFFFFFF) * 512);
    m_nTop = static_cast<int>(uY * 1024);
    // The unsigned sums wrap instead of overflowing: at x = 0 the neighbour to the left gets 65535
    // as its low half.
    for (int k = 0; k < MAX_NEIGHBOUR; ++k)
        m_nConnectRegionID[k] = static_cast<int>((uY + g_RegionNeighbourDY[k]) << 16 |
                                                 ((uX + g_RegionNeighbourDX[k]) & 0xFFFF));
    return 1;
}

void KRegion::Clear()
{
    // The grids are wiped as a whole, so the loops below need not count anything down cell by
    // cell.
    if (m_pRef[0])
        for (std::uint8_t* pGrid : m_pRef)
            std::memset(pGrid, 0, static_cast<size_t>(m_nWidth) * m_nHeight);
    // The NPCs of a region that leaves the window leave the drawing order with it.
    while (KNode* pNode = m_NpcList.GetHead())
    {
        TakeOut(pNode);
        if (KNpc* pNpc = NpcOf(pNode))
        {
            pNpc->m_RegionIndex = -1;
            pNpc->m_Res.RemoveFromScene();
        }
    }
    while (KNode* pNode = m_ObjList.GetHead())
    {
        TakeOut(pNode);
        if (KObj* pObj = ObjOf(pNode))
        {
            // Read before Remove, so FreeObj gets the right index whatever Remove does to the
            // object.
            const int nIndex = pObj->m_nIndex;
            pObj->Remove(false);
            g_ObjSet.FreeObj(nIndex);
            pObj->m_nRegionIdx = -1;
        }
        // Object nodes are allocated by AddObj and belong to the list. The nodes of NPCs, players
        // and missiles are members of their table entries and must only be unlinked.
        delete pNode;
    }
    while (KNode* pNode = m_PlayerList.GetHead())
        TakeOut(pNode);
    // The missiles of the region go with it, without taking counts off the zeroed grids; one that
    // has moved on to another slot already only leaves the list, its move message relinks it.
    while (KNode* pNode = m_MissleList.GetHead())
    {
        TakeOut(pNode);
        const int nIndex = static_cast<KIndexNode*>(pNode)->m_nIndex;
        if (nIndex > 0 && nIndex < MAX_MISSLE && Missle[nIndex].m_nRegionId == m_nIndex)
        {
            // Set before the removal, so MissleSet.Remove meets a missile that is in no region.
            Missle[nIndex].m_nRegionId = -1;
            MissleSet.Remove(nIndex);
        }
    }
    // Reset only now, because the missile loop compares against the old index.
    m_nIndex = -1;
    m_RegionID = -1;
    m_nPlayerCount = 0;
    for (int k = 0; k < MAX_NEIGHBOUR; ++k)
        m_nConnectRegion[k] = m_nConnectRegionID[k] = -1;
}

void KRegion::Activate()
{
    int nNpcs = 0;
    // The next node is taken first: an NPC may leave the region during its own step.
    for (KNode* pNode = m_NpcList.GetHead(); pNode;)
    {
        KNode* pNext = pNode->GetNext();
        if (KNpc* pNpc = NpcOf(pNode))
            pNpc->Activate();
        ++nNpcs;
        pNode = pNext;
    }
    // The counter runs from 0 to twice the number of nodes and starts over: with 3 NPCs it goes 0
    // to 6, and in an empty region it stays 0. The object counter works the same way.
    if (++m_nNpcFrame > 2 * nNpcs)
        m_nNpcFrame = 0;
    int nObjs = 0;
    // As with the NPCs, the next node is fetched before the step, so an object may leave the list
    // during its own Activate.
    for (KNode* pNode = m_ObjList.GetHead(); pNode;)
    {
        KNode* pNext = pNode->GetNext();
        if (KObj* pObj = ObjOf(pNode))
            pObj->Activate();
        ++nObjs;
        pNode = pNext;
    }
    if (++m_nObjFrame > 2 * nObjs)
        m_nObjFrame = 0;
    // A missile moving on into another region keeps its node here until the world's messages run.
    for (KNode* pNode = m_MissleList.GetHead(); pNode;)
    {
        KNode* pNext = pNode->GetNext();
        const int nIndex = static_cast<KIndexNode*>(pNode)->m_nIndex;
        if (nIndex > 0 && nIndex < MAX_MISSLE)
            Missle[nIndex].Activate();
        pNode = pNext;
    }
    // The player's own work runs in the region its NPC stands in.
    const int nPlayerNpc = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    // The test for m_nIndex >= 0 matters: a cleared region and an NPC outside all regions both
    // carry -1 and would otherwise match.
    if (m_nIndex >= 0 && nPlayerNpc > 0 && nPlayerNpc < MAX_NPC && Npc[nPlayerNpc].m_RegionIndex == m_nIndex)
        Player[CLIENT_PLAYER_INDEX].Activate();
}

// Gives null for a cell, layer or grid that does not exist. Readers turn that into 0, AddRef and
// DecRef into failure.
std::uint8_t* KRegion::Cell(int nX, int nY, int nLayer) const
{
    if (nLayer < 0 || nLayer >= REF_LAYERS || !m_pRef[nLayer] || nX < 0 || nY < 0 || nX >= m_nWidth ||
        nY >= m_nHeight)
        return nullptr;
    // Cells lie row by row: with a width of 16, cell (3, 2) is at 2 * 16 + 3 = 35.
    return &m_pRef[nLayer][nY * m_nWidth + nX];
}

int KRegion::GetBarrier(int nX, int nY) const
{
    const std::uint8_t* pCount = Cell(nX, nY, 0);
    // Any count on layer 0 blocks the cell. A position outside the region reports 0, so callers
    // must find the right region before they ask.
    return pCount && *pCount ? 4 : 0;
}

int KRegion::GetMoveBarrier(int nX, int nY, int bCheckNpc) const
{
    return bCheckNpc ? GetBarrier(nX, nY) : 0;
}

int KRegion::GetTrap(int /*nX*/, int /*nY*/) const
{
    return 0;
}

int KRegion::GetRef(int nX, int nY, int nLayer) const
{
    // Reads the layer as given, without GridOfLayer. Object counts are therefore found on layer 1,
    // while layer 3 gives 0.
    const std::uint8_t* pCount = Cell(nX, nY, nLayer);
    return pCount ? *pCount : 0;
}

namespace
{
// Layers 1 and 3 both count objects on grid 1; grid 3 is never written.
int GridOfLayer(int nLayer)
{
    return nLayer == 3 ? 1 : nLayer;
}
}

int KRegion::AddRef(int nX, int nY, int nLayer)
{
    std::uint8_t* pCount = Cell(nX, nY, GridOfLayer(nLayer));
    // A full byte is not raised, since it would wrap to 0 and the cell would look empty. A caller
    // that gets 0 back has nothing to take off later.
    if (!pCount || *pCount == 255)
        return 0;
    ++*pCount;
    return 1;
}

int KRegion::DecRef(int nX, int nY, int nLayer)
{
    std::uint8_t* pCount = Cell(nX, nY, GridOfLayer(nLayer));
    // Taking from 0 would wrap to 255 and leave the cell occupied, so an unmatched call fails
    // instead.
    if (!pCount || *pCount == 0)
        return 0;
    --*pCount;
    return 1;
}

void KRegion::AddNpc(int nIndex)
{
    // Only the list changes. Neither m_RegionIndex nor the cell counts are set here, unlike
    // AddObj, which counts the object too.
    if (nIndex > 0 && nIndex < MAX_NPC)
        Npc[nIndex].m_Node.LinkTo(m_NpcList);
}

void KRegion::RemoveNpc(int nIndex)
{
    if (nIndex <= 0 || nIndex >= MAX_NPC)
        return;
    Npc[nIndex].m_Node.Unlink();
    // A move to another region draws the NPC again at its next step.
    Npc[nIndex].m_Res.RemoveFromScene();
}

int KRegion::AddPlayer(int nIndex)
{
    if (nIndex != CLIENT_PLAYER_INDEX)
        return 0;
    KIndexNode& node = Player[nIndex].m_Node;
    // A node can be in one list at a time, so the player has to be removed from the old region
    // before being added to a new one.
    if (node.m_Ref > 0)
    {
        printf("[ERROR!] AddPlayer: %d, m_Ref: %d\n", nIndex, node.m_Ref);
        return 0;
    }
    node.LinkTo(m_PlayerList);
    return 1;
}

int KRegion::RemovePlayer(int nIndex)
{
    if (nIndex != CLIENT_PLAYER_INDEX || Player[nIndex].m_Node.m_Ref <= 0)
        return 0;
    Player[nIndex].m_Node.Unlink();
    return 1;
}

int KRegion::FindNpc(std::uint32_t dwServerId) const
{
    for (KNode* pNode = m_NpcList.GetHead(); pNode; pNode = pNode->GetNext())
        if (KNpc* pNpc = NpcOf(pNode))
            if (pNpc->m_dwServerId == dwServerId)
                return pNpc->m_nIndex;
    return 0;
}

int KRegion::SearchPlayer(int nPlayerIndex) const
{
    for (KNode* pNode = m_NpcList.GetHead(); pNode; pNode = pNode->GetNext())
        if (KNpc* pNpc = NpcOf(pNode))
            if (pNpc->m_nPlayerIndex == nPlayerIndex)
                return pNpc->m_nIndex;
    return 0;
}

int KRegion::FindNpcByName(const char* pszName, int nKind) const
{
    if (!pszName)
        return 0;
    // The first match in list order is returned. Names must agree exactly, including case, and
    // ANY_KIND switches off the kind test.
    for (KNode* pNode = m_NpcList.GetHead(); pNode; pNode = pNode->GetNext())
        if (KNpc* pNpc = NpcOf(pNode))
            if ((nKind == ANY_KIND || pNpc->m_nKind == nKind) && std::strcmp(pNpc->m_szName, pszName) == 0)
                return pNpc->m_nIndex;
    return 0;
}

int KRegion::FindNpcByTemplate(int nTemplateId) const
{
    for (KNode* pNode = m_NpcList.GetHead(); pNode; pNode = pNode->GetNext())
        if (KNpc* pNpc = NpcOf(pNode))
            if (pNpc->m_nTemplateId == nTemplateId)
                return pNpc->m_nIndex;
    return 0;
}

// Adding and removing go through the same code so that the counts cancel out. That holds only if
// the object's cell and kind are the same at both calls. Every placed object counts on layer 1, an
// obstacle on layer 2 as well; one with a negative cell is not counted.
void KRegion::CountObj(int nIndex, bool bAdd)
{
    const KObj& obj = Object[nIndex];
    if (obj.m_nMapX < 0 || obj.m_nMapY < 0)
        return;
    const auto Count = bAdd ? &KRegion::AddRef : &KRegion::DecRef;
    (this->*Count)(obj.m_nMapX, obj.m_nMapY, 1);
    if (obj.m_nKind == Obj_Kind_Obstacle)
        (this->*Count)(obj.m_nMapX, obj.m_nMapY, 2);
}

void KRegion::AddMissle(int nIndex)
{
    if (nIndex > 0 && nIndex < MAX_MISSLE)
        Missle[nIndex].m_Node.LinkTo(m_MissleList);
}

void KRegion::RemoveMissle(int nIndex)
{
    if (nIndex > 0 && nIndex < MAX_MISSLE)
        Missle[nIndex].m_Node.Unlink();
}

void KRegion::AddObj(int nIndex)
{
    if (nIndex <= 0 || nIndex >= MAX_OBJECT)
        return;
    // There is no check for an existing node: a second call for the same object would add a second
    // node and count it twice.
    KIndexNode* pNode = new (std::nothrow) KIndexNode(nIndex);
    if (!pNode)
        return;
    pNode->LinkTo(m_ObjList);
    CountObj(nIndex, true);
}

void KRegion::RemoveObj(int nIndex)
{
    KIndexNode* pNode = FindObjNode(nIndex);
    // Without a node nothing is counted down, so removing an object that is not here leaves the
    // cells as they were.
    if (!pNode)
        return;
    pNode->Unlink();
    delete pNode;
    CountObj(nIndex, false);
}

KIndexNode* KRegion::FindObjNode(int nIndex) const
{
    for (KNode* pNode = m_ObjList.GetHead(); pNode; pNode = pNode->GetNext())
        if (static_cast<KIndexNode*>(pNode)->m_nIndex == nIndex)
            return static_cast<KIndexNode*>(pNode);
    return nullptr;
}

int KRegion::FindObject(int nX, int nY, bool bItemsOnly) const
{
    // The first match wins when several objects share the cell. With bItemsOnly, objects other
    // than items and money are passed over.
    for (KNode* pNode = m_ObjList.GetHead(); pNode; pNode = pNode->GetNext())
        if (const KObj* pObj = ObjOf(pNode))
            if (pObj->m_nMapX == nX && pObj->m_nMapY == nY &&
                (!bItemsOnly || pObj->m_nKind == Obj_Kind_Item || pObj->m_nKind == Obj_Kind_Money))
                return static_cast<KIndexNode*>(pNode)->m_nIndex;
    return 0;
}

int KRegion::FindObjectNear(int nX, int nY) const
{
    // Squared distances are compared in 64 bits, which avoids both a root and an overflow. An
    // offset of (300, 400) gives 250000, below 262144, and matches; (512, 0) does not. The result
    // is the first object within range, not the nearest.
    const long long kNear2 = 512LL * 512;
    for (KNode* pNode = m_ObjList.GetHead(); pNode; pNode = pNode->GetNext())
        if (const KObj* pObj = ObjOf(pNode))
        {
            int nObjX, nObjY;
            pObj->GetMapPos(&nObjX, &nObjY);
            const long long dx = static_cast<long long>(nObjX) - nX;
            const long long dy = static_cast<long long>(nObjY) - nY;
            if (dx * dx + dy * dy < kNear2)
                return static_cast<KIndexNode*>(pNode)->m_nIndex;
        }
    return 0;
}

int KRegion::FindObjectById(int nId) const
{
    for (KNode* pNode = m_ObjList.GetHead(); pNode; pNode = pNode->GetNext())
        if (const KObj* pObj = ObjOf(pNode))
            if (pObj->m_nID == nId)
                return static_cast<KIndexNode*>(pNode)->m_nIndex;
    return 0;
}

// Frees the nodes without looking at the object table, unlike the loop in Clear, so it does not
// depend on the objects still existing.
void KRegion::DeleteObjNodes()
{
    while (KNode* pNode = m_ObjList.GetHead())
    {
        TakeOut(pNode);
        delete pNode;
    }
}

void KRegion::LoadObstacle(int nX, int nY, const char* pszMap, std::uint8_t* pGrid)
{
    // pGrid must have room for 512 bytes. It is zeroed first, so every failure below leaves a grid
    // of zeros.
    std::memset(pGrid, 0, 16 * 32);
    if (!pszMap || !pszMap[0] || std::strlen(pszMap) >= 80)
        return;
    std::uint8_t values[KRegionFile::OBSTACLE_SIZE];
    char szName[260];
    KRegionFile file;
    bool bRead = false;
    // OBSTACLE.DAT is tried only when Region_C.dat cannot be opened, not when its obstacle section
    // is unsuitable. The file size is tested first, so a file shorter than 4 bytes plus 8 per
    // section is turned down before a section length is asked for.
    if (KRegionFile::MakeName(szName, sizeof(szName), pszMap, nX, nY, "Region_C.dat") && file.Open(szName))
        bRead = file.GetFileSize() >= 4 + 8 * KRegionFile::MAX_SECTION &&
                file.GetSectionLength(KRegionFile::SECTION_OBSTACLE) == KRegionFile::OBSTACLE_SIZE &&
                file.ReadSection(KRegionFile::SECTION_OBSTACLE, values, KRegionFile::OBSTACLE_SIZE);
    else if (KRegionFile::MakeName(szName, sizeof(szName), pszMap, nX, nY, "OBSTACLE.DAT"))
        bRead = g_ReadRegionFileHead(szName, values, KRegionFile::OBSTACLE_SIZE);
    // When read, the values are turned from column order into the row order of the grid: column 3,
    // row 2 comes from byte (3 * 32 + 2) * 4 = 392 and goes to cell 2 * 16 + 3 = 35. The upper
    // three bytes of a value are dropped.
    if (!bRead)
        return;
    // The files keep the cells column by column, four bytes each, the low byte first.
    for (int nCol = 0; nCol < 16; ++nCol)
        for (int nRow = 0; nRow < 32; ++nRow)
            pGrid[nRow * 16 + nCol] = values[(nCol * 32 + nRow) * 4];
}
