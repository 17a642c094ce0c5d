#pragma once

#include "EngineApi.h"

class KBitmap16;

// Uncompressed 24-bit BMP files, and the screenshot writers of raw pixel buffers.
class ENGINE_API KBmpFile24
{
public:
    KBmpFile24();

    int Load(const char* name, KBitmap16* bitmap);
    int Save(const char* name, KBitmap16* bitmap);
    // Packed rows of 3 x width bytes (pitch is not used), the first row at the top of the picture;
    // each pixel's three bytes go to the file as they are.
    static int SaveBuffer24(const char* name, const void* pixels, int pitch, int width, int height);
    // Rows pitch bytes apart of 4-byte pixels, whose fourth byte is dropped.
    static int SaveBuffer32(const char* name, const void* pixels, int pitch, int width, int height);

private:
    int m_nWidth;
    int m_nHeight;
    int m_nPitch;
};
