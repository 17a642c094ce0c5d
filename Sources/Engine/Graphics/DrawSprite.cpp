#include "DrawSprite.h"

#include <cstdint>

#include "PixelBlend.h"
#include "KRunCursor.h"

namespace
{
void DrawSprite16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int g)
{
    const uint16_t* palette = static_cast<const uint16_t*>(node.m_pPalette);
    const uint32_t  M       = target.uBlendMask;
    const uint32_t  colour  = static_cast<uint16_t>(node.m_nColor);
    const uint32_t  amount  = static_cast<uint32_t>(node.m_nAlpha);
    switch (mode)
    {
    case SPRITE_PLAIN:
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n, uint32_t) {
            for (int i = 0; i < n; ++i)
                d[i] = palette[index[i]];
        });
        break;
    case SPRITE_ALPHA:
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n, uint32_t a) {
            const uint32_t L = a == 255 ? 32 : a >> 3;
            for (int i = 0; i < n; ++i)
                d[i] = Mix16(d[i], palette[index[i]], L, M);
        });
        break;
    case SPRITE_3LEVEL:
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n, uint32_t a) {
            for (int i = 0; i < n; ++i)
                d[i] = a < 200 ? Quarter16(d[i], palette[index[i]], M) : palette[index[i]];
        });
        break;
    case SPRITE_MIXCOLOR:
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n, uint32_t) {
            for (int i = 0; i < n; ++i)
                d[i] = Mix16(colour, palette[index[i]], amount, M);
        });
        break;
    case SPRITE_WITHCOLOR:
    {
        const uint16_t shadow = Mix16(colour, 0, amount, M);
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char*, int n, uint32_t) {
            for (int i = 0; i < n; ++i)
                d[i] = shadow;
        });
        break;
    }
    }
}

// On 32 bits the palette holds three bytes per index and 16-bit colours are 565.
void DrawSprite32(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int g)
{
    const unsigned char* palette = static_cast<const unsigned char*>(node.m_pPalette);
    const uint32_t       colour  = Widen565(static_cast<uint16_t>(node.m_nColor));
    const uint32_t       amount  = static_cast<uint32_t>(node.m_nAlpha);
    switch (mode)
    {
    case SPRITE_PLAIN:
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n, uint32_t) {
            for (int i = 0; i < n; ++i)
                d[i] = Pixel32(palette + 3 * index[i]);
        });
        break;
    case SPRITE_ALPHA:
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n, uint32_t a) {
            for (int i = 0; i < n; ++i)
                d[i] = a < 255 ? Sprite32(d[i], Pixel32(palette + 3 * index[i]), a) : Pixel32(palette + 3 * index[i]);
        });
        break;
    case SPRITE_3LEVEL:
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n, uint32_t a) {
            for (int i = 0; i < n; ++i)
                d[i] = a < 200 ? Quarter32(d[i], Pixel32(palette + 3 * index[i])) : Pixel32(palette + 3 * index[i]);
        });
        break;
    case SPRITE_MIXCOLOR:
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n, uint32_t) {
            for (int i = 0; i < n; ++i)
                d[i] = Mix32(colour, Pixel32(palette + 3 * index[i]), amount);
        });
        break;
    case SPRITE_WITHCOLOR:
    {
        const uint32_t shadow = Mix32(colour, 0, amount);
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char*, int n, uint32_t) {
            for (int i = 0; i < n; ++i)
                d[i] = shadow;
        });
        break;
    }
    }
}
}

void g_DrawSprite(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int alpha)
{
    if (alpha <= 0 || !node.m_pPalette)
        return;
    const int g = alpha < 254 ? alpha : 255;
    if (target.nBitCount == 32)
        DrawSprite32(target, node, clip, mode, g);
    else
        DrawSprite16(target, node, clip, mode, g);
}
