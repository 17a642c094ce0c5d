#include "EncodedTextElement.h"
#include "KEncodedLineBreaker.h"

#include <cstring>

namespace
{
const char s_Dots[] = "..";
const int  DOTS     = 2;

// Copies the whole elements of text that fit in `limit` bytes and appends "..".
char* CopyCutWithDots(const unsigned char* text, int length, int limit, char* output, int* size)
{
    int cut = g_LastEncodedBoundary(text, length, limit);
    memmove(output, text, cut);
    memcpy(output + cut, s_Dots, DOTS);
    *size = cut + DOTS;
    return output;
}

// Width in cells of the first line of text, unwrapped.
float FirstLineWidth(const unsigned char* text, int length, int fontSize)
{
    return KEncodedLineBreaker(text, length, 0, fontSize, false).Scan(0).fWidth;
}
}

int TSplitString(const unsigned char* text, int length, int flag)
{
    (void)flag;   // callers pass 0 or 1; every byte is one character either way
    if (!text || length <= 0)
        return 0;
    return static_cast<int>(strnlen(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
}

const char* TGetLimitLenString(const unsigned char* text, int length, char* buffer, int size)
{
    if (!text || !buffer || size <= 0)
        return nullptr;
    const char* chars = reinterpret_cast<const char*>(text);
    int textLength = length < 0 ? static_cast<int>(strlen(chars))
                                : static_cast<int>(strnlen(chars, static_cast<size_t>(length)));
    if (textLength < size)
        return chars;
    if (size == 1)
        return nullptr;
    if (size == 2)
    {
        memcpy(buffer, ".", 2);
        return buffer;
    }
    int copied = size - 1 - DOTS;
    memmove(buffer, chars, copied);
    memcpy(buffer + copied, s_Dots, DOTS + 1);
    return buffer;
}

// Never past the limit: an element that straddles it stays out in either mode, so a text cut
// here always fits a buffer of `limit` bytes.
int TSplitEncodedString(const unsigned char* text, int length, int limit, int strict)
{
    (void)strict;
    if (!text || length <= 0)
        return 0;
    if (length < limit)
        return length;
    return g_LastEncodedBoundary(text, length, limit > 0 ? limit : 0);
}

char* TGetLimitLenEncodedString(const unsigned char* text, int length, int fontSize, int wrapWidth, char* output,
                                int* size, int lineLimit, int picFlag)
{
    (void)picFlag;   // the line search counts no extra picture lines
    if (!size)
        return nullptr;
    if (!text || !output || length <= 0 || *size < 2 || lineLimit < 1 || wrapWidth < 2)
    {
        *size = 0;
        return nullptr;
    }
    int room = *size;
    fontSize = fontSize < 1 ? 1 : fontSize > 64 ? 64 : fontSize;
    KEncodedLineBreaker breaker(text, length, wrapWidth, fontSize, false);
    int end = breaker.GetLength();

    // 1. The lines before the last allowed one must fit the buffer.
    int e = 0;
    for (int line = 1; line < lineLimit && e < end; ++line)
        e = breaker.Scan(e).nEnd;
    if (e > room)
        return CopyCutWithDots(text, end, room - DOTS, output, size);

    // 2. A text longer than the lines ends inside the last line with "..", which must fit both
    //    the buffer and the line.
    if (e < end)
    {
        int f = breaker.Scan(e).nEnd;
        if (f < end)
        {
            int n = (f < room ? f : room) - e - DOTS;
            if (n < 0)
            {
                // No room for ".." after the full lines: cut inside them instead.
                if (e + DOTS > room)
                    return CopyCutWithDots(text, end, room - DOTS, output, size);
                n = 0;
            }
            int piece = g_LastEncodedBoundary(text + e, end - e, n);
            while (piece > 0 && FirstLineWidth(text + e, piece, fontSize) > wrapWidth - DOTS)
                piece = g_LastEncodedBoundary(text + e, end - e, piece - 1);
            return CopyCutWithDots(text, e + piece, e + piece, output, size);
        }
    }

    // 3. The whole text fits in the lines: as much of it as fits the buffer, without "..".
    int cut = g_LastEncodedBoundary(text, end, room);
    memmove(output, text, cut);
    *size = cut;
    return output;
}

void TReplaceText(char* text, const char* find, const char* replace)
{
    if (!text || !find || !*find || !replace)
        return;
    size_t findLength    = strlen(find);
    size_t replaceLength = strlen(replace);
    for (char* at = strstr(text, find); at; at = strstr(at + replaceLength, find))
    {
        memmove(at + replaceLength, at + findLength, strlen(at + findLength) + 1);
        memcpy(at, replace, replaceLength);
    }
}
