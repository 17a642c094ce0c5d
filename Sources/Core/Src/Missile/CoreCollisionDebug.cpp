/*
 * Keeps recent collision outlines in a fixed ring of records for drawing. The two recording
 * functions check their display switch, build the corner points in map pixels and pass them to
 * Record, which fills the next record and moves the shared position on. A moving box is first
 * reduced to the hull of its start and end positions.
 */
#include "CoreCollisionDebug.h"

#include <algorithm>
#include <cstdint>

#include "Start/CoreDisplayOptions.h"
#include "Start/CoreFrameTime.h"
#include "CoreOperations.h"

KCollisionOutline g_CollisionOutlines[COLLISION_OUTLINES];

namespace
{
int s_nNext = 0;   // the record the next outline takes
const int kHitMark = 4;

struct KPoint
{
    int x, y;
};

std::int64_t Cross(const KPoint& o, const KPoint& a, const KPoint& b)
{
    // The sign tells which way the path o, a, b turns, and 0 means in line: (0,0), (1,0), (0,1)
    // gives 1. The product is taken in 64 bits so that distant points do not overflow it.
    return std::int64_t(a.x - o.x) * (b.y - o.y) - std::int64_t(a.y - o.y) * (b.x - o.x);
}

void Record(int nMissle, int nSubWorld, const KPoint* pPoints, int nCount, std::uint32_t uColour)
{
    KCollisionOutline& outline = g_CollisionOutlines[s_nNext];
    s_nNext = (s_nNext + 1) % COLLISION_OUTLINES;
    nCount = std::min<int>(nCount, KCollisionOutline::MAX_POINTS);
    for (int i = 0; i < nCount; ++i)
    {
        outline.x[i] = pPoints[i].x;
        outline.y[i] = pPoints[i].y;
    }
    outline.nCount = nCount;
    outline.nSubWorld = nSubWorld;
    outline.uColour = uColour;
    outline.uTime = g_pfnFrameClock();
    outline.bClosed = 1;
    outline.nMissle = nMissle;
}

// The convex hull of the corners of both boxes, in order round it (at most 6 points).
int SweptHull(const KPoint* pCorners, KPoint* pHull)
{
    KPoint points[8];
    std::copy(pCorners, pCorners + 8, points);
    std::sort(points, points + 8, [](const KPoint& a, const KPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    KPoint hull[16];
    int k = 0;
    for (int i = 0; i < 8; ++i)
    {
        // Dropping points at 0 as well as below removes corners in line and duplicates, so the
        // outline has real corners only.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The way back starts at the last but one point; t keeps it from removing points of the first
    // chain.
    for (int i = 6, t = k + 1; i >= 0; --i)
    {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The closing point repeats the first one, hence k - 1.
    const int n = std::min(k - 1, static_cast<int>(KCollisionOutline::MAX_POINTS));
    std::copy(hull, hull + n, pHull);
    return n;
}
}

void g_RecordCollisionBox(int nMissle, int nSubWorld, int x0, int y0, int x1, int y1, int hx, int hy)
{
    if (!g_GetDisplayOption(COPT_COLLISION_OUTLINES))
        return;
    const KPoint box[4] = {{x1 - hx, y1 - hy}, {x1 + hx, y1 - hy}, {x1 + hx, y1 + hy}, {x1 - hx, y1 + hy}};
    if (x0 == x1 && y0 == y1)
    {
        Record(nMissle, nSubWorld, box, 4, COLLISION_BOX_COLOUR);
        return;
    }
    const KPoint corners[8] = {box[0], box[1], box[2], box[3], {x0 - hx, y0 - hy}, {x0 + hx, y0 - hy},
                               {x0 + hx, y0 + hy}, {x0 - hx, y0 + hy}};
    KPoint hull[KCollisionOutline::MAX_POINTS];
    Record(nMissle, nSubWorld, hull, SweptHull(corners, hull), COLLISION_BOX_COLOUR);
}

void g_RecordCollisionHit(int nMissle, int nSubWorld, int x, int y)
{
    if (!g_GetDisplayOption(COPT_DEBUG_MARKS_2))
        return;
    const KPoint mark[4] = {{x - kHitMark, y - kHitMark}, {x + kHitMark, y - kHitMark}, {x + kHitMark, y + kHitMark},
                            {x - kHitMark, y + kHitMark}};
    Record(nMissle, nSubWorld, mark, 4, COLLISION_HIT_COLOUR);
}

void g_ClearCollisionDebug(int nMissle)
{
    // Emptied records stay in the ring, and the write position does not move back.
    for (KCollisionOutline& outline : g_CollisionOutlines)
        if (outline.nCount > 0 && outline.nMissle == nMissle)
            outline.nCount = 0;
}
