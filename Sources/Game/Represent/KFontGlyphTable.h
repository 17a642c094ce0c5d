#pragma once

// An ASF font file in memory: a box of W x H pixels per glyph, one glyph per single-byte code,
// each glyph a run-length mask (low 5 bits of a run byte its length, high 3 its level: 0
// transparent, 7 body, 1 to 6 border). The file: "ASF\0", the data size, the glyph count N, W and
// H as 16-bit words, N offsets into the data (0: no glyph), then the data; little-endian.
#include <cstdint>

const std::uint32_t ASF_MAGIC = 0x00465341;
const int ASF_HEADER_SIZE = 16;

class KFontGlyphTable
{
public:
    KFontGlyphTable();
    ~KFontGlyphTable();

    // Frees what it held, then reads the file from the packages or the disk; false (and empty)
    // for a missing, short or malformed file.
    bool Load(const char* pszFile);
    // The runs of the code's glyph, or null. The data ends with a run of length 0, so decoding
    // a damaged glyph stops at the end of the block at the latest.
    const unsigned char* GetGlyph(unsigned char uCode) const;
    void GetGlyphSize(int* pWidth, int* pHeight) const;
    int GetGlyphCount() const { return static_cast<int>(m_uCount); }
    void Free();

private:
    std::uint32_t* m_pOffsets;
    unsigned char* m_pData;
    std::uint32_t m_uDataSize;
    std::uint32_t m_uCount;
    int m_nWidth;
    int m_nHeight;

    KFontGlyphTable(const KFontGlyphTable&) = delete;
    KFontGlyphTable& operator=(const KFontGlyphTable&) = delete;
};
