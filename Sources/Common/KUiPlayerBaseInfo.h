#pragma once

// The player's base information (228 bytes): filled by the scene query, taken by the travel
// operations, and shared between running clients of both widths, so its layout never changes.
#include <cstddef>

struct KUiPlayerBaseInfo
{
    char szAccount[32];
    char szRoleName[32];
    int nFightMode;       // non-zero: not protected
    int nMapId;
    char szMapName[128];
    int nX;               // map position
    int nY;
    int nTongRank;        // 0..3
    int nTaxRate;         // the sub-world's two rates
    int nPriceRate;
    int nSpecialStatus;   // 1 when the special-status value is above 0
    unsigned char btCurCamp;
    unsigned char btSex;  // 0 male, 1 female
    unsigned char btReserved[2];
};
static_assert(sizeof(KUiPlayerBaseInfo) == 228, "KUiPlayerBaseInfo");
static_assert(offsetof(KUiPlayerBaseInfo, szRoleName) == 32 && offsetof(KUiPlayerBaseInfo, nFightMode) == 64 &&
                  offsetof(KUiPlayerBaseInfo, nMapId) == 68 && offsetof(KUiPlayerBaseInfo, szMapName) == 72 &&
                  offsetof(KUiPlayerBaseInfo, nX) == 200 && offsetof(KUiPlayerBaseInfo, nY) == 204 &&
                  offsetof(KUiPlayerBaseInfo, nTongRank) == 208 && offsetof(KUiPlayerBaseInfo, nTaxRate) == 212 &&
                  offsetof(KUiPlayerBaseInfo, nPriceRate) == 216 &&
                  offsetof(KUiPlayerBaseInfo, nSpecialStatus) == 220 &&
                  offsetof(KUiPlayerBaseInfo, btCurCamp) == 224 && offsetof(KUiPlayerBaseInfo, btSex) == 225,
              "KUiPlayerBaseInfo");
