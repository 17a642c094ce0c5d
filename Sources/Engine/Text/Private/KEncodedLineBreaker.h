#pragma once

// Splits encoded text into display lines by the engine's wrapping rule: a line ends at a line
// feed, when a byte fills the wrap width, before a picture that does not fit (it starts the
// next line), and early when the next two bytes would put a character that may not start a line
// at the head of the next one.
class KEncodedLineBreaker
{
public:
    struct KLine
    {
        int   nEnd;          // position after the line
        float fWidth;        // cells
        int   nExtraLines;   // extra lines of the tallest picture on the line
        int   nPictures;     // pictures placed on the line
        int   nCharacters;   // bytes that took a cell
        bool  bBroken;       // false: the text ended inside the line
        bool  bBeforePicture;   // broken before a picture, which starts the next line
    };

    // tallPictures: pictures higher than the font add lines.
    KEncodedLineBreaker(const unsigned char* text, int length, int wrapWidth, int fontSize, bool tallPictures);

    int   GetLength() const { return m_nLength; }
    KLine Scan(int start) const;

private:
    bool BreaksBeforeLineHead(int next, float width) const;

    const unsigned char* m_pText;
    int                  m_nLength;   // up to the last whole element
    int                  m_nWrapWidth;
    int                  m_nFontSize;
    bool                 m_bTallPictures;
};
