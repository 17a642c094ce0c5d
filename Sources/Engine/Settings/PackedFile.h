#pragma once

#include "KMemClass.h"

// Reading a packed file (a "PACK" header, then the codec's data), from the packages or the disk.
enum KPackedRead
{
    PACKED_OK,
    PACKED_NOT_FOUND,   // no such file, or no packed header
    PACKED_DAMAGED,     // lengths beyond the file or the limit, an unknown method, or data that does not decode
};

// On success data holds the unpacked bytes followed by two zero bytes, and length their count.
KPackedRead g_ReadPackedFile(const char* fileName, unsigned long maxLength, KMemClass& data, unsigned long& length);
