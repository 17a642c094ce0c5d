#pragma once

#include "WinRect.h"

#include "EngineApi.h"
#include "KMemClass.h"

class KBitmap;

// Encodes one KBitmap as one SPR frame record of opaque runs, optionally with the colour of the
// top-left pixel as transparent and the frame cropped to the pixels of other colours. Every run
// ends at a row end.
class ENGINE_API KBmp2Spr
{
public:
    KBmp2Spr();

    // 0 when the bitmap has no pixels, is too large for a frame or the output cannot be allocated.
    int   Convert(KBitmap* bitmap, int transparent);
    void* GetSprite() { return m_Sprite.GetMemPtr(); }
    int   GetLength() const { return m_nLength; }

    void          GetMiniRect(RECT& rect);
    int           ConvertRect(const RECT& rect, unsigned char* out);
    int           ConvertLine(int x, int y, int width, unsigned char* out);
    int           GetTransCount(int x, int y, int count);
    int           GetPixelCount(int x, int y, int count);

private:
    bool IsTransparent(int x, int y);

    KBitmap*      m_pBitmap;   // borrowed for one conversion
    KMemClass     m_Sprite;
    int           m_nWidth;
    int           m_nHeight;
    int           m_nLength;
    int           m_bTrans;
    unsigned char m_nTransIndex;

    KBmp2Spr(const KBmp2Spr&) = delete;
    KBmp2Spr& operator=(const KBmp2Spr&) = delete;
};
