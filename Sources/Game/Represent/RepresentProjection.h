#pragma once

// The fixed isometric projection of both renderers: screen x = x - camX, screen y = y / 2 -
// (z * 887 >> 10) - camY. Two world units of y make one screen pixel, and a height z raises a
// point by 887/1024 of a pixel per unit. (camX, camY) is the camera offset.

// The pixels a height raises a point by: z * 887 >> 10, rounding toward minus infinity.
int g_HeightToScreen(int z);

// The camera offset that puts world point (x, y, z) at the centre of a view of that size.
void g_CameraForCentre(int x, int y, int z, int nViewWidth, int nViewHeight, int& nCamX, int& nCamY);

// A world position to the view, in place.
void g_WorldToScreen(int& x, int& y, int z, int nCamX, int nCamY);

// A view position to the world position at height z, in place: the inverse of g_WorldToScreen,
// exact up to the halving of y (an odd world y comes back as the even value below it).
void g_ScreenToWorld(int& x, int& y, int z, int nCamX, int nCamY);
