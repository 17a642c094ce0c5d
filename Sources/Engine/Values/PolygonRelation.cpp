#include "PolygonRelation.h"

#include <algorithm>

namespace
{
// The y of the polygon's first edge whose x range includes x; a vertical edge there gives its
// upper end. False when no edge reaches x.
bool EdgeYAt(const TPolygon& polygon, long long x, long long* y)
{
    const int count = polygon.nVertex;
    for (int i = 0; i < count; ++i)
    {
        const POINT& p = polygon.Pos[i];
        const POINT& q = polygon.Pos[(i + 1) % count];
        if (x < std::min(p.x, q.x) || x > std::max(p.x, q.x))
            continue;
        if (p.x == q.x)
            *y = std::min(p.y, q.y);
        else
        {
            // Exact for outlines spanning less than 2^31; wider (damaged) ones wrap instead of trapping.
            const unsigned long long rise = static_cast<unsigned long long>(static_cast<long long>(q.y) - p.y) *
                                            static_cast<unsigned long long>(x - p.x);
            *y = p.y + static_cast<long long>(rise) / (static_cast<long long>(q.x) - p.x);
        }
        return true;
    }
    return false;
}
}

int g_ColliSion(KPolygon a, KPolygon b)
{
    POINT vertex;
    for (int i = 0; a.GetIndexVertex(i, &vertex); ++i)
        if (b.IsPointInPolygon(vertex))
            return 1;
    return 0;
}

int g_SpaceRelation(KPolygon a, KPolygon b)
{
    const TPolygon& pa = *a.GetPolygonPtr();
    const TPolygon& pb = *b.GetPolygonPtr();
    const POINT aLeft = pa.Pos[a.GetLeftVertex()], aRight = pa.Pos[a.GetRightVertex()];
    const POINT bLeft = pb.Pos[b.GetLeftVertex()], bRight = pb.Pos[b.GetRightVertex()];
    if (aRight.x < bLeft.x || bRight.x < aLeft.x)
        return 0;
    long long y;
    if (aLeft.x < bLeft.x)
    {
        if (!EdgeYAt(pa, bLeft.x, &y))
            return 0;
        return y <= bLeft.y ? -1 : 1;
    }
    if (!EdgeYAt(pb, aLeft.x, &y))
        return 0;
    return y > aLeft.y ? -1 : 1;
}
