#include "CursorFile.h"

#include <cstdint>

namespace
{
void Put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
}

std::string tq::CursorFileBytes(int nHotX, int nHotY, unsigned char cPattern)
{
    const int kSide = 32;
    const std::uint32_t kMaskBytes = kSide * kSide / 8;
    const std::uint32_t kImageBytes = 40 + 8 + 2 * kMaskBytes;
    std::string out;
    Put16(out, 0);   // the file's header: a cursor file of one image
    Put16(out, 2);
    Put16(out, 1);
    out += static_cast<char>(kSide);
    out += static_cast<char>(kSide);
    out += static_cast<char>(2);
    out += static_cast<char>(0);
    Put16(out, static_cast<unsigned>(nHotX));
    Put16(out, static_cast<unsigned>(nHotY));
    Put32(out, kImageBytes);
    Put32(out, 22);
    Put32(out, 40);  // the image's bitmap header: its height counts both masks
    Put32(out, kSide);
    Put32(out, 2 * kSide);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 0);
    Put32(out, 2 * kMaskBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 2);
    Put32(out, 0);
    Put32(out, 0x00000000);   // black and white
    Put32(out, 0x00FFFFFF);
    out.append(kMaskBytes, static_cast<char>(cPattern));   // the colour mask
    out.append(kMaskBytes, '\0');                           // opaque everywhere
    return out;
}
