#pragma once

// Rules of the primitive records that both renderers follow.
#include <cstddef>
#include <cstdint>

// The size of one record of a primitive genre, the step through a record array; 0 for genre 7
// and the genres above 8, which draw nothing.
std::size_t g_PrimitiveRecordSize(std::uint32_t uGenre);

// A filled rectangle's colour word carries a transparency level 0 (opaque) to 31 in its top byte.
// The software renderer fills at this alpha, or not at all (-1) from level 32 on.
int g_FillRectAlpha2D(std::uint32_t uColour);
// The Direct3D renderer fills at this alpha; it takes the level modulo 32.
int g_FillRectAlpha3D(std::uint32_t uColour);
