/*
 * Builds a 24-bit BMP file in memory from raw pixels, loads it into GDI+ through a stream and
 * saves the loaded image with GDI+'s JPEG encoder. A save needs an earlier successful
 * g_JpegStartup; the flag and token it sets are shared by the whole process and are not counted,
 * so one g_JpegShutdown undoes any number of starts. SaveJpeg drives the path from g_MakeBmp24
 * through StreamOf to SaveImage, and a failure at any step makes the save return false after
 * freeing what was made so far.
 */
#include "JpegWriter.h"

#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// Process-wide: both renderers share one start of GDI+.
bool g_bGdiplusStarted = false;
ULONG_PTR g_GdiplusToken = 0;

namespace
{
// The 14 bytes of the BMP file header plus the 40 of kInfoHeader, which is also the file offset of
// the first pixel row.
const unsigned long kBmpHeaders = 54;
const unsigned long kInfoHeader = 40;
const int kPixelsPerMetre = 2880;
const int kMaxFileName = 510;          // characters of the file name handed to GDI+

// Writes the low byte first whatever the alignment of p, so 0x1234 becomes 34 12. PutHeaders
// relies on this, as its 32-bit fields start at offsets such as 2 and 10.
void Put16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, std::uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

void PutHeaders(unsigned char* p, int nWidth, int nHeight, std::uint32_t uFileSize)
{
    // Fields not written below stay zero: the reserved words, the compression (zero means
    // uncompressed), the image size, which may be zero for uncompressed rows, and the palette
    // counts.
    std::memset(p, 0, kBmpHeaders);
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, uFileSize);
    Put32(p + 10, kBmpHeaders);
    unsigned char* pInfo = p + 14;
    Put32(pInfo, kInfoHeader);
    Put32(pInfo + 4, static_cast<std::uint32_t>(nWidth));
    Put32(pInfo + 8, static_cast<std::uint32_t>(nHeight));   // positive: rows bottom-up
    Put16(pInfo + 12, 1);
    Put16(pInfo + 14, 24);
    Put32(pInfo + 24, kPixelsPerMetre);
    Put32(pInfo + 28, kPixelsPerMetre);
}

bool FindJpegEncoder(CLSID& clsid)
{
    UINT nCount = 0;
    UINT nBytes = 0;
    if (GdipGetImageEncodersSize(&nCount, &nBytes) != Ok || nCount == 0 || nBytes == 0)
        return false;
    // The block must have the byte count GDI+ reported, which can exceed nCount records because
    // the strings they point to need room too.
    ImageCodecInfo* pCodecs = static_cast<ImageCodecInfo*>(std::malloc(nBytes));
    if (!pCodecs)
        return false;
    bool bFound = false;
    if (GdipGetImageEncoders(nCount, nBytes, pCodecs) == Ok)
    {
        for (UINT i = 0; i < nCount && !bFound; ++i)
        {
            if (pCodecs[i].MimeType && std::wcscmp(pCodecs[i].MimeType, L"image/jpeg") == 0)
            {
                clsid = pCodecs[i].Clsid;
                bFound = true;
            }
        }
    }
    std::free(pCodecs);
    return bFound;
}

// A stream on global memory that frees its memory when released, holding the whole file.
IStream* StreamOf(const unsigned char* pFile, unsigned long nSize)
{
    IStream* pStream = nullptr;
    // The null handle makes the stream allocate its own memory, and TRUE makes the last Release
    // free it.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &pStream)))
        return nullptr;
    ULARGE_INTEGER size;
    size.QuadPart = nSize;
    ULONG nWritten = 0;
    LARGE_INTEGER start = {};
    // Writing leaves the position at the end of the data, so without the seek back to the start
    // the decoder would find nothing to read.
    if (FAILED(pStream->SetSize(size)) || FAILED(pStream->Write(pFile, nSize, &nWritten)) || nWritten != nSize ||
        FAILED(pStream->Seek(start, STREAM_SEEK_SET, nullptr)))
    {
        pStream->Release();
        return nullptr;
    }
    return pStream;
}

// The name is converted from the ANSI code page with its terminating zero. One that does not fit
// the buffer makes the conversion return 0, so the save fails instead of using a cut name.
bool SaveImage(GpImage* pImage, const char* pszFile, int nQuality)
{
    CLSID clsid;
    wchar_t szWide[kMaxFileName + 1];
    if (!FindJpegEncoder(clsid) || !pszFile ||
        MultiByteToWideChar(CP_ACP, 0, pszFile, -1, szWide, kMaxFileName + 1) == 0)
        return false;
    ULONG uQuality = static_cast<ULONG>(nQuality);
    EncoderParameters params;
    params.Count = 1;
    params.Parameter[0].Guid = EncoderQuality;
    params.Parameter[0].NumberOfValues = 1;
    params.Parameter[0].Type = EncoderParameterValueTypeLong;
    // GDI+ reads the quality through this pointer, so uQuality has to live until the save call
    // returns.
    params.Parameter[0].Value = &uQuality;
    return GdipSaveImageToFile(pImage, szWide, &clsid, &params) == Ok;
}

bool SaveJpeg(const char* pszFile, const void* pPixels, int nPitch, int nWidth, int nHeight, int nQuality,
              int nBytesPerPixel)
{
    if (!g_bGdiplusStarted)
        return false;
    unsigned long nSize = 0;
    unsigned char* pFile = g_MakeBmp24(pPixels, nPitch, nWidth, nHeight, nBytesPerPixel, &nSize);
    if (!pFile)
        return false;
    bool bSaved = false;
    if (IStream* pStream = StreamOf(pFile, nSize))
    {
        GpImage* pImage = nullptr;
        if (GdipLoadImageFromStream(pStream, &pImage) == Ok && pImage)
        {
            bSaved = SaveImage(pImage, pszFile, nQuality);
            // The image goes before its stream, because GDI+ may still read from the stream as
            // long as the image exists.
            GdipDisposeImage(pImage);
        }
        pStream->Release();
    }
    std::free(pFile);
    return bSaved;
}
}

bool g_JpegStartup()
{
    if (g_bGdiplusStarted)
        return true;
    GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    // A failed start leaves the flag false, so a later call tries again.
    g_bGdiplusStarted = GdiplusStartup(&g_GdiplusToken, &input, nullptr) == Ok;
    return g_bGdiplusStarted;
}

void g_JpegShutdown()
{
    if (!g_bGdiplusStarted)
        return;
    GdiplusShutdown(g_GdiplusToken);
    g_bGdiplusStarted = false;
    g_GdiplusToken = 0;
}

unsigned char* g_MakeBmp24(const void* pPixels, int nPitch, int nWidth, int nHeight, int nBytesPerPixel,
                           unsigned long* pSize)
{
    if (!pPixels || nWidth <= 0 || nHeight <= 0 || (nBytesPerPixel != 3 && nBytesPerPixel != 4))
        return nullptr;
    // Rounds up to a multiple of 4: a width of 5 gives 15 bytes, and (15 + 3) & ~3 is 16. The
    // 64-bit arithmetic keeps the size from wrapping before the limit check below.
    const std::uint64_t uRow = (static_cast<std::uint64_t>(nWidth) * 3 + 3) & ~std::uint64_t(3);
    const std::uint64_t uFileSize = kBmpHeaders + uRow * static_cast<std::uint64_t>(nHeight);
    if (uFileSize > 0x7FFFFFFF)
        return nullptr;
    // The zeroed block supplies the row padding, which the copy loop never writes.
    unsigned char* pFile = static_cast<unsigned char*>(std::calloc(1, static_cast<size_t>(uFileSize)));
    if (!pFile)
        return nullptr;
    PutHeaders(pFile, nWidth, nHeight, static_cast<std::uint32_t>(uFileSize));
    const unsigned char* pSource = static_cast<const unsigned char*>(pPixels);
    for (int y = 0; y < nHeight; ++y)
    {
        // The picture's top row is the file's last.
        const unsigned char* pFrom = pSource + static_cast<std::int64_t>(y) * nPitch;
        // For a 5 by 3 picture the rows are 16 bytes, so y = 0 lands at 54 + 2 * 16 = 86 and y = 2
        // at 54.
        unsigned char* pTo = pFile + kBmpHeaders + (nHeight - 1 - y) * uRow;
        for (int x = 0; x < nWidth; ++x)
            std::memcpy(pTo + 3 * x, pFrom + nBytesPerPixel * x, 3);
    }
    if (pSize)
        *pSize = static_cast<unsigned long>(uFileSize);
    return pFile;
}

bool g_SaveJpeg24(const char* pszFile, const void* pPixels, int nPitch, int nWidth, int nHeight, int nQuality)
{
    return SaveJpeg(pszFile, pPixels, nPitch, nWidth, nHeight, nQuality, 3);
}

bool g_SaveJpeg32(const char* pszFile, const void* pPixels, int nPitch, int nWidth, int nHeight, int nQuality)
{
    return SaveJpeg(pszFile, pPixels, nPitch, nWidth, nHeight, nQuality, 4);
}
