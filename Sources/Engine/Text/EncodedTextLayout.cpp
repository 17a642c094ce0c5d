/*
 * Measures encoded text in display lines and in cells, where a cell is half the font size wide.
 * CountLines does the work for both line counters: it lets KEncodedLineBreaker scan one line at a
 * time and continues from that line's end, applying the skip, the limit and the widest width.
 * TGetEncodedTextOutputLenPos does no wrapping and walks the elements itself. The two line-head
 * functions supply the punctuation rule that the breaker uses for early breaks.
 */
#include "EncodedTextElement.h"
#include "KEncodedLineBreaker.h"

#include <cstring>

namespace
{
const unsigned char s_AsciiNotAtHead[] = "!),:;>?";
const unsigned char s_WideNotAtHeadA3[] = {0xA1, 0xA9, 0xAC, 0xAE, 0xBA, 0xBB, 0xBE, 0xBF, 0xDD, 0xFD};
const unsigned char s_WideNotAtHeadA1[] = {0xA2, 0xA3, 0xAF, 0xB1, 0xB3, 0xB5, 0xB7, 0xB9, 0xBB, 0xBD, 0xBF};

bool IsIn(unsigned char c, const unsigned char* set, size_t count)
{
    return memchr(set, c, count) != nullptr;
}

int ClampFontSize(int fontSize, int low, int high)
{
    return fontSize < low ? low : fontSize > high ? high : fontSize;
}

int RoundUpWidth(float width)
{
    // Rounds up but forgives float noise: 2.5 gives 3, while 3.0 stays 3.
    return static_cast<int>(width + 0.9999f);
}

// What the line counters report besides the count.
struct KLastLine
{
    int nPictures;
    int nCharacters;
};

// Counts the lines of an encoded text: skipped lines first (a tall picture's extra lines
// included), then counted lines until the limit.
int CountLines(const unsigned char* text, int length, int wrapWidth, int* maxLineWidth, int fontSize, int skipLines,
               int lineLimit, int picFlag, KLastLine* last)
{
    if (maxLineWidth)
        *maxLineWidth = 0;
    if (last)
        *last = {0, 0};
    if (!text)
        return 0;
    // A negative length means zero-terminated text.
    if (length < 0)
        length = static_cast<int>(strlen(reinterpret_cast<const char*>(text)));
    KEncodedLineBreaker breaker(text, length, wrapWidth, ClampFontSize(fontSize, 4, 64), picFlag == 0);
    int   skip   = skipLines > 0 ? skipLines : 0;
    int   count  = 0;
    float widest = 0;
    for (int pos = 0; pos < breaker.GetLength();)
    {
        KEncodedLineBreaker::KLine line = breaker.Scan(pos);
        if (last)
            *last = {line.nPictures, line.nCharacters};
        if (!line.bBroken)
        {
            // The unfinished last line counts only if something on it has width, so a colour code
            // alone after the final line feed adds no line.
            if (line.fWidth > 0 && skip == 0)
            {
                count += 1 + line.nExtraLines;
                widest = line.fWidth > widest ? line.fWidth : widest;
            }
            break;
        }
        // The counters now describe the next line, which holds at most the moved picture.
        if (last)
            *last = {line.bBeforePicture ? 1 : 0, 0};
        // A line with a tall picture may be skipped in part: with 2 lines left to skip and 2 extra
        // lines, lines is 3 and the count grows by 1.
        int lines = 1 + line.nExtraLines;
        if (skip >= lines)
            skip -= lines;
        else
        {
            count += lines - skip;
            skip   = 0;
            widest = line.fWidth > widest ? line.fWidth : widest;
            // The limit is checked after a whole line is added, so tall pictures can push the
            // count past it; 0 or less means no limit.
            if (lineLimit > 0 && count >= lineLimit)
                break;
        }
        pos = line.nEnd;
    }
    if (maxLineWidth)
        *maxLineWidth = RoundUpWidth(widest);
    return count;
}

int PictureCells(const unsigned char* code, int fontSize)
{
    int width = 0, height = 0;
    if (!g_GetInlinePicSize(g_EncodedPicNumber(code), &width, &height))
        return 0;
    // Whole cells, rounded up: a 20 pixel picture at font size 12 gives (40 + 11) / 12 = 4. The
    // line breaker keeps the fraction instead.
    return static_cast<int>((2LL * width + fontSize - 1) / fontSize);
}
}

int TGetEncodedTextLineCount(const unsigned char* text, int length, int wrapWidth, int* maxLineWidth, int fontSize,
                             int skipLines, int lineLimit, int picFlag)
{
    return CountLines(text, length, wrapWidth, maxLineWidth, fontSize, skipLines, lineLimit, picFlag, nullptr);
}

int TGetEncodedItemChatLineCount(const unsigned char* text, int length, int wrapWidth, int* maxLineWidth,
                                 int fontSize, int* picturesOnLastLine, int* charactersOnLastLine, int* totalBytes,
                                 int skipLines, int lineLimit, int picFlag)
{
    KLastLine last;
    int count = CountLines(text, length, wrapWidth, maxLineWidth, fontSize, skipLines, lineLimit, picFlag, &last);
    if (picturesOnLastLine)
        *picturesOnLastLine = last.nPictures;
    if (charactersOnLastLine)
        *charactersOnLastLine = last.nCharacters;
    // Covers the whole text regardless of skip and limit. Pictures add 3, text bytes 1, line feeds
    // and the other codes nothing: a colour code, "ab", a picture and a line feed give 5.
    if (totalBytes)
    {
        *totalBytes = 0;
        if (text && length < 0)
            length = static_cast<int>(strlen(reinterpret_cast<const char*>(text)));
        for (int pos = 0; text && pos < length;)
        {
            int size = g_EncodedElementSize(text, pos, length);
            if (size == 0)
                break;
            unsigned char code = text[pos];
            if (code == TEC_INLINE_PIC)
                *totalBytes += 3;
            else if (code != KTEXT_LINE_BREAK && (code < TEC_COLOR || code > TEC_INLINE_PIC))
                *totalBytes += 1;
            pos += size;
        }
    }
    return count;
}

// On entry width holds the wanted cells, on return the cells covered; the result is the matching
// byte position.
int TGetEncodedTextOutputLenPos(const unsigned char* text, int length, int* width, bool strict, int fontSize)
{
    if (!width)
        return 0;
    int wanted = *width;
    *width = 0;
    if (!text || wanted <= 0)
        return 0;
    // The lower bound also keeps PictureCells from dividing by zero.
    fontSize = fontSize < 4 ? 4 : fontSize;
    int pos = 0, total = 0;
    while (pos < length)
    {
        int size = g_EncodedElementSize(text, pos, length);
        if (size == 0)
            break;
        unsigned char code = text[pos];
        int cells = code == TEC_COLOR || code == TEC_BORDER_COLOR ? 0
                  : code == TEC_INLINE_PIC                       ? PictureCells(text + pos, fontSize)
                                                                 : 1;
        // With 3 cells wanted and 2 used, a picture of 4 cells is left out when strict; otherwise
        // it is taken and the width becomes 6.
        if (total + cells > wanted && strict)
            break;
        total += cells;
        pos += size;
        if (total >= wanted)
            break;
    }
    *width = total;
    return pos;
}

const unsigned char* TGetSecondVisibleCharacterThisLine(const unsigned char* text, int position, int length)
{
    if (!text || length <= 0 || position < 0 || position + 1 >= length)
        return nullptr;
    // Both bytes must be 32 or above, so a line feed or another low byte at either place gives
    // null.
    return text[position] >= 32 && text[position + 1] >= 32 ? text + position + 1 : nullptr;
}

// Returns the byte length of the forbidden character, 1 or 2, or 0 if it may start a line. The
// second byte is read only after 0xA1 or 0xA3, and the caller must make sure it exists.
int TIsCharacterNotAlowAtLineHead(const unsigned char* character)
{
    if (!character || !character[0])
        return 0;
    if (IsIn(character[0], s_AsciiNotAtHead, sizeof(s_AsciiNotAtHead) - 1))
        return 1;
    if (character[0] == 0xA3 && IsIn(character[1], s_WideNotAtHeadA3, sizeof(s_WideNotAtHeadA3)))
        return 2;
    if (character[0] == 0xA1 && IsIn(character[1], s_WideNotAtHeadA1, sizeof(s_WideNotAtHeadA1)))
        return 2;
    return 0;
}
