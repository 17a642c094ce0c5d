/*
 * Turns the first one or two letters of a text into a column number counted from 1: "AB" gives 1 *
 * 26 + 2 = 28.
 */
#include "KITabFile.h"

namespace
{
int LetterValue(char c)
{
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    return c >= 'A' && c <= 'Z' ? c - 64 : -1;
}
}

int KITabFile::Str2Col(const char* letters)
{
    if (!letters || !letters[0])
        return 0;
    const int first = LetterValue(letters[0]);
    if (!letters[1])
        return first > 0 ? first : 0;
    const int second = LetterValue(letters[1]);
    return first > 0 && second > 0 ? first * 26 + second : 0;
}
