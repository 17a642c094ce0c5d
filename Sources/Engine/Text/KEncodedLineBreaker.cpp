/*
 * Finds where one display line ends and what it holds. The constructor trims the text to whole
 * elements; Scan then adds up cells from a start position until a break rule applies or the text
 * ends. It keeps no state between calls, so the caller passes each line's nEnd as the next start.
 */
#include "KEncodedLineBreaker.h"

#include "EncodedTextElement.h"

KEncodedLineBreaker::KEncodedLineBreaker(const unsigned char* text, int length, int wrapWidth, int fontSize,
                                         bool tallPictures)
    : m_pText(text),
      m_nLength(g_LastEncodedBoundary(text, length, length)),
      m_nWrapWidth(wrapWidth > 0 ? wrapWidth : 0),
      m_nFontSize(fontSize),
      m_bTallPictures(tallPictures)
{
}

// The head rule looks at two bytes: the one that would start the next line and the one after it.
// Two-byte punctuation is only read when both its bytes are inside the text.
bool KEncodedLineBreaker::BreaksBeforeLineHead(int next, float width) const
{
    // The rule acts only near the edge: with a wrap width of 20 it starts at width 17.
    if (m_nWrapWidth == 0 || width == 0 || width + 3 < m_nWrapWidth)
        return false;
    const unsigned char* second = TGetSecondVisibleCharacterThisLine(m_pText, next, m_nLength);
    if (!second)
        return false;
    if ((*second == 0xA1 || *second == 0xA3) && next + 2 >= m_nLength)
        return false;
    return TIsCharacterNotAlowAtLineHead(second) != 0;
}

KEncodedLineBreaker::KLine KEncodedLineBreaker::Scan(int start) const
{
    KLine line = {start, 0, 0, 0, 0, false, false};
    int pos = start;
    while (pos < m_nLength)
    {
        unsigned char code = m_pText[pos];
        // Never 0 while start is an element boundary, thanks to the trimmed length; a 0 would keep
        // pos from advancing.
        int size = g_EncodedElementSize(m_pText, pos, m_nLength);
        if (code == KTEXT_LINE_BREAK)
        {
            line.nEnd    = pos + 1;
            line.bBroken = true;
            return line;
        }
        if (code == TEC_INLINE_PIC)
        {
            int width = 0, height = 0;
            // An unknown picture takes no cells and is not counted.
            if (g_GetInlinePicSize(g_EncodedPicNumber(m_pText + pos), &width, &height))
            {
                float cells = 2.0f * width / m_nFontSize;
                bool fits   = m_nWrapWidth == 0 || line.fWidth + cells < m_nWrapWidth;
                // With a wrap width of 10 and 6 cells used, a picture of 4 fills the line and one
                // of 5 moves down. On an empty line even one of 12 is placed; moving it would
                // return nEnd equal to start and the caller would never advance.
                bool fills  = !fits && (line.fWidth + cells == m_nWrapWidth || line.fWidth == 0);
                if (!fits && !fills)
                {
                    line.nEnd           = pos;
                    line.bBroken        = true;
                    line.bBeforePicture = true;
                    return line;
                }
                if (m_bTallPictures && height > m_nFontSize)
                {
                    // Rounds the surplus height up to lines: height 30 at font size 12 gives 29 /
                    // 12 = 2.
                    int extra = (height - m_nFontSize + m_nFontSize - 1) / m_nFontSize;
                    if (extra > line.nExtraLines)
                        line.nExtraLines = extra;
                }
                line.fWidth += cells;
                ++line.nPictures;
                if (fills)
                {
                    line.nEnd    = pos + size;
                    line.bBroken = true;
                    return line;
                }
            }
        }
        else if (code < TEC_COLOR || code > TEC_INLINE_PIC)
        {
            line.fWidth += 1;
            ++line.nCharacters;
            if (m_nWrapWidth && line.fWidth >= m_nWrapWidth)
            {
                line.nEnd    = pos + size;
                line.bBroken = true;
                return line;
            }
        }
        pos += size;
        if (BreaksBeforeLineHead(pos, line.fWidth))
        {
            line.nEnd    = pos;
            line.bBroken = true;
            return line;
        }
    }
    line.nEnd = pos;
    return line;
}
