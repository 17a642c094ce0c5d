/*
 * Declares a fixed-size outline record and the class around it, which takes points one at a time
 * and refuses one that would break convexity.
 */
#pragma once

#include <windows.h>

#include "EngineApi.h"

// A convex outline of up to 8 vertices in screen orientation (y grows downward).
struct TPolygon
{
    // Only Pos[0] to Pos[nVertex - 1] hold vertices.
    int   nVertex;
    POINT Pos[8];
};
static_assert(sizeof(TPolygon) == 68, "TPolygon is a count and 8 points");

class ENGINE_API KPolygon
{
public:
    KPolygon();

    void      Clear();
    // Writes through this pointer skip the convexity check that IsPointInPolygon relies on, and
    // must keep nVertex within 0..8.
    TPolygon* GetPolygonPtr() { return &m_Polygon; }
    int       GetVertexNumber() const { return m_Polygon.nVertex; }
    int       GetIndexVertex(int index, POINT* point) const;
    int       AddPointToVertex(int x, int y);
    int       AddPointToVertex(POINT point);
    int       RemoveIndexVertex(int index);
    void      LoopVertex(int start);
    int       ShiftVertex(int direction, int distance);
    void      GetCenterPos(POINT* point) const;
    int       GetLeftVertex() const;
    int       GetRightVertex() const;
    int       GetNearVertex(POINT point) const;
    int       IsPointInPolygon(int x, int y) const;
    int       IsPointInPolygon(POINT point) const;

    static const int MaxVertex = 8;

private:
    bool IsConvex() const;

    TPolygon m_Polygon;
};
static_assert(sizeof(KPolygon) == sizeof(TPolygon), "KPolygon holds its record and nothing else");
