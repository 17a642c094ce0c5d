#include "DrawSpriteBorder.h"

#include <cstddef>
#include <vector>

#include "DrawPixel.h"

namespace
{
// The shape of the frame being outlined, one byte per pixel; kept between calls (main thread only).
std::vector<unsigned char> s_Shape;

const int kOpaqueAlpha = 200;

// Decodes the runs into s_Shape: 1 for a pixel whose run alpha is above 199, else 0. Pixels after
// runs that end early stay 0.
void DecodeShape(const unsigned char* run, int width, int height)
{
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (s_Shape.size() < total)
        s_Shape.resize(total);
    unsigned char* shape = s_Shape.data();
    size_t covered = 0;
    while (covered < total)
    {
        const size_t count = run[0];
        const int    alpha = run[1];
        if (count == 0 || count > total - covered)
            break;
        const unsigned char value = alpha >= kOpaqueAlpha;
        for (size_t i = 0; i < count; ++i)
            shape[covered + i] = value;
        covered += count;
        run += 2 + (alpha ? count : 0);
    }
    for (size_t i = covered; i < total; ++i)
        shape[i] = 0;
}
}

void g_DrawSpriteBorder(const KDrawTarget& target, const KDrawNode& node)
{
    const unsigned char* runs = static_cast<const unsigned char*>(node.m_pBitmap);
    const int width  = node.m_nWidth;
    const int height = node.m_nHeight;
    if (!runs || width <= 0 || height <= 0)
        return;
    DecodeShape(runs, width, height);
    const unsigned char* shape = s_Shape.data();
    const int colour = node.m_nColor;

    // Along each row, then down each column: the pixel before a change to opaque and the first
    // pixel after the shape.
    for (int y = 0; y < height; ++y)
    {
        unsigned char state = 0;
        for (int x = 0; x < width; ++x)
        {
            const unsigned char value = shape[static_cast<size_t>(y) * width + x];
            if (value != state)
                g_DrawPixel(target, node.m_nX + (value ? x - 1 : x), node.m_nY + y, colour);
            state = value;
        }
    }
    for (int x = 0; x < width; ++x)
    {
        unsigned char state = 0;
        for (int y = 0; y < height; ++y)
        {
            const unsigned char value = shape[static_cast<size_t>(y) * width + x];
            if (value != state)
                g_DrawPixel(target, node.m_nX + x, node.m_nY + (value ? y - 1 : y), colour);
            state = value;
        }
    }
}
