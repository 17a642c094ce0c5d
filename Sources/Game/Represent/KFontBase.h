#pragma once

// What every font of the renderers keeps whatever it draws on: the reference count, the loaded
// flag, the glyph box, the output cell with its two half widths (a text advances by them in
// turn, so odd cells stay in step), the pen where the last text ended, and the border colour.
#include "iFont.h"

class KFontBase : public iFont
{
public:
    void GetFontSize(int* pWidth, int* pHeight) override;
    void SetOutputSize(int nWidth, int nHeight) override;
    iFont* AddRef() override;
    void Release() override;

    // Where the last text ended: the pen a text drawn at FONT_CONTINUE_POS starts from.
    void GetLastPos(int* pX, int* pY) const
    {
        *pX = m_nLastPosX;
        *pY = m_nLastPosY;
    }

protected:
    KFontBase(int nOutputWidth, int nOutputHeight, int nHalfWidth0, int nHalfWidth1);
    // Only Release deletes a font.
    virtual ~KFontBase() {}
    // A length of -1 becomes the text's up to its terminating zero, a pen position of
    // FONT_CONTINUE_POS the one the last text left.
    void ResolveText(const char* pszText, int& nLength, int& x, int& y) const;

    unsigned short m_nRefCount;
    bool m_bLoaded;
    int m_nFontWidth;
    int m_nFontHeight;
    int m_nOutputWidth;
    int m_nOutputHeight;
    int m_nHalfWidth[2];
    int m_nLastPosX;
    int m_nLastPosY;
    unsigned m_uBorderColor;

private:
    KFontBase(const KFontBase&) = delete;
    KFontBase& operator=(const KFontBase&) = delete;
};

// The x or y a text is drawn at that means "where the previous text ended".
const int FONT_CONTINUE_POS = -2147483647 - 1;
