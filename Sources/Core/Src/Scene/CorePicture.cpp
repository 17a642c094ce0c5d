/*
 * Fills in the record that describes one frame of a sprite file for drawing, zeroing it first so
 * that fields not named here hold a known value.
 */
#include "CorePicture.h"

#include <cstring>

#include "StringFunctions.h"

void g_SetSpritePicture(KDrawPicture& picture, const char* pszFile, int nFrame, int x, int y, int z,
                        std::uint32_t uColour, std::uint8_t uStyle, std::uint8_t uFlags)
{
    std::memset(&picture, 0, sizeof(picture));
    picture.x = x;
    picture.y = y;
    picture.z = z;
    picture.colour = uColour;
    picture.renderStyle = uStyle;
    picture.flags = uFlags;
    picture.imageType = IMAGE_TYPE_SPRITE;
    g_StrCpyLen(picture.name, pszFile, sizeof(picture.name));
    // Must differ from the zero left by the memset: no cache slot is known yet.
    picture.cacheIndex = -1;
    picture.frame = static_cast<std::int16_t>(nFrame);
}
