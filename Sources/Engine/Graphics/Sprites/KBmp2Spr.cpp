/*
 * Turns a palette bitmap into one frame record: a head, then for each row a series of runs, each a
 * count byte, an alpha byte and, for opaque runs, one palette index a pixel. Convert stores the
 * bitmap, its size and the transparent index that the other methods read, so it has to run before
 * them. It crops with GetMiniRect; ConvertRect then writes the head and lets ConvertLine append
 * each row where the previous one ended.
 */
#include "KBmp2Spr.h"

#include "KBitmap.h"
#include "MemoryFunctions.h"
#include "SprRuns.h"

namespace
{
const int kMaxRun = 255;
const int kMaxFrameSide = 0xFFFF;   // the record keeps sides in 16 bits
const unsigned char kAlphaClear = 0;
const unsigned char kAlphaOpaque = 255;
}

KBmp2Spr::KBmp2Spr() : m_pBitmap(nullptr), m_nWidth(0), m_nHeight(0), m_nLength(0), m_bTrans(0), m_nTransIndex(0) {}

int KBmp2Spr::Convert(KBitmap* bitmap, int transparent)
{
    if (!bitmap || !bitmap->GetBitmap() || bitmap->GetWidth() > kMaxFrameSide ||
        bitmap->GetHeight() > kMaxFrameSide)
        return 0;
    m_pBitmap = bitmap;
    m_nWidth  = bitmap->GetWidth();
    m_nHeight = bitmap->GetHeight();
    m_bTrans  = transparent;
    if (m_bTrans)
        m_nTransIndex = bitmap->GetPixel(0, 0);

    // Room for the longest encoding: (width + 64) x height bytes would be too few for rows of
    // alternating single pixels.
    const uint64_t bound = g_FrameRecordBound(m_nWidth, m_nHeight);
    m_nLength = 0;
    // The bound is compared in 64 bits before the cast, as unsigned long can have 32 bits and
    // would cut a large bound down to a small allocation.
    if (bound > KMEM_MAX_ALLOC || !m_Sprite.Alloc(static_cast<unsigned long>(bound)))
        return 0;

    RECT rect;
    GetMiniRect(rect);
    m_nLength = ConvertRect(rect, static_cast<unsigned char*>(m_Sprite.GetMemPtr()));
    return 1;
}

bool KBmp2Spr::IsTransparent(int x, int y)
{
    return m_bTrans && m_pBitmap->GetPixel(x, y) == m_nTransIndex;
}

// A bitmap of nothing but the transparent colour becomes a 1 x 1 frame at (0, 0) of one transparent
// pixel, a record every reader takes.
void KBmp2Spr::GetMiniRect(RECT& rect)
{
    rect = {0, 0, m_nWidth, m_nHeight};
    if (!m_bTrans)
        return;
    auto columnUsed = [this](int x) {
        for (int y = 0; y < m_nHeight; ++y)
            if (!IsTransparent(x, y))
                return true;
        return false;
    };
    auto rowUsed = [this](int y) {
        for (int x = 0; x < m_nWidth; ++x)
            if (!IsTransparent(x, y))
                return true;
        return false;
    };
    // The right and bottom sides are exclusive: in a bitmap 5 wide with columns 1 to 3 used, left
    // stops at 1 and right at 4.
    while (rect.left < m_nWidth && !columnUsed(rect.left))
        ++rect.left;
    // No used column means no used pixel at all. Returning here is what lets the three loops below
    // run without a bounds test, since each is sure to meet a used pixel.
    if (rect.left == m_nWidth)
    {
        rect = {0, 0, 1, 1};
        return;
    }
    while (!columnUsed(rect.right - 1))
        --rect.right;
    while (!rowUsed(rect.top))
        ++rect.top;
    while (!rowUsed(rect.bottom - 1))
        --rect.bottom;
}

int KBmp2Spr::ConvertRect(const RECT& rect, unsigned char* out)
{
    unsigned char* at = g_WriteFrameHead(out, rect);
    for (int y = rect.top; y < rect.bottom; ++y)
        at += ConvertLine(rect.left, y, rect.right - rect.left, at);
    return static_cast<int>(at - out);
}

int KBmp2Spr::ConvertLine(int x, int y, int width, unsigned char* out)
{
    unsigned char* at = out;
    // A run holds at most 255 pixels, so 300 opaque pixels become runs of 255 and 45, which take
    // 257 + 47 = 304 bytes.
    for (int remaining = width; remaining > 0;)
    {
        const int clear = GetTransCount(x, y, remaining);
        if (clear >= 1)
        {
            *at++ = static_cast<unsigned char>(clear);
            *at++ = kAlphaClear;
            x += clear;
            remaining -= clear;
            continue;
        }
        // The pixel at x is known not to be transparent here, so the count is at least 1 and the
        // loop moves on.
        const int opaque = GetPixelCount(x, y, remaining);
        *at++ = static_cast<unsigned char>(opaque);
        *at++ = kAlphaOpaque;
        for (int i = 0; i < opaque; ++i)
            *at++ = m_pBitmap->GetPixel(x + i, y);
        x += opaque;
        remaining -= opaque;
    }
    return static_cast<int>(at - out);
}

int KBmp2Spr::GetTransCount(int x, int y, int count)
{
    if (!m_bTrans)
        return 0;
    // The limit keeps the count within its byte and the scan within the cropped row.
    const int limit = count < kMaxRun ? count : kMaxRun;
    int run = 0;
    while (run < limit && IsTransparent(x + run, y))
        ++run;
    return run;
}

int KBmp2Spr::GetPixelCount(int x, int y, int count)
{
    const int limit = count < kMaxRun ? count : kMaxRun;
    int run = 0;
    while (run < limit && !IsTransparent(x + run, y))
        ++run;
    return run;
}
