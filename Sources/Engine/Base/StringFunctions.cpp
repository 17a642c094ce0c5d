/*
 * Wraps the C string functions, with comparisons that return 1 for a match. The sized copy does
 * the bounded work, and the sized append reuses it from the end of dest. The other writers do not
 * check room, so their callers must provide it.
 */
#include "StringFunctions.h"

#include <cstring>

int g_StrLen(const char* text)
{
    return static_cast<int>(strlen(text));
}

char* g_StrEnd(char* text)
{
    return text + strlen(text);
}

void g_StrCpy(char* dest, const char* src)
{
    strcpy(dest, src);
}

void g_StrCpyLen(char* dest, const char* src, int size)
{
    if (size <= 0)
        return;
    // One byte is kept for the terminator: size 4 copies "abcdef" as "abc".
    size_t length = strnlen(src, static_cast<size_t>(size - 1));
    memcpy(dest, src, length);
    dest[length] = 0;
}

void g_StrCat(char* dest, const char* src)
{
    strcat(dest, src);
}

void g_StrCatLen(char* dest, const char* src, int count)
{
    if (count <= 0)
        return;
    // The count covers the added part and its terminator, not all of dest: "ab" plus "cdef" with
    // count 3 gives "abcd".
    g_StrCpyLen(g_StrEnd(dest), src, count);
}

int g_StrCmp(const char* a, const char* b)
{
    return strcmp(a, b) == 0;
}

int g_StrCmpLen(const char* a, const char* b, int n)
{
    size_t la = strnlen(a, n > 0 ? static_cast<size_t>(n) : 0);
    size_t lb = strlen(b);
    // Only the shorter length is compared, so "abc" matches "abcdef", and an empty text or n of 0
    // matches anything.
    return memcmp(a, b, la < lb ? la : lb) == 0;
}

void g_StrLower(char* text)
{
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text += 'a' - 'A';
}

void g_StrUpper(char* text)
{
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text -= 'a' - 'A';
}

void g_StrRep(char* text, const char* find, const char* replace)
{
    // strstr finds an empty text at the start, which would turn the replacement into an insertion.
    if (!*find)
        return;
    char* at = strstr(text, find);
    if (!at)
        return;
    size_t findLength    = strlen(find);
    size_t replaceLength = strlen(replace);
    // The tail moves with its terminator before the replacement is written, or a longer
    // replacement would overwrite it. For "xABy" with "AB" to "CDE", "y" moves from 3 to 4, giving
    // "xCDEy".
    memmove(at + replaceLength, at + findLength, strlen(at + findLength) + 1);
    memcpy(at, replace, replaceLength);
}
