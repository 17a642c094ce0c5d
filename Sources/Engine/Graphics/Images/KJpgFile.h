#pragma once

#include "EngineApi.h"
#include "KMemClass.h"

class KBitmap16;

// JPEG files decoded into 16-bit bitmaps; the file's bytes stay with the object.
class ENGINE_API KJpgFile
{
public:
    // pixelFormat: 0x7FFF for 5-5-5, KJPG_DISPLAY_FORMAT for the display's, anything else 5-6-5.
    int Load(const char* name, KBitmap16* bitmap, unsigned long pixelFormat);

private:
    KMemClass m_Buffer;
};

const unsigned long KJPG_DISPLAY_FORMAT = 0xFFFFFFFF;
