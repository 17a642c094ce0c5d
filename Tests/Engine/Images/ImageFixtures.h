#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "KBitmap.h"
#include "KDirectDraw.h"
#include "TestSupport.h"

namespace images
{
// A file that ImageMagick made at build time, and the pixels it decodes from it (.rgb or .rgba).
inline std::string Fixture(const std::string& name)
{
    return std::string(TQ_IMAGE_DIR) + "\\" + name;
}

inline std::string ReadFixture(const std::string& name)
{
    return tq::ReadWholeFile(Fixture(name));
}

inline std::string Le16(unsigned value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string Le32(uint32_t value)
{
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

inline void Put16(std::string& bytes, size_t at, unsigned value)
{
    bytes.replace(at, 2, Le16(value));
}

inline void Put32(std::string& bytes, size_t at, uint32_t value)
{
    bytes.replace(at, 4, Le32(value));
}

// The bytes saved in a file of the scratch folder, whose path is returned.
inline std::string Save(const tq::ScratchDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.File(name);
    tq::WriteWholeFile(path, bytes);
    return path;
}

// The red, green and blue of a paletted pixel.
inline std::string PaletteRgb(KBitmap& bitmap, int x, int y)
{
    const KPAL32& entry = bitmap.GetPal32()[bitmap.GetPixel(x, y)];
    return std::string{static_cast<char>(entry.Red), static_cast<char>(entry.Green), static_cast<char>(entry.Blue)};
}

// The first pixel (x, y, as "x,y") where the bitmap's colours differ from ImageMagick's rows of
// 3-byte pixels, or "" when all agree.
inline std::string FirstDifference(KBitmap& bitmap, const std::string& rgb)
{
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    if (rgb.size() != static_cast<size_t>(width) * height * 3)
        return "size " + std::to_string(width) + "x" + std::to_string(height) + " against " +
               std::to_string(rgb.size()) + " bytes";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (PaletteRgb(bitmap, x, y) != rgb.substr((static_cast<size_t>(y) * width + x) * 3, 3))
                return std::to_string(x) + "," + std::to_string(y);
    return "";
}

// A display object that was never initialised, given the pixel format of one kind of display.
struct Display
{
    Display(unsigned long bitCount, unsigned long colourMask) { device.SetPixelFormat(bitCount, colourMask); }
    ~Display() { g_RGB = &g_RGB565; }
    KDirectDraw device;
};
}
