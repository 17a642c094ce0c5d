#pragma once

#include <windows.h>

#include "EngineApi.h"
#include "KMemClass.h"

class KBitmap;

// Encodes one SPR frame record with alpha runs from two bitmaps of one size: palette indices and
// alpha levels. The frame is cropped to the pixels of non-zero alpha and every run ends at a row end.
class ENGINE_API KSpriteCodec
{
public:
    KSpriteCodec();

    // 0 when either bitmap has no pixels, their sizes differ, the frame is too large or the output
    // cannot be allocated.
    int   Convert(KBitmap* colour, KBitmap* alpha);
    void* GetSprite() { return m_Sprite.GetMemPtr(); }
    int   GetLength() const { return static_cast<int>(m_uLength); }

    void          GetMiniRect(RECT& rect);
    void          ConvertRect(const RECT& rect);
    int           ConvertLine(int x, int y, int count, unsigned char* out);
    unsigned char GetAlphaCount(int x, int y, int count);

private:
    KBitmap*      m_pColor;   // not owned
    KBitmap*      m_pAlpha;   // not owned
    KMemClass     m_Sprite;
    int           m_nWidth;
    int           m_nHeight;
    unsigned long m_uLength;

    KSpriteCodec(const KSpriteCodec&) = delete;
    KSpriteCodec& operator=(const KSpriteCodec&) = delete;
};
