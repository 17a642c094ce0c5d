#pragma once

#include "EngineApi.h"
#include "KMemClass.h"

class KBitmap;

// GIF87a and GIF89a files with a global colour table, decoded image by image into one bitmap of
// the logical screen's size.
class ENGINE_API KGifFile
{
public:
    KGifFile();

    int Open(const char* name, KBitmap* bitmap);
    // Each returns 1 for a decoded image, 0 at the end of the file or for an image it does not take.
    int FirstImage();
    int NextImage();

private:
    // One string of the code table: its prefix's code, its last byte and its length.
    struct KGifCode
    {
        short         nPrefix;
        unsigned char cLast;
        short         nLength;
    };

    int  SkipSubBlocks();
    void ReadGraphicControl();
    int  DecodeImage();
    void ResetTable();
    int  NextDataByte();
    int  ReadCode();
    int  OutputString(int code);
    void OutputPixel(unsigned char index);

    KMemClass      m_Data;
    KBitmap*       m_pBitmap;
    unsigned long  m_ulImageStart;
    unsigned long  m_ulPos;
    unsigned short m_wScreenWidth;
    unsigned short m_wScreenHeight;
    int            m_nBackground;
    int            m_nColors;
    KGifCode       m_Codes[4096];
    unsigned char  m_Stack[4096];
    int            m_nCodeSize;
    int            m_bTableFull;
    int            m_nBitCount;    // bits waiting in the bit buffer
    int            m_nBlockUsed;
    int            m_nBlockSize;
    unsigned long  m_ulBitBuffer;
    int            m_nCode;
    int            m_nClearCode;
    int            m_nStringLength;
    int            m_nMinCodeSize;
    int            m_nLeft;
    int            m_nTop;
    int            m_nWidth;
    int            m_nHeight;
    int            m_nX;
    int            m_nY;
    int            m_nRowStep;
    int            m_nNextCode;    // the first free table entry
    int            m_nOldCode;     // the previous code, -1 just after a clear code
    int            m_nFirstByte;   // the first byte of the string output last
    int            m_nPass;        // interlace pass 0..3, -1 for an image that is not interlaced

    KGifFile(const KGifFile&) = delete;
    KGifFile& operator=(const KGifFile&) = delete;
};
