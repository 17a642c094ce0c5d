#pragma once

#include "EngineApi.h"
#include "KMemClass.h"
#include "Palette.h"

// An 8-bit paletted picture: one palette index a pixel, rows from the top without padding, and up
// to 256 colours. Its own file is "BM08". The 16-bit palette is made by MakePalette once the
// display's format is known.
class ENGINE_API KBitmap
{
public:
    KBitmap();

    // 0 for a zero or negative size, more than 256 colours or a buffer that cannot be had.
    int  Init(int width, int height, int colors);
    // 0 for a file that is missing, not "BM08", or shorter than its header says: the bitmap is then
    // unchanged, unless the pixel buffer could not be allocated.
    int  Load(const char* fileName);
    // 0 when there are no pixels or the file cannot be created or written in full.
    int  Save(const char* fileName);
    void MakePalette();
    void Clear(unsigned char index);
    void Draw(int x, int y);

    // Unchecked: callers keep x and y inside the bitmap.
    unsigned char GetPixel(int x, int y) { return GetBitmap()[x + y * m_nWidth]; }
    void PutPixel(int x, int y, unsigned char index) { GetBitmap()[x + y * m_nWidth] = index; }

    unsigned char*  GetBitmap() { return static_cast<unsigned char*>(m_Bitmap.GetMemPtr()); }
    KPAL32*         GetPal32() { return m_Pal32; }
    unsigned short* GetPal16() { return m_Pal16; }
    int             GetWidth() const { return m_nWidth; }
    int             GetHeight() const { return m_nHeight; }
    int             GetColors() const { return m_nColors; }

private:
    KMemClass      m_Bitmap;
    KPAL32         m_Pal32[256];
    unsigned short m_Pal16[256];
    int            m_nWidth;
    int            m_nHeight;
    int            m_nColors;

    KBitmap(const KBitmap&) = delete;
    KBitmap& operator=(const KBitmap&) = delete;
};
