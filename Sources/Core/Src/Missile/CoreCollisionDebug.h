#pragma once

// The outlines of the missiles' collision tests, kept for a moment so that the scene can draw them
// while the collision-outline switch is on: the box of each test in yellow and, with the second
// debug switch, a mark on each NPC hit in red.
#include <cstdint>

struct KCollisionOutline
{
    enum
    {
        MAX_POINTS = 8,
    };
    int           x[MAX_POINTS];
    int           y[MAX_POINTS];
    int           nCount;      // 0: an empty record
    int           nSubWorld;
    std::uint32_t uColour;
    unsigned      uTime;       // frame clock, milliseconds
    int           bClosed;     // a line also from the last point back to the first
    int           nMissle;     // whose test it was
};

enum
{
    COLLISION_OUTLINES = 256,
};

const std::uint32_t COLLISION_BOX_COLOUR = 0xFFFFFF00;
const std::uint32_t COLLISION_HIT_COLOUR = 0xFFFF0000;

// The ring of outlines, oldest overwritten first.
extern KCollisionOutline g_CollisionOutlines[COLLISION_OUTLINES];

// Records the box of a collision test: the box around a point, or the hull that the box sweeps
// from (x0, y0) to (x1, y1). Only while the collision-outline switch is on.
void g_RecordCollisionBox(int nMissle, int nSubWorld, int x0, int y0, int x1, int y1, int hx, int hy);
// A mark on an NPC a missile hit. Only while the second debug switch is on.
void g_RecordCollisionHit(int nMissle, int nSubWorld, int x, int y);
// Drops the records of a missile.
void g_ClearCollisionDebug(int nMissle);
