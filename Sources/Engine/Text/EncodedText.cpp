/*
 * Rewrites markup tags in a text buffer as short control codes, in place and in one pass.
 * TEncodeText walks the bytes and hands a "<" to ReadTag, which matches the keyword, finds the
 * closing ">" and lets EncodeTagValue turn the value into bytes; a colour value is tried as a name
 * first and then goes to TGetColor. Colour and picture codes already in the text are copied whole,
 * payload included, and bytes that IsKeptText refuses are dropped. Payloads may contain zero
 * bytes, so the returned length marks the end of the result, not a terminator.
 */
#include "EncodedTextElement.h"

#include <climits>
#include <cstring>

namespace
{
struct KColorName
{
    const char*   pszName;
    unsigned char cRed, cGreen, cBlue;
};

// ColorOfValue looks here only for values of up to COLOR_NAME_MAX letters, so a longer name added
// to the table would not be found.
const KColorName s_ColorNames[] = {
    {"Black", 0, 0, 0},       {"White", 255, 255, 255}, {"Red", 255, 0, 0},       {"Green", 0, 255, 0},
    {"Blue", 100, 100, 255},  {"Yellow", 255, 255, 0},  {"Orange", 252, 171, 58}, {"Pink", 181, 0, 181},
    {"Violet", 170, 30, 255}, {"Cyan", 0, 255, 255},    {"Metal", 246, 255, 117}, {"Wood", 0, 255, 120},
    {"Water", 78, 124, 255},  {"Fire", 255, 90, 0},     {"Earth", 254, 207, 179}, {"DBlue", 120, 120, 120},
    {"HBlue", 100, 100, 255}, {"Gold", 222, 225, 165},  {"Gray", 189, 190, 189},
};
const int COLOR_NAME_MAX  = 7;
const int COLOR_VALUE_MAX = 31;
const int NUMBER_MAX      = 15;
const int PIC_NUMBER_END  = 512;   // numbers from here on are pictures added at run time

struct KTextTag
{
    const char* pszKeyword;
    int         nCode;        // the code a value is encoded into
    int         nBareCode;    // what the tag without a value becomes; -1: nothing
};

// Keywords match with their case, and TAG_SEARCH leaves room for at most 6 letters. A new code
// that takes a value needs its own case in EncodeTagValue, or it becomes a line break.
const KTextTag s_Tags[] = {
    {"enter", KTEXT_LINE_BREAK, KTEXT_LINE_BREAK},
    {"color", TEC_COLOR, TEC_COLOR_RESTORE},
    {"bclr", TEC_BORDER_COLOR, TEC_BORDER_COLOR_RESTORE},
    {"pic", TEC_INLINE_PIC, -1},
};
const int TAG_SEARCH = 7;   // how far after "<" the "=" or ">" of a keyword may be

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The C atoi rule on at most `limit` characters. Out-of-range numbers saturate, as the Windows C
// library does, so a long digit run never wraps round into a small valid number.
int ReadNumber(const char* text, int limit)
{
    // The limit counts blanks and the sign too. A terminator is neither blank nor digit, so a
    // shorter string ends the reading by itself.
    int i = 0;
    while (i < limit && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < limit && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Holding the value at INT_MAX + 1 lets both signs saturate: negated it is exactly INT_MIN,
    // and otherwise the return brings it down to INT_MAX.
    for (; i < limit && text[i] >= '0' && text[i] <= '9'; ++i)
        if ((value = value * 10 + (text[i] - '0')) > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    if (negative)
        value = -value;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Folds the case of ASCII letters only; other bytes must be equal. Both texts must have at least
// length bytes.
bool SameLetters(const unsigned char* a, const char* b, int length)
{
    for (int i = 0; i < length; ++i)
    {
        unsigned char x = a[i], y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z')
            y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

int ColorOfValue(const unsigned char* value, int length)
{
    if (length <= COLOR_NAME_MAX)
        for (const KColorName& color : s_ColorNames)
            if (static_cast<int>(strlen(color.pszName)) == length && SameLetters(value, color.pszName, length))
                return color.cRed << 16 | color.cGreen << 8 | color.cBlue;
    // The value lies in the middle of the text without a terminator, which TGetColor needs for its
    // comma search. Anything after 31 bytes is ignored.
    char copy[COLOR_VALUE_MAX + 1];
    int copied = length < COLOR_VALUE_MAX ? length : COLOR_VALUE_MAX;
    memcpy(copy, value, copied);
    copy[copied] = 0;
    return TGetColor(copy);
}

// The bytes a tag with a value becomes (at most 4).
int EncodeTagValue(const KTextTag& tag, const unsigned char* value, int length, unsigned char* out)
{
    switch (tag.nCode)
    {
    case TEC_COLOR:
    case TEC_BORDER_COLOR:
    {
        // "<color=>" acts like the bare "<color>" and restores the colour.
        if (length == 0)
        {
            out[0] = static_cast<unsigned char>(tag.nBareCode);
            return 1;
        }
        // Only the low 24 bits are stored, so the 0xFF top byte that TGetColor adds for comma
        // values is lost here. "red" and "255,0,0" both end as the code followed by 255, 0, 0.
        unsigned int color = static_cast<unsigned int>(ColorOfValue(value, length));
        out[0] = static_cast<unsigned char>(tag.nCode);
        out[1] = static_cast<unsigned char>(color >> 16);
        out[2] = static_cast<unsigned char>(color >> 8);
        out[3] = static_cast<unsigned char>(color);
        return 4;
    }
    case TEC_INLINE_PIC:
    {
        // Returning 0 makes the tag vanish from the text, since ReadTag still reports it as taken.
        if (length < 1 || length > NUMBER_MAX)
            return 0;
        char copy[NUMBER_MAX + 1];
        memcpy(copy, value, length);
        copy[length] = 0;
        // A negative number would reach the run-time pictures through its low 16 bits.
        int number = ReadNumber(copy, NUMBER_MAX);
        if (number < 0 || number >= PIC_NUMBER_END)
            return 0;
        out[0] = TEC_INLINE_PIC;
        // Low byte first: picture 300 is stored as 44, 1.
        out[1] = static_cast<unsigned char>(number);
        out[2] = static_cast<unsigned char>(number >> 8);
        return 3;
    }
    default:
        out[0] = KTEXT_LINE_BREAK;
        return 1;
    }
}

// Reads the tag at text[at] == '<'. On a known keyword fills out (at most 4 bytes) and returns the
// bytes the tag took; 0 when the "<" is plain text.
int ReadTag(const unsigned char* text, int at, int length, unsigned char* out, int* outLength)
{
    // The search never leaves the text, and a "<" with no delimiter close behind it is given up
    // early as plain text.
    int end = at + 1 + TAG_SEARCH < length ? at + 1 + TAG_SEARCH : length;
    int stop = at + 1;
    while (stop < end && text[stop] != '=' && text[stop] != '>')
        ++stop;
    if (stop >= end)
        return 0;
    const KTextTag* tag = nullptr;
    for (const KTextTag& known : s_Tags)
        if (static_cast<int>(strlen(known.pszKeyword)) == stop - at - 1 &&
            memcmp(text + at + 1, known.pszKeyword, stop - at - 1) == 0)
            tag = &known;
    if (!tag)
        return 0;
    // A bare tag needs no value: "<enter>" yields one byte, while "<pic>" is swallowed and yields
    // none.
    if (text[stop] == '>')
    {
        *outLength = 0;
        if (tag->nBareCode >= 0)
            out[(*outLength)++] = static_cast<unsigned char>(tag->nBareCode);
        return stop + 1 - at;
    }
    const void* close = memchr(text + stop + 1, '>', length - stop - 1);
    if (!close)
        return 0;
    // For "<color=red>" at 0, stop is 6 and closeAt is 10, so the value has 3 bytes and the tag
    // takes 11.
    int closeAt = static_cast<int>(static_cast<const unsigned char*>(close) - text);
    *outLength = EncodeTagValue(*tag, text + stop + 1, closeAt - stop - 1, out);
    return closeAt + 1 - at;
}

bool IsKeptText(unsigned char c)
{
    return c > 128 || (c >= 32 && c <= 126) || c == '\t' || c == KTEXT_LINE_BREAK;
}
}

int TGetColor(const char* value)
{
    if (!value)
        return 0;
    const char* green = strchr(value, ',');
    // Without a comma the number is returned as it is, with no 0xFF on top: "255" gives 0x0000FF,
    // which is blue.
    if (!green)
        return ReadNumber(value, NUMBER_MAX);
    ++green;
    const char* blue = strchr(green, ',');
    // Each number ends at its comma, and only its low 8 bits count, so 300 becomes 44. A missing
    // blue is 0: "1,2" gives 0xFF010200.
    unsigned int red   = static_cast<unsigned int>(ReadNumber(value, NUMBER_MAX)) & 0xFF;
    unsigned int green8 = static_cast<unsigned int>(ReadNumber(green, NUMBER_MAX)) & 0xFF;
    unsigned int blue8 = blue ? static_cast<unsigned int>(ReadNumber(blue + 1, NUMBER_MAX)) & 0xFF : 0;
    return static_cast<int>(0xFF000000u + (red << 16) + (green8 << 8) + blue8);
}

// One pass with the write position never ahead of the read position: every tag is at least as
// long as the bytes it becomes.
int TEncodeText(unsigned char* text, int length, int* plainLength)
{
    if (!text)
        return 0;
    int read = 0, write = 0, tagBytes = 0;
    while (read < length)
    {
        unsigned char c = text[read];
        if (c == '<')
        {
            // The code is built apart from the text, because the write position may lie on bytes
            // of the tag still being read.
            unsigned char code[4];
            int codeLength = 0;
            int taken = ReadTag(text, read, length, code, &codeLength);
            if (taken == 0)
            {
                code[0]    = '<';
                codeLength = 1;
                taken      = 1;
            }
            memcpy(text + write, code, codeLength);
            write += codeLength;
            tagBytes += codeLength;
            read += taken;
        }
        else if (c == '\r')
        {
            text[write++] = KTEXT_LINE_BREAK;
            read += read + 1 < length && text[read + 1] == KTEXT_LINE_BREAK ? 2 : 1;
        }
        else if (c == TEC_COLOR || c == TEC_BORDER_COLOR || c == TEC_INLINE_PIC)
        {
            int size = g_EncodedElementSize(text, read, length);
            // A size of 0 would leave the read position where it is and loop forever; the text
            // ends here instead and the rest is dropped.
            if (size == 0)
                break;
            // Source and target can overlap once earlier tags have shortened the text by a few
            // bytes.
            memmove(text + write, text + read, size);
            write += size;
            read += size;
        }
        else
        {
            if (IsKeptText(c))
                text[write++] = c;
            ++read;
        }
    }
    // A terminator is written only inside the given length; when nothing was shortened, the byte
    // after the text is left alone.
    if (write < length)
        text[write] = 0;
    if (plainLength)
        *plainLength = write - tagBytes;
    return write;
}
