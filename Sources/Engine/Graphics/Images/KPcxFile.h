#pragma once

#include "EngineApi.h"

class KBitmap;

// PCX files of version 5 with one plane of 8 bits per pixel and the 256-colour palette at the end.
class ENGINE_API KPcxFile
{
public:
    KPcxFile();

    int Load(const char* name, KBitmap* bitmap);
    // Writes nothing and returns 0.
    int Save(const char* name, KBitmap* bitmap);

private:
    int m_nWidth;
    int m_nHeight;
};
