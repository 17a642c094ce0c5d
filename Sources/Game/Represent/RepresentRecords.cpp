/*
 * Maps primitive genres to record sizes and colour words to fill alphas.
 */
#include "RepresentRecords.h"

#include "iRepresentShell.h"

std::size_t g_PrimitiveRecordSize(std::uint32_t uGenre)
{
    switch (uGenre)
    {
    case DRAW_GENRE_POINT:
        return sizeof(KDrawPoint);
    case DRAW_GENRE_LINE:
    case DRAW_GENRE_RECT_FRAME:
    case DRAW_GENRE_FILL_RECT:
        return sizeof(KDrawLine);
    case DRAW_GENRE_PICTURE:
    case DRAW_GENRE_IMAGE_BLIT:
        return sizeof(KDrawPicture);
    case DRAW_GENRE_PICTURE_PART:
        return sizeof(KDrawPicturePart);
    case DRAW_GENRE_PICTURE_EX:
        return sizeof(KDrawPictureEx);
    default:
        return 0;
    }
}

int g_FillRectAlpha2D(std::uint32_t uColour)
{
    const int nLevel = static_cast<int>(uColour >> 24);
    if (nLevel >= 32)
        return -1;
    // Level 0 is special because 32 * 8 = 256 exceeds a byte; level 31 gives 8.
    return nLevel == 0 ? 255 : (32 - nLevel) * 8;
}

int g_FillRectAlpha3D(std::uint32_t uColour)
{
    // Level 31 gives 7, and level 32 wraps to 0 and gives 255.
    return 255 - 8 * static_cast<int>((uColour >> 24) % 32);
}
