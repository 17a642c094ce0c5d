/*
 * Builds one frame record from a bitmap of palette indices and a bitmap of alpha levels. Convert
 * checks and stores the pair, reserves room for the longest record, crops with GetMiniRect and
 * lets ConvertRect write the head and the rows. ConvertLine splits a row into runs of equal alpha,
 * measured by GetAlphaCount, and stores indices only for runs whose alpha is not zero.
 */
#include "KSpriteCodec.h"

#include "KBitmap.h"
#include "MemoryFunctions.h"
#include "SprRuns.h"

namespace
{
const int kMaxRun = 255;
const int kMaxFrameSide = 0xFFFF;   // the record keeps sides in 16 bits
}

KSpriteCodec::KSpriteCodec() : m_pColor(nullptr), m_pAlpha(nullptr), m_nWidth(0), m_nHeight(0), m_uLength(0) {}

int KSpriteCodec::Convert(KBitmap* colour, KBitmap* alpha)
{
    // The alpha levels are read at the colour bitmap's places: a smaller alpha bitmap would be overrun.
    if (!colour || !alpha || !colour->GetBitmap() || !alpha->GetBitmap() || colour->GetWidth() != alpha->GetWidth() ||
        colour->GetHeight() != alpha->GetHeight() || colour->GetWidth() > kMaxFrameSide ||
        colour->GetHeight() > kMaxFrameSide)
        return 0;
    m_pColor  = colour;
    m_pAlpha  = alpha;
    m_nWidth  = colour->GetWidth();
    m_nHeight = colour->GetHeight();
    m_uLength = 0;
    // Three bytes a pixel and the record's head: a frame of one pixel needs 11.
    const uint64_t bound = g_FrameRecordBound(m_nWidth, m_nHeight);
    if (bound > KMEM_MAX_ALLOC || !m_Sprite.Alloc(static_cast<unsigned long>(bound)))
        return 0;

    RECT rect;
    GetMiniRect(rect);
    ConvertRect(rect);
    return 1;
}

void KSpriteCodec::GetMiniRect(RECT& rect)
{
    // Starts inside out, so the first visible pixel sets all four sides: a single one at (3, 2)
    // gives {3, 2, 4, 3}. Bottom needs no comparison below because y only rises.
    rect = {m_nWidth, m_nHeight, 0, 0};
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
            if (m_pAlpha->GetPixel(x, y))
            {
                rect.left   = x < rect.left ? x : rect.left;
                rect.right  = x + 1 > rect.right ? x + 1 : rect.right;
                rect.top    = y < rect.top ? y : rect.top;
                rect.bottom = y + 1;
            }
    // Right is still 0 only when no pixel is visible; the frame then becomes a single pixel of
    // alpha 0.
    if (rect.right == 0)
        rect = {0, 0, 1, 1};
}

void KSpriteCodec::ConvertRect(const RECT& rect)
{
    unsigned char* out = static_cast<unsigned char*>(m_Sprite.GetMemPtr());
    unsigned char* at  = g_WriteFrameHead(out, rect);
    for (int y = rect.top; y < rect.bottom; ++y)
        at += ConvertLine(rect.left, y, rect.right - rect.left, at);
    m_uLength = static_cast<unsigned long>(at - out);
}

int KSpriteCodec::ConvertLine(int x, int y, int count, unsigned char* out)
{
    unsigned char* at = out;
    while (count > 0)
    {
        // Alpha levels 0 0 128 128 128 become the bytes 2, 0, 3, 128 and three indices, seven in
        // all.
        const int run = GetAlphaCount(x, y, count);
        const unsigned char alpha = m_pAlpha->GetPixel(x, y);
        *at++ = static_cast<unsigned char>(run);
        *at++ = alpha;
        if (alpha)
            for (int i = 0; i < run; ++i)
                *at++ = m_pColor->GetPixel(x + i, y);
        x += run;
        count -= run;
    }
    return static_cast<int>(at - out);
}

unsigned char KSpriteCodec::GetAlphaCount(int x, int y, int count)
{
    if (count <= 0)
        return 0;
    // The limit makes the result fit its byte, and starting at 1 makes sure that ConvertLine moves
    // forward.
    const int limit = count < kMaxRun ? count : kMaxRun;
    const unsigned char alpha = m_pAlpha->GetPixel(x, y);
    int run = 1;
    while (run < limit && m_pAlpha->GetPixel(x + run, y) == alpha)
        ++run;
    return static_cast<unsigned char>(run);
}
