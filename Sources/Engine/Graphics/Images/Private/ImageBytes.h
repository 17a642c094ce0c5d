#pragma once

#include "KMemClass.h"

// The image readers take a whole file into memory and read its little-endian fields from there, so
// that every read can be checked against the file's size.

// 1 when the file (a loose file or a package element) was read whole into data; an empty file or
// one larger than the memory manager hands out is refused.
int g_ReadImageFile(const char* name, KMemClass& data);

// 1 when count bytes from offset lie inside a buffer of size bytes.
inline bool g_ImageHas(unsigned long size, unsigned long offset, unsigned long count)
{
    return offset <= size && count <= size - offset;
}

inline unsigned g_ImageU16(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

inline unsigned long g_ImageU32(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | static_cast<unsigned long>(bytes[2]) << 16 |
           static_cast<unsigned long>(bytes[3]) << 24;
}

inline void g_ImagePut16(unsigned char* bytes, unsigned value)
{
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

inline void g_ImagePut32(unsigned char* bytes, unsigned long value)
{
    g_ImagePut16(bytes, value & 0xFFFF);
    g_ImagePut16(bytes + 2, (value >> 16) & 0xFFFF);
}
