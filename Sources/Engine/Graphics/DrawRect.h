#pragma once

#include "DrawTarget.h"
#include "EngineApi.h"

// Routines that shade the visible rectangle of a request without source pixels.

// The node's RGB colour (0xRRGGBB) over the rectangle at the node's alpha (0..255).
ENGINE_API void g_ClearAlpha(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip);
// The node's 16-bit colour on every other pixel, a checkerboard starting at the visible top left.
ENGINE_API void g_DotClear(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip);
// Darkens the rectangle to the node's level (m_nAlpha) of 32; a level above 31 does nothing.
ENGINE_API void g_DrawFade(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip);
