/*
 * Reads a whole JPEG file into the caller's buffer and settles which 16-bit format its pixels will
 * take.
 */
#include "JpgDecode.h"

#include "KDirectDraw.h"
#include "KPakFile.h"

namespace
{
const unsigned long kMinFileBytes = 4;
const unsigned long kMaxFileBytes = 0x4000000;
const unsigned long kFormat555    = 0x7FFF;
const unsigned long kDisplayMask  = 0xFFFFFFFF;
}

int g_ReadJpgFile(const char* name, KMemClass& buffer, unsigned long& size)
{
    KPakFile file;
    if (!name || !name[0] || !file.Open(name))
        return 0;
    size = file.Size();
    if (size < kMinFileBytes || size > kMaxFileBytes || !buffer.Alloc(size))
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer.GetMemPtr());
    // The order matters: the start-of-image marker FF D8 is tested only after a full read.
    return file.Read(buffer.GetMemPtr(), size) == size && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

bool g_JpgMaskIs555(unsigned long mask)
{
    // Without a display the mask becomes 0, which selects 565.
    if (mask == kDisplayMask)
        mask = g_pDirectDraw ? g_pDirectDraw->GetRGBBitMask16() : 0;
    return mask == kFormat555;
}
