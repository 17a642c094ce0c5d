#pragma once

// Screenshots as JPEG files, encoded by GDI+, which both renderers start in Create and shut down in
// Release. The picture goes to GDI+ as a 24-bit BMP file in memory.

// Starts GDI+ once; true when it is or was started.
bool g_JpegStartup();
void g_JpegShutdown();

// width x height pixels, top row first, pitch bytes from one row to the next: 3 bytes a pixel
// (blue, green, red), or 4 with a fourth byte that is dropped. quality is 0 to 100. False when
// GDI+ is not started, memory runs out, there is no JPEG encoder or the file cannot be written.
bool g_SaveJpeg24(const char* pszFile, const void* pPixels, int nPitch, int nWidth, int nHeight, int nQuality);
bool g_SaveJpeg32(const char* pszFile, const void* pPixels, int nPitch, int nWidth, int nHeight, int nQuality);

// The BMP file of such a picture in a new block (free it with std::free) of *pSize bytes: 54 bytes
// of headers, then the rows bottom row first, each padded with zeros to a multiple of 4 bytes.
// Null for an empty picture, one too large for a 32-bit file, or when memory runs out.
unsigned char* g_MakeBmp24(const void* pPixels, int nPitch, int nWidth, int nHeight, int nBytesPerPixel,
                           unsigned long* pSize);
