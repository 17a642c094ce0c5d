#pragma once

#include <cstdint>

#include "EngineApi.h"
#include "KMemClass.h"

// The fixed part of a zip entry's local header, as it lies in the archive (little-endian).
#pragma pack(push, 1)
struct TZipLocalHeader
{
    uint32_t       dwSignature;   // ZIP_LOCAL_SIGNATURE
    unsigned short wVersion;
    unsigned short wFlags;        // ZIP_FLAG_*
    unsigned short wMethod;       // ZIP_METHOD_*
    unsigned short wTime;
    unsigned short wDate;
    uint32_t       dwCrc32;
    uint32_t       dwPackSize;
    uint32_t       dwDataSize;
    unsigned short wNameLen;
    unsigned short wExtraLen;
};
#pragma pack(pop)
static_assert(sizeof(TZipLocalHeader) == 30, "the local header is 30 bytes in the archive");

enum
{
    ZIP_LOCAL_SIGNATURE = 0x04034B50,
    ZIP_FLAG_ENCRYPTED  = 0x0001,
    ZIP_FLAG_DESCRIPTOR = 0x0008,   // sizes and checksum follow the data instead of the header
    ZIP_METHOD_STORED   = 0,
    ZIP_METHOD_DEFLATE  = 8,
};

struct KZipHuffman;

// The engine's decoder of zip entries: stored entries and Deflate streams (stored, fixed and dynamic
// Huffman blocks), staged through a 32 KiB window.
class ENGINE_API KZipCodec
{
public:
    KZipCodec();

    // Decodes one entry whose local header is given into out, which holds the header's uncompressed
    // size; packed holds its compressed size. 1 only when exactly that many bytes came out and match
    // the header's checksum; 0 for an encrypted entry, an unknown method, sizes kept in a data
    // descriptor, a corrupt or cut-short stream, or a window that cannot be allocated.
    int Decode(const void* packed, void* out, const TZipLocalHeader* localHeader);

private:
    int InflateEntry();
    int InflateStored();
    int InflateFixed();
    int InflateDynamic();
    int InflateCodes(const KZipHuffman& literals, const KZipHuffman& distances);
    int ReadCodeLengths(const KZipHuffman& table, unsigned char* lengths, int count);
    int DecodeSymbol(const KZipHuffman& table, int* symbol);
    int GetBits(int count, unsigned long* value);
    void FillBits();
    int PutByte(unsigned char value);
    int CopyMatch(unsigned long length, unsigned long distance);
    void FlushWindow(unsigned long count);

    unsigned long          m_ulBitBuffer;
    int                    m_nBitCount;
    unsigned long          m_ulInLeft;    // compressed bytes not yet in the bit buffer
    KMemClass              m_Window;
    const unsigned char*   m_pIn;
    unsigned long          m_ulInPos;
    unsigned char*         m_pOut;
    unsigned long          m_ulOutPos;    // bytes produced so far; the window holds the last 32 KiB
    const TZipLocalHeader* m_pHeader;

    KZipCodec(const KZipCodec&) = delete;
    KZipCodec& operator=(const KZipCodec&) = delete;
};
