#pragma once

#include <climits>

// The world's directions and distances. Directions are the 64 steps of a full turn: 0 points down
// the screen, 16 left, 32 up, 48 right; the tables give each direction's unit step times 1024.
extern const int g_DirX[64];   // -1024 * sin(2 pi d / 64), truncated toward zero
extern const int g_DirY[64];   //  1024 * cos(2 pi d / 64), truncated toward zero

// The distance of two map points by the fast table-driven square root (at most about 0.4 % off;
// 1 for 1, 1001 for 1000, 0 for the same point). Path costs, the path search and the NPC code all
// measure with it, so their figures agree with each other.
int g_GetDistance(int nX1, int nY1, int nX2, int nY2);

// The exact distance, truncated to an integer.
int g_GetDistanceF(int nX1, int nY1, int nX2, int nY2);

// The direction 0..63 from the first point toward the second, by the distance and the DY table;
// -1 for the same point. Straight down gives 0, left 16, up 31 and right 47.
int g_GetDirection64(int nX1, int nY1, int nX2, int nY2);

// A sum or product of values from outside, counted in 64 bits and kept inside int.
inline int g_ClampInt(long long n)
{
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}
