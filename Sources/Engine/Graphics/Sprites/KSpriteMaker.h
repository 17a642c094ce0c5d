#pragma once

#include "EngineApi.h"
#include "KMemClass.h"
#include "KNodeList.h"
#include "KSprNode.h"
#include "Palette.h"

class KBitmap;

// Collects SPR frames made from bitmaps, with the sprite's header values and palette, and writes or
// reads a whole SPR file. The first frame gives the size and palette; later ones may widen the box.
class ENGINE_API KSpriteMaker
{
public:
    KSpriteMaker();
    ~KSpriteMaker();

    // 0, and the maker unchanged, when the encoder fails or the bitmap has more colours than the sprite.
    int       AddAlphaFrame(KBitmap* colour, KBitmap* alpha);
    int       AddFrame(KBitmap* bitmap, int colourKey);
    int       DelFrame(int index);
    KSprNode* GetFrame(int index);
    void      Draw(int x, int y, int index);
    void      Free();
    void      MakeOffset();
    // 0 when the file cannot be created or written in full.
    int       Save(const char* fileName);
    // Replaces what the maker holds. 0, and an empty maker, for a file that cannot be opened, is not
    // an SPR file, has more than 256 colours, or whose table or frames are cut short or damaged.
    int       Load(const char* fileName);

private:
    bool FitsPalette(KBitmap* bitmap) const;
    int  AddRecord(KBitmap* bitmap, const void* record, int length);
    void TakePalette(KBitmap* bitmap);
    int  ReadFrames(class KFile& file, unsigned long dataBytes, int colors);

    KMemClass      m_Offset;
    KNodeList      m_FrameList;
    KPAL24         m_Pal24[256];
    unsigned short m_Pal16[256];
    int            m_nWidth;
    int            m_nHeight;
    unsigned long  m_nCenterX;
    unsigned long  m_nCenterY;
    int            m_nFrames;
    int            m_nColors;
    unsigned long  m_nDirections;
    unsigned long  m_nInterval;

    KSpriteMaker(const KSpriteMaker&) = delete;
    KSpriteMaker& operator=(const KSpriteMaker&) = delete;
};
