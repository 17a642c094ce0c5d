#pragma once

#include "EngineApi.h"
#include "KMemClass.h"

// A picture of 16-bit pixels in the display's format (5-6-5 or 5-5-5), rows from the top without
// padding. Its own file is "BM16", which records the format it was written in.
class ENGINE_API KBitmap16
{
public:
    KBitmap16();

    // 0 for a zero or negative size or a buffer that cannot be had.
    int  Init(int width, int height);
    // 0 for a file that is missing, not "BM16", or shorter than its header says (the bitmap is then
    // unchanged), or a pixel buffer that cannot be allocated.
    int  Load(const char* fileName);
    // 0 when there are no pixels or the file cannot be created or written in full.
    int  Save(const char* fileName);
    void Clear();
    void Free();

    // 0 outside the bitmap or without pixels.
    unsigned short GetPixel(int x, int y);
    // Writes only inside the bitmap.
    void PutPixel(int x, int y, unsigned short value);
    // Unchecked.
    unsigned short* GetPointer(int x, int y) { return GetBitmap() + x + y * m_nWidth; }

    unsigned short* GetBitmap() { return static_cast<unsigned short*>(m_Bitmap.GetMemPtr()); }
    int             GetWidth() const { return m_nWidth; }
    int             GetHeight() const { return m_nHeight; }

    // They draw nothing: callers hand GetBitmap to the canvas's 16-bit routines.
    void Draw(int, int) {}
    void DrawLum(int, int, int) {}

private:
    KMemClass       m_Bitmap;
    int             m_nWidth;
    int             m_nHeight;

    KBitmap16(const KBitmap16&) = delete;
    KBitmap16& operator=(const KBitmap16&) = delete;
};
