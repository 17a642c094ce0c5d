#pragma once

#include "DrawTarget.h"
#include "EngineApi.h"

// Text glyphs: bytes covering the node's width x height pixels in row-major order, each a count
// (bits 0-4, 1..31) of pixels at one level (bits 5-7, 0 transparent, 7 full). A count of 0, or one
// beyond the pixels left, ends the glyph.

// Anti-aliased: the node's 16-bit colour over the canvas at glyph level x the node's level (0..31) / 8.
ENGINE_API void g_DrawFont(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip);
// Every drawn glyph pixel at the node's level of 32.
ENGINE_API void g_DrawFontSolid(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip);
// Level 7 in the node's colour, the lower levels in the border colour, written as they are: 16-bit
// colours on a 16-bit canvas, RGB colours (0xRRGGBB) on a 32-bit one.
ENGINE_API void g_DrawFontWithBorder(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                                     int borderColour);
