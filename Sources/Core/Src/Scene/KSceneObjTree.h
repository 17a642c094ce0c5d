#pragma once

#include <cstdint>

struct KSceneBuildinObject;

// An entry of the drawing order. A region makes one for each of its built-in objects while it is
// visible; the entry carries the object's sort line and the renderer's lookup values of its sprite.
struct KSceneTreeEntry
{
    int                  nKind;            // 0 a built-in object's entry
    KSceneTreeEntry*     pNext;
    KSceneTreeEntry*     pChild[2];        // entries behind and in front of this one
    int                  x1, y1;           // the sort line's ends
    int                  nImageId;         // the renderer's id of the sprite, 0 unknown
    int                  x2, y2;
    float                fSlope;
    float                fIntercept;
    std::int16_t         nCacheIndex;      // the renderer's cache index, -1 unknown
    std::uint8_t         bOwned;           // made by a split and freed with the tree
    std::uint8_t         bSplit;           // covers only a part of its object's line
    KSceneBuildinObject* pObject;
};

// What the scene keeps for ordering and lighting what it draws: the light map's origin (the top-left
// corner of the 3 x 3 visible regions), the time of day, the indoor flag, the light-map switch and
// the ambient colour.
class KSceneObjTree
{
public:
    int           m_nLightMapX = 0;
    int           m_nLightMapY = 0;
    int           m_nTimeOfDay = 0;        // minutes 0..1439
    std::uint8_t  m_bIndoor = 0;
    std::uint8_t  m_bLightMap = 1;
    std::uint32_t m_uAmbient = 0xFF000000;
};
