#pragma once

#include "DrawTarget.h"
#include "EngineApi.h"

// Draws the outline just outside the opaque shape (run alpha above 199) of a sprite frame's runs
// (the node's data), in the node's colour: a 16-bit colour on a 16-bit canvas, an RGB colour on a
// 32-bit one. Every outline point is clipped to the target's clip rectangle.
ENGINE_API void g_DrawSpriteBorder(const KDrawTarget& target, const KDrawNode& node);
