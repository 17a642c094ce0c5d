#include "DrawRect.h"

#include <cstdint>

#include "ColourFunctions.h"
#include "PixelBlend.h"

namespace
{
// shade(row, n, r) for each visible row r: the row's first visible pixel and the visible width.
template <class Pixel, class Shade>
void ForEachRow(const KDrawTarget& target, const KClipper& clip, Shade shade)
{
    for (int r = 0; r < clip.nHeight; ++r)
        shade(target.Row<Pixel>(clip.nY + r) + clip.nX, clip.nWidth, r);
}

uint16_t PackRGB(int rgb)
{
    return TopRed16(g_RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}
}

void g_ClearAlpha(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint32_t a = node.m_nAlpha < 0 ? 0 : static_cast<uint32_t>(node.m_nAlpha);
    if (target.nBitCount == 32)
    {
        const uint32_t c = static_cast<uint32_t>(node.m_nColor) | 0xFF000000;
        ForEachRow<uint32_t>(target, clip, [&](uint32_t* d, int n, int) {
            for (int i = 0; i < n; ++i)
                d[i] = a < 254 ? Blend32(d[i], c, a) : c;
        });
        return;
    }
    if (a / 8 == 0)
        return;
    const uint16_t k = PackRGB(node.m_nColor);
    const uint32_t L = a / 8 + 1;
    const uint32_t M = target.uBlendMask;
    ForEachRow<uint16_t>(target, clip, [&](uint16_t* d, int n, int) {
        for (int i = 0; i < n; ++i)
            d[i] = Mix16(d[i], k, L, M);
    });
}

void g_DotClear(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint16_t k = static_cast<uint16_t>(node.m_nColor);
    if (target.nBitCount == 32)
    {
        const uint32_t c = Widen565(k);
        ForEachRow<uint32_t>(target, clip, [&](uint32_t* d, int n, int r) {
            for (int i = r & 1; i < n; i += 2)
                d[i] = c;
        });
        return;
    }
    ForEachRow<uint16_t>(target, clip, [&](uint16_t* d, int n, int r) {
        for (int i = r & 1; i < n; i += 2)
            d[i] = k;
    });
}

void g_DrawFade(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint32_t L = static_cast<uint32_t>(node.m_nAlpha);
    if (L > 31)
        return;
    if (target.nBitCount == 32)
    {
        ForEachRow<uint32_t>(target, clip, [&](uint32_t* d, int n, int) {
            for (int i = 0; i < n; ++i)
                d[i] = Fade32(d[i], L);
        });
        return;
    }
    const uint32_t M = target.uBlendMask;
    ForEachRow<uint16_t>(target, clip, [&](uint16_t* d, int n, int) {
        for (int i = 0; i < n; ++i)
            d[i] = Fade16(d[i], L, M);
    });
}
