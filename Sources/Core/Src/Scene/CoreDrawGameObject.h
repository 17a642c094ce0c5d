#pragma once

// The core's drawing of single game objects for the scene, and the lights they carry.

// What a thing's light is: map position, height above the ground, colour 0xAARRGGBB, radius.
struct KLightInfo
{
    int      nX;
    int      nY;
    int      nZ;
    unsigned uColour;
    int      nRadius;
};

// Kind 2 a world object (flag 4: its name), kind 5 an NPC (flag 2 its body, flag 4 its head
// layer), kind 7 a missile; the other kinds draw nothing yet.
void g_DrawGameObject(int nKind, int nIndex, int x, int y, int nWidth, int nHeight, int nFlags);
// 0 when *pInfo was filled: kind 5 the local player's NPC, its position and height; kind 7 a live
// missile with its light.
int  g_GetObjectLightInfo(int nKind, int nIndex, KLightInfo* pInfo);

// The scene draws and lights its moving things through these; tests put their own here.
extern void (*g_pfnDrawGameObject)(int nKind, int nIndex, int x, int y, int nWidth, int nHeight, int nFlags);
extern int (*g_pfnGetObjectLightInfo)(int nKind, int nIndex, KLightInfo* pInfo);
