/*
 * Draws text straight onto a canvas, one glyph mask at a time, and breaks it into lines of a given
 * width. Init takes the canvas, Load needs that canvas before it fills the glyph table, and
 * DrawText draws nothing until Load has succeeded. DrawText walks the bytes with a pen that moves
 * by half cells, and stores where the pen ends for a text that continues it.
 */
#include "KFont2.h"

#include "ColourFunctions.h"
#include "EncodedText.h"
#include "KCanvas.h"
#include "KDirectDraw.h"

namespace
{
const int kDefaultCell = 16;
const int kUnusedLevel = 31;
const int kLineHeadLookAhead = 4;    // bytes after a character that make the line-head rule worth a look

unsigned DisplayColour(unsigned uColour)
{
    if (g_pDirectDraw && g_pDirectDraw->GetRGBBitCount() == 32)
        return uColour;
    return g_RGB((uColour >> 16) & 0xFF, (uColour >> 8) & 0xFF, uColour & 0xFF);
}
}

KFont2::KFont2() : KFontBase(kDefaultCell, kDefaultCell, kDefaultCell / 2, kDefaultCell / 2), m_pCanvas(nullptr)
{
}

KFont2::~KFont2()
{
    Terminate();
}

bool KFont2::Init(void* pDevice)
{
    Terminate();
    m_pCanvas = static_cast<KCanvas*>(pDevice);
    return m_pCanvas != nullptr;
}

bool KFont2::Load(const char* pszFontFile)
{
    m_Glyphs.Free();
    m_bLoaded = false;
    if (!m_pCanvas || !m_Glyphs.Load(pszFontFile))
        return false;
    m_Glyphs.GetGlyphSize(&m_nFontWidth, &m_nFontHeight);
    m_bLoaded = true;
    return true;
}

// Keeps m_pCanvas, so Load may follow without another Init.
void KFont2::Terminate()
{
    m_Glyphs.Free();
    m_bLoaded = false;
}

void KFont2::SetBorderColor(unsigned uColour)
{
    m_uBorderColor = DisplayColour(uColour);
}

// A character that may not start a line takes the one before it to the next line.
bool KFont2::BreaksBefore(const unsigned char* pText, int nNext, int nLength, int nPen, int nToggle,
                          int nWrap) const
{
    // The rule is asked only near the line's end: with cells of 16, half widths of 8 and a wrap
    // width of 40, from pen 16 on. At pen 0 a break would only add an empty line.
    if (nPen == 0 || nLength - nNext < kLineHeadLookAhead ||
        nPen + m_nOutputWidth + m_nHalfWidth[nToggle] < nWrap)
        return false;
    const unsigned char* pSecond = TGetSecondVisibleCharacterThisLine(pText, nNext, nLength);
    return pSecond && TIsCharacterNotAlowAtLineHead(pSecond);
}

void KFont2::DrawText(const char* pszText, int nLength, int x, int y, unsigned uColour, int nLineWidth)
{
    if (!pszText || !m_bLoaded)
        return;
    const unsigned char* pText = reinterpret_cast<const unsigned char*>(pszText);
    ResolveText(pszText, nLength, x, y);
    const unsigned uDrawColour = DisplayColour(uColour);
    // A width below two cells turns wrapping off, such as 31 for cells of 16.
    const int nWrap = nLineWidth >= 2 * m_nOutputWidth ? nLineWidth : 0;
    int nPen = 0;
    int nToggle = 0;
    // One lock of the canvas for all the glyphs of the text.
    int nPitch = 0;
    const bool bLocked = m_pCanvas && nLength > 1 && m_pCanvas->LockCanvas(nPitch);
    for (int i = 0; i < nLength; ++i)
    {
        const unsigned char c = pText[i];
        const unsigned char* pGlyph = m_Glyphs.GetGlyph(c);
        if (m_pCanvas && pGlyph)
            m_pCanvas->DrawFontWithBorder(x + nPen, y, m_nFontWidth, m_nFontHeight, static_cast<int>(uDrawColour),
                                          kUnusedLevel, pGlyph, static_cast<int>(m_uBorderColor));
        if (c == '\n')
        {
            nPen = 0;
            y += m_nOutputHeight;
        }
        else
        {
            nPen += m_nHalfWidth[nToggle];
            nToggle ^= 1;
        }
        if (nWrap == 0)
            continue;
        bool bBreak = false;
        // A whole cell must still fit at the pen: at a wrap width of 40, pen 24 reaches 40 and
        // stays, pen 32 reaches 48 and breaks. A newline right after the break is skipped, or it
        // would feed a second line.
        if (nPen + m_nOutputWidth > nWrap)
        {
            bBreak = true;
            if (i + 1 < nLength && pText[i + 1] == '\n')
                ++i;
        }
        else
            bBreak = BreaksBefore(pText, i + 1, nLength, nPen, nToggle, nWrap);
        if (bBreak)
        {
            y += m_nOutputHeight;
            nPen = 0;
            nToggle = 0;
        }
    }
    if (bLocked)
        m_pCanvas->UnlockCanvas();
    m_nLastPosX = x + nPen;
    m_nLastPosY = y;
}
