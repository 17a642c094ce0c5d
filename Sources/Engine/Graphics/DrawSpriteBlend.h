#pragma once

#include "DrawTarget.h"
#include "EngineApi.h"

// How g_DrawSpriteBlendColor tints each palette colour P with the tint T.
enum KTintType
{
    TINT_LUMINOSITY = 1,   // T with the luminosity of P
    TINT_SCREEN     = 2,   // T + P - T P
    TINT_MULTIPLY   = 3,   // T P; also every other type
};

// Draws a sprite frame's runs (the node's data and palette) tinted with the node's RGB colour
// (m_nColor, 0xRRGGBB) at the node's amount (m_nAlpha, 1..255) times the run alphas. With screen set
// the tinted colour is screen-composited over the canvas and near-black palette colours are left out.
ENGINE_API void g_DrawSpriteBlendColor(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                                       int blendType, int screen);
