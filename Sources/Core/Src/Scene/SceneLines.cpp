/*
 * Tells on which side of a line a point or segment lies, finds where a segment crosses it, and
 * measures a point's distance to it. g_ClassifySegment builds on g_SideOfLine for both ends and
 * writes pOut only when it returns SIDE_CROSSING.
 */
#include "SceneLines.h"

#include <cmath>

namespace
{
// Serves as a squared distance per axis, so 3 units off is still near and 4 is not, and as the
// cross product's tolerance.
const long long kOnLine = 10;

long long Square(long long v)
{
    return v * v;
}

bool Near(KScenePoint p, KScenePoint a)
{
    return Square(p.x - a.x) <= kOnLine && Square(p.y - a.y) <= kOnLine;
}
}

int g_SideOfLine(KScenePoint p, KScenePoint a, KScenePoint b)
{
    if (Near(p, a) || Near(p, b))
        return SIDE_ON;
    // Ordering the ends by x makes the answer independent of their order, except on a vertical
    // line. For (0,0)-(100,0), the point (50,10) gives 1000, so larger y is in front.
    const KScenePoint l = b.x >= a.x ? a : b;
    const KScenePoint r = b.x >= a.x ? b : a;
    const long long c = (static_cast<long long>(l.x) - p.x) * (static_cast<long long>(r.y) - p.y) -
                        (static_cast<long long>(l.y) - p.y) * (static_cast<long long>(r.x) - p.x);
    if (c < -kOnLine)
        return SIDE_BEHIND;
    return c > kOnLine ? SIDE_FRONT : SIDE_ON;
}

int g_ClassifySegment(KScenePoint p, KScenePoint q, KScenePoint a, KScenePoint b, KScenePoint* pOut)
{
    const int sp = g_SideOfLine(p, a, b);
    const int sq = g_SideOfLine(q, a, b);
    if (sp == sq)
        return sp;
    // An end that merely touches the line is no crossing; the other end decides.
    if (sp == SIDE_ON)
        return sq;
    if (sq == SIDE_ON)
        return sp;
    const long long ldx = static_cast<long long>(b.x) - a.x, ldy = static_cast<long long>(b.y) - a.y;
    const long long sdx = static_cast<long long>(q.x) - p.x, sdy = static_cast<long long>(q.y) - p.y;
    if (ldx == 0)
    {
        // A vertical line: the segment, which crosses it, is not vertical.
        pOut->x = a.x;
        pOut->y = static_cast<int>(p.y + sdy * (a.x - p.x) / sdx);
    }
    else if (sdy == 0)
    {
        pOut->y = p.y;
        pOut->x = static_cast<int>(a.x + ldx * (p.y - a.y) / ldy);
    }
    else
    {
        // p + t (q - p) on the line: t = cross(a - p, b - a) / cross(q - p, b - a).
        const long long num = (static_cast<long long>(a.x) - p.x) * ldy - (static_cast<long long>(a.y) - p.y) * ldx;
        // Not zero here: the ends lie on opposite sides, so the segment cannot be parallel to the
        // line.
        const long long den = sdx * ldy - sdy * ldx;
        pOut->x = static_cast<int>(p.x + sdx * num / den);
        pOut->y = static_cast<int>(p.y + sdy * num / den);
    }
    return SIDE_CROSSING;
}

float g_DistanceToLine(KScenePoint p, KScenePoint a, KScenePoint b)
{
    const double ax = double(a.x) - p.x, ay = double(a.y) - p.y;
    const double bx = double(b.x) - p.x, by = double(b.y) - p.y;
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    // Both ends coincide, so the distance to that point stands in and the division by zero is
    // avoided.
    if (length == 0)
        return static_cast<float>(std::hypot(ax, ay));
    return static_cast<float>(std::fabs(ax * by - ay * bx) / length);
}
