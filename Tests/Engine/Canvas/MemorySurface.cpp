/*
 * Lays out a canvas of a chosen pixel format in plain memory, so that a routine's output can be
 * read back pixel by pixel. The constructor writes the padding pattern and then the pixels; a test
 * passes Target() and a clip to a routine, reads the result through At or Row, and asks Untouched
 * whether the padding still holds. TestPalette keeps the same colours twice, as palette input and
 * as the pixels expected from them.
 */
#include "MemorySurface.h"

#include <cstdio>
#include <cstring>

const PixelFormat k565 = {"565", 16, KBLEND_MASK_565, &g_RGB565};
const PixelFormat k555 = {"555", 16, KBLEND_MASK_555, &g_RGB555};
// A 32-bit canvas keeps the 565 mask and converter because its 16-bit colour arguments are 565.
const PixelFormat k32  = {"32-bit", 32, KBLEND_MASK_565, &g_RGB565};

namespace
{
const int kRowPadding = 8;
const unsigned char kPadding = 0xAB;
}

// The last row has no padding, so the buffer ends with its last pixel: 3 x 2 at 16 bits gives a
// pitch of 14 and 20 bytes.
MemorySurface::MemorySurface(const PixelFormat& format, int width, int height, uint32_t fill)
    : m_format(format),
      m_width(width),
      m_height(height),
      m_pitch(width * format.bits / 8 + kRowPadding),
      m_buffer(static_cast<size_t>(m_pitch) * height - kRowPadding)
{
    m_pixels = m_buffer.Data();
    memset(m_pixels, kPadding, m_buffer.Size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Set(x, y, fill);
    // Init finds no display here; it only sizes the canvas and its clip rectangle.
    m_clipper.Init(width, height);
    // Global state: the surface built last decides the conversion, also for surfaces built
    // earlier.
    g_RGB = format.rgb;
}

uint32_t MemorySurface::At(int x, int y) const
{
    const unsigned char* row = m_pixels + static_cast<size_t>(y) * m_pitch;
    if (m_format.bits == 32)
        return reinterpret_cast<const uint32_t*>(row)[x];
    return reinterpret_cast<const uint16_t*>(row)[x];
}

void MemorySurface::Set(int x, int y, uint32_t value)
{
    unsigned char* row = m_pixels + static_cast<size_t>(y) * m_pitch;
    if (m_format.bits == 32)
        reinterpret_cast<uint32_t*>(row)[x] = value;
    else
        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(value);
}

std::string MemorySurface::Row(int y) const
{
    std::string text;
    char hex[16];
    for (int x = 0; x < m_width; ++x)
    {
        snprintf(hex, sizeof(hex), "%s%X", x ? " " : "", static_cast<unsigned>(At(x, y)));
        text += hex;
    }
    return text;
}

bool MemorySurface::Untouched() const
{
    if (!m_buffer.FrontIntact())
        return false;
    const int rowBytes = m_width * m_format.bits / 8;
    // The last row is left out because the buffer ends there without padding.
    for (int y = 0; y + 1 < m_height; ++y)
        for (int i = 0; i < kRowPadding; ++i)
            if (m_pixels[static_cast<size_t>(y) * m_pitch + rowBytes + i] != kPadding)
                return false;
    return true;
}

KDrawTarget MemorySurface::Target() const
{
    KDrawTarget target = {m_pixels, m_pitch, m_format.bits, m_format.blendMask, {}};
    m_clipper.GetClipRect(&target.rcClip);
    return target;
}

bool MemorySurface::Clip(const KDrawNode& node, KClipper& clip) const
{
    return m_clipper.MakeClip(node.m_nX, node.m_nY, node.m_nWidth, node.m_nHeight, clip) != 0;
}

TestPalette::TestPalette(const PixelFormat& format, std::initializer_list<uint32_t> rgbColours) : m_format(format)
{
    for (uint32_t rgb : rgbColours)
    {
        const int red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
        m_colours16.push_back(format.rgb(red, green, blue));
        m_colours24.insert(m_colours24.end(), {uint8_t(red), uint8_t(green), uint8_t(blue)});
        m_pixels.push_back(format.bits == 32 ? Opaque(rgb) : m_colours16.back());
    }
}

const void* TestPalette::Data() const
{
    return m_format.bits == 32 ? static_cast<const void*>(m_colours24.data()) : m_colours16.data();
}
