#include "ImageBlitters.h"

#include <algorithm>

namespace
{
const unsigned long kFrameHead = 8;   // width, height, offset x, offset y

struct Rgb
{
    int r, g, b;
};

// The three layouts of a target pixel's colour, with the source forms that go with each: the
// palette entries of a sprite and the pixels of a bitmap.
struct Pixels8888
{
    static Rgb FromTarget(std::uint32_t p) { return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}; }
    static std::uint32_t Colour(Rgb c) { return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b); }
    static Rgb PaletteRgb(const void* pPalette, int i)
    {
        const unsigned char* e = static_cast<const unsigned char*>(pPalette) + 3 * i;
        return {e[0], e[1], e[2]};
    }
    static std::uint32_t PaletteColour(const void* pPalette, int i) { return Colour(PaletteRgb(pPalette, i)); }
    // Bitmaps of a 32-bit display are 5-6-5.
    static Rgb BitmapRgb(std::uint16_t p) { return {(p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3}; }
    static std::uint32_t BitmapColour(std::uint16_t p) { return Colour(BitmapRgb(p)); }
};

// A 16-bit layout: channels are read as 8-bit values with their low bits zero.
template <class Layout>
struct Pixels16
{
    static Rgb FromTarget(std::uint32_t p) { return Layout::Unpack(p & 0xFFFF); }
    static std::uint32_t Colour(Rgb c) { return Layout::Pack(c); }
    static std::uint32_t PaletteColour(const void* pPalette, int i)
    {
        return static_cast<const std::uint16_t*>(pPalette)[i];
    }
    static Rgb PaletteRgb(const void* pPalette, int i) { return Layout::Unpack(PaletteColour(pPalette, i)); }
    static Rgb BitmapRgb(std::uint16_t p) { return Layout::Unpack(p); }
    static std::uint32_t BitmapColour(std::uint16_t p) { return p; }
};

struct Layout565
{
    static Rgb Unpack(std::uint32_t p) { return {int(p >> 8 & 0xF8), int(p >> 3 & 0xFC), int((p & 0x1F) << 3)}; }
    static std::uint32_t Pack(Rgb c)
    {
        return std::uint32_t((c.r & 0xF8) << 8 | (c.g & 0xFC) << 3 | c.b >> 3);
    }
};

struct Layout555
{
    static Rgb Unpack(std::uint32_t p) { return {int(p >> 7 & 0xF8), int(p >> 2 & 0xF8), int((p & 0x1F) << 3)}; }
    static std::uint32_t Pack(Rgb c)
    {
        return std::uint32_t((c.r & 0xF8) << 7 | (c.g & 0xF8) << 2 | c.b >> 3);
    }
};

using Pixels565 = Pixels16<Layout565>;
using Pixels555 = Pixels16<Layout555>;

// A value of the floating-point composition to an integer, truncated; the small allowance keeps
// results that are whole numbers (an opaque pixel staying opaque) from coming out one lower.
int Truncate(double v)
{
    const int n = static_cast<int>(v + 1.0 / 4096);
    return std::min(std::max(n, 0), 255);
}

// Puts a source colour of alpha a (0..255 and above) onto a target pixel.
template <class F>
void Composite(std::uint32_t& dst, Rgb src, std::uint32_t uSrcColour, int a)
{
    if (a >= 255)
    {
        dst = 0xFF000000u | uSrcColour;
        return;
    }
    const std::uint32_t uTargetAlpha = dst >> 24;
    if (uTargetAlpha == 0)
    {
        dst = std::uint32_t(a) << 24 | uSrcColour;
        return;
    }
    const double A = a / 255.0;
    const double T = uTargetAlpha / 255.0;
    const double O = A + (1 - A) * T;
    const Rgb t = F::FromTarget(dst);
    auto mix = [&](int tc, int sc) { return Truncate((tc / 255.0 * T * (1 - A) + sc / 255.0 * A) / O * 255); };
    const Rgb out = {mix(t.r, src.r), mix(t.g, src.g), mix(t.b, src.b)};
    dst = std::uint32_t(Truncate(O * 255)) << 24 | F::Colour(out);
}

// What a sprite's visible pixels do to the target, per pixel of a run of alpha r and colour index i.
template <class F>
struct PlainOp
{
    const void* pPalette;
    void operator()(std::uint32_t& dst, int, int i) const { dst = 0xFF000000u | F::PaletteColour(pPalette, i); }
};

template <class F>
struct AlphaOp
{
    const void* pPalette;
    int nAlpha;
    void operator()(std::uint32_t& dst, int r, int i) const
    {
        Composite<F>(dst, F::PaletteRgb(pPalette, i), F::PaletteColour(pPalette, i), nAlpha * r / 255);
    }
};

template <class F>
struct TintOp
{
    const void* pPalette;
    int nAlpha;
    Rgb tint;
    void operator()(std::uint32_t& dst, int r, int i) const
    {
        // The product of two channels divided by 255 is never within rounding of a whole number
        // unless it is one, so integer division truncates as floating point would.
        const Rgb c = F::PaletteRgb(pPalette, i);
        const Rgb tinted = {c.r * tint.r / 255, c.g * tint.g / 255, c.b * tint.b / 255};
        Composite<F>(dst, tinted, F::Colour(tinted), nAlpha * r / 255);
    }
};

// Walks a frame's runs once, refusing a run that is empty, covers pixels past the frame's last or
// reaches past its bytes, and a colour index the palette lacks.
class RunWalk
{
public:
    RunWalk(const unsigned char* pRuns, unsigned long nBytes, unsigned long nPixels, int nColours)
        : m_p(pRuns), m_pEnd(pRuns + nBytes), m_nPixels(nPixels), m_nColours(nColours)
    {
    }

    bool Skip(unsigned long nCount)
    {
        while (nCount > 0)
        {
            if (m_nLeft == 0 && !NextRun())
                return false;
            const unsigned long n = std::min<unsigned long>(nCount, m_nLeft);
            Advance(n);
            nCount -= n;
        }
        return true;
    }

    template <class Op>
    bool Draw(std::uint32_t* pRow, unsigned long nCount, const Op& op)
    {
        while (nCount > 0)
        {
            if (m_nLeft == 0 && !NextRun())
                return false;
            const unsigned long n = std::min<unsigned long>(nCount, m_nLeft);
            if (m_nAlpha)
            {
                for (unsigned long i = 0; i < n; ++i)
                {
                    if (m_pIndex[i] >= m_nColours)
                        return false;
                    op(pRow[i], m_nAlpha, m_pIndex[i]);
                }
            }
            Advance(n);
            pRow += n;
            nCount -= n;
        }
        return true;
    }

private:
    bool NextRun()
    {
        if (m_pEnd - m_p < 2)
            return false;
        const unsigned nCount = m_p[0];
        const int nAlpha = m_p[1];
        m_p += 2;
        if (nCount == 0 || nCount > m_nPixels)
            return false;
        if (nAlpha)
        {
            if (static_cast<unsigned long>(m_pEnd - m_p) < nCount)
                return false;
            m_pIndex = m_p;
            m_p += nCount;
        }
        m_nPixels -= nCount;
        m_nLeft = nCount;
        m_nAlpha = nAlpha;
        return true;
    }

    void Advance(unsigned long n)
    {
        m_nLeft -= static_cast<unsigned>(n);
        if (m_nAlpha)
            m_pIndex += n;
    }

    const unsigned char* m_p;
    const unsigned char* m_pEnd;
    unsigned long m_nPixels;         // pixels of the frame not yet covered by a run
    int m_nColours;
    unsigned m_nLeft = 0;            // pixels left in the current run
    int m_nAlpha = 0;
    const unsigned char* m_pIndex = nullptr;
};

// The part of a source of width x height at (x, y) that falls inside the target.
struct Clip
{
    long long nSkipRows, nRows, nLeftCut, nVisible, nRightCut;
    std::uint32_t* pFirst;           // the target pixel of the first visible source pixel
};

bool ClipTo(int nWidth, int nHeight, const KBlitImage& target, int x, int y, Clip& clip)
{
    if (!target.pPixels || nWidth <= 0 || nHeight <= 0)
        return false;
    const long long top = std::max(y, 0);
    const long long left = std::max(x, 0);
    clip.nSkipRows = top - y;
    clip.nRows = std::min<long long>(nHeight - clip.nSkipRows, target.nHeight - top);
    clip.nLeftCut = left - x;
    clip.nVisible = std::min<long long>(nWidth - clip.nLeftCut, target.nWidth - left);
    if (clip.nRows <= 0 || clip.nVisible <= 0)
        return false;
    clip.nRightCut = nWidth - clip.nLeftCut - clip.nVisible;
    clip.pFirst = target.pPixels + top * target.nWidth + left;
    return true;
}

std::uint16_t Word(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

template <class Op>
void DrawRuns(const KBlitSprite& sprite, const KBlitImage& target, int x, int y, const Op& op)
{
    if (!sprite.pFrame || !sprite.pPalette || sprite.nBytes < kFrameHead)
        return;
    const unsigned char* pFrame = static_cast<const unsigned char*>(sprite.pFrame);
    const int nWidth = Word(pFrame);
    const int nHeight = Word(pFrame + 2);
    Clip clip;
    if (!ClipTo(nWidth, nHeight, target, x, y, clip))
        return;
    RunWalk walk(pFrame + kFrameHead, sprite.nBytes - kFrameHead, static_cast<unsigned long>(nWidth) * nHeight,
                 sprite.nColours);
    if (!walk.Skip(static_cast<unsigned long>(clip.nSkipRows * nWidth + clip.nLeftCut)))
        return;
    std::uint32_t* pRow = clip.pFirst;
    for (long long r = 0; r < clip.nRows; ++r, pRow += target.nWidth)
    {
        if (!walk.Draw(pRow, static_cast<unsigned long>(clip.nVisible), op))
            return;
        if (r + 1 < clip.nRows && !walk.Skip(static_cast<unsigned long>(clip.nLeftCut + clip.nRightCut)))
            return;
    }
}

// One sprite routine for the target's layout.
template <template <class> class Op, class... Values>
void DrawSprite(const KBlitSprite& sprite, const KBlitImage& target, int x, int y, Values... values)
{
    switch (target.nFormat)
    {
    case IMAGE_PIXELS_8888:
        DrawRuns(sprite, target, x, y, Op<Pixels8888>{sprite.pPalette, values...});
        break;
    case IMAGE_PIXELS_565:
        DrawRuns(sprite, target, x, y, Op<Pixels565>{sprite.pPalette, values...});
        break;
    case IMAGE_PIXELS_555:
        DrawRuns(sprite, target, x, y, Op<Pixels555>{sprite.pPalette, values...});
        break;
    }
}

template <class F>
void CopyBitmap(const std::uint16_t* pBitmap, int nWidth, int nHeight, const KBlitImage& target, int x, int y,
                int nAlpha)
{
    Clip clip;
    if (!pBitmap || !ClipTo(nWidth, nHeight, target, x, y, clip))
        return;
    const std::uint16_t* pSource = pBitmap + clip.nSkipRows * nWidth + clip.nLeftCut;
    std::uint32_t* pRow = clip.pFirst;
    for (long long r = 0; r < clip.nRows; ++r, pRow += target.nWidth, pSource += nWidth)
    {
        for (long long i = 0; i < clip.nVisible; ++i)
        {
            if (nAlpha >= 255)
                pRow[i] = 0xFF000000u | F::BitmapColour(pSource[i]);
            else
                Composite<F>(pRow[i], F::BitmapRgb(pSource[i]), F::BitmapColour(pSource[i]), nAlpha);
        }
    }
}
}

void BlitBitmapToImage(const std::uint16_t* pBitmap, int nWidth, int nHeight, const KBlitImage& target, int x, int y,
                       int nAlpha)
{
    if (nAlpha < 1)
        return;
    switch (target.nFormat)
    {
    case IMAGE_PIXELS_8888:
        CopyBitmap<Pixels8888>(pBitmap, nWidth, nHeight, target, x, y, nAlpha);
        break;
    case IMAGE_PIXELS_565:
        CopyBitmap<Pixels565>(pBitmap, nWidth, nHeight, target, x, y, nAlpha);
        break;
    case IMAGE_PIXELS_555:
        CopyBitmap<Pixels555>(pBitmap, nWidth, nHeight, target, x, y, nAlpha);
        break;
    }
}

void BlitSpritePlain(const KBlitSprite& sprite, const KBlitImage& target, int x, int y)
{
    DrawSprite<PlainOp>(sprite, target, x, y);
}

void BlitSpriteAlpha(const KBlitSprite& sprite, const KBlitImage& target, int x, int y, int nAlpha)
{
    if (nAlpha >= 1)
        DrawSprite<AlphaOp>(sprite, target, x, y, nAlpha);
}

void BlitSpriteTint(const KBlitSprite& sprite, const KBlitImage& target, int x, int y, std::uint32_t uColour)
{
    const int nAlpha = static_cast<int>(uColour >> 24);
    const Rgb tint = {int(uColour >> 16 & 0xFF), int(uColour >> 8 & 0xFF), int(uColour & 0xFF)};
    if (nAlpha >= 1)
        DrawSprite<TintOp>(sprite, target, x, y, nAlpha, tint);
}
