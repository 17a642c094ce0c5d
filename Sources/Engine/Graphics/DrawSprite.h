#pragma once

#include <cstddef>

#include "DrawTarget.h"
#include "EngineApi.h"

// How g_DrawSprite puts a sprite's pixels on the canvas.
enum KSpriteMode
{
    SPRITE_PLAIN      = 0,   // the palette colours
    SPRITE_ALPHA      = 1,   // the run alphas, scaled by the overall alpha
    SPRITE_3LEVEL     = 2,   // run alphas below 200 at a quarter strength, the rest opaque
    SPRITE_MIXCOLOR   = 3,   // the node's colour mixed toward the sprite by the node's amount of 32
    SPRITE_WITHCOLOR  = 4,   // the node's colour darkened by the amount: a silhouette
};

// Draws the visible pixels of a sprite frame's runs (the node's data) with the node's palette;
// colour (16-bit) and amount are the node's m_nColor and m_nAlpha. alpha is the overall alpha:
// nothing is drawn at 0 or less, and from 254 up the run alphas are used as they are.
ENGINE_API void g_DrawSprite(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                             int mode, int alpha);

// The memory that the sprite frames kept converted to a canvas's pixels take (the AVX2 level draws
// sprites from those).
ENGINE_API size_t g_ConvertedFrameBytes();
