#pragma once

// The software renderer's font: the glyphs of an ASF file drawn on the engine's canvas, body
// pixels in the text colour and border pixels in the border colour. Colours are given as
// 0xRRGGBB and kept in the display's format: as given on a 32-bit display, else packed to the
// display's 16 bits.
#include "KFontBase.h"
#include "KFontGlyphTable.h"

class KCanvas;

class KFont2 : public KFontBase
{
public:
    KFont2();

    // The device is the KCanvas to draw on.
    bool Init(void* pDevice) override;
    bool Load(const char* pszFontFile) override;
    void Terminate() override;
    void SetBorderColor(unsigned uColour) override;
    void DrawText(const char* pszText, int nLength, int x, int y, unsigned uColour, int nLineWidth) override;

private:
    ~KFont2() override;
    bool BreaksBefore(const unsigned char* pText, int nNext, int nLength, int nPen, int nToggle, int nWrap) const;

    KFontGlyphTable m_Glyphs;
    KCanvas* m_pCanvas;
};
