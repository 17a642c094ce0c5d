#include "DrawFont.h"

#include <cstdint>

#include "PixelBlend.h"
#include "KRunCursor.h"

namespace
{
const int kFullLevel = 7;

// shade(destination, n, level) for each visible piece of a drawn glyph run.
template <class Pixel, class Shade>
void WalkGlyph(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, Shade shade)
{
    const unsigned char* glyph = static_cast<const unsigned char*>(node.m_pBitmap);
    if (!glyph)
        return;
    KRunCursor cursor(node, clip);
    while (cursor.More())
    {
        const int count = *glyph & 31;
        const int level = *glyph >> 5;
        ++glyph;
        if (!cursor.Fits(count))
            break;
        if (level == 0)
            cursor.Skip(count);
        else
            cursor.Cover(count, [&](int x, int y, int, int n) { shade(target.Row<Pixel>(y) + x, n, level); });
    }
}

// Both anti-aliased forms mix the colour in by a weight of the glyph level.
template <class Weight>
void DrawMixedGlyph(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, Weight weight)
{
    const uint32_t k = static_cast<uint16_t>(node.m_nColor);
    if (target.nBitCount == 32)
    {
        const uint32_t c = Widen565(k);
        WalkGlyph<uint32_t>(target, node, clip, [&](uint32_t* d, int n, int level) {
            const uint32_t w = weight(level);
            for (int i = 0; i < n; ++i)
                d[i] = Mix32(d[i], c, w);
        });
        return;
    }
    const uint32_t M = target.uBlendMask;
    WalkGlyph<uint16_t>(target, node, clip, [&](uint16_t* d, int n, int level) {
        const uint32_t w = weight(level);
        for (int i = 0; i < n; ++i)
            d[i] = Mix16(d[i], k, w, M);
    });
}
}

void g_DrawFont(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint32_t level = static_cast<uint32_t>(node.m_nAlpha) & 31;
    DrawMixedGlyph(target, node, clip, [level](int e) { return (level * e) >> 3; });
}

void g_DrawFontSolid(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint32_t level = static_cast<uint32_t>(node.m_nAlpha) & 31;
    DrawMixedGlyph(target, node, clip, [level](int) { return level; });
}

void g_DrawFontWithBorder(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int borderColour)
{
    if (target.nBitCount == 32)
    {
        const uint32_t inner = static_cast<uint32_t>(node.m_nColor) | 0xFF000000;
        const uint32_t outer = static_cast<uint32_t>(borderColour) | 0xFF000000;
        WalkGlyph<uint32_t>(target, node, clip, [&](uint32_t* d, int n, int level) {
            for (int i = 0; i < n; ++i)
                d[i] = level == kFullLevel ? inner : outer;
        });
        return;
    }
    const uint16_t inner = TopRed16(static_cast<uint16_t>(node.m_nColor));
    const uint16_t outer = TopRed16(static_cast<uint16_t>(borderColour));
    WalkGlyph<uint16_t>(target, node, clip, [&](uint16_t* d, int n, int level) {
        for (int i = 0; i < n; ++i)
            d[i] = level == kFullLevel ? inner : outer;
    });
}
