#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "FencedBuffer.h"
#include "KCanvas.h"
#include "KDirectDraw.h"

// A canvas pixel format as the routines see it.
struct PixelFormat
{
    const char*   name;
    int           bits;
    unsigned long blendMask;
    KRGBFunc      rgb;   // g_RGB on such a display
};

extern const PixelFormat k565;
extern const PixelFormat k555;
extern const PixelFormat k32;

// Pixels in plain memory: the last row ends at a guard page, and the bytes before the first row and
// between rows hold a pattern that every draw must leave alone.
class MemorySurface
{
public:
    MemorySurface(const PixelFormat& format, int width, int height, uint32_t fill);

    uint32_t At(int x, int y) const;
    void     Set(int x, int y, uint32_t value);
    std::string Row(int y) const;   // the row's pixels in hex, for messages
    bool     Untouched() const;     // nothing outside the pixels was written

    // The target with the clip rectangle of a canvas of this size after SetClipRect(clip).
    KDrawTarget Target() const;
    void SetClip(const RECT& clip) { m_clipper.SetClipRect(&clip); }

    // Clips a request like the canvas's drawing members; false when nothing is visible.
    bool Clip(const KDrawNode& node, KClipper& clip) const;

    // Clips and runs routine(target, node, clip) when something is visible.
    template <class Routine>
    void Draw(const KDrawNode& node, Routine routine)
    {
        KClipper clip;
        if (Clip(node, clip))
            routine(Target(), node, clip);
    }

private:
    const PixelFormat& m_format;
    int                m_width;
    int                m_height;
    int                m_pitch;
    FencedBuffer       m_buffer;
    unsigned char*     m_pixels;
    KCanvas            m_clipper;   // never has a surface: only its clipping is used
};

// The 32-bit pixel of an RGB colour.
inline uint32_t Opaque(uint32_t rgb)
{
    return 0xFF000000 | rgb;
}

// A sprite palette in the form the canvas takes on the format: 16-bit colours on 16 bits, KPAL24
// entries on 32 bits.
class TestPalette
{
public:
    TestPalette(const PixelFormat& format, std::initializer_list<uint32_t> rgbColours);
    const void* Data() const;
    uint32_t Pixel(int index) const { return m_pixels[index]; }   // what an opaque draw writes

private:
    const PixelFormat&    m_format;
    std::vector<uint16_t> m_colours16;
    std::vector<uint8_t>  m_colours24;
    std::vector<uint32_t> m_pixels;
};
