/*
 * Maintains a small convex outline and answers position queries on it. Convexity is checked when a
 * point is added; the other edits remove, rotate or move vertices without checking again. IsConvex
 * and IsPointInPolygon both rest on the sign of Turn and accept either winding direction. The
 * vertex searches return an index, which is 0 for an empty outline too, so callers must look at
 * the vertex count first.
 */
#include "KPolygon.h"

#include <algorithm>

namespace
{
// Moves of ShiftVertex, one per direction: down, down-left, left, up-left, up, up-right, right,
// down-right.
const int kShift[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};

// Products of coordinate differences in 64 bits, exact for any outline that spans less than 2^31;
// wider spans (damaged data) wrap instead of trapping.
long long WrapMul(long long a, long long b)
{
    return static_cast<long long>(static_cast<unsigned long long>(a) * static_cast<unsigned long long>(b));
}

// Sign of the turn a x b of two vectors given by their ends relative to one origin.
int Turn(const POINT& origin, const POINT& a, const POINT& b)
{
    // Widened before subtracting, since the difference of two LONG values may not fit in a LONG.
    const long long ax = static_cast<long long>(a.x) - origin.x, ay = static_cast<long long>(a.y) - origin.y;
    const long long bx = static_cast<long long>(b.x) - origin.x, by = static_cast<long long>(b.y) - origin.y;
    const long long cross = static_cast<long long>(static_cast<unsigned long long>(WrapMul(ax, by)) -
                                                   static_cast<unsigned long long>(WrapMul(ay, bx)));
    // From origin (0,0), a = (1,0) and b = (0,1) give 1; swapping them gives -1, and points on one
    // line with the origin give 0.
    return (cross > 0) - (cross < 0);
}

unsigned long long SquaredDistance(const POINT& a, const POINT& b)
{
    const long long dx = static_cast<long long>(a.x) - b.x;
    const long long dy = static_cast<long long>(a.y) - b.y;
    return static_cast<unsigned long long>(WrapMul(dx, dx)) + static_cast<unsigned long long>(WrapMul(dy, dy));
}
}

KPolygon::KPolygon()
{
    Clear();
}

void KPolygon::Clear()
{
    m_Polygon = TPolygon();
}

int KPolygon::GetIndexVertex(int index, POINT* point) const
{
    if (index < 0 || index >= m_Polygon.nVertex || !point)
        return 0;
    *point = m_Polygon.Pos[index];
    return 1;
}

bool KPolygon::IsConvex() const
{
    const int count = m_Polygon.nVertex;
    int sign = 0;
    for (int i = 0; i < count; ++i)
    {
        // d = (p.y - v.y)(q.x - v.x) - (p.x - v.x)(q.y - v.y), the turn from q to p about v.
        const int turn = Turn(m_Polygon.Pos[i], m_Polygon.Pos[(i + 1) % count], m_Polygon.Pos[(i + count - 1) % count]);
        if (turn == 0)
            continue;
        if (sign != 0 && turn != sign)
            return false;
        sign = turn;
    }
    return true;
}

int KPolygon::AddPointToVertex(int x, int y)
{
    const int count = m_Polygon.nVertex;
    if (count >= MaxVertex)
        return 0;
    // The point is stored first because IsConvex reads the outline itself; on refusal the count
    // and the slot are put back.
    m_Polygon.Pos[count].x = x;
    m_Polygon.Pos[count].y = y;
    m_Polygon.nVertex = count + 1;
    // The first three points pass untested, as a triangle cannot be concave.
    if (count < 3 || IsConvex())
        return 1;
    m_Polygon.nVertex = count;
    m_Polygon.Pos[count] = POINT();
    return 0;
}

int KPolygon::AddPointToVertex(POINT point)
{
    return AddPointToVertex(point.x, point.y);
}

int KPolygon::RemoveIndexVertex(int index)
{
    const int count = m_Polygon.nVertex;
    // At least four vertices are required, so a removal never leaves fewer than three.
    if (count < 4 || index < 0 || index >= count)
        return 0;
    std::copy(m_Polygon.Pos + index + 1, m_Polygon.Pos + count, m_Polygon.Pos + index);
    m_Polygon.nVertex = count - 1;
    return 1;
}

// Makes the given vertex the first one and keeps the cyclic order. Negative values count from the
// end: with 5 vertices, -1 becomes 4. A start equal to the count changes nothing, and values
// beyond either end are ignored.
void KPolygon::LoopVertex(int start)
{
    const int count = m_Polygon.nVertex;
    if (start > count || count == 0)
        return;
    if (start < 0)
        start += count;
    if (start < 0)
        return;
    std::rotate(m_Polygon.Pos, m_Polygon.Pos + start % count, m_Polygon.Pos + count);
}

int KPolygon::ShiftVertex(int direction, int distance)
{
    if (direction < 0 || direction >= 8)
        return 0;
    for (int i = 0; i < m_Polygon.nVertex; ++i)
    {
        // Diagonals move the full distance on both axes: direction 1 with distance 10 adds (-10,
        // 10).
        m_Polygon.Pos[i].x += kShift[direction][0] * distance;
        m_Polygon.Pos[i].y += kShift[direction][1] * distance;
    }
    return 1;
}

void KPolygon::GetCenterPos(POINT* point) const
{
    if (!point)
        return;
    const int count = m_Polygon.nVertex;
    // 64-bit sums hold eight LONG values without overflow. The result is the mean of the vertices,
    // not the centre of the area, and the division truncates towards zero.
    long long x = 0, y = 0;
    for (int i = 0; i < count; ++i)
    {
        x += m_Polygon.Pos[i].x;
        y += m_Polygon.Pos[i].y;
    }
    point->x = count ? static_cast<LONG>(x / count) : 0;
    point->y = count ? static_cast<LONG>(y / count) : 0;
}

int KPolygon::GetLeftVertex() const
{
    int best = 0;
    // The strict comparison keeps the lowest index among equals.
    for (int i = 1; i < m_Polygon.nVertex; ++i)
        if (m_Polygon.Pos[i].x < m_Polygon.Pos[best].x)
            best = i;
    return best;
}

int KPolygon::GetRightVertex() const
{
    int best = 0;
    for (int i = 1; i < m_Polygon.nVertex; ++i)
        if (m_Polygon.Pos[i].x > m_Polygon.Pos[best].x)
            best = i;
    return best;
}

int KPolygon::GetNearVertex(POINT point) const
{
    int best = 0;
    // Squared distances order the same way as distances, so no root is needed.
    for (int i = 1; i < m_Polygon.nVertex; ++i)
        if (SquaredDistance(m_Polygon.Pos[i], point) < SquaredDistance(m_Polygon.Pos[best], point))
            best = i;
    return best;
}

// A point on an edge or a vertex is inside; a polygon without vertices holds every point.
int KPolygon::IsPointInPolygon(int x, int y) const
{
    const int count = m_Polygon.nVertex;
    const POINT origin = {x, y};
    int sign = 0;
    for (int i = 0; i < count; ++i)
    {
        // Inside a convex outline every edge turns the same way. For the square (0,0), (4,0),
        // (4,4), (0,4), the point (5,2) gets 1 from the first edge and -1 from the second, so it
        // is outside.
        const int turn = Turn(origin, m_Polygon.Pos[i], m_Polygon.Pos[(i + 1) % count]);
        if (turn == 0)
            continue;
        if (sign != 0 && turn != sign)
            return 0;
        sign = turn;
    }
    return 1;
}

int KPolygon::IsPointInPolygon(POINT point) const
{
    return IsPointInPolygon(point.x, point.y);
}
