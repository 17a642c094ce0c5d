#pragma once

#include "EncodedText.h"

// Stepping over encoded text, element by element, for the engine's own text functions.
// An element is one control code with its operands or one text byte.

const unsigned char KTEXT_LINE_BREAK = 10;

// The bytes of the element at pos, or 0 when its operands run past the length (callers then treat
// the text as ending there: a cut control code is never read, copied or split).
inline int g_EncodedElementSize(const unsigned char* text, int pos, int length)
{
    unsigned char code = text[pos];
    int size = code == TEC_COLOR || code == TEC_BORDER_COLOR ? 4 : code == TEC_INLINE_PIC ? 3 : 1;
    return pos + size <= length ? size : 0;
}

inline unsigned short g_EncodedPicNumber(const unsigned char* code)
{
    return static_cast<unsigned short>(code[1] | code[2] << 8);
}

// The last element boundary at or below limit (and at or below length).
int g_LastEncodedBoundary(const unsigned char* text, int length, int limit);

// Size of an inline picture from the registered sink; 0 when there is none or it does not know it.
int g_GetInlinePicSize(unsigned short picture, int* width, int* height);
