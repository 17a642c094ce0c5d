#pragma once

// The place information record of scene code 0 (668 bytes); scene code 2 fills bytes 0..95 only.
#include <cstddef>

struct KUiSceneInfo
{
    char szPlaceName[80];
    int nPlaceId;
    int nX;                  // the player's position
    int nY;
    int nMinuteOfDay;        // 0..1439
    char szOccupyTong[32];   // place values 1..8 of the place message; zero without them
    char szGovernor[32];     // place values 9..16
    int nTaxRate;            // place values 17 and 18
    int nPriceRate;
    char szOccupation[500];  // the guild-occupation text of the world set
};
static_assert(sizeof(KUiSceneInfo) == 668, "KUiSceneInfo");
static_assert(offsetof(KUiSceneInfo, nPlaceId) == 80 && offsetof(KUiSceneInfo, nMinuteOfDay) == 92 &&
                  offsetof(KUiSceneInfo, szOccupyTong) == 96 && offsetof(KUiSceneInfo, szGovernor) == 128 &&
                  offsetof(KUiSceneInfo, nTaxRate) == 160 && offsetof(KUiSceneInfo, nPriceRate) == 164 &&
                  offsetof(KUiSceneInfo, szOccupation) == 168,
              "KUiSceneInfo");
const int UI_SCENE_HEAD_SIZE = 96;

// The place map's rectangle of scene code 3, in map units: the scale of a little-map pixel, the
// limits of the view's scroll, the view's origin and its offset from it.
struct KUiPlaceMapRect
{
    int nScaleX, nScaleY;    // 16 and 32
    int nMinX, nMinY, nMaxX, nMaxY;
    int nOriginX, nOriginY;
    int nOffsetX, nOffsetY;
};
static_assert(sizeof(KUiPlaceMapRect) == 40, "KUiPlaceMapRect");
