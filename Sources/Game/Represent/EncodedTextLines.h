#pragma once

// Encoded text laid out in lines and drawn by both renderers: runs of plain characters in one
// colour through the font, inline pictures through the inline-picture sink, lines as tall as
// their tallest picture (aligned by the placement's pictureAlign). Font sizes are pixels; a
// character is half a font size wide.
#include "KTextCursor.h"

class iFont;
struct KTextOutParam;

// The colour in force after skipping: a code (0 none, 2 text colour, 4 border colour) and red,
// green and blue.
struct KTextColourState
{
    unsigned char code;
    unsigned char rgb[3];
};

// Skips nLines laid-out lines from the cursor's start; the position of the first line to draw
// (the cursor is left there), or -1 when the text ends within them. *pRemainder gets the font
// lines of a tall first line that were skipped.
int SkipEncodedTextLines(KTextCursor& cursor, int nLines, KTextColourState* pColour, KTextColourState* pBorder,
                         int* pRemainder, int nFontSize, int bFlat);
// Draws at the placement's screen position; the number of font lines drawn.
int DrawEncodedTextLines(KTextCursor& cursor, iFont* pFont, int nFontSize, const KTextOutParam& param);
// Draws as DrawEncodedTextLines and gives the byte position under the screen point (x, y): the
// character or picture the point is on, or the start of the next line when it lies past a
// line's end (0 when the text ends there).
int LocateEncodedTextPos(KTextCursor& cursor, int x, int y, iFont* pFont, int nFontSize, const KTextOutParam& param);
