/*
 * Reads integers out of text through a cursor, and treats an int as nine decimal digits split into
 * fields of equal width. The parsing calls move the caller's cursor past blanks even when they do
 * not find what they look for. The field calls go through DigitText, cut or overwrite the text and
 * convert it back with atoi.
 */
#include "StringValues.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const int kDigits = 9;

const char* SkipBlanksAndQuotes(const char* p)
{
    while (isspace(static_cast<unsigned char>(*p)) || *p == '"')
        ++p;
    return p;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value's 9-digit text; a longer decimal text counts as all zeros.
void DigitText(int value, char text[kDigits + 1])
{
    char decimal[16];
    const int length = snprintf(decimal, sizeof(decimal), "%d", value);
    if (length > kDigits)
    {
        memset(text, '0', kDigits);
        text[kDigits] = 0;
        return;
    }
    memset(text, '0', kDigits - length);
    memcpy(text + kDigits - length, decimal, length + 1);
}

bool IsField(int width, int k)
{
    // Digits left over belong to no field: width 2 has fields 1 to 4, and the ninth digit is out
    // of reach.
    return width >= 1 && width <= kDigits && k >= 1 && k <= kDigits / width;
}
}

int ZNT_StringGetInt(const char** cursor, int defaultValue)
{
    if (!cursor || !*cursor)
        return defaultValue;
    const char* p = SkipBlanksAndQuotes(*cursor);
    const bool negative = *p == '-';
    if (negative)
        p = SkipBlanksAndQuotes(p + 1);
    if (!IsDigit(*p))
    {
        *cursor = p;
        return defaultValue;
    }
    // Unsigned arithmetic lets too long a number wrap instead of overflowing a signed int.
    unsigned int number = 0;
    for (; IsDigit(*p); ++p)
        number = number * 10 + static_cast<unsigned int>(*p - '0');
    *cursor = p;
    return static_cast<int>(negative ? 0u - number : number);
}

bool ZNT_StringSkipSymbol(const char** cursor, char symbol)
{
    if (!cursor || !*cursor)
        return false;
    const char* p = *cursor;
    while (isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p != symbol)
    {
        *cursor = p;
        return false;
    }
    *cursor = p + 1;
    return true;
}

int ZNT_StringGetValue(int width, int value, int k)
{
    if (!IsField(width, k))
        return value;
    char text[kDigits + 1];
    DigitText(value, text);
    // Ending the text after field k stops atoi there: width 3, value 1234, k 2 cuts "000001234" to
    // "000001" and reads "001", giving 1.
    text[k * width] = 0;
    return atoi(text + (k - 1) * width);
}

int ZNT_StringSetValue(int width, int value, int k, int field)
{
    if (!IsField(width, k) || field < 0)
        return value;
    int limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    if (field >= limit)
        return value;
    char text[kDigits + 1];
    DigitText(value, text);
    char digits[kDigits + 1];
    snprintf(digits, sizeof(digits), "%0*d", width, field);
    memcpy(text + (k - 1) * width, digits, width);
    return atoi(text);
}
