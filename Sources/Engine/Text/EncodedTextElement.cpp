/*
 * Steps through encoded text from its start, so a cut at a byte limit never splits a control code.
 */
#include "EncodedTextElement.h"

int g_LastEncodedBoundary(const unsigned char* text, int length, int limit)
{
    if (limit > length)
        limit = length;
    int pos = 0;
    while (pos < limit)
    {
        int size = g_EncodedElementSize(text, pos, length);
        if (size == 0 || pos + size > limit)
            break;
        pos += size;
    }
    return pos;
}
