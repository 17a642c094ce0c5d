#pragma once

// Little-endian numbers appended to a byte string, as the game's file formats store them.
#include <cstdint>
#include <string>

namespace tq
{
inline void PutLe16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

inline void PutLe32(std::string& out, std::uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out, value >> 16);
}
}
