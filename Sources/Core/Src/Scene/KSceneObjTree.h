#pragma once

#include <cstdint>
#include <vector>

#include "SceneLines.h"

struct KSceneBuildinObject;
struct KSceneLight;
struct KSceneTreeNode;
class KLightBase;

// An entry of the drawing order: a built-in object's sort line (kind 0), made by its region while
// it is visible, or a moving thing's point (kind 1), which belongs to the thing that holds it.
// Every entry knows the link that points at it, so that a moving thing leaves its list without a
// search.
struct KSceneTreeEntry
{
    enum
    {
        BUILDIN = 0,
        DYNAMIC = 1,
    };

    int                  nKind;
    KSceneTreeEntry*     pNext;
    KSceneTreeEntry*     pChild[2];        // entries drawn before and after this one
    int                  x1, y1;           // the sort line's first end; a dynamic entry's point
    int                  nImageId;         // the renderer's id of the sprite, 0 unknown
    int                  x2, y2;
    float                fSlope;
    float                fIntercept;
    std::int16_t         nCacheIndex;      // the renderer's cache index, -1 unknown
    std::uint8_t         bOwned;           // made by a split and freed with the tree
    std::uint8_t         bSplit;           // covers only a part of its object's line
    KSceneBuildinObject* pObject;
    KSceneTreeEntry**    ppLink;           // the link that points at this entry; null unlinked
    // Of a dynamic entry: what it draws and in which passes.
    int                  nObjKind;
    int                  nObjId;
    int                  nValue;
    unsigned             uLayers;          // LAYER_*
    KLightBase*          pLight;           // the light it carries, if any
};

enum SCENE_LAYER
{
    LAYER_UNDER = 1,    // the first pass, under everything
    LAYER_SORTED = 2,
    LAYER_OVER = 4,     // the last pass, over everything
    LAYER_LIGHT = 8,    // the entry carries a light
};

// A splitter of the drawing order: the line of one wall (and of the walls on the same line), with
// what lies behind it in child 0 and what lies in front of or on it in child 1. A child is a node
// or a list of entries.
struct KSceneTreeNode
{
    KSceneTreeNode*               pParent = nullptr;
    KSceneTreeNode*               pNode[2] = {nullptr, nullptr};
    KSceneTreeEntry*              pList[2] = {nullptr, nullptr};
    KScenePoint                   a{0, 0};   // the left end
    KScenePoint                   b{0, 0};
    KSceneTreeEntry*              pSplitter = nullptr;
    std::vector<KSceneTreeEntry*> SameLine;
};

// One cell of the occluder grid: the wall (id 0 none) that passes through it, and the wall's
// direction for the side it is lit from.
struct KSceneOccluder
{
    int   nId;
    float fWallDx;
    float fWallDy;
    float fSpare;
};

// Channel sums of a light-map cell.
struct KLightSum
{
    std::uint16_t r, g, b, spare;
};

// The scene's drawing order, a splitting tree of wall lines whose leaves are y-sorted lists, and
// its lights: the ambient colour, the light list, the occluder grid and the light map that the
// renderer is handed once a paint. Used only under the place's scene lock.
class KSceneObjTree
{
public:
    enum
    {
        MAP_COLUMNS = 48,
        MAP_ROWS = 96,
        MAP_CELL = 32,
        BASE_LEVEL = 16,
        MAX_LIGHT_STEPS = 152,
    };
    struct KArea
    {
        int left, top, right, bottom;
    };

    KSceneObjTree();
    ~KSceneObjTree();

    // Empties the tree: dynamic entries are unlinked (their holders keep them), nodes, split halves
    // and lights deleted.
    void Clear();
    // Empties the tree but keeps the dynamic entries pending for the next rebuild, with their lights.
    void ClearKeepDynamic();
    // The built-in root's line, above everything visible around the focus.
    void SetRootLine(int nFocusX, int nFocusY);

    void InsertWall(KSceneTreeEntry* e);
    void InsertSegment(KSceneTreeEntry* e);
    // A point, or a dynamic entry; a dynamic entry with LAYER_LIGHT gets its light.
    void InsertPoint(KSceneTreeEntry* e);
    // Unlinks an entry from the tree or the pending list and deletes its light.
    void RemoveEntry(KSceneTreeEntry* e);
    // Pending entries at a point of the box go back into the tree; the others leave the tree, their
    // lights deleted, until their next move.
    void ReinsertPending(int nLeft, int nTop, int nRight, int nBottom);
    // A breathing light from a map light record; none for a negative radius.
    void AddMapLight(const KSceneLight& light, unsigned uNow);

    // Pass 1, 2 or 4 over the area; the number of dynamic entries the pass met.
    int  PaintLayer(const KArea& area, int nPass);
    void BreatheLights(unsigned uNow);
    void MarkOccluder();
    void BuildLightMap();
    bool TestLightPath(KScenePoint p, KScenePoint l) const;
    const std::uint32_t* GetLightMap() const { return m_LightMap; }
    int  GetLightCount() const { return static_cast<int>(m_Lights.size()); }
    const std::vector<KLightBase*>& GetLights() const { return m_Lights; }
    KSceneTreeNode* GetRoot() { return m_pRoot ? m_pRoot : &m_BuiltinRoot; }

    KSceneTreeNode*  m_pRoot = nullptr;   // null while no wall is in the tree
    KSceneTreeNode   m_BuiltinRoot;
    KSceneTreeEntry* m_pPending = nullptr;
    int           m_nLightMapX = 0;
    int           m_nLightMapY = 0;
    int           m_nTimeOfDay = 0;        // minutes 0..1439
    std::uint8_t  m_bIndoor = 0;
    std::uint8_t  m_bLightMap = 1;
    std::uint32_t m_uAmbient = 0xFF000000;
    KSceneOccluder m_Occluder[MAP_ROWS][MAP_COLUMNS];
    KLightSum      m_Sums[MAP_ROWS][MAP_COLUMNS];
    KLightSum      m_Smoothed[MAP_ROWS][MAP_COLUMNS];
    std::uint32_t  m_LightMap[MAP_ROWS * MAP_COLUMNS];

private:
    template <class F> void ForEachEntry(KSceneTreeNode* pNode, F&& visit);
    template <class F> void ForEachInList(KSceneTreeEntry* pList, F&& visit);
    void FreeNodes(KSceneTreeNode* pNode);
    void PutWall(KSceneTreeNode* pNode, int nChild, KSceneTreeEntry* e);
    void AddSameLine(KSceneTreeNode* pNode, KSceneTreeEntry* e);
    void FreeIfOwned(KSceneTreeEntry* e);
    KSceneTreeEntry** DescendPoint(KScenePoint p);
    void InsertSegmentInList(KSceneTreeEntry** ppList, KSceneTreeEntry* e);
    void InsertPointInList(KSceneTreeEntry** ppList, KSceneTreeEntry* e);
    void AddEntryLight(KSceneTreeEntry* e);
    void DeleteLight(KLightBase* pLight);
    void DeleteMapLights();
    void DrawSortedNode(KSceneTreeNode* pNode, const KArea& area, int* pnDynamic);
    void DrawSortedList(KSceneTreeEntry* pList, const KArea& area, int* pnDynamic);
    void DrawBuildin(KSceneTreeEntry* e, const KArea& area);
    void DrawLine(KSceneTreeEntry* e, const KArea& area);
    void VisitLayer(KSceneTreeNode* pNode, const KArea& area, int nPass);
    void VisitLayerList(KSceneTreeEntry* pList, const KArea& area, int nPass);
    void DrawDynamic(KSceneTreeEntry* e, const KArea& area, int nPass);
    void MarkLine(int x1, int y1, int x2, int y2, int nId);
    void AddLight(const KLightBase& light);

    std::vector<KLightBase*>      m_Lights;
    std::vector<KSceneTreeEntry*> m_Owned;      // the split halves

    KSceneObjTree(const KSceneObjTree&) = delete;
    KSceneObjTree& operator=(const KSceneObjTree&) = delete;
};

// Links e in at *ppLink, before the entry that is there.
void g_LinkEntry(KSceneTreeEntry** ppLink, KSceneTreeEntry* e);
void g_UnlinkEntry(KSceneTreeEntry* e);
// A built-in object's picture: a still one by its points, an animated one on its anchor, moved on
// by its timing. The renderer's lookup values are passed in and written back.
void g_DrawBuildinObject(KSceneBuildinObject& object, std::uint8_t uStyle, int* pnImageId, std::int16_t* pnCacheIndex);
