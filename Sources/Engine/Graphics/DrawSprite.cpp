// SSE2 on both widths (the x86 build's default instruction set predates it); first, so that every
// inline function of this file's code is built with it and can be inlined into the routines.
#pragma GCC target("sse2")

#include "DrawSprite.h"

#include <cstdint>

#include "KConvertedFrames.h"
#include "KRunCursor.h"
#include "PixelBlend.h"
#include "PixelLanes.h"
#include "PixelLanes256.h"
#include "PixelLanes512.h"
#include "ProcessorLevel.h"

namespace
{
// Below this many visible pixels a 32-bit sprite reads its palette's bytes per pixel instead of
// making the call's table of 32-bit colours first.
const int kTableArea = 512;

// The sprite at the AVX-512 level, where the processor offers it: the whole walk in one call of the
// wide code. False where that level has no form of it (no palette lookup, or a blend mask other
// than 565's or 555's).
bool DrawWide16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int g, bool lanes)
{
    // The plain sprite copies colours without blending, so it can go on when lanes is false.
    // SPRITE_WITHCOLOR paints one flat colour and is left to DrawSprite16. Nothing may be drawn
    // before a false return, since the caller then draws the whole sprite by another path.
    if (g_ProcessorLevel() < KProcessorLevel::Avx512 || mode == SPRITE_WITHCOLOR || (!lanes && mode != SPRITE_PLAIN))
        return false;
    const uint32_t M      = target.uBlendMask;
    const uint32_t amount = static_cast<uint32_t>(node.m_nAlpha);
    Lanes512::KPlanes planes;
    // The palette is loaded into the planes on every call, as 16-bit colours here; DrawWide32
    // loads three bytes per index instead. The pointer is not null, because g_DrawSprite has
    // returned early in that case.
    Lanes512::Start(planes, node.m_pPalette, Lanes512::KSource::Colours16);
    switch (mode)
    {
    case SPRITE_ALPHA:
        Lanes512::AlphaSprite16(target, node, clip, g, planes, M);
        return true;
    case SPRITE_3LEVEL:
        Lanes512::QuarterSprite16(target, node, clip, g, planes, M);
        return true;
    case SPRITE_MIXCOLOR:
        // The amount is the sprite's share of 32, so from 32 up no tint is left and the plain
        // routine gives the result. A negative m_nAlpha is huge as unsigned and ends up there too.
        if (amount < 32)
        {
            Lanes512::TintSprite16(target, node, clip, g, planes, static_cast<uint16_t>(node.m_nColor), amount, M);
            return true;
        }
        Lanes512::PlainSprite<uint16_t>(target, node, clip, g, planes);
        return true;
    case SPRITE_PLAIN:
        Lanes512::PlainSprite<uint16_t>(target, node, clip, g, planes);
        return true;
    }
    // A mode outside the cases is refused here and matches no case in DrawSprite16 either, so it
    // draws nothing.
    return false;
}

bool DrawWide32(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int g)
{
    // There is no lanes test as in DrawWide16, because 32-bit pixels are blended without the
    // target's blend mask.
    if (g_ProcessorLevel() < KProcessorLevel::Avx512 || mode == SPRITE_WITHCOLOR)
        return false;
    const uint32_t amount = static_cast<uint32_t>(node.m_nAlpha);
    Lanes512::KPlanes planes;
    Lanes512::Start(planes, node.m_pPalette, Lanes512::KSource::Rgb24);
    switch (mode)
    {
    case SPRITE_ALPHA:
        Lanes512::AlphaSprite32(target, node, clip, g, planes);
        return true;
    case SPRITE_3LEVEL:
        Lanes512::QuarterSprite32(target, node, clip, g, planes);
        return true;
    case SPRITE_MIXCOLOR:
        if (amount < 32)
        {
            // The tint is a 16-bit colour on this canvas too, so it is widened to a 32-bit pixel
            // first.
            Lanes512::TintSprite32(target, node, clip, g, planes, Widen565(static_cast<uint16_t>(node.m_nColor)),
                                   amount);
            return true;
        }
        Lanes512::PlainSprite<uint32_t>(target, node, clip, g, planes);
        return true;
    case SPRITE_PLAIN:
        Lanes512::PlainSprite<uint32_t>(target, node, clip, g, planes);
        return true;
    }
    return false;
}

// One store serves both canvas widths; DrawConverted passes the pixel size in bits, 16 or 32, with
// each lookup.
KConvertedFrames s_Converted;

// The sprite at the AVX2 level, from its frame converted to the canvas's pixels: opaque runs are copies
// there. False where that level has no form of the mode (it has the opaque and the alpha sprite, the
// 16-bit one with 565's or 555's blend mask only) or the frame is not kept.
template <class Pixel>
bool DrawConverted(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int g, bool lanes)
{
    // The test is for exactly AVX2. At the AVX-512 level, whatever the wide routines refuse goes
    // to the SSE2 code rather than through converted frames.
    if (g_ProcessorLevel() != KProcessorLevel::Avx2)
        return false;
    // A tint amount of 32 or more leaves the sprite's own colours, so it shares the opaque path.
    const bool plain = mode == SPRITE_PLAIN || (mode == SPRITE_MIXCOLOR && static_cast<uint32_t>(node.m_nAlpha) >= 32);
    // Modes with no form here are turned away before Find, so they never ask the store for a
    // frame. The opaque copy does not need lanes, only the alpha blend does.
    if (!plain && !(mode == SPRITE_ALPHA && lanes))
        return false;
    KConvertedFrame frame;
    // A failed lookup is not an error: the canvas is still untouched and the caller draws from the
    // indexed frame instead.
    if (!s_Converted.Find(node, clip, 8 * sizeof(Pixel), frame))
        return false;
    if (plain)
        Lanes256::PlainSprite<Pixel>(target, node, clip, g, frame);
    else if constexpr (sizeof(Pixel) == 2)
        Lanes256::AlphaSprite16(target, node, clip, g, frame, target.uBlendMask);
    else
        Lanes256::AlphaSprite32(target, node, clip, g, frame);
    return true;
}

void DrawSprite16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int g)
{
    const uint16_t* palette = static_cast<const uint16_t*>(node.m_pPalette);
    const uint32_t  M       = target.uBlendMask;
    const uint32_t  colour  = static_cast<uint16_t>(node.m_nColor);
    const uint32_t  amount  = static_cast<uint32_t>(node.m_nAlpha);
    KMask16<5> mix;
    KMask16<2> quarter;
    // One flag covers both weight scales, mix for parts of 32 and quarter for parts of 4. If
    // either mask cannot be made, all the blends below go pixel by pixel.
    const bool lanes = Mask16For(M, mix) && Mask16For(M, quarter);
    // The paths are tried from the widest down, and each returns true only after drawing the whole
    // sprite. The code below is the SSE2 form that handles whatever both refuse.
    if (DrawWide16(target, node, clip, mode, g, lanes) || DrawConverted<uint16_t>(target, node, clip, mode, g, lanes))
        return;
    const auto put = [&](uint16_t* d, const unsigned char* index, int n) { PutIndexed16(d, index, n, palette); };
    switch (mode)
    {
    case SPRITE_PLAIN:
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n, uint32_t) {
            put(d, index, n);
        });
        break;
    case SPRITE_ALPHA:
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n, uint32_t a) {
            // Runs at full level are copied without reading the canvas. g_DrawSprite raises an
            // alpha of 254 to 255, so a nearly opaque sprite also gets this shortcut.
            if (a == 255)
                return put(d, index, n);
            // The run's level becomes a weight in 32nds, with the canvas taking the rest: a of 128
            // gives L = 16, half and half, and a below 8 gives 0 against 32, which keeps the
            // canvas.
            const uint32_t L  = a >> 3;
            const __m128i  wd = _mm_set1_epi16(static_cast<short>(32 - L));
            const __m128i  ws = _mm_set1_epi16(static_cast<short>(L));
            ForEachLanes(
                d, n, lanes,
                [&](__m128i dv, int i, auto width) {
                    // Gather16 looks up the colours for the same pixels that dv holds, so index
                    // has to advance by the same i as the canvas.
                    return Join16(Side16(dv, wd, mix), Side16(Gather16(palette, index + i, width), ws, mix), mix);
                },
                [&](uint16_t p, int i) { return Mix16(p, palette[index[i]], L, M); });
        });
        break;
    case SPRITE_3LEVEL:
    {
        // The canvas keeps three parts of four and the sprite adds one: channels of 20 and 8 give
        // (60 + 8) / 4 = 17.
        const __m128i three = _mm_set1_epi16(3);
        const __m128i one   = _mm_set1_epi16(1);
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n, uint32_t a) {
            // The run's level only chooses between two results here: 200 and up is a solid copy,
            // and any lower level gets the same quarter blend.
            if (a >= 200)
                return put(d, index, n);
            ForEachLanes(
                d, n, lanes,
                [&](__m128i dv, int i, auto width) {
                    return Join16(Side16(dv, three, quarter), Side16(Gather16(palette, index + i, width), one, quarter),
                                  quarter);
                },
                [&](uint16_t p, int i) { return Quarter16(p, palette[index[i]], M); });
        });
        break;
    }
    case SPRITE_MIXCOLOR:
    {
        // This must be tested before the weights are made, since 32 - amount would wrap around for
        // a larger amount.
        if (amount >= 32)
        {
            WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n,
                                                                 uint32_t) { put(d, index, n); });
            break;
        }
        // The tint takes 32 - amount parts and the sprite takes amount, so 8 means 24 parts tint
        // to 8 parts sprite, and 0 gives the flat tint. The tint's side is constant and made once.
        const KSide16 tint = Side16(_mm_set1_epi16(static_cast<short>(colour)),
                                    _mm_set1_epi16(static_cast<short>(32 - amount)), mix);
        const __m128i ws = _mm_set1_epi16(static_cast<short>(amount));
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char* index, int n, uint32_t) {
            ForEachLanes(
                d, n, lanes,
                [&](__m128i, int i, auto width) {
                    // The canvas lanes are ignored: the blend is between tint and palette colour,
                    // and it replaces what was there whatever the run's level.
                    return Join16(tint, Side16(Gather16(palette, index + i, width), ws, mix), mix);
                },
                [&](uint16_t, int i) { return Mix16(colour, palette[index[i]], amount, M); });
        });
        break;
    }
    case SPRITE_WITHCOLOR:
    {
        // Mixing towards 0 darkens the colour, so an amount of 8 keeps 24 parts of 32. The runs
        // are then filled with it as a silhouette, without looking up any index.
        const uint16_t shadow = Mix16(colour, 0, amount, M);
        WalkSpriteRuns<uint16_t>(target, node, clip, g, [&](uint16_t* d, const unsigned char*, int n, uint32_t) {
            Fill16(d, n, shadow);
        });
        break;
    }
    }
}

// The palette's bytes read for each pixel, in calls of few pixels.
struct KPaletteBytes
{
    // Borrowed from the node for the length of the call. Cover is empty because each lookup reads
    // the three bytes directly; it exists so that DrawSprite32 can treat this type and
    // KPaletteTable alike.
    const unsigned char* palette;
    void Cover(const uint8_t*, int) {}
    uint32_t operator[](uint8_t i) const { return Pixel32(palette + 3 * i); }
};

// On 32 bits the palette holds three bytes per index and 16-bit colours are 565; colours[index]
// gives the palette's 32-bit pixels once colours.Cover(indices, n) has seen the indices.
template <class Colours>
void DrawSprite32(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int g,
                  Colours& colours)
{
    const uint32_t tint   = Widen565(static_cast<uint16_t>(node.m_nColor));
    const uint32_t amount = static_cast<uint32_t>(node.m_nAlpha);
    // Captures colours by reference, so lookups see what Cover has prepared in the meantime.
    const auto colour = [&colours](uint8_t i) { return colours[i]; };
    const auto put = [&](uint32_t* d, const unsigned char* index, int n) {
        // Cover has to come before the lookups; the blending cases below, which do not go through
        // put, call it themselves for each run.
        colours.Cover(index, n);
        PutIndexed32(d, index, n, colour);
    };
    switch (mode)
    {
    case SPRITE_PLAIN:
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n, uint32_t) {
            put(d, index, n);
        });
        break;
    case SPRITE_ALPHA:
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n, uint32_t a) {
            if (a >= 255)
                return put(d, index, n);
            colours.Cover(index, n);
            // On 32 bits the weights are 255 - a and a, without the reduction to 32 levels that
            // the 16-bit blend makes.
            const __m128i wd = _mm_set1_epi16(static_cast<short>(255 - a));
            const __m128i ws = _mm_set1_epi16(static_cast<short>(a));
            ForEachLanes(
                d, n, true,
                [&](__m128i dv, int i, auto width) {
                    return Mix32Lanes<8>(dv, Gather32(colour, index + i, width), wd, ws);
                },
                [&](uint32_t p, int i) { return Sprite32(p, colour(index[i]), a); });
        });
        break;
    case SPRITE_3LEVEL:
    {
        // Same split as on 16 bits, three parts canvas to one part sprite, with the same switch to
        // a solid copy at 200.
        const __m128i three = _mm_set1_epi16(3);
        const __m128i one   = _mm_set1_epi16(1);
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n, uint32_t a) {
            if (a >= 200)
                return put(d, index, n);
            colours.Cover(index, n);
            ForEachLanes(
                d, n, true,
                [&](__m128i dv, int i, auto width) {
                    return Mix32Lanes<2>(dv, Gather32(colour, index + i, width), three, one);
                },
                [&](uint32_t p, int i) { return Quarter32(p, colour(index[i])); });
        });
        break;
    }
    case SPRITE_MIXCOLOR:
    {
        if (amount >= 32)
        {
            WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n,
                                                                 uint32_t) { put(d, index, n); });
            break;
        }
        // The tint stands where the canvas would be in the other blends, with weights that add up
        // to 32, so the old pixels do not show through.
        const __m128i tints = _mm_set1_epi32(static_cast<int>(tint));
        const __m128i wd    = _mm_set1_epi16(static_cast<short>(32 - amount));
        const __m128i ws    = _mm_set1_epi16(static_cast<short>(amount));
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char* index, int n, uint32_t) {
            colours.Cover(index, n);
            ForEachLanes(
                d, n, true,
                [&](__m128i, int i, auto width) {
                    return Mix32Lanes<5>(tints, Gather32(colour, index + i, width), wd, ws);
                },
                [&](uint32_t, int i) { return Mix32(tint, colour(index[i]), amount); });
        });
        break;
    }
    case SPRITE_WITHCOLOR:
    {
        // No palette colour is needed for the silhouette, which is why this case never calls
        // Cover.
        const uint32_t shadow = Mix32(tint, 0, amount);
        WalkSpriteRuns<uint32_t>(target, node, clip, g, [&](uint32_t* d, const unsigned char*, int n, uint32_t) {
            Fill32(d, n, shadow);
        });
        break;
    }
    }
}
}

void g_DrawSprite(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int mode, int alpha)
{
    // A null palette stops every mode, even SPRITE_WITHCOLOR, which would not read it.
    if (alpha <= 0 || !node.m_pPalette)
        return;
    // 254 is rounded up to 255 so that the opaque branches, which compare with 255, are taken; g
    // is therefore 1 to 253, or 255.
    const int g = alpha < 254 ? alpha : 255;
    if (target.nBitCount != 32)
        return DrawSprite16(target, node, clip, mode, g);
    // DrawConverted gets true for lanes because 32-bit blending does not depend on a blend mask.
    if (DrawWide32(target, node, clip, mode, g) || DrawConverted<uint32_t>(target, node, clip, mode, g, true))
        return;
    const unsigned char* palette = static_cast<const unsigned char*>(node.m_pPalette);
    // The area is worked out in 64 bits so that large clips cannot overflow an int. A 16 x 31 clip
    // (496 pixels) reads palette bytes directly, while 16 x 32 (512) uses the table.
    if (static_cast<long long>(clip.nWidth) * clip.nHeight < kTableArea)
    {
        KPaletteBytes bytes{palette};
        return DrawSprite32(target, node, clip, mode, g, bytes);
    }
    // The table lives for this call only, so a palette changed between calls is picked up by the
    // next one.
    KPaletteTable table([palette](int i) { return Pixel32(palette + 3 * i); });
    DrawSprite32(target, node, clip, mode, g, table);
}

size_t g_ConvertedFrameBytes()
{
    // Counts 16-bit and 32-bit frames together, since both kinds are kept in the same store.
    return s_Converted.Bytes();
}
