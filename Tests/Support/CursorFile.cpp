/*
 * Builds a cursor from two uniform masks: the pattern byte for colour, zeros for the opaque one.
 */
#include "CursorFile.h"

#include <vector>

#include "CursorBytes.h"

std::string tq::CursorFileBytes(int nHotX, int nHotY, unsigned char cPattern)
{
    const std::vector<std::uint8_t> colour(CURSOR_MASK_BYTES, cPattern);
    const std::vector<std::uint8_t> opaque(CURSOR_MASK_BYTES, 0);
    return CursorBytes(nHotX, nHotY, colour.data(), opaque.data());
}
