/*
 * Converts numbers to and from text, makes the chunk names shown in messages, and packs sizes into
 * small codes. Both number conversions try a cheap exact path first and fall back on the C library
 * for the rest. The functions keep no state between calls and write results to storage the caller
 * provides.
 */
#include "LuaObject.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "LuaOpcodes.h"

const LuaValue g_LuaNilValue = { { 0 }, LUA_TNIL };

// Indexed by type tag, so the order must follow the tag values.
const char* const g_LuaTypeNames[LUA_NUMTAGS] = {
    "userdata", "nil", "number", "string", "table", "function",
};

const char* Obj_TypeName(const LuaValue* o)
{
    return o->type >= 0 && o->type < LUA_NUMTAGS ? g_LuaTypeNames[o->type] : "no value";
}

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Powers of ten up to 1e22 are exact in a double, because 5^22 still fits in its 53-bit mantissa;
// 1e23 is not.
const double s_exactPowersOf10[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
}

// Accepts one decimal number with blanks around it and nothing else; on false, *result is not set.
// The text needs no terminating zero. "12.5e3" gives mantissa 125, scale -1 and exponent 3, so 125
// * 10^2 = 12500.
bool Obj_StringToNumber(const char* s, size_t len, double* result)
{
    const char* p = s;
    const char* end = s + len;
    while (p < end && IsBlank(*p))
        p++;
    const char* start = p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    // Up to 19 significant digits are gathered exactly; the scale keeps the decimal point's place.
    unsigned long long mantissa = 0;
    int significant = 0;
    int scale = 0;
    int digits = 0;
    for (; p < end && IsDigit(*p); p++, digits++)
    {
        if (significant < 19)
        {
            // Leading zeros do not use up the 19 digits: "0.001" counts one significant digit,
            // with scale -3.
            if (mantissa || *p != '0')
                significant++;
            mantissa = mantissa * 10 + (*p - '0');
        }
        else
        {
            // Dropped digits push the count past 19, which rules out the quick path below, so
            // strtod gets to see them all.
            significant++;
            scale++;
        }
    }
    if (p < end && *p == '.')
    {
        for (p++; p < end && IsDigit(*p); p++, digits++)
        {
            if (significant < 19)
            {
                if (mantissa || *p != '0')
                    significant++;
                mantissa = mantissa * 10 + (*p - '0');
                scale--;
            }
            else
                significant++;
        }
    }
    // Refuses an empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (digits == 0)
        return false;
    int exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E'))
    {
        p++;
        bool negativeExponent = false;
        if (p < end && (*p == '-' || *p == '+'))
            negativeExponent = *p++ == '-';
        if (p >= end || !IsDigit(*p))
            return false;
        for (; p < end && IsDigit(*p); p++)
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    const char* numberEnd = p;
    while (p < end && IsBlank(*p))
        p++;
    if (p != end)
        return false;
    // Exact operands give a correctly rounded product; other numbers go to the C library.
    int power = scale + exponent;
    if (significant <= 19 && mantissa <= (1ull << 53) && power >= -22 && power <= 22)
    {
        double value = (double)mantissa;
        // Negative powers divide, as 0.1 and its like are not exact in a double, while dividing by
        // 10 rounds just once.
        value = power < 0 ? value / s_exactPowersOf10[-power] : value * s_exactPowersOf10[power];
        *result = negative ? -value : value;
        return true;
    }
    char text[512];
    // strtod needs a terminated string, so the part from the sign to the last digit is copied, on
    // the heap if it is too long for the array.
    size_t textLen = (size_t)(numberEnd - start);
    if (textLen >= sizeof text)
    {
        char* copy = static_cast<char*>(malloc(textLen + 1));
        if (!copy)
            return false;
        memcpy(copy, start, textLen);
        copy[textLen] = 0;
        *result = strtod(copy, nullptr);
        free(copy);
        return true;
    }
    memcpy(text, start, textLen);
    text[textLen] = 0;
    *result = strtod(text, nullptr);
    return true;
}

// The buffer must have room for LUA_NUMBUFFER characters, the bound given to snprintf below.
void Obj_NumberToString(double n, char* buffer)
{
    // Whole numbers, the common case, print the same digits without the costly general formatter.
    if (n > -1e15 && n < 1e15)
    {
        long long whole = (long long)n;
        // Fractions fail the round trip through long long. Negative zero is sent on to snprintf,
        // as the digits here would lose its sign.
        if ((double)whole == n && (whole != 0 || !signbit(n)))
        {
            char digits[20];
            int count = 0;
            unsigned long long magnitude = whole < 0 ? 0ull - (unsigned long long)whole : (unsigned long long)whole;
            // 32-bit division where it is enough: 64-bit division is a library call on 32-bit processors.
            for (; magnitude > 0xFFFFFFFFull; magnitude /= 10)
                digits[count++] = (char)('0' + magnitude % 10);
            unsigned int small = (unsigned int)magnitude;
            // Runs at least once, so that zero prints as "0".
            do
            {
                digits[count++] = (char)('0' + small % 10);
                small /= 10;
            } while (small);
            char* p = buffer;
            if (whole < 0)
                *p++ = '-';
            while (count > 0)
                *p++ = digits[--count];
            *p = 0;
            return;
        }
    }
    snprintf(buffer, LUA_NUMBUFFER, "%.16g", n);
}

// The first character of source picks the form: "=stdin" gives stdin, "@a.lua" gives file `a.lua',
// and other text is quoted as the code itself.
void Obj_ChunkId(char* out, const char* source, size_t bufferSize)
{
    if (bufferSize == 0)
        return;
    if (*source == '=')
    {
        snprintf(out, bufferSize, "%s", source + 1);
        return;
    }
    if (*source == '@')
    {
        const char* name = source + 1;
        size_t len = strlen(name);
        size_t room = bufferSize - 10;   // "file `" ... "'" and a possible "..."
        if (len > room)
            snprintf(out, bufferSize, "file `...%s'", name + len - room + 3);
        else
            snprintf(out, bufferSize, "file `%s'", name);
        return;
    }
    size_t len = strcspn(source, "\n\r");
    size_t room = bufferSize - 15;       // "string \"" ... "...\""
    // Dots also mark a source that goes on after its first line, even if that line fits.
    bool cut = source[len] != 0 || len > room;
    if (len > room)
        len = room;
    snprintf(out, bufferSize, "string \"%.*s%s\"", (int)len, source, cut ? "..." : "");
}

// Packs a size as a 3-bit mantissa and an exponent, rounding up at each halving. 100 goes 50, 25,
// 13 with e = 3, giving code 37, which Op_SizeCodeToInt expands to 13 << 3 = 104. Sizes up to 15
// are their own code.
int Op_IntToSizeCode(unsigned int x)
{
    int e = 0;
    while (x >= 16)
    {
        x = (x + 1) >> 1;
        e++;
    }
    if (x < 8)
        return (int)x;
    return ((e + 1) << 3) | ((int)x - 8);
}

int Op_SizeCodeToInt(int code)
{
    int e = (code >> 3) & 31;
    if (e == 0)
        return code;
    // Caps the result at 15 << 24, which fits in an int.
    if (e > 25)
        e = 25;
    return ((code & 7) + 8) << (e - 1);
}
