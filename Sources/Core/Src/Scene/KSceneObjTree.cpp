/*
 * Keeps the scene's walls, built-in objects and moving objects in a binary space tree, draws them
 * back to front, and lights a grid of cells around them. Walls go in first, since their lines
 * divide the tree; segments and points then sink into the lists at its leaves. ClearKeepDynamic
 * tears the tree down but parks the moving entries in m_pPending, from which ReinsertPending puts
 * them into the next one. MarkOccluder writes the walls into a grid that BuildLightMap reads
 * during the LAYER_UNDER pass, so the marks have to be made before that pass.
 */
#include "KSceneObjTree.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "CoreDrawGameObject.h"
#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "Npc/KNpc.h"
#include "Random.h"
#include "KSceneRegion.h"
#include "KSelfBreathLight.h"
#include "iRepresentShell.h"

namespace
{
const int kKindNpc = 5;
const std::uint32_t kSeparatorMask = 0x300;
const std::uint32_t kSeparator = 0x100;
const std::uint32_t kOccluderMask = 0x30;
const std::uint32_t kOccluderLine = 0x10;
const std::uint32_t kOccluderPoint = 0x20;
const std::uint32_t kOpaque = 0xFF000000;
const std::uint32_t kMapBase = 0xFF101010;
const std::uint32_t kIndoorDefault = 0xFF404040;
const int kPlayerRadius = 320;
const int kLargePicture = 129;         // pixels: smaller pictures draw in style 0
const int kLargeStyle = 2;
const int kPointOnAnchor = 1;          // reference-point flags of the pictures
const int kPointsZeroAndTwo = 2;
const unsigned kMinFrameInterval = 20;

KScenePoint P1(const KSceneTreeEntry* e)
{
    return {e->x1, e->y1};
}

KScenePoint P2(const KSceneTreeEntry* e)
{
    return {e->x2, e->y2};
}

// The end of e farther from the line a..b (the second on a tie).
KScenePoint FartherEnd(const KSceneTreeEntry* e, KScenePoint a, KScenePoint b)
{
    // The nearer end may touch the line or lie just across it, so the end that reaches farther
    // decides the side of the whole segment.
    return g_DistanceToLine(P1(e), a, b) > g_DistanceToLine(P2(e), a, b) ? P1(e) : P2(e);
}

// Either bit of the mask is enough here. The separator test in InsertPointInList is narrower: it
// wants the masked bits to equal kSeparator.
bool FourPoint(const KSceneBuildinObject* pObject)
{
    return pObject && (pObject->dwFlags & kSeparatorMask) != 0;
}

// The grey of the local player's own light outdoors: none by day, brighter toward midnight.
void PlayerLight(int nMinutes, bool bIndoor, std::uint32_t uAmbient, KLightBase* pLight)
{
    pLight->m_uColour = 0xFFFFFFFF;
    if (bIndoor)
    {
        // A radius of 0 makes AddEntryLight throw the light away, so under the default indoor
        // ambient the player carries none.
        pLight->m_nRadius = uAmbient == kIndoorDefault ? 0 : kPlayerRadius;
        return;
    }
    if (nMinutes >= 480 && nMinutes <= 960)
    {
        pLight->m_nRadius = 0;
        return;
    }
    // Minutes outside 480..960, counted from the nearer bound and capped at 360. At minute 1140 d
    // is 180, f is 0.5 and the grey is floor(0.25 * 255) = 63; from minute 1320 on, and up to
    // minute 120, it is the full 255.
    const int d = std::min(nMinutes < 480 ? 480 - nMinutes : nMinutes - 960, 360);
    const double f = double(d) / 360.0;
    const std::uint32_t c = static_cast<std::uint32_t>(std::floor(f * f * 255.0));
    pLight->m_nRadius = kPlayerRadius;
    pLight->m_uColour = 0xFF000000 | c << 16 | c << 8 | c;
}

void Interpolate(const std::int32_t* a, const std::int32_t* b, float t, int* pX, int* pY, int* pZ)
{
    *pX = static_cast<int>(a[0] + (b[0] - a[0]) * t);
    *pY = static_cast<int>(a[1] + (b[1] - a[1]) * t);
    *pZ = static_cast<int>(a[2] + (b[2] - a[2]) * t);
}

void SetPoint(int* pX, int* pY, int* pZ, const std::int32_t* point)
{
    *pX = point[0];
    *pY = point[1];
    *pZ = point[2];
}

void StartPicture(KDrawPicture& picture, const KSceneBuildinObject& object, int nImageId, int nCacheIndex)
{
    picture.colour = kOpaque;
    picture.imageType = IMAGE_TYPE_SPRITE;
    // Copies the full width of picture.name, so szName must be at least that long; the terminator
    // set afterwards shortens a name that fills the field.
    std::memcpy(picture.name, object.szName, sizeof(picture.name));
    picture.name[sizeof(picture.name) - 1] = 0;
    picture.nameId = static_cast<std::uint32_t>(nImageId);
    picture.cacheIndex = static_cast<std::int16_t>(nCacheIndex);
    picture.frame = static_cast<std::int16_t>(object.nFrame);
}

// An animated built-in object is drawn on its anchor and moved on by its timing; interval 1 asks
// the sprite for its own timing first.
void AdvanceAnimation(KSceneBuildinObject& object)
{
    // Interval 1 is a request, not a time. The answer replaces it with 0 or with at least
    // kMinFrameInterval, so the sprite is asked once and not on each draw.
    if (object.nInterval == 1 && g_pRepresent)
    {
        KImageInfo info{};
        if (!g_pRepresent->GetImageInfo(object.szName, &info, IMAGE_TYPE_SPRITE) || info.frameCount < 2)
        {
            // A sprite without a second frame becomes a still object: from the next draw on,
            // g_DrawBuildinObject sends it to DrawStill instead of DrawOnAnchor.
            object.nInterval = 0;
            return;
        }
        object.nFrameCount = info.frameCount;
        object.dwAnimStart = g_GetFrameTime();
        object.nInterval = static_cast<std::uint16_t>(std::max<unsigned>(info.interval, kMinFrameInterval));
    }
    // The object holds narrower fields than the counter takes, so frame and start time go through
    // locals and are stored back.
    int nFrame = object.nFrame;
    unsigned uLast = object.dwAnimStart;
    g_AdvanceFrameCounter(&nFrame, object.nFrameCount, object.nInterval, &uLast);
    object.nFrame = static_cast<std::uint16_t>(nFrame);
    object.dwAnimStart = uLast;
}

// Tests the first point only; left and top are inclusive, right and bottom exclusive, so
// neighbouring areas don't both claim an entry on their common edge.
bool InArea(const KSceneTreeEntry* e, const KSceneObjTree::KArea& area)
{
    return e->x1 >= area.left && e->x1 < area.right && e->y1 >= area.top && e->y1 < area.bottom;
}
}

// Draws the current frame first and advances afterwards, so a new frame shows on the following
// draw. The image id and cache index are read back from the picture, which lets the next draw
// start with whatever the renderer left there.
static void DrawOnAnchor(KSceneBuildinObject& object, std::uint8_t uStyle, int* pnImageId, std::int16_t* pnCacheIndex)
{
    KDrawPicture picture{};
    StartPicture(picture, object, *pnImageId, *pnCacheIndex);
    picture.renderStyle = uStyle;
    picture.flags = kPointOnAnchor;
    SetPoint(&picture.x, &picture.y, &picture.z, object.Anchor);
    g_pRepresent->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE, false);
    *pnImageId = static_cast<int>(picture.nameId);
    *pnCacheIndex = picture.cacheIndex;
    AdvanceAnimation(object);
}

// A still object: by points 0 and 2, or on all four points with its size.
static void DrawStill(KSceneBuildinObject& object, std::uint8_t uStyle, int* pnImageId, std::int16_t* pnCacheIndex)
{
    if (!FourPoint(&object))
    {
        KDrawPicture picture{};
        StartPicture(picture, object, *pnImageId, *pnCacheIndex);
        picture.renderStyle = uStyle;
        picture.flags = kPointsZeroAndTwo;
        SetPoint(&picture.x, &picture.y, &picture.z, object.Points[0]);
        SetPoint(&picture.x2, &picture.y2, &picture.z2, object.Points[2]);
        g_pRepresent->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE, false);
        *pnImageId = static_cast<int>(picture.nameId);
        *pnCacheIndex = picture.cacheIndex;
        return;
    }
    KDrawPictureEx picture{};
    StartPicture(picture, object, *pnImageId, *pnCacheIndex);
    picture.renderStyle = uStyle;
    // The picture's corners are numbered differently from the object's points: points 0 and 2 are
    // the opposite corners x and x2, while points 1 and 3 go to x3 and x4. DrawLine relies on the
    // same mapping.
    SetPoint(&picture.x, &picture.y, &picture.z, object.Points[0]);
    SetPoint(&picture.x3, &picture.y3, &picture.z3, object.Points[1]);
    SetPoint(&picture.x2, &picture.y2, &picture.z2, object.Points[2]);
    SetPoint(&picture.x4, &picture.y4, &picture.z4, object.Points[3]);
    picture.srcRight = object.nWidth;
    picture.srcBottom = object.nHeight;
    g_pRepresent->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE_EX, false);
    *pnImageId = static_cast<int>(picture.nameId);
    *pnCacheIndex = picture.cacheIndex;
}

void g_DrawBuildinObject(KSceneBuildinObject& object, std::uint8_t uStyle, int* pnImageId, std::int16_t* pnCacheIndex)
{
    if (object.nInterval)
        DrawOnAnchor(object, uStyle, pnImageId, pnCacheIndex);
    else
        DrawStill(object, uStyle, pnImageId, pnCacheIndex);
}

// Inserts e before whatever *ppLink points to. ppLink remembers the address of the pointer that
// leads to e, be it a list head, a child slot or a neighbour's pNext, so an entry can be unlinked
// without knowing its list. That address must stay valid for as long as e is linked.
void g_LinkEntry(KSceneTreeEntry** ppLink, KSceneTreeEntry* e)
{
    e->pNext = *ppLink;
    e->ppLink = ppLink;
    if (e->pNext)
        e->pNext->ppLink = &e->pNext;
    *ppLink = e;
}

// An entry without a ppLink is in no list and is left alone, so a second call does nothing. The
// entry's own child lists are not touched and stay attached to it.
void g_UnlinkEntry(KSceneTreeEntry* e)
{
    if (!e->ppLink)
        return;
    *e->ppLink = e->pNext;
    if (e->pNext)
        e->pNext->ppLink = e->ppLink;
    e->pNext = nullptr;
    e->ppLink = nullptr;
}

KSceneObjTree::KSceneObjTree() : m_Occluder{}, m_Sums{}, m_Smoothed{}, m_LightMap{} {}

KSceneObjTree::~KSceneObjTree()
{
    // Lights and split wall parts belong to the tree and are deleted; the other entries belong to
    // their creators and are only let go.
    Clear();
}

// ---------------------------------------------------------------------------------------------
// Emptying

template <class F> void KSceneObjTree::ForEachInList(KSceneTreeEntry* pList, F&& visit)
{
    // Goes through child list 0, the entry, then child list 1, the order in which DrawSortedList
    // paints.
    for (KSceneTreeEntry* e = pList; e;)
    {
        // The next entry and the second child list are read before the visit, because the visit
        // may relink e into another list and so overwrite its pNext.
        KSceneTreeEntry* pNext = e->pNext;
        ForEachInList(e->pChild[0], visit);
        KSceneTreeEntry* pAfter = e->pChild[1];
        visit(e);
        ForEachInList(pAfter, visit);
        e = pNext;
    }
}

// Tree order: behind, the node's own lines, in front. The visit may unlink the entry it is given.
template <class F> void KSceneObjTree::ForEachEntry(KSceneTreeNode* pNode, F&& visit)
{
    // Child 0 is the side behind the node's line and child 1 the side in front. A side is either a
    // subtree or a list, and the list is used only while the subtree is missing.
    for (int k = 0; k < 2; ++k)
    {
        if (pNode->pNode[k])
            ForEachEntry(pNode->pNode[k], visit);
        else
            ForEachInList(pNode->pList[k], visit);
        if (k == 0)
        {
            if (pNode->pSplitter)
                visit(pNode->pSplitter);
            for (KSceneTreeEntry* e : pNode->SameLine)
                visit(e);
        }
    }
}

// Deletes everything below pNode and resets pNode itself without deleting it, so it also serves
// m_BuiltinRoot, which is a member. Entries are not deleted here, only the nodes that refer to
// them.
void KSceneObjTree::FreeNodes(KSceneTreeNode* pNode)
{
    for (KSceneTreeNode* pChild : pNode->pNode)
        if (pChild)
        {
            FreeNodes(pChild);
            delete pChild;
        }
    *pNode = KSceneTreeNode();
}

void KSceneObjTree::ClearKeepDynamic()
{
    // Moving entries must leave before the nodes are freed, since their ppLink points into a node
    // or into another entry. They keep their lights while they wait in m_pPending.
    ForEachEntry(GetRoot(), [&](KSceneTreeEntry* e) {
        if (e->nKind != KSceneTreeEntry::DYNAMIC)
            return;
        g_UnlinkEntry(e);
        g_LinkEntry(&m_pPending, e);
    });
    if (m_pRoot)
    {
        FreeNodes(m_pRoot);
        delete m_pRoot;
        m_pRoot = nullptr;
    }
    // FreeNodes resets the whole node, so the root line set by SetRootLine is saved and put back
    // around it.
    const KScenePoint a = m_BuiltinRoot.a, b = m_BuiltinRoot.b;
    FreeNodes(&m_BuiltinRoot);
    m_BuiltinRoot.a = a;
    m_BuiltinRoot.b = b;
    // The split parts serve as splitters or same-line walls, so they are deleted only after the
    // nodes that point to them are gone.
    for (KSceneTreeEntry* e : m_Owned)
        delete e;
    m_Owned.clear();
    DeleteMapLights();
}

void KSceneObjTree::Clear()
{
    ClearKeepDynamic();
    // Unlinking the first entry moves m_pPending on, because that entry's ppLink is the address of
    // m_pPending; this is what ends the loop.
    while (KSceneTreeEntry* e = m_pPending)
    {
        g_UnlinkEntry(e);
        DeleteLight(e->pLight);
        e->pLight = nullptr;
    }
    for (KLightBase* pLight : m_Lights)
    {
        // The owner outlives its light, so its pointer is cleared before the light is deleted.
        if (pLight->m_pOwner)
            pLight->m_pOwner->pLight = nullptr;
        delete pLight;
    }
    m_Lights.clear();
}

void KSceneObjTree::SetRootLine(int nFocusX, int nFocusY)
{
    m_BuiltinRoot.a = {nFocusX - 1024, nFocusY - 2048};
    m_BuiltinRoot.b = {nFocusX + 1024, nFocusY - 2048};
}

// ---------------------------------------------------------------------------------------------
// Walls

void KSceneObjTree::InsertWall(KSceneTreeEntry* e)
{
    // The first wall becomes the root and its line the first division; later walls are sorted
    // against it. Insertion order therefore shapes the tree and decides which walls get cut.
    if (!m_pRoot)
    {
        KSceneTreeNode* pNode = new (std::nothrow) KSceneTreeNode;
        if (!pNode)
        {
            FreeIfOwned(e);
            return;
        }
        pNode->pSplitter = e;
        pNode->a = P1(e);
        pNode->b = P2(e);
        m_pRoot = pNode;
        return;
    }
    KSceneTreeNode* n = m_pRoot;
    for (;;)
    {
        const KSceneTreeEntry* s = n->pSplitter;
        // Walls on exactly the same line can't be behind or in front of each other, so they share
        // one node. Comparing slope and intercept settles this before the side test has to.
        if (s->fSlope == e->fSlope && s->fIntercept == e->fIntercept)
        {
            AddSameLine(n, e);
            return;
        }
        KScenePoint i{0, 0};
        const int nSide = g_ClassifySegment(P1(e), P2(e), n->a, n->b, &i);
        if (nSide == SIDE_ON)
        {
            AddSameLine(n, e);
            return;
        }
        if (nSide != SIDE_CROSSING)
        {
            const int nChild = nSide == SIDE_FRONT ? 1 : 0;
            if (n->pNode[nChild])
            {
                n = n->pNode[nChild];
                continue;
            }
            PutWall(n, nChild, e);
            return;
        }
        // The wall crosses the splitter: the part beyond the crossing becomes an entry of its own.
        // A vertical wall is cut by y, where every other one is cut by x.
        const bool bVertical = e->x1 == e->x2;
        KSceneTreeEntry* pRest = nullptr;
        // No second part is needed when the crossing falls on the wall's second end. Otherwise e
        // is shortened to end at the crossing and pRest runs from there to the old end. A vertical
        // wall at x 100 from y 50 to 250, crossed at y 130, gives 50..130 and 130..250; comparing
        // x would find 100 on both sides and miss the cut.
        if (bVertical ? i.y != e->y2 : i.x != e->x2)
        {
            // The copy keeps the picture object, slope and intercept, so the part still lies on
            // the same line and draws from the same picture. The links are cleared below because
            // they belong to e.
            pRest = new (std::nothrow) KSceneTreeEntry(*e);
            if (pRest)
            {
                try
                {
                    // The part is registered before it is used, so that FreeIfOwned and
                    // ClearKeepDynamic can find it. If the list can't grow, the part is deleted
                    // and only the shortened wall goes into the tree.
                    m_Owned.push_back(pRest);
                }
                catch (const std::bad_alloc&)
                {
                    delete pRest;
                    pRest = nullptr;
                }
            }
            if (pRest)
            {
                pRest->pNext = nullptr;
                pRest->pChild[0] = pRest->pChild[1] = nullptr;
                pRest->ppLink = nullptr;
                pRest->x1 = i.x;
                pRest->y1 = i.y;
                pRest->bOwned = 1;
                pRest->bSplit = 1;
            }
            e->x2 = i.x;
            e->y2 = i.y;
            e->bSplit = 1;
        }
        // The first part goes to the side of its first end, the rest to the opposite child.
        const int nFirstSide = g_SideOfLine(P1(e), n->a, n->b);
        const int nKept = nFirstSide == SIDE_FRONT ? 1 : 0;
        auto put = [&](KSceneTreeEntry* pPart, int nChild) {
            if (!pPart)
                return;
            // A crossing exactly at the first end leaves a part with no length. It would make a
            // node without a direction, so it is dropped.
            if (bVertical ? pPart->y1 == pPart->y2 : pPart->x1 == pPart->x2)
            {
                FreeIfOwned(pPart);
                return;
            }
            if (n->pNode[nChild])
            {
                // InsertWall starts at m_pRoot, so the subtree is made the root for the length of
                // the call and the real root is put back afterwards. The subtree is not null, so
                // the call can't replace it with a new root.
                KSceneTreeNode* pRoot = m_pRoot;
                m_pRoot = n->pNode[nChild];
                InsertWall(pPart);
                m_pRoot = pRoot;
            }
            else
                PutWall(n, nChild, pPart);
        };
        put(e, nKept);
        put(pRest, 1 - nKept);
        return;
    }
}

// A new node in an empty child, the wall its splitter. Walls are inserted before anything else, so
// the child holds no entries yet.
void KSceneObjTree::PutWall(KSceneTreeNode* pNode, int nChild, KSceneTreeEntry* e)
{
    KSceneTreeNode* pNew = new (std::nothrow) KSceneTreeNode;
    if (!pNew)
    {
        FreeIfOwned(e);
        return;
    }
    pNew->pParent = pNode;
    pNew->pSplitter = e;
    pNew->a = P1(e);
    pNew->b = P2(e);
    pNode->pNode[nChild] = pNew;
}

// Widens the node's line to span all its walls, as far as x tells. With a line from x 200 to 400,
// a wall from 350 to 600 moves only b, to 600. Walls on a vertical line share one x and leave both
// ends as they are.
void KSceneObjTree::AddSameLine(KSceneTreeNode* pNode, KSceneTreeEntry* e)
{
    try
    {
        // Grows by eight places at a time, and only when full, in place of the vector's own
        // growth.
        if (pNode->SameLine.size() == pNode->SameLine.capacity())
            pNode->SameLine.reserve(pNode->SameLine.size() + 8);
        pNode->SameLine.push_back(e);
    }
    catch (const std::bad_alloc&)
    {
        FreeIfOwned(e);
        return;
    }
    if (e->x1 < pNode->a.x)
        pNode->a = P1(e);
    if (e->x2 > pNode->b.x)
        pNode->b = P2(e);
}

void KSceneObjTree::FreeIfOwned(KSceneTreeEntry* e)
{
    if (!e->bOwned)
        return;
    // Taken off the list before the delete, so ClearKeepDynamic won't delete it a second time.
    m_Owned.erase(std::remove(m_Owned.begin(), m_Owned.end(), e), m_Owned.end());
    delete e;
}

// ---------------------------------------------------------------------------------------------
// Segments and points

void KSceneObjTree::InsertSegment(KSceneTreeEntry* e)
{
    // Segments are never cut: one that crosses a node's line goes as a whole to the side of its
    // farther end. An end exactly on the line counts as in front, hence child 1.
    KSceneTreeNode* n = GetRoot();
    for (;;)
    {
        const int nSide = g_SideOfLine(FartherEnd(e, n->a, n->b), n->a, n->b);
        const int nChild = nSide == SIDE_BEHIND ? 0 : 1;
        if (!n->pNode[nChild])
        {
            InsertSegmentInList(&n->pList[nChild], e);
            return;
        }
        n = n->pNode[nChild];
    }
}

void KSceneObjTree::InsertSegmentInList(KSceneTreeEntry** ppList, KSceneTreeEntry* e)
{
    for (;;)
    {
        if (!*ppList)
        {
            g_LinkEntry(ppList, e);
            return;
        }
        // A segment with both ends inside the box of an entry, widened by 7 units left and right,
        // hangs below that entry instead of beside it. An entry from (100, 50) to (200, 90) takes
        // in x 93..207 and y 50..90, so a segment from (95, 60) to (150, 80) moves into its child
        // lists, where the search starts again.
        KSceneTreeEntry* pHolder = nullptr;
        for (KSceneTreeEntry* q = *ppList; q; q = q->pNext)
        {
            const int nLeft = std::min(q->x1, q->x2) - 7, nRight = std::max(q->x1, q->x2) + 7;
            const int nTop = std::min(q->y1, q->y2), nBottom = std::max(q->y1, q->y2);
            auto inside = [&](KScenePoint p) { return p.x >= nLeft && p.x <= nRight && p.y >= nTop && p.y <= nBottom; };
            if (inside(P1(e)) && inside(P2(e)))
            {
                pHolder = q;
                break;
            }
        }
        if (pHolder)
        {
            const int nSide = g_SideOfLine(FartherEnd(e, P1(pHolder), P2(pHolder)), P1(pHolder), P2(pHolder));
            // Unlike the choice at a tree node, a segment exactly on the holder's line goes to
            // child 0 and is drawn before the holder.
            ppList = &pHolder->pChild[nSide == SIDE_FRONT ? 1 : 0];
            continue;
        }
        // Goes before the first entry whose two ends both lie below the segment's upper end.
        // Entries at an equal height stay ahead of it and are drawn earlier.
        const int nMinY = std::min(e->y1, e->y2);
        KSceneTreeEntry** pp = ppList;
        while (*pp && !((*pp)->y1 > nMinY && (*pp)->y2 > nMinY))
            pp = &(*pp)->pNext;
        g_LinkEntry(pp, e);
        return;
    }
}

// Returns the slot of the leaf list rather than its first entry, so that a caller can link into an
// empty list too. A point on a line counts as in front and is drawn over the wall.
KSceneTreeEntry** KSceneObjTree::DescendPoint(KScenePoint p)
{
    KSceneTreeNode* n = GetRoot();
    for (;;)
    {
        const int nChild = g_SideOfLine(p, n->a, n->b) == SIDE_BEHIND ? 0 : 1;
        if (!n->pNode[nChild])
            return &n->pList[nChild];
        n = n->pNode[nChild];
    }
}

void KSceneObjTree::InsertPoint(KSceneTreeEntry* e)
{
    // Only the first point of the entry decides its place. An entry that already has a light, such
    // as one coming back from m_pPending, keeps it and gets no second one.
    InsertPointInList(DescendPoint(P1(e)), e);
    if (e->nKind == KSceneTreeEntry::DYNAMIC && (e->uLayers & LAYER_LIGHT) && !e->pLight)
        AddEntryLight(e);
}

void KSceneObjTree::InsertPointInList(KSceneTreeEntry** ppList, KSceneTreeEntry* e)
{
    const KScenePoint p = P1(e);
    for (;;)
    {
        if (!*ppList)
        {
            g_LinkEntry(ppList, e);
            return;
        }
        // A separator (a fence standing alone) takes what lies along it into its own lists.
        KSceneTreeEntry* pSeparator = nullptr;
        int nSeparatorSide = SIDE_ON;
        for (KSceneTreeEntry* q = *ppList; q; q = q->pNext)
        {
            if (q->nKind != KSceneTreeEntry::BUILDIN || !q->pObject ||
                (q->pObject->dwFlags & kSeparatorMask) != kSeparator)
                continue;
            if (!(std::min(q->x1, q->x2) - 13 < p.x && p.x < std::max(q->x1, q->x2) + 13))
                continue;
            const int nSide = g_SideOfLine(p, P1(q), P2(q));
            const int nTop = std::min(q->y1, q->y2), nBottom = std::max(q->y1, q->y2);
            // A point behind a separator and within its height settles the search at once. In
            // front the reach is larger, from 3 units above the separator to 128 below it, but the
            // match is only provisional: a later separator in the list may replace it. With ends
            // at y 400 and 420, a point in front is caught from y 397 to 548.
            if (nSide == SIDE_BEHIND && p.y >= nTop && p.y <= nBottom)
            {
                pSeparator = q;
                nSeparatorSide = nSide;
                break;
            }
            if (nSide != SIDE_BEHIND && p.y >= nTop - 3 && p.y <= nBottom + 128)
            {
                pSeparator = q;
                nSeparatorSide = nSide;
            }
        }
        if (pSeparator)
        {
            // The search goes on inside the child list, which may hold further separators.
            ppList = &pSeparator->pChild[nSeparatorSide == SIDE_FRONT ? 1 : 0];
            continue;
        }
        // The list is ordered by height on the screen, upper entries first. A four-point object
        // counts as lower only when both its ends are below the point, any other entry when its
        // first point is. Equal heights keep the newcomer behind in the list, so it is drawn over
        // them.
        KSceneTreeEntry** pp = ppList;
        for (; *pp; pp = &(*pp)->pNext)
        {
            const KSceneTreeEntry* q = *pp;
            if (q->nKind == KSceneTreeEntry::BUILDIN && FourPoint(q->pObject))
            {
                if (p.y < q->y1 && p.y < q->y2)
                    break;
            }
            else if (q->y1 > p.y)
                break;
        }
        g_LinkEntry(pp, e);
        return;
    }
}

// Detaches the entry and deletes its light; the entry itself stays with the caller and can be
// inserted again, when InsertPoint may give it a new light.
void KSceneObjTree::RemoveEntry(KSceneTreeEntry* e)
{
    g_UnlinkEntry(e);
    DeleteLight(e->pLight);
    e->pLight = nullptr;
}

void KSceneObjTree::ReinsertPending(int nLeft, int nTop, int nRight, int nBottom)
{
    KSceneTreeEntry* pList = m_pPending;
    // The first entry's ppLink still names m_pPending. It has to point to the local head, or
    // unlinking that entry would change m_pPending and the loop would see the same entry again.
    if (pList)
        pList->ppLink = &pList;
    m_pPending = nullptr;
    while (KSceneTreeEntry* e = pList)
    {
        g_UnlinkEntry(e);
        // Entries outside the rectangle end up in no list and without a light; they are not kept
        // for a later call.
        if (e->x1 >= nLeft && e->x1 < nRight && e->y1 >= nTop && e->y1 < nBottom)
            InsertPoint(e);
        else
        {
            DeleteLight(e->pLight);
            e->pLight = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Lights

void KSceneObjTree::AddMapLight(const KSceneLight& record, unsigned uNow)
{
    if (std::min(record.nRadius1, record.nRadius2) < 0)
        return;
    KSelfBreathLight* pLight = new (std::nothrow) KSelfBreathLight;
    if (!pLight)
        return;
    // The larger radius is the upper bound and the lower one is 8 less, so radii of 90 and 120
    // give 112 to 120. The smaller value counts only in the check for negatives. Random start and
    // period keep neighbouring lights from pulsing in step.
    pLight->m_fMaxRadius = static_cast<float>(std::max(record.nRadius1, record.nRadius2));
    pLight->m_fMinRadius = pLight->m_fMaxRadius - 8;
    pLight->m_fCurrentRadius = pLight->m_fMinRadius + static_cast<float>(g_Random(8));
    pLight->m_nRadius = static_cast<int>(pLight->m_fCurrentRadius);
    pLight->m_fPeriod = 87.5f + static_cast<float>(g_Random(15));
    pLight->m_uLastTime = uNow;
    pLight->m_nX = record.nX;
    pLight->m_nY = record.nY;
    pLight->m_nZ = record.nZ;
    pLight->m_uColour = record.dwColour;
    try
    {
        m_Lights.push_back(pLight);
    }
    catch (const std::bad_alloc&)
    {
        delete pLight;
    }
}

void KSceneObjTree::AddEntryLight(KSceneTreeEntry* e)
{
    // The position starts 6 units above the entry's own y, the same offset that DrawDynamic uses,
    // and the callback may change it. A return of 0 means that it filled the record.
    KLightInfo info{e->x1, e->y1 - 6, 0, 0, 0};
    const bool bFilled = g_pfnGetObjectLightInfo && g_pfnGetObjectLightInfo(e->nObjKind, e->nObjId, &info) == 0;
    // The id range is checked first because Npc is indexed with it. The local player gets a light
    // even when the callback supplies none.
    const bool bPlayer = e->nObjKind == kKindNpc && e->nObjId > 0 && e->nObjId < MAX_NPC && Npc[e->nObjId].IsLocalPlayer();
    if (!bFilled && !bPlayer)
        return;
    KLightBase* pLight = new (std::nothrow) KLightBase;
    if (!pLight)
        return;
    pLight->m_pOwner = e;
    pLight->m_nX = info.nX;
    pLight->m_nY = info.nY;
    pLight->m_nZ = info.nZ;
    pLight->m_uColour = info.uColour;
    pLight->m_nRadius = info.nRadius;
    if (bPlayer)
        PlayerLight(m_nTimeOfDay, m_bIndoor != 0, m_uAmbient, pLight);
    // Without a positive radius e->pLight stays null, so the next InsertPoint asks again; that is
    // how a player's light can appear later in the day.
    if (pLight->m_nRadius <= 0)
    {
        delete pLight;
        return;
    }
    try
    {
        m_Lights.push_back(pLight);
    }
    catch (const std::bad_alloc&)
    {
        delete pLight;
        return;
    }
    // Set only once the light is in m_Lights, so an entry doesn't point to a light that was
    // deleted on the way.
    e->pLight = pLight;
}

// Accepts null. The owner's pLight is not cleared here, so each caller does that itself.
void KSceneObjTree::DeleteLight(KLightBase* pLight)
{
    if (!pLight)
        return;
    m_Lights.erase(std::remove(m_Lights.begin(), m_Lights.end(), pLight), m_Lights.end());
    delete pLight;
}

void KSceneObjTree::DeleteMapLights()
{
    // Lights with an owner belong to an entry and stay; the others came from AddMapLight. The
    // predicate deletes what it rejects, and the leftover pointers are cut off without being read
    // again.
    auto kept = std::remove_if(m_Lights.begin(), m_Lights.end(), [](KLightBase* pLight) {
        if (pLight->m_pOwner)
            return false;
        delete pLight;
        return true;
    });
    m_Lights.erase(kept, m_Lights.end());
}

void KSceneObjTree::BreatheLights(unsigned uNow)
{
    for (KLightBase* pLight : m_Lights)
        if (!pLight->m_pOwner)
            pLight->Breathe(uNow);
}

void KSceneObjTree::MarkOccluder()
{
    for (auto& row : m_Occluder)
        for (KSceneOccluder& cell : row)
            cell.nId = 0;
    // Each entry gets a number of its own in tree order, from 2 upward, which leaves 0 for a free
    // cell. The two parts of a split wall therefore have different ids. Where entries share a
    // cell, the last one visited keeps it. Positions are relative to the light map's origin, so
    // the marks hold for that origin only.
    int n = 0;
    ForEachEntry(GetRoot(), [&](KSceneTreeEntry* e) {
        ++n;
        if (e->nKind != KSceneTreeEntry::BUILDIN || !e->pObject)
            return;
        const std::uint32_t uKind = e->pObject->dwFlags & kOccluderMask;
        const int x1 = e->x1 - m_nLightMapX, y1 = e->y1 - m_nLightMapY;
        if (uKind == kOccluderLine)
            MarkLine(x1, y1, e->x2 - m_nLightMapX, e->y2 - m_nLightMapY, n + 1);
        else if (uKind == kOccluderPoint && x1 >= 0 && y1 >= 0 && x1 < MAP_COLUMNS * MAP_CELL &&
                 y1 < MAP_ROWS * MAP_CELL)
            m_Occluder[y1 / MAP_CELL][x1 / MAP_CELL].nId = n + 1;
    });
}

void KSceneObjTree::MarkLine(int x1, int y1, int x2, int y2, int nId)
{
    // Lines are taken from left to right; one with no width marks nothing, and dx is above 0 for
    // the divisions below.
    if (x1 >= x2)
        return;
    const int dx = x2 - x1, ady = std::abs(y2 - y1);
    auto mark = [&](int nColumn, int nRow) {
        // The outermost cells stay unmarked; BuildLightMap gives them the plain ambient colour
        // anyway.
        if (nColumn < 1 || nColumn > MAP_COLUMNS - 2 || nRow < 1 || nRow > MAP_ROWS - 2)
            return;
        KSceneOccluder& cell = m_Occluder[nRow][nColumn];
        cell.nId = nId;
        cell.fWallDx = static_cast<float>(dx);
        cell.fWallDy = static_cast<float>(ady);
    };
    // Rounds down for negative values as well. Plain division would put -1 into cell 0 together
    // with 1, where it belongs in cell -1.
    auto floorDiv = [](int v) { return v >= 0 ? v / MAP_CELL : -((-v + MAP_CELL - 1) / MAP_CELL); };
    // Walks along the longer axis one cell at a time, so no column, or for a steep line no row, is
    // left out. With cells of 32, a line from (40, 35) to (130, 95) steps y by 21.33 and marks
    // rows 1, 1, 2 and 3 in columns 1 to 4.
    if (ady <= dx)
    {
        const float fStep = static_cast<float>(MAP_CELL) * (y2 - y1) / dx;
        float y = static_cast<float>(y1);
        for (int c = floorDiv(x1); c <= floorDiv(x2); ++c, y += fStep)
            mark(c, floorDiv(static_cast<int>(std::floor(y))));
    }
    else
    {
        const float fStep = static_cast<float>(MAP_CELL) * dx / ady;
        const int nDir = y2 > y1 ? 1 : -1;
        float x = static_cast<float>(x1);
        for (int r = floorDiv(y1); r != floorDiv(y2) + nDir; r += nDir, x += fStep)
            mark(floorDiv(static_cast<int>(std::floor(x))), r);
    }
    // The steps start at the line's end and not at a cell edge, so they can overshoot the last
    // cell. In the example above the line ends in row 2 of column 4, and this call marks it.
    mark(floorDiv(x2), floorDiv(y2));
}

bool KSceneObjTree::TestLightPath(KScenePoint p, KScenePoint l) const
{
    // The walk runs in 16.16 fixed point; an arithmetic shift floors negative positions too.
    auto cellOf = [](long long v) { return static_cast<int>(v >> 21); };
    const long long px = static_cast<long long>(p.x) << 16, py = static_cast<long long>(p.y) << 16;
    const int pc = cellOf(px), pr = cellOf(py);
    const int lc = cellOf(static_cast<long long>(l.x) << 16), lr = cellOf(static_cast<long long>(l.y) << 16);
    // Besides answering the simple case, this guarantees that the two points differ, so nLong
    // can't be 0 below.
    if (pc == lc && pr == lr)
        return true;
    const bool bInGrid = pc >= 0 && pr >= 0 && pc < MAP_COLUMNS && pr < MAP_ROWS;
    const KSceneOccluder* pOwn = bInGrid ? &m_Occluder[pr][pc] : nullptr;
    const int nOwnId = pOwn ? pOwn->nId : 0;
    const long long dx = static_cast<long long>(l.x) - p.x, dy = static_cast<long long>(l.y) - p.y;
    const bool bAlongX = std::llabs(dx) >= std::llabs(dy);
    const long long nLong = bAlongX ? std::llabs(dx) : std::llabs(dy);
    const long long llCell = static_cast<long long>(MAP_CELL) << 16;
    const long long stepX = bAlongX ? (dx > 0 ? llCell : -llCell) : dx * llCell / nLong;
    const long long stepY = bAlongX ? dy * llCell / nLong : (dy > 0 ? llCell : -llCell);
    long long x = px, y = py;
    for (int nStep = 0; nStep < MAX_LIGHT_STEPS; ++nStep)
    {
        x += stepX;
        y += stepY;
        const int c = cellOf(x), r = cellOf(y);
        // Tested before the occluder check, so an occluder in the light's own column, or row on a
        // steep path, casts no shadow on this path.
        if ((bAlongX && c == lc) || (!bAlongX && r == lr))
        {
            // A wall is lit from one side only.
            if (!pOwn || pOwn->nId == 0 || pOwn->fWallDx == 0)
                return true;
            // For a level wall of width 100 with its cell at y 80, a light at y 200 gives (80 -
            // 200) * 100, which is negative, so the cell is lit. A light at y 20 gives a positive
            // value and leaves it dark.
            return static_cast<float>(p.y - l.y) * pOwn->fWallDx - static_cast<float>(p.x - l.x) * pOwn->fWallDy < 0;
        }
        if (c < 0 || r < 0 || c >= MAP_COLUMNS || r >= MAP_ROWS)
            return true;
        const int nId = m_Occluder[r][c].nId;
        // Cells with the starting cell's own id are passed over, so a wall doesn't shade itself
        // along its length.
        if (nId != 0 && nId != nOwnId)
            return false;
    }
    return true;
}

void KSceneObjTree::AddLight(const KLightBase& light)
{
    const int lx = light.m_nX - m_nLightMapX, ly = light.m_nY - m_nLightMapY;
    if (lx < 0 || ly < 0 || lx >= MAP_COLUMNS * MAP_CELL || ly >= MAP_ROWS * MAP_CELL || light.m_nRadius <= 0)
        return;
    const int nColumn = lx / MAP_CELL, nRow = ly / MAP_CELL;
    // The top six bits of each channel, so one light adds at most 63 to a cell.
    const unsigned r6 = (light.m_uColour >> 18) & 63, g6 = (light.m_uColour >> 10) & 63, b6 = (light.m_uColour >> 2) & 63;
    auto lightCell = [&](int c, int r) {
        if (c < 0 || r < 0 || c >= MAP_COLUMNS || r >= MAP_ROWS)
            return;
        const KScenePoint centre{c * MAP_CELL + MAP_CELL / 2, r * MAP_CELL + MAP_CELL / 2};
        if (!TestLightPath(centre, {lx, ly}))
            return;
        const double ddx = double(centre.x) - lx, ddy = double(centre.y) - ly;
        // Brightness falls off in a straight line from 65536 at the light to 0 at its radius. With
        // radius 320 and a cell centre 160 away it is 32768, and a white light adds 63 * 32768 >>
        // 16 = 31.
        const long long llI = 65536 - static_cast<long long>(65536.0 * std::sqrt(ddx * ddx + ddy * ddy) / light.m_nRadius);
        if (llI <= 0)
            return;
        KLightSum& sum = m_Sums[r][c];
        sum.r = static_cast<std::uint16_t>(sum.r + ((r6 * llI) >> 16));
        sum.g = static_cast<std::uint16_t>(sum.g + ((g6 * llI) >> 16));
        sum.b = static_cast<std::uint16_t>(sum.b + ((b6 * llI) >> 16));
    };
    // Square rings around the light's cell. The rows take the corners and the columns leave them
    // out, so no cell is lit twice by one light. A radius below MAP_CELL gives no ring and lights
    // nothing.
    const int nRings = light.m_nRadius / MAP_CELL;
    for (int k = 0; k < nRings; ++k)
    {
        if (k == 0)
        {
            lightCell(nColumn, nRow);
            continue;
        }
        for (int c = nColumn - k; c <= nColumn + k; ++c)
        {
            lightCell(c, nRow - k);
            lightCell(c, nRow + k);
        }
        for (int r = nRow - k + 1; r <= nRow + k - 1; ++r)
        {
            lightCell(nColumn - k, r);
            lightCell(nColumn + k, r);
        }
    }
}

void KSceneObjTree::BuildLightMap()
{
    m_uAmbient = kMapBase;
    for (auto& row : m_Sums)
        for (KLightSum& sum : row)
            sum = {BASE_LEVEL, BASE_LEVEL, BASE_LEVEL, 0};
    for (const KLightBase* pLight : m_Lights)
        AddLight(*pLight);
    // Averages each inner cell with those above, below and to its left. The results go to
    // m_Smoothed, so the sums being read stay unsmoothed. Channels can exceed 255 where lights
    // overlap and are limited only when packed.
    for (int r = 1; r < MAP_ROWS - 1; ++r)
        for (int c = 1; c < MAP_COLUMNS - 1; ++c)
        {
            const KLightSum& s = m_Sums[r][c];
            const KLightSum& u = m_Sums[r - 1][c];
            const KLightSum& d = m_Sums[r + 1][c];
            const KLightSum& l = m_Sums[r][c - 1];
            KLightSum& out = m_Smoothed[r][c];
            out.r = static_cast<std::uint16_t>((s.r + u.r + d.r + l.r) / 4);
            out.g = static_cast<std::uint16_t>((s.g + u.g + d.g + l.g) / 4);
            out.b = static_cast<std::uint16_t>((s.b + u.b + d.b + l.b) / 4);
            m_LightMap[r * MAP_COLUMNS + c] = 0xFF000000 | std::min<std::uint32_t>(out.r, 255) << 16 |
                                              std::min<std::uint32_t>(out.g, 255) << 8 |
                                              std::min<std::uint32_t>(out.b, 255);
        }
    // The edge cells lack neighbours to average with and get the ambient colour instead.
    for (int r = 0; r < MAP_ROWS; ++r)
        for (int c = 0; c < MAP_COLUMNS; ++c)
            if (r == 0 || c == 0 || r == MAP_ROWS - 1 || c == MAP_COLUMNS - 1)
                m_LightMap[r * MAP_COLUMNS + c] = m_uAmbient | 0xFF000000;
    if (g_pRepresent)
        g_pRepresent->SetLightMap(m_nLightMapX, m_nLightMapY, m_LightMap);
}

// ---------------------------------------------------------------------------------------------
// Drawing

int KSceneObjTree::PaintLayer(const KArea& area, int nPass)
{
    if (!g_pRepresent)
        return 0;
    // Only the sorted pass draws walls and built-in objects, and only it returns a count.
    if (nPass == LAYER_SORTED)
    {
        int nDynamic = 0;
        DrawSortedNode(GetRoot(), area, &nDynamic);
        return nDynamic;
    }
    // The light map is rebuilt at the start of the under pass, so the passes that follow in the
    // same frame use the new one.
    if (nPass == LAYER_UNDER && m_bLightMap)
        BuildLightMap();
    VisitLayer(GetRoot(), area, nPass);
    return 0;
}

void KSceneObjTree::DrawDynamic(KSceneTreeEntry* e, const KArea& area, int nPass)
{
    // Pass values are single bits of uLayers, so one entry can draw in several passes.
    if ((e->uLayers & static_cast<unsigned>(nPass)) && InArea(e, area) && g_pfnDrawGameObject)
        g_pfnDrawGameObject(e->nObjKind, e->nObjId, e->x1, e->y1 - 6, 0, 0, nPass);
}

void KSceneObjTree::DrawSortedNode(KSceneTreeNode* pNode, const KArea& area, int* pnDynamic)
{
    // Far side, the node's own walls, near side: later pictures cover earlier ones, so this order
    // alone decides what hides what.
    for (int k = 0; k < 2; ++k)
    {
        if (pNode->pNode[k])
            DrawSortedNode(pNode->pNode[k], area, pnDynamic);
        else
            DrawSortedList(pNode->pList[k], area, pnDynamic);
        if (k == 0)
        {
            if (pNode->pSplitter)
                DrawLine(pNode->pSplitter, area);
            for (KSceneTreeEntry* e : pNode->SameLine)
                DrawLine(e, area);
        }
    }
}

void KSceneObjTree::DrawSortedList(KSceneTreeEntry* pList, const KArea& area, int* pnDynamic)
{
    for (KSceneTreeEntry* e = pList; e; e = e->pNext)
    {
        DrawSortedList(e->pChild[0], area, pnDynamic);
        if (e->nKind == KSceneTreeEntry::DYNAMIC)
        {
            // Counts each moving entry in the tree, including those that DrawDynamic then skips
            // for their layer or position.
            ++*pnDynamic;
            DrawDynamic(e, area, LAYER_SORTED);
        }
        else
            DrawBuildin(e, area);
        DrawSortedList(e->pChild[1], area, pnDynamic);
    }
}

void KSceneObjTree::DrawBuildin(KSceneTreeEntry* e, const KArea& area)
{
    if (!e->pObject)
        return;
    KSceneBuildinObject& object = *e->pObject;
    // One short side is enough for the alpha style: 200 x 100 uses it, while 129 x 129 draws in
    // kLargeStyle.
    const std::uint8_t uStyle = object.nWidth < kLargePicture || object.nHeight < kLargePicture ? RENDER_STYLE_ALPHA : kLargeStyle;
    const std::int32_t* p2 = object.Points[2];
    bool bShown;
    // An object is skipped when it ends above the area. Only four-point objects are also tested
    // against the left and right edges.
    if (object.nInterval)
        bShown = area.top <= object.Anchor[1];
    else if (FourPoint(&object))
        bShown = area.top < p2[1] && area.left <= p2[0] && object.Points[3][0] < area.right;
    else
        bShown = area.top <= p2[1];
    if (bShown)
        g_DrawBuildinObject(object, uStyle, &e->nImageId, &e->nCacheIndex);
}

// A wall on its four points; a split part shows only its share of the picture.
void KSceneObjTree::DrawLine(KSceneTreeEntry* e, const KArea& area)
{
    if (!e->pObject)
        return;
    const KSceneBuildinObject& object = *e->pObject;
    // Tests the whole picture even for a split part, so a part may be sent to the renderer
    // although it lies outside the area itself.
    if (!(area.top < object.Points[2][1] && area.left < object.Points[2][0] && object.Points[3][0] < area.right))
        return;
    KDrawPictureEx picture{};
    StartPicture(picture, object, e->nImageId, e->nCacheIndex);
    picture.renderStyle = kLargeStyle;
    picture.srcRight = object.nWidth;
    picture.srcBottom = object.nHeight;
    // A part's share runs along x, or along y for a vertical wall.
    const bool bVertical = object.nLineX2 == object.Anchor[0];
    const int nFrom = bVertical ? object.Anchor[1] : object.Anchor[0];
    const float fSpan = static_cast<float>(bVertical ? object.nLineY2 - nFrom : object.nLineX2 - nFrom);
    if (e->bSplit && fSpan != 0)
    {
        // The part's ends as shares of the whole line. For a line from x 100 to 300, a part from
        // 150 to 300 has t1 0.25 and t2 1, so a picture 200 pixels wide shows columns 50 to 200.
        // The same shares cut the edge between points 0 and 1 and the edge between points 3 and 2.
        const float t1 = ((bVertical ? e->y1 : e->x1) - nFrom) / fSpan;
        const float t2 = ((bVertical ? e->y2 : e->x2) - nFrom) / fSpan;
        Interpolate(object.Points[0], object.Points[1], t1, &picture.x, &picture.y, &picture.z);
        Interpolate(object.Points[0], object.Points[1], t2, &picture.x3, &picture.y3, &picture.z3);
        Interpolate(object.Points[3], object.Points[2], t1, &picture.x4, &picture.y4, &picture.z4);
        Interpolate(object.Points[3], object.Points[2], t2, &picture.x2, &picture.y2, &picture.z2);
        picture.srcLeft = static_cast<int>(object.nWidth * t1);
        picture.srcRight = static_cast<int>(object.nWidth * t2);
    }
    else
    {
        SetPoint(&picture.x, &picture.y, &picture.z, object.Points[0]);
        SetPoint(&picture.x3, &picture.y3, &picture.z3, object.Points[1]);
        SetPoint(&picture.x2, &picture.y2, &picture.z2, object.Points[2]);
        SetPoint(&picture.x4, &picture.y4, &picture.z4, object.Points[3]);
    }
    g_pRepresent->DrawPrimitives(1, &picture, DRAW_GENRE_PICTURE_EX, false);
    // Kept in the entry and not in the object, so the parts of a split wall each remember their
    // own.
    e->nImageId = static_cast<int>(picture.nameId);
    e->nCacheIndex = picture.cacheIndex;
}

void KSceneObjTree::VisitLayer(KSceneTreeNode* pNode, const KArea& area, int nPass)
{
    // Splitters and same-line walls are left out, as only moving entries draw in these passes.
    for (int k = 0; k < 2; ++k)
    {
        if (pNode->pNode[k])
            VisitLayer(pNode->pNode[k], area, nPass);
        else
            VisitLayerList(pNode->pList[k], area, nPass);
    }
}

void KSceneObjTree::VisitLayerList(KSceneTreeEntry* pList, const KArea& area, int nPass)
{
    for (KSceneTreeEntry* e = pList; e; e = e->pNext)
    {
        // Built-in entries draw nothing here, but their child lists may hold moving entries and
        // must still be walked.
        VisitLayerList(e->pChild[0], area, nPass);
        if (e->nKind == KSceneTreeEntry::DYNAMIC)
            DrawDynamic(e, area, nPass);
        VisitLayerList(e->pChild[1], area, nPass);
    }
}
