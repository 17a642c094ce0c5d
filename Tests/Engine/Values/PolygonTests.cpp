/*
 * Checks a convex polygon of at most eight vertices and two relations between polygons. Make
 * builds a polygon point by point through AddPointToVertex, and Vertices reads it back by index,
 * so most tests compare plain lists of points. The order of the points matters: it decides the
 * turns that the convexity check accepts and the indices that the extreme and nearest vertex
 * queries return. Smaller y counts as above.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KPolygon.h"
#include "PolygonRelation.h"

// Found by the vector comparisons, so outside the unnamed namespace.
static bool operator==(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

namespace
{
KPolygon Make(const std::vector<POINT>& points)
{
    KPolygon polygon;
    // A refused point is reported, but building goes on, so the returned polygon may have fewer
    // vertices than the list.
    for (const POINT& p : points)
        EXPECT_EQ(polygon.AddPointToVertex(p), 1) << p.x << ", " << p.y;
    return polygon;
}

std::vector<POINT> Vertices(const KPolygon& polygon)
{
    std::vector<POINT> points;
    POINT p;
    // GetIndexVertex returns 0 for the first index past the end, which ends the loop.
    for (int i = 0; polygon.GetIndexVertex(i, &p); ++i)
        points.push_back(p);
    return points;
}

const std::vector<POINT> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<POINT> kTriangle = {{0, 0}, {10, 0}, {10, 10}};
}

TEST(Polygon, StaysConvexWhileGrowing)
{
    KPolygon square = Make(kSquare);
    EXPECT_EQ(square.GetVertexNumber(), 4);

    KPolygon triangle = Make(kTriangle);
    // (5, 2) lies inside the triangle, so as a fourth vertex it would dent the outline and make
    // one turn go the other way.
    EXPECT_EQ(triangle.AddPointToVertex(5, 2), 0);
    EXPECT_EQ(triangle.GetVertexNumber(), 3);
    EXPECT_TRUE(triangle.GetPolygonPtr()->Pos[3] == POINT({0, 0})) << "the trial slot is cleared";
    EXPECT_EQ(triangle.AddPointToVertex(5, 5), 1) << "a point on an edge makes no turn";

    KPolygon octagon = Make({{2, 0}, {4, 0}, {6, 2}, {6, 4}, {4, 6}, {2, 6}, {0, 4}, {0, 2}});
    // (1, 1) lies on the edge from (0, 2) to (2, 0) and makes no turn, so the refusal comes from
    // the vertex count.
    EXPECT_EQ(octagon.AddPointToVertex(1, 1), 0) << "eight vertices at most";

    octagon.Clear();
    EXPECT_EQ(octagon.GetVertexNumber(), 0);
    EXPECT_TRUE(octagon.GetPolygonPtr()->Pos[7] == POINT({0, 0}));
}

TEST(Polygon, PointTest)
{
    const KPolygon square = Make(kSquare);
    // Points on an edge or a corner count as inside, as (10, 5) and (0, 0) show.
    const struct
    {
        int x, y, inside;
    } cases[] = {
        {10, 5, 1}, {11, 5, 0}, {5, 5, 1}, {0, 0, 1}, {-1, -1, 0}, {5, 10, 1}, {5, 11, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(square.IsPointInPolygon(c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(square.IsPointInPolygon(POINT({3, 4})), 1);
    EXPECT_EQ(KPolygon().IsPointInPolygon(1000, -1000), 1) << "no vertices hold every point";

    // Coordinates far apart must not flip the sign of a turn.
    const KPolygon large = Make({{-1000000000, -1000000000}, {1000000000, -1000000000}, {1000000000, 1000000000}});
    // The corners are 2,000,000,000 apart, so a turn multiplies up to 4,000,000,000,000,000,000,
    // far beyond 32 bits.
    EXPECT_EQ(large.IsPointInPolygon(500000000, 0), 1);
    EXPECT_EQ(large.IsPointInPolygon(-500000000, 0), 0);
    // Damaged outlines wider than any map give some answer, never a fault.
    KPolygon wide = Make({{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}});
    // Here even the differences, up to 4,000,000,000, exceed a 32-bit int. The results are not
    // compared.
    wide.IsPointInPolygon(-2000000000, 2000000000);
    wide.AddPointToVertex(-2000000000, 2000000000);
    wide.GetNearVertex({2000000000, -2000000000});
    g_SpaceRelation(wide, Make({{0, 0}, {10, 0}, {10, 10}}));
}

TEST(Polygon, RemoveAndRotateVertices)
{
    KPolygon triangle = Make(kTriangle);
    EXPECT_EQ(triangle.RemoveIndexVertex(0), 0) << "a polygon keeps three vertices";

    KPolygon square = Make(kSquare);
    EXPECT_EQ(square.RemoveIndexVertex(4), 0);
    EXPECT_EQ(square.RemoveIndexVertex(-1), 0);
    EXPECT_EQ(square.RemoveIndexVertex(1), 1);
    // The later vertices move down one index, so (10, 10) goes from 2 to 1.
    EXPECT_EQ(Vertices(square), (std::vector<POINT>{{0, 0}, {10, 10}, {0, 10}}));

    // The vertex at the start index becomes the first, and -1 means the last one. 5 and -5 are out
    // of range and change nothing; they do not wrap round to 1 and 3.
    const struct
    {
        int start;
        std::vector<POINT> order;
    } loops[] = {
        {2, {{10, 10}, {0, 10}, {0, 0}, {10, 0}}},
        {-1, {{0, 10}, {0, 0}, {10, 0}, {10, 10}}},
        {4, kSquare},
        {5, kSquare},
        {-5, kSquare},
    };
    for (const auto& c : loops)
    {
        KPolygon polygon = Make(kSquare);
        polygon.LoopVertex(c.start);
        EXPECT_EQ(Vertices(polygon), c.order) << c.start;
    }
}

TEST(Polygon, ShiftInEightDirections)
{
    // Indexed by direction. The distance applies to each axis, so direction 1 by 3 moves a point
    // by (-3, 3), not by a length of 3.
    const struct
    {
        int dx, dy;
    } moves[8] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
    for (int direction = 0; direction < 8; ++direction)
    {
        KPolygon polygon = Make(kTriangle);
        EXPECT_EQ(polygon.ShiftVertex(direction, 3), 1);
        std::vector<POINT> expected;
        for (const POINT& p : kTriangle)
            expected.push_back({p.x + 3 * moves[direction].dx, p.y + 3 * moves[direction].dy});
        EXPECT_EQ(Vertices(polygon), expected) << direction;
    }
    KPolygon polygon = Make(kTriangle);
    EXPECT_EQ(polygon.ShiftVertex(8, 3), 0);
    EXPECT_EQ(polygon.ShiftVertex(-1, 3), 0);
    // A refused direction leaves the vertices where they were.
    EXPECT_EQ(Vertices(polygon), kTriangle);
}

TEST(Polygon, CentreAndExtremeVertices)
{
    // The centre is the mean of the vertices, cut toward zero: the triangle gives 20 / 3 = 6 and
    // 10 / 3 = 3, and the third row -10 / 3 = -3 and -1 / 3 = 0. Among equal x values the lowest
    // index wins: the square has x 10 at 1 and 2 and reports 1.
    const struct
    {
        std::vector<POINT> points;
        POINT centre;
        int left, right;
    } cases[] = {
        {kSquare, {5, 5}, 0, 1},
        {kTriangle, {6, 3}, 0, 1},
        {{{-10, 0}, {0, 0}, {0, -1}}, {-3, 0}, 0, 1},
        {{}, {0, 0}, 0, 0},
    };
    for (const auto& c : cases)
    {
        const KPolygon polygon = Make(c.points);
        // Values that no row expects, so the empty polygon must really write (0, 0).
        POINT centre = {99, 99};
        polygon.GetCenterPos(&centre);
        EXPECT_TRUE(centre == c.centre) << centre.x << ", " << centre.y;
        EXPECT_EQ(polygon.GetLeftVertex(), c.left);
        EXPECT_EQ(polygon.GetRightVertex(), c.right);
    }
    const KPolygon square = Make(kSquare);
    EXPECT_EQ(square.GetNearVertex({9, 9}), 2);
    EXPECT_EQ(square.GetNearVertex({5, 5}), 0) << "the first of equally near vertices";
    EXPECT_EQ(KPolygon().GetNearVertex({5, 5}), 0);
    POINT p;
    EXPECT_EQ(square.GetIndexVertex(4, &p), 0);
    EXPECT_EQ(square.GetIndexVertex(-1, &p), 0);
}

TEST(PolygonRelation, CollisionTestsOnlyTheFirstPolygonsVertices)
{
    const KPolygon big = Make({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const KPolygon small = Make({{40, 40}, {60, 40}, {60, 60}, {40, 60}});
    const KPolygon apart = Make({{200, 0}, {210, 0}, {210, 10}});
    const KPolygon corner = Make({{90, 90}, {150, 90}, {150, 150}});
    EXPECT_EQ(g_ColliSion(small, big), 1);
    // No corner of the big square lies in the small one, so the answer is 0 although they overlap.
    // Whether two polygons collide can therefore depend on the order of the arguments.
    EXPECT_EQ(g_ColliSion(big, small), 0);
    EXPECT_EQ(g_ColliSion(big, apart), 0);
    // One vertex inside is enough: of the three, (90, 90) alone lies in the big square.
    EXPECT_EQ(g_ColliSion(corner, big), 1);
}

TEST(PolygonRelation, WhichLiesAbove)
{
    const KPolygon top = Make(kSquare);
    const KPolygon below = Make({{5, 20}, {15, 20}, {15, 30}, {5, 30}});
    const KPolygon lowLeft = Make({{0, 20}, {10, 20}, {10, 30}, {0, 30}});
    const KPolygon highRight = Make({{5, 0}, {15, 0}, {15, 10}, {5, 10}});
    const KPolygon aside = Make({{20, 0}, {30, 0}, {30, 10}});
    // Its edge from (0, 0) to (10, 10) passes y 5 at x 5, the leftmost x of the next two polygons.
    // Their leftmost vertices lie on either side of it, at y 6 and y 3, so the results differ in
    // sign.
    const KPolygon slope = Make({{0, 0}, {10, 10}, {0, 20}});
    const KPolygon under = Make({{5, 6}, {15, 6}, {15, 16}});
    const KPolygon over = Make({{5, 3}, {15, 3}, {15, 13}});
    // The square's first edge is vertical and lies at the other's leftmost x: its upper end counts.
    const KPolygon standing = Make({{10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // Its leftmost vertex is (10, 5). Against the vertical edge's upper end, y 0, the first
    // polygon is above and gives -1; the lower end, y 10, would give the opposite.
    const KPolygon touching = Make({{10, 5}, {20, 5}, {20, 15}, {10, 15}});
    const struct
    {
        // The rows point to the polygons above, which therefore have to outlive the table.
        const KPolygon* a;
        const KPolygon* b;
        int relation;
        const char* what;
    } cases[] = {
        {&top, &aside, 0, "x ranges apart"},
        {&top, &below, -1, "a left of b and above it"},
        {&below, &top, 1, "b left of a and above it"},
        {&lowLeft, &highRight, 1, "a left of b and below it"},
        {&slope, &under, -1, "edge y 5 at x 5, b's leftmost y 6"},
        {&slope, &over, 1, "edge y 5 at x 5, b's leftmost y 3"},
        {&standing, &touching, -1, "vertical edge at the leftmost x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g_SpaceRelation(*c.a, *c.b), c.relation) << c.what;
}
