#pragma once

// The side tests of the drawing order, in map units (larger y is nearer the viewer).
struct KScenePoint
{
    int x, y;
};

enum SCENE_SIDE
{
    SIDE_BEHIND = 0,
    SIDE_ON = 1,
    SIDE_FRONT = 2,
    SIDE_CROSSING = 3,
};

// Which side of the line a..b the point lies on; points within 3 units of an end count as on it.
int g_SideOfLine(KScenePoint p, KScenePoint a, KScenePoint b);
// The side of the segment p..q, or SIDE_CROSSING with the crossing point in *pOut.
int g_ClassifySegment(KScenePoint p, KScenePoint q, KScenePoint a, KScenePoint b, KScenePoint* pOut);
float g_DistanceToLine(KScenePoint p, KScenePoint a, KScenePoint b);
