#pragma once

#include "EngineApi.h"
#include "KOctreeNode.h"

// Octree colour quantiser: colours are inserted five levels deep, the least used groups are merged
// until at most 256 leaves remain, and each leaf becomes one palette entry of three bytes in the
// component order of Insert.
class ENGINE_API KOctree
{
public:
    KOctree();
    virtual ~KOctree();

    void Insert(int c1, int c2, int c3);
    void ReduceNode();
    int  InitPalette();
    // Gives the leaves below the node their palette entries, up to 256 in all.
    void MakePalette(KOctreeNode* node);
    // The palette index of the colour, or -1 for a colour whose path was never inserted.
    int  QueryIndex(int c1, int c2, int c3);
    void GetMinSumNode(KOctreeNode* node);

    const unsigned char* GetPalette() const { return m_pPalette; }
    int                  GetPaletteCount() const { return m_nPaletteCount; }
    int                  GetLeafCount() const { return m_nLeafCount; }
    KOctreeNode*         GetRoot() { return &m_Root; }

private:
    int            m_nLeafCount;
    KOctreeNode    m_Root;
    unsigned char* m_pPalette;   // 256 entries of three bytes
    int            m_nMinSum;
    int            m_nPaletteCount;
    KOctreeNode*   m_pMinSumNode;

    KOctree(const KOctree&) = delete;
    KOctree& operator=(const KOctree&) = delete;
};
