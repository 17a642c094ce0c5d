#pragma once

#include "EngineApi.h"

class KBitmap;

// Uncompressed 8-bit BMP files.
class ENGINE_API KBmpFile
{
public:
    KBmpFile();

    int Load(const char* name, KBitmap* bitmap);
    // 0 for a bitmap without pixels or with a colour count outside 1..256, and when the file cannot
    // be written whole.
    int Save(const char* name, KBitmap* bitmap);

private:
    int m_nWidth;
    int m_nHeight;
    int m_nColors;
    int m_nPitch;
};
