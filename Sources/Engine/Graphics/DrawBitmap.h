#pragma once

#include "DrawTarget.h"
#include "EngineApi.h"

// Routines that copy a source picture of the node's width x height pixels (row by row from the top,
// no padding) into the visible rectangle. 16-bit source colours are 565 on a 32-bit canvas.

// 32-bit source pixels with alpha in the top byte, at the node's overall alpha; copy set: the pixels
// as they are (their low 16 bits on a 16-bit canvas).
ENGINE_API void g_DrawAlphaRecImage(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                                    int copy);
// 8-bit palette indices through the node's palette of 16-bit colours.
ENGINE_API void g_DrawBitmap(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip);
// 16-bit pixels.
ENGINE_API void g_DrawBitmap16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip);
// 16-bit pixels stored bottom row first.
ENGINE_API void g_DrawBitmap16win(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip);
