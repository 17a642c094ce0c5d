#include "DrawBitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "PixelBlend.h"

namespace
{
// copy(destination, source, n) for each visible row; sourceRow maps a visible row to its source row.
template <class Pixel, class Source, class RowOf, class Copy>
void ForEachSourceRow(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, RowOf sourceRow,
                      Copy copy)
{
    const Source* source = static_cast<const Source*>(node.m_pBitmap);
    if (!source)
        return;
    for (int r = 0; r < clip.nHeight; ++r)
    {
        const ptrdiff_t row = sourceRow(r);
        copy(target.Row<Pixel>(clip.nY + r) + clip.nX, source + row * node.m_nWidth + clip.nLeft, clip.nWidth);
    }
}

template <class Pixel, class Source, class Copy>
void ForEachTopDownRow(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, Copy copy)
{
    ForEachSourceRow<Pixel, Source>(target, node, clip, [&](int r) { return clip.nTop + r; }, copy);
}

template <class RowOf>
void Copy16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, RowOf sourceRow)
{
    if (target.nBitCount == 32)
        ForEachSourceRow<uint32_t, uint16_t>(target, node, clip, sourceRow,
                                             [](uint32_t* d, const uint16_t* s, int n) {
                                                 for (int i = 0; i < n; ++i)
                                                     d[i] = Widen565(s[i]);
                                             });
    else
        ForEachSourceRow<uint16_t, uint16_t>(target, node, clip, sourceRow,
                                             [](uint16_t* d, const uint16_t* s, int n) {
                                                 memcpy(d, s, sizeof(uint16_t) * n);
                                             });
}

void AlphaImage32(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int copy)
{
    const int A = node.m_nAlpha;
    if (A <= 0)
        return;
    if (copy)
    {
        ForEachTopDownRow<uint32_t, uint32_t>(target, node, clip, [](uint32_t* d, const uint32_t* s, int n) {
            memcpy(d, s, sizeof(uint32_t) * n);
        });
        return;
    }
    ForEachTopDownRow<uint32_t, uint32_t>(target, node, clip, [A](uint32_t* d, const uint32_t* s, int n) {
        for (int i = 0; i < n; ++i)
        {
            const uint32_t sourceAlpha = s[i] >> 24;
            if (sourceAlpha == 0)
                continue;
            const uint32_t l = static_cast<uint32_t>(A) * sourceAlpha / 255;
            d[i] = l > 254 ? s[i] : Blend32(d[i], s[i], l);
        }
    });
}

void AlphaImage16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int copy)
{
    if (copy)
    {
        ForEachTopDownRow<uint16_t, uint32_t>(target, node, clip, [](uint16_t* d, const uint32_t* s, int n) {
            for (int i = 0; i < n; ++i)
                d[i] = static_cast<uint16_t>(s[i]);
        });
        return;
    }
    const int A = node.m_nAlpha;
    if (A <= 0)
        return;
    const uint32_t M = target.uBlendMask;
    ForEachTopDownRow<uint16_t, uint32_t>(target, node, clip, [A, M](uint16_t* d, const uint32_t* s, int n) {
        for (int i = 0; i < n; ++i)
        {
            const uint32_t c = (s[i] >> 24) * static_cast<uint32_t>(A);
            if (c < 256)
                continue;
            const uint16_t k = static_cast<uint16_t>(s[i]);
            d[i] = c < 65280 ? Mix16(d[i], k, c >> 11, M) : k;
        }
    });
}
}

void g_DrawAlphaRecImage(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int copy)
{
    if (target.nBitCount == 32)
        AlphaImage32(target, node, clip, copy);
    else
        AlphaImage16(target, node, clip, copy);
}

void g_DrawBitmap(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint16_t* palette = static_cast<const uint16_t*>(node.m_pPalette);
    if (!palette)
        return;
    if (target.nBitCount == 32)
        ForEachTopDownRow<uint32_t, uint8_t>(target, node, clip, [palette](uint32_t* d, const uint8_t* s, int n) {
            for (int i = 0; i < n; ++i)
                d[i] = Widen565(palette[s[i]]);
        });
    else
        ForEachTopDownRow<uint16_t, uint8_t>(target, node, clip, [palette](uint16_t* d, const uint8_t* s, int n) {
            for (int i = 0; i < n; ++i)
                d[i] = palette[s[i]];
        });
}

void g_DrawBitmap16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    Copy16(target, node, clip, [&](int r) { return clip.nTop + r; });
}

void g_DrawBitmap16win(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    Copy16(target, node, clip, [&](int r) { return node.m_nHeight - clip.nTop - r - 1; });
}
