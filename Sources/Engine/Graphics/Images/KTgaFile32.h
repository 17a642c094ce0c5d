#pragma once

#include "EngineApi.h"
#include "KMemClass.h"

// A 32-bit TGA picture, plain or run-length encoded, read into a buffer of its own: top row first,
// left to right, each pixel the bytes red, green, blue, alpha.
class ENGINE_API KTgaFile32
{
public:
    KTgaFile32();

    int   Load2Buffer(const char* name);
    int   GetWidth() { return m_nWidth; }
    int   GetHeight() { return m_nHeight; }
    void* GetBuffer() { return m_Buffer.GetMemPtr(); }

private:
    KMemClass m_Buffer;
    int       m_nWidth;
    int       m_nHeight;
};
