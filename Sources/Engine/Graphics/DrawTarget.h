#pragma once

#include <cstddef>

#include "EngineApi.h"
#include "KNode.h"
#include "WinRect.h"

// The visible part of a drawing rectangle, in canvas coordinates, and how many source columns or
// rows are cut off on the left, at the top and on the right. Nothing is cut at the bottom: the
// routines walk their source from the top and stop after the visible rows.
struct KClipper
{
    int nX;
    int nY;
    int nWidth;
    int nHeight;
    int nLeft;
    int nTop;
    int nRight;
};

// One drawing request, filled by a drawing member and handed to its pixel routine for the length of
// the call; the two parameters are a colour and a level or style, depending on the member.
class ENGINE_API KDrawNode : public KNode
{
public:
    KDrawNode(int x, int y, int width, int height, const void* data = nullptr, const void* palette = nullptr,
              int colour = 0, int alpha = 0)
        : m_nX(x), m_nY(y), m_nWidth(width), m_nHeight(height), m_nColor(colour), m_nAlpha(alpha),
          m_pBitmap(data), m_pPalette(palette)
    {
    }

    int         m_nX;
    int         m_nY;
    int         m_nWidth;
    int         m_nHeight;
    int         m_nColor;
    int         m_nAlpha;
    const void* m_pBitmap;    // pixels, runs or glyph bytes
    const void* m_pPalette;
};

// The locked canvas as the pixel routines see it. Every point they write lies inside the clip
// rectangle, which lies inside the pixels.
struct KDrawTarget
{
    void*         pBits;        // the top-left pixel
    int           nPitch;       // bytes from one row to the next
    int           nBitCount;    // 32, or 16 for both 16-bit formats
    unsigned long uBlendMask;   // the spread layout of the 16-bit format
    RECT          rcClip;       // right and bottom exclusive

    template <class Pixel>
    Pixel* Row(int y) const
    {
        return reinterpret_cast<Pixel*>(static_cast<unsigned char*>(pBits) + static_cast<ptrdiff_t>(y) * nPitch);
    }
    bool Contains(int x, int y) const
    {
        return x >= rcClip.left && x < rcClip.right && y >= rcClip.top && y < rcClip.bottom;
    }
};
