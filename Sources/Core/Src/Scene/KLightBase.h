#pragma once

#include <cstdint>

struct KSceneTreeEntry;

// A light of the scene: a lamp placed on the map, or one carried by a moving thing, whose
// drawing-order entry then owns it.
class KLightBase
{
public:
    virtual ~KLightBase() = default;
    // Map lights change over time; a carried light follows its entry instead.
    virtual void Breathe(unsigned uNow) { (void)uNow; }

    KSceneTreeEntry* m_pOwner = nullptr;   // null for a map light
    int              m_nX = 0;
    int              m_nY = 0;
    int              m_nZ = 0;
    std::uint32_t    m_uColour = 0;        // 0xAARRGGBB
    int              m_nRadius = 0;        // map units
};
